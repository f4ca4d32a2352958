#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace tavrin {

// A clip's picture filling the frame its caller gives it (cut at the edges, never
// letterboxed) over a dark backdrop, or the film symbol while there is no picture. The file
// is read off the main thread each time the view comes on screen and whenever its file
// changes; the previous picture stays until the new one has been read.
class ThumbnailView : public QWidget {
    Q_OBJECT
public:
    // Reads an image file on a worker thread; a null image when it is missing or not an image.
    using ImageReader = std::function<QImage(const QString& path)>;

    explicit ThumbnailView(QWidget* parent = nullptr);
    explicit ThumbnailView(ImageReader reader, QWidget* parent = nullptr);

    // The path of the picture file, or none.
    void setUrl(const std::optional<QString>& url);
    const std::optional<QString>& url() const { return url_; }

    // Null while no picture is loaded.
    const QImage& image() const { return image_; }

    // Rounds the frame's corners; square by default.
    void setCornerRadius(double radius);

    static QImage readImageFile(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startLoading();
    void assign(std::uint64_t load, const QImage& image);

    ImageReader reader_;
    std::optional<QString> url_;
    QImage image_;
    double cornerRadius_ = 0;
    // Loads are numbered in the order they start. A read already running is never stopped
    // and its picture is still shown when it arrives, unless a later load has already
    // shown its own result: a slow read of an old file must not replace the current one.
    std::uint64_t lastLoad_ = 0;
    std::uint64_t shownLoad_ = 0;
};

} // namespace tavrin
