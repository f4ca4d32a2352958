#include "views/shared/SectionLabel.h"

#include "views/shared/SystemFont.h"

namespace tavrin {

namespace {
constexpr double kPoints = 10;
constexpr double kTracking = 0.8;
} // namespace

SectionLabel::SectionLabel(const QString& text, QWidget* parent)
    : ToneLabel(text.toUpper(), kPoints, QFont::Bold, SystemColor::secondary, parent) {
    setFont(trackedSystemFont(kPoints, QFont::Bold, kTracking));
}

} // namespace tavrin
