#include "views/shared/ToneLabel.h"

#include "views/shared/PlainText.h"
#include "views/shared/SystemFont.h"

#include <QApplication>
#include <QEvent>

namespace tavrin {

ToneLabel::ToneLabel(const QString& text, double points, QFont::Weight weight, SystemColor color,
                     QWidget* parent)
    : QLabel(parent), color_(color) {
    setFont(systemFont(points, weight));
    showPlainText(*this, text);
    applyColor();
}

void ToneLabel::setColor(SystemColor color) {
    color_ = color;
    applyColor();
}

void ToneLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyColor();
}

void ToneLabel::applyColor() {
    // The colour comes from the palette this label would have without its own text colour.
    const QPalette base = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    const QColor color = systemColor(color_, base);
    if (palette().color(QPalette::WindowText) == color)
        return; // also ends the palette change this very call causes
    QPalette own = palette();
    own.setColor(QPalette::WindowText, color);
    own.setColor(QPalette::Text, color);
    setPalette(own);
}

} // namespace tavrin
