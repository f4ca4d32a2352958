#include "media/render/TransformedPicture.h"

#include "media/ffmpeg/ScaleContext.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QPainter>

namespace tavrin {

void drawTransformedPicture(const AVFrame* picture, const Affine& transform, double opacity,
                            QImage& frame) {
    ScaleContext scaler;
    const QImage stored =
        scaler.toImage(picture, QSize(picture->width, picture->height), QImage::Format_RGB32);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity);
    painter.setTransform(transform.toQTransform());
    painter.drawImage(QPointF(0, 0), stored);
}

} // namespace tavrin
