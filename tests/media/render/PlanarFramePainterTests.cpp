#include "media/ffmpeg/ScaleContext.h"
#include "media/render/FramePlanner.h"
#include "media/render/FrameRenderer.h"
#include "media/render/PlanarDrawing.h"
#include "media/render/PlanarFramePainter.h"
#include "media/support/CutComposition.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"
#include "media/support/PictureDifference.h"
#include "media/support/ReferencePicture.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QUuid>

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

namespace tavrin {
namespace {

using fixtures::FixtureCut;
using fixtures::FixtureTimeline;
using fixtures::PictureDifference;

const QSize kFrame(360, 640);

// The export's road: the plan of the moment drawn straight into a 4:2:0 frame.
Frame planarPicture(const BuiltComposition& composition, const QList<RenderedCaption>& captions,
                    const MediaTime& time) {
    FramePlanner planner(composition);
    PlanarFramePainter painter(captions, planner.outputScale());
    Frame picture;
    allocatePicture(picture, planner.frameSize());
    painter.paint(planner.plan(time), time.seconds(), picture.get());
    return picture;
}

QImage shown(const Frame& picture) {
    return ScaleContext().toImage(picture.get(), QSize(picture->width, picture->height),
                                  QImage::Format_RGB32);
}

std::uint8_t sampleOf(const Frame& picture, int plane, int x, int y) {
    return picture->data[plane][y * picture->linesize[plane] + x];
}

double psnr(const Frame& picture, const Frame& reference, PictureDifference::Planes planes) {
    PictureDifference difference(planes);
    difference.add(picture.get(), reference.get());
    return difference.psnr();
}

class PlanarFramePainterTest : public ::testing::Test {
protected:
    // 320 x 180 stored, textured (gradients and grain, where any misplaced sample shows),
    // the red marker in the stored top-left corner.
    QString textured(int clockwiseRotation = 0) {
        fixtures::MovieFixtureOptions options;
        options.width = 320;
        options.height = 180;
        options.duration = 1;
        options.texture = true;
        options.clockwiseRotation = clockwiseRotation;
        options.frameColour = [](int frame) { return QColor::fromHsv(frame * 7 % 360, 150, 180); };
        return folder.movie(QStringLiteral("textured-%1.mp4").arg(clockwiseRotation), options);
    }

    BuiltComposition composed(const QList<FixtureCut>& cuts,
                              TransitionStyle transition = TransitionStyle::cut) {
        FixtureTimeline timeline;
        timeline.cuts = cuts;
        timeline.renderSize = kFrame;
        timeline.transition = transition;
        return fixtures::composeCuts(timeline);
    }

    fixtures::FixtureFolder folder;
};

// Every framing, turned pictures, fades over the background and over the backdrop: the
// picture drawn in Y'CbCr is the RGB renderer's picture converted, up to the rounding of
// the conversions the Y'CbCr road leaves out. At 360 x 640 the fitted picture's edges fall
// on odd rows and the filled one starts a pixel left of the frame, so its chroma is sited
// off the frame's grid and moved back.
TEST_F(PlanarFramePainterTest, DrawsWhatTheRGBRendererDraws) {
    const QString upright = textured();
    const QString sideways = textured(90);
    struct Case {
        const char* name;
        FixtureCut cut;
        TransitionStyle transition;
        MediaTime time;
    };
    const QList<Case> cases{
        {"fit", {upright, 0, 1, FramingMode::fit}, TransitionStyle::cut, MediaTime(6, 30)},
        {"fill", {upright, 0, 1, FramingMode::fill}, TransitionStyle::cut, MediaTime(6, 30)},
        {"fill, offset -1",
         {upright, 0, 1, FramingMode::fill, -1, 0},
         TransitionStyle::cut,
         MediaTime(6, 30)},
        {"fill, offset 0.37",
         {upright, 0, 1, FramingMode::fill, 0.37, 0},
         TransitionStyle::cut,
         MediaTime(6, 30)},
        {"fitWithBackground",
         {upright, 0, 1, FramingMode::fitWithBackground},
         TransitionStyle::cut,
         MediaTime(6, 30)},
        {"turned, fill",
         {sideways, 0, 1, FramingMode::fill},
         TransitionStyle::cut,
         MediaTime(6, 30)},
        {"turned, fit", {sideways, 0, 1, FramingMode::fit}, TransitionStyle::cut, MediaTime(6, 30)},
        {"turned, fitWithBackground",
         {sideways, 0, 1, FramingMode::fitWithBackground},
         TransitionStyle::cut,
         MediaTime(6, 30)},
        {"fading in, fill",
         {upright, 0, 1, FramingMode::fill},
         TransitionStyle::dip,
         MediaTime(54, 600)},
        {"fading in over the backdrop",
         {upright, 0, 1, FramingMode::fitWithBackground},
         TransitionStyle::dip,
         MediaTime(54, 600)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const BuiltComposition composition = composed({each.cut}, each.transition);
        FrameRenderer renderer(composition);
        const Frame reference = fixtures::referencePicture(renderer, each.time);
        const Frame picture = planarPicture(composition, {}, each.time);
        const double luma = psnr(picture, reference, PictureDifference::Planes::luma);
        const double chroma = psnr(picture, reference, PictureDifference::Planes::chroma);
        EXPECT_GE(luma, 42.0);
        EXPECT_GE(chroma, 50.0);
    }
}

// A recording stored sideways (or upside down) with a display matrix is turned upright:
// the stored top-left marker lands in the corner the turn takes it to.
TEST_F(PlanarFramePainterTest, TurnsRecordingsUpright) {
    const QColor picture(40, 160, 220);
    const QColor marker(255, 0, 0);
    struct Case {
        int clockwise;
        double offsetX; // 1 shows a landscape picture's right edge
        QPoint markerCorner;
        QPoint plainCorner;
    };
    const QList<Case> cases{{90, 0, {340, 20}, {20, 620}},
                            {180, 1, {340, 620}, {20, 20}},
                            {270, 0, {20, 620}, {340, 20}}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.clockwise);
        fixtures::MovieFixtureOptions options;
        options.width = 320;
        options.height = 180;
        options.clockwiseRotation = each.clockwise;
        options.frameColour = [&](int) { return picture; };
        const QString path =
            folder.movie(QStringLiteral("turned-%1.mp4").arg(each.clockwise), options);
        const QImage drawn = shown(planarPicture(
            composed({{path, 0, 0.5, FramingMode::fill, each.offsetX, 0}}), {}, MediaTime(3, 30)));
        EXPECT_TRUE(fixtures::similarColour(drawn.pixelColor(each.markerCorner), marker))
            << drawn.pixelColor(each.markerCorner).name().toStdString();
        EXPECT_TRUE(fixtures::similarColour(drawn.pixelColor(each.plainCorner), picture))
            << drawn.pixelColor(each.plainCorner).name().toStdString();
    }
}

// A caption is laid over its own rectangle (here at an odd place, reaching past the frame's
// left edge) as the RGB renderer draws it, opaque, translucent and transparent parts alike,
// and nothing outside that rectangle changes.
TEST_F(PlanarFramePainterTest, LaysCaptionsOverTheirOwnRectangleOnly) {
    const BuiltComposition composition = composed({{textured(), 0, 1, FramingMode::fill}});
    QImage image(200, 61, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.fillRect(0, 0, 200, 20, QColor(0, 255, 0));
        painter.fillRect(0, 20, 200, 20, QColor(255, 255, 0, 128));
        painter.setPen(QColor(255, 255, 255));
        painter.drawEllipse(QRect(20, 41, 100, 18));
    }
    const QRect placed(-31, 101, 200, 61);
    const QList<RenderedCaption> captions{{QUuid::createUuid(), image, placed, 0, 1}};
    const MediaTime time(6, 30);
    const Frame plain = planarPicture(composition, {}, time);
    const Frame captioned = planarPicture(composition, captions, time);
    FrameRenderer renderer(composition, captions);
    const Frame reference = fixtures::referencePicture(renderer, time);

    // Inside: as the RGB renderer draws it.
    const QImage drawn = shown(captioned);
    EXPECT_TRUE(fixtures::similarColour(drawn.pixelColor(60, 110), QColor(0, 255, 0)));
    const QColor under = shown(plain).pixelColor(60, 130);
    const QColor half((255 + under.red()) / 2, (255 + under.green()) / 2, under.blue() / 2);
    EXPECT_TRUE(fixtures::similarColour(drawn.pixelColor(60, 130), half))
        << drawn.pixelColor(60, 130).name().toStdString() << " against "
        << half.name().toStdString();
    EXPECT_GE(psnr(captioned, reference, PictureDifference::Planes::luma), 42.0);
    EXPECT_GE(psnr(captioned, reference, PictureDifference::Planes::chroma), 45.0);

    // Outside, to the sample: the rows above and below, the columns right of it, and the
    // chroma samples that stand for none of its pixels.
    const auto sameOutside = [&](int plane, const QRect& area) {
        for (int y = 0; y < plain->height >> (plane ? 1 : 0); ++y)
            for (int x = 0; x < plain->width >> (plane ? 1 : 0); ++x)
                if (!area.contains(x, y) &&
                    sampleOf(plain, plane, x, y) != sampleOf(captioned, plane, x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE(sameOutside(0, QRect(0, 101, 169, 61)));
    EXPECT_TRUE(sameOutside(1, QRect(0, 50, 85, 31)));
    EXPECT_TRUE(sameOutside(2, QRect(0, 50, 85, 31)));
}

// Recordings store colour with their own matrix and range; the picture drawn in Y'CbCr
// converts from them as the RGB renderer does, into the export's BT.709 video range.
TEST_F(PlanarFramePainterTest, ConvertsFromTheRecordingsOwnColours) {
    const QColor colour(40, 200, 70);
    struct Case {
        const char* name;
        int matrix;
        bool fullRange;
    };
    const QList<Case> cases{{"BT.709, video range", 1, false},
                            {"BT.601, video range", 5, false},
                            {"BT.709, full range", 1, true},
                            {"BT.601, full range", 6, true}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        fixtures::MovieFixtureOptions options;
        options.width = 320;
        options.height = 180;
        options.colourMatrix = each.matrix;
        options.fullRange = each.fullRange;
        options.frameColour = [&](int) { return colour; };
        const QString path = folder.movie(QStringLiteral("%1.mp4").arg(each.name), options);
        const BuiltComposition composition = composed({{path, 0, 0.5, FramingMode::fill}});
        const QColor drawn = fixtures::centreColour(shown(planarPicture(composition, {}, {})));
        FrameRenderer renderer(composition);
        const QColor reference = fixtures::centreColour(renderer.render(MediaTime()));
        EXPECT_TRUE(fixtures::similarColour(drawn, colour, 6)) << drawn.name().toStdString();
        EXPECT_TRUE(fixtures::similarColour(drawn, reference, 3))
            << drawn.name().toStdString() << " against " << reference.name().toStdString();
    }
}

// A 64 x 32 picture: mid grey with chroma that alternates between its extremes from one
// chroma sample to the next, so any sample taken from the wrong place shows.
Frame checkeredChroma() {
    Frame picture;
    allocatePicture(picture, QSize(64, 32));
    for (int y = 0; y < 32; ++y)
        std::memset(picture->data[0] + y * picture->linesize[0], 128, 64);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            picture->data[1][y * picture->linesize[1] + x] = (x + y) % 2 ? 240 : 16;
            picture->data[2][y * picture->linesize[2] + x] = 128;
        }
    return picture;
}

// A picture placed an odd number of pixels off the frame's chroma grid keeps its chroma
// where its luma is: each chroma sample of the frame then stands over parts of four of
// the picture's, whose mean is mid grey. Placed on the grid, the samples are copied.
TEST_F(PlanarFramePainterTest, KeepsChromaWithItsPixelsAtOddPlaces) {
    const Frame checkered = checkeredChroma();
    const QSize frameSize(96, 64);
    struct Case {
        QPoint offset;
        bool offGrid;
    };
    const QList<Case> cases{{{1, 1}, true}, {{1, 0}, true}, {{0, 1}, true}, {{2, 2}, false}};
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << each.offset.x() << ", " << each.offset.y());
        FramePlan plan;
        FramePlan::Layer layer;
        layer.picture = checkered.get();
        layer.transform = Affine::translation(each.offset.x(), each.offset.y());
        layer.placement =
            LayerPlacement::compute(QSize(64, 32), layer.transform, frameSize, QSize(2, 2));
        plan.layers.push_back(layer);
        Frame frame;
        allocatePicture(frame, frameSize);
        PlanarFramePainter painter({});
        painter.paint(plan, 0, frame.get());

        EXPECT_EQ(sampleOf(frame, 0, each.offset.x(), each.offset.y()), 128);
        EXPECT_EQ(sampleOf(frame, 0, each.offset.x() + 64, each.offset.y()), 16);
        // Chroma samples well inside the picture.
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 28; ++x) {
                const int expected = each.offGrid ? 128 : (x - 1 + y - 1) % 2 ? 240 : 16;
                ASSERT_NEAR(sampleOf(frame, 1, x, y), expected, 3) << x << ", " << y;
            }
    }
}

} // namespace
} // namespace tavrin
