#pragma once

#include "media/render/RenderedCaption.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QWidget>

namespace tavrin {

// The portrait canvas of the preview: black, the player's picture and over it the caption
// images of the moment, all scaled by one factor so the 540 x 960 frame fits the widget,
// centred. Caption frames are in the pixels of that frame.
class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double kFrameWidth = 540;
    static constexpr double kFrameHeight = 960;

    explicit PreviewCanvas(QWidget* parent = nullptr);

    void setFrame(const QImage& frame);
    void setCaptions(const QList<RenderedCaption>& captions);
    // Seconds on the preview's timeline; captions with start <= t < end are shown.
    void setCurrentTime(double seconds);

    // min(width / 540, height / 960).
    double scale() const;
    // Where the frame lies in the widget.
    QRectF canvasRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
    QList<RenderedCaption> captions_;
    double currentTime_ = 0;
};

} // namespace tavrin
