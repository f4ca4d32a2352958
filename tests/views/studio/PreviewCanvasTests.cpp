#include "views/studio/PreviewCanvas.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

const QColor kFrameColour(40, 90, 200);
const QColor kMarkerColour(250, 30, 30);
const QColor kCaptionColour(255, 220, 0);

bool near(QColor a, QColor b) {
    constexpr int kTolerance = 6;
    return std::abs(a.red() - b.red()) <= kTolerance &&
           std::abs(a.green() - b.green()) <= kTolerance &&
           std::abs(a.blue() - b.blue()) <= kTolerance;
}

QImage solid(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A frame of the preview size with a marker square at (100, 200)-(200, 300).
QImage markedFrame() {
    QImage frame = solid(QSize(540, 960), kFrameColour);
    QPainter(&frame).fillRect(QRect(100, 200, 100, 100), kMarkerColour);
    return frame;
}

QImage grab(PreviewCanvas& canvas) {
    return canvas.grab().toImage();
}

TEST(PreviewCanvasTests, CanvasIsTheLargestPortraitFrameThatFitsCentred) {
    struct Case {
        QSize widget;
        QRectF canvas;
    };
    const Case cases[] = {
        {{540, 960}, {0, 0, 540, 960}},
        {{270, 960}, {0, 240, 270, 480}},
        {{1080, 960}, {270, 0, 540, 960}},
    };
    for (const Case& c : cases) {
        PreviewCanvas canvas;
        canvas.resize(c.widget);
        EXPECT_EQ(canvas.canvasRect(), c.canvas) << c.widget.width() << "x" << c.widget.height();
    }
}

TEST(PreviewCanvasTests, DrawsTheFrameAtTheCanvasScaleOverBlack) {
    PreviewCanvas canvas;
    canvas.resize(270, 480);
    QImage shot = grab(canvas);
    EXPECT_TRUE(near(shot.pixelColor(135, 240), Qt::black));

    canvas.setFrame(markedFrame());
    shot = grab(canvas);
    EXPECT_TRUE(near(shot.pixelColor(75, 125), kMarkerColour)); // marker at half scale
    EXPECT_TRUE(near(shot.pixelColor(52, 102), kMarkerColour));
    EXPECT_TRUE(near(shot.pixelColor(110, 160), kFrameColour)); // inside it unscaled
    EXPECT_TRUE(near(shot.pixelColor(45, 125), kFrameColour));
    EXPECT_TRUE(near(shot.pixelColor(260, 470), kFrameColour));
}

TEST(PreviewCanvasTests, ShowsACaptionFromItsStartUntilJustBeforeItsEnd) {
    PreviewCanvas canvas;
    canvas.resize(270, 480);
    canvas.setFrame(solid(QSize(540, 960), kFrameColour));
    RenderedCaption caption;
    caption.image = solid(QSize(432, 60), kCaptionColour);
    caption.frame = QRect(54, 800, 432, 60);
    caption.start = 1.0;
    caption.end = 2.5;
    canvas.setCaptions({caption});

    struct Case {
        double time;
        bool shown;
    };
    for (const Case c : {Case{0.99, false}, Case{1.0, true}, Case{2.49, true}, Case{2.5, false}}) {
        canvas.setCurrentTime(c.time);
        const QImage shot = grab(canvas);
        // Drawn 216 x 30 at (27, 400): half of every number of its frame.
        EXPECT_EQ(near(shot.pixelColor(135, 415), kCaptionColour), c.shown) << c.time;
        EXPECT_EQ(near(shot.pixelColor(29, 402), kCaptionColour), c.shown) << c.time;
        EXPECT_EQ(near(shot.pixelColor(241, 428), kCaptionColour), c.shown) << c.time;
        EXPECT_TRUE(near(shot.pixelColor(24, 415), kFrameColour)) << c.time;
        EXPECT_TRUE(near(shot.pixelColor(246, 415), kFrameColour)) << c.time;
        EXPECT_TRUE(near(shot.pixelColor(135, 397), kFrameColour)) << c.time;
        EXPECT_TRUE(near(shot.pixelColor(135, 433), kFrameColour)) << c.time;
    }
}

TEST(PreviewCanvasTests, LaterCaptionsLieOverEarlierOnes) {
    PreviewCanvas canvas;
    canvas.resize(540, 960);
    RenderedCaption under;
    under.image = solid(QSize(100, 100), kMarkerColour);
    under.frame = QRect(100, 100, 100, 100);
    under.end = 5;
    RenderedCaption over = under;
    over.image = solid(QSize(100, 100), kCaptionColour);
    over.frame = QRect(150, 100, 100, 100);
    canvas.setCaptions({under, over});
    canvas.setCurrentTime(1);

    const QImage shot = grab(canvas);
    EXPECT_TRUE(near(shot.pixelColor(125, 150), kMarkerColour));
    EXPECT_TRUE(near(shot.pixelColor(175, 150), kCaptionColour));
}

} // namespace
} // namespace tavrin
