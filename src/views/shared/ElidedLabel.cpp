#include "views/shared/ElidedLabel.h"

#include <QEvent>

namespace tavrin {

namespace {

// Qt guesses whether a tool tip is rich text. The full text may be a file or project name
// like "<b>draft</b>.mp4", so it is escaped and always handed over as rich text, which shows
// it letter for letter.
QString plainToolTip(const QString& text) {
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace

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
    return QSize(fontMetrics().horizontalAdvance(fullText_), fontMetrics().height());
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
    const QString shown = fontMetrics().elidedText(fullText_, mode_, width());
    if (shown != text())
        setText(shown);
    setToolTip(shown == fullText_ ? QString() : plainToolTip(fullText_));
}

} // namespace tavrin
