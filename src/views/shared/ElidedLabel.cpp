#include "views/shared/ElidedLabel.h"

#include "views/shared/LaidOutText.h"
#include "views/shared/PlainText.h"

#include <QEvent>

namespace tavrin {

ElidedLabel::ElidedLabel(const QString& text, double points, QFont::Weight weight,
                         SystemColor color, Qt::TextElideMode mode, QWidget* parent)
    : ToneLabel(text, points, weight, color, parent), fullText_(text), mode_(mode) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text) {
    fullText_ = text;
    updateGeometry();
    elide();
}

QSize ElidedLabel::minimumSizeHint() const {
    return QSize(0, fontMetrics().height());
}

QSize ElidedLabel::sizeHint() const {
    return QSize(fontMetrics().horizontalAdvance(laidOutText(fullText_)), fontMetrics().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    ToneLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    ToneLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide() {
    // Measured and shown, like its tool tip, from the start of a text too long to lay out.
    const QString start = laidOutText(fullText_);
    const QString shown = fontMetrics().elidedText(start, mode_, width());
    if (shown != text())
        setText(shown);
    setToolTip(shown == fullText_ ? QString() : plainToolTip(start));
}

} // namespace tavrin
