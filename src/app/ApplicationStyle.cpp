#include "app/ApplicationStyle.h"

#include "app/ContrastRatio.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace tavrin {

namespace {

constexpr int kBlendSteps = 20;
// Fusion's own outline stays for focus: it is drawn in the accent colour then.
bool showsKeyboardFocus(const QStyleOption& option) {
    return (option.state & QStyle::State_HasFocus) &&
           (option.state & QStyle::State_KeyboardFocusChange);
}

QColor blended(const QColor& from, const QColor& to, double amount) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
                            float(from.greenF() + (to.greenF() - from.greenF()) * amount),
                            float(from.blueF() + (to.blueF() - from.blueF()) * amount));
}

} // namespace

ApplicationStyle::ApplicationStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QColor ApplicationStyle::checkBoxOutline(const QPalette& palette) {
    // The window's colour moved toward the text's until it stands out from the window and the
    // box's fill alike: as quiet as it can be while still seen.
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor fill = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    for (int step = 1; step <= kBlendSteps; ++step) {
        const QColor outline = blended(window, text, double(step) / kBlendSteps);
        if (std::min(contrastRatio(outline, window), contrastRatio(outline, fill)) >=
            kMinimumOutlineContrast)
            return outline;
    }
    return text;
}

void ApplicationStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox || !option || showsKeyboardFocus(*option))
        return;
    // Over Fusion's own outline, which is drawn a shade darker than the window.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(checkBoxOutline(option->palette), 1));
    painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

} // namespace tavrin
