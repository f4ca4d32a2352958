#include "views/shared/ElidingPicker.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace tavrin {

namespace {

QRect labelRect(const QComboBox& picker, const QStyleOptionComboBox& option) {
    return picker.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                          QStyle::SC_ComboBoxEditField, &picker);
}

} // namespace

ElidingPicker::ElidingPicker(QWidget* parent) : QComboBox(parent) {}

QString ElidingPicker::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const int room =
        labelRect(*this, option).width() - option.iconSize.width() * !option.currentIcon.isNull();
    return fontMetrics().elidedText(option.currentText, Qt::ElideRight, room);
}

void ElidingPicker::paintEvent(QPaintEvent*) {
    // As QComboBox paints itself, with the label cut to its room.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace tavrin
