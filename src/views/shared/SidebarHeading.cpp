#include "views/shared/SidebarHeading.h"

#include "views/shared/Spacing.h"
#include "views/shared/SystemFont.h"
#include "views/shared/TypeScale.h"

namespace tavrin {

namespace {
constexpr double kTracking = 0.6;
} // namespace

SidebarHeading::SidebarHeading(const QString& text, QWidget* parent)
    : ToneLabel(text, TypeScale::micro, QFont::DemiBold, SystemColor::secondary, parent) {
    setFont(trackedSystemFont(TypeScale::micro, QFont::DemiBold, kTracking));
    setContentsMargins(Spacing::sidebarInset, Spacing::comfortable, 0, Spacing::snug);
}

} // namespace tavrin
