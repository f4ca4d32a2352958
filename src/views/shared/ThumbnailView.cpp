#include "views/shared/ThumbnailView.h"

#include "views/shared/Opacity.h"
#include "views/shared/SymbolIcon.h"
#include "views/shared/SystemColor.h"
#include "views/shared/SystemFont.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QShowEvent>
#include <QThreadPool>

namespace tavrin {

namespace {
// Below other pool work: thumbnails are only decoration.
constexpr int kReadPriority = -1;
} // namespace

ThumbnailView::ThumbnailView(QWidget* parent) : ThumbnailView(readImageFile, parent) {}

ThumbnailView::ThumbnailView(ImageReader reader, QWidget* parent)
    : QWidget(parent), reader_(std::move(reader)) {}

QImage ThumbnailView::readImageFile(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

void ThumbnailView::setUrl(const std::optional<QString>& url) {
    if (url == url_)
        return;
    url_ = url;
    if (isVisible())
        startLoading();
}

void ThumbnailView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        startLoading();
}

void ThumbnailView::startLoading() {
    const std::uint64_t load = ++lastLoad_;
    if (!url_) {
        assign(load, QImage());
        return;
    }
    QPointer<ThumbnailView> view(this);
    QThreadPool::globalInstance()->start(
        [view, load, reader = reader_, path = *url_] {
            QImage image = reader(path);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [view, load, image = std::move(image)] {
                    if (view)
                        view->assign(load, image);
                },
                Qt::QueuedConnection);
        },
        kReadPriority);
}

void ThumbnailView::assign(std::uint64_t load, const QImage& image) {
    if (load < shownLoad_)
        return;
    shownLoad_ = load;
    image_ = image;
    update();
}

void ThumbnailView::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    update();
}

void ThumbnailView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (cornerRadius_ > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath frame;
        frame.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        painter.setClipPath(frame);
    }
    painter.fillRect(rect(), withOpacity(Qt::black, Opacity::thumbnailBackdrop));
    if (!image_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF filled =
            QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(
            QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled);
        painter.setClipRect(rect(), Qt::IntersectClip);
        painter.drawImage(target, image_);
        return;
    }
    paintSymbol(painter, rect(), QStringLiteral("film"),
                systemColor(SystemColor::secondary, palette()), kDefaultSymbolPoints);
}

} // namespace tavrin
