#include "views/shared/ElidedLabel.h"

#include <QPainter>

namespace tavrin {

ElidedLabel::ElidedLabel(const QString& text, double points, QFont::Weight weight,
                         SystemColor color, QWidget* parent)
    : ToneLabel(text, points, weight, color, parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
    return QSize(0, ToneLabel::minimumSizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine,
                     shownText());
}

} // namespace tavrin
