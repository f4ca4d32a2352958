#include "views/studio/PreviewCanvas.h"

#include "views/shared/CornerRadius.h"
#include "views/shared/Opacity.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tavrin {

namespace {
constexpr double kOutlineWidth = 1;
} // namespace

PreviewCanvas::PreviewCanvas(QWidget* parent) : QWidget(parent) {
    setAccessibleName(tr("Video preview"));
}

void PreviewCanvas::setFrame(const QImage& frame) {
    frame_ = frame;
    update();
}

void PreviewCanvas::setCaptions(const QList<RenderedCaption>& captions) {
    captions_ = captions;
    update();
}

void PreviewCanvas::setCurrentTime(double seconds) {
    if (seconds == currentTime_)
        return;
    currentTime_ = seconds;
    update();
}

double PreviewCanvas::scale() const {
    return std::min(width() / kFrameWidth, height() / kFrameHeight);
}

QRectF PreviewCanvas::canvasRect() const {
    const double s = scale();
    const QSizeF size(kFrameWidth * s, kFrameHeight * s);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF canvas = canvasRect();
    const double s = scale();

    QPainterPath outline;
    outline.addRoundedRect(canvas, CornerRadius::preview, CornerRadius::preview);
    painter.save();
    painter.setClipPath(outline);
    painter.fillRect(canvas, Qt::black);
    if (!frame_.isNull()) {
        // The picture keeps its proportions inside the canvas, letterboxed if it must.
        const QSizeF fitted = QSizeF(frame_.size()).scaled(canvas.size(), Qt::KeepAspectRatio);
        const QRectF target(canvas.center() - QPointF(fitted.width() / 2, fitted.height() / 2),
                            fitted);
        painter.drawImage(target, frame_);
    }
    for (const RenderedCaption& caption : captions_) {
        if (!(caption.start <= currentTime_ && currentTime_ < caption.end))
            continue;
        const QRectF target(canvas.left() + caption.frame.x() * s,
                            canvas.top() + caption.frame.y() * s, caption.frame.width() * s,
                            caption.frame.height() * s);
        painter.drawImage(target, caption.image);
    }
    painter.restore();

    QColor outlineColour = palette().color(QPalette::WindowText);
    outlineColour.setAlphaF(Opacity::previewOutline);
    painter.setPen(QPen(outlineColour, kOutlineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

} // namespace tavrin
