#include "views/studio/CaptionTimeField.h"

#include "views/shared/SystemFont.h"
#include "views/shared/TypeScale.h"

#include <QEvent>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
constexpr int kDecimals = 1;

// The typed number as the field shows numbers: one decimal.
double toShownPrecision(double value) {
    constexpr double kScale = 10;
    return std::round(value * kScale) / kScale;
}
} // namespace

CaptionTimeField::CaptionTimeField(const QString& label, QWidget* parent) : QLineEdit(parent) {
    setFont(systemFont(TypeScale::detail));
    setFixedWidth(kWidth);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccessibleName(label + QStringLiteral(" time in seconds"));
    setPlaceholderText(label);
    connect(this, &QLineEdit::editingFinished, this, &CaptionTimeField::commit);
}

void CaptionTimeField::setValue(double seconds, double lower, double upper) {
    value_ = seconds;
    lower_ = lower;
    upper_ = upper;
    if (!isModified())
        showValue();
}

double CaptionTimeField::clamped(double value, double lower, double upper) {
    return std::min(std::max(value, lower), upper);
}

void CaptionTimeField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && !isModified())
        showValue();
}

void CaptionTimeField::commit() {
    if (!isModified())
        return;
    bool isNumber = false;
    const double typed = locale().toDouble(text().trimmed(), &isNumber);
    if (!isNumber || !std::isfinite(typed)) {
        showValue(); // not a number: the stored value stays
        return;
    }
    value_ = clamped(toShownPrecision(typed), lower_, upper_);
    showValue();
    emit committed(value_);
}

void CaptionTimeField::showValue() {
    setText(locale().toString(value_, 'f', kDecimals));
}

} // namespace tavrin
