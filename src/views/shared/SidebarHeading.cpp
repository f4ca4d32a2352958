#include "views/shared/SidebarHeading.h"

#include "views/shared/SystemFont.h"

namespace tavrin {

namespace {
constexpr double kPoints = 9;
constexpr double kTracking = 0.6;
constexpr int kLeading = 10;
constexpr int kAbove = 10;
constexpr int kBelow = 4;
} // namespace

SidebarHeading::SidebarHeading(const QString& text, QWidget* parent)
    : ToneLabel(text, kPoints, QFont::DemiBold, SystemColor::secondary, parent) {
    setFont(trackedSystemFont(kPoints, QFont::DemiBold, kTracking));
    setContentsMargins(kLeading, kAbove, 0, kBelow);
}

} // namespace tavrin
