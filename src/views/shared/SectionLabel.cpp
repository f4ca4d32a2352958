#include "views/shared/SectionLabel.h"

#include "views/shared/SystemFont.h"
#include "views/shared/TypeScale.h"

namespace tavrin {

namespace {
constexpr double kTracking = 0.8;
} // namespace

SectionLabel::SectionLabel(const QString& text, QWidget* parent)
    : ToneLabel(text.toUpper(), TypeScale::label, QFont::Bold, SystemColor::secondary, parent) {
    setFont(trackedSystemFont(TypeScale::label, QFont::Bold, kTracking));
}

} // namespace tavrin
