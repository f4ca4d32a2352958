#include "media/render/FrameRenderer.h"
#include "media/support/CutComposition.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace tavrin {
namespace {

using fixtures::FixtureCut;
using fixtures::FixtureTimeline;
using fixtures::similarColour;

const QColor kPicture(40, 160, 220);
const QColor kMarker(255, 0, 0);
const QColor kBlack(0, 0, 0);

QColor scaled(QColor colour, double factor) {
    return QColor::fromRgbF(colour.redF() * factor, colour.greenF() * factor,
                            colour.blueF() * factor);
}

struct Probe {
    QPoint point;
    QColor expected;
};

class FrameRendererTest : public ::testing::Test {
protected:
    // 320 x 180 stored, one colour with the red marker in the stored top-left corner.
    QString landscape(int clockwiseRotation = 0) {
        fixtures::MovieFixtureOptions options;
        options.width = 320;
        options.height = 180;
        options.duration = 1;
        options.clockwiseRotation = clockwiseRotation;
        options.frameColour = [](int) { return kPicture; };
        return folder.movie(QStringLiteral("landscape-%1.mp4").arg(clockwiseRotation), options);
    }

    static void expectProbes(const QImage& frame, const QList<Probe>& probes) {
        for (const Probe& probe : probes) {
            const QColor actual = frame.pixelColor(probe.point);
            EXPECT_TRUE(similarColour(actual, probe.expected))
                << "at (" << probe.point.x() << ", " << probe.point.y() << "): got "
                << actual.name().toStdString() << ", expected "
                << probe.expected.name().toStdString();
        }
    }

    fixtures::FixtureFolder folder;
};

TEST_F(FrameRendererTest, FramesLandscapePicturesOnThePortraitFrame) {
    const QString path = landscape();
    struct Case {
        const char* name;
        FixtureCut cut;
        QList<Probe> probes;
    };
    // fit: scale 3.375, picture rows 656 to 1263, marker 148 px in its top-left corner.
    // fill: scale 10.67, picture 3413 wide; offset -1 shows its left edge (the marker,
    // 469 px), +1 its right edge.
    // fitWithBackground: the backdrop at 1.08 x the covering scale, at 0.38, in the bands.
    const QList<Case> cases{
        {"fit",
         {path, 0, 1, FramingMode::fit},
         {{{540, 960}, kPicture},
          {{540, 650}, kBlack},
          {{540, 1270}, kBlack},
          {{20, 670}, kMarker},
          {{200, 670}, kPicture}}},
        {"fill, offset -1",
         {path, 0, 1, FramingMode::fill, -1, 0},
         {{{100, 100}, kMarker}, {{600, 100}, kPicture}, {{540, 1900}, kPicture}}},
        {"fill, centred",
         {path, 0, 1, FramingMode::fill, 0, 0},
         {{{100, 100}, kPicture}, {{1070, 10}, kPicture}}},
        {"fill, offset +1",
         {path, 0, 1, FramingMode::fill, 1, 0},
         {{{100, 100}, kPicture}, {{1070, 1910}, kPicture}}},
        {"fitWithBackground",
         {path, 0, 1, FramingMode::fitWithBackground},
         {{{540, 960}, kPicture},
          {{540, 300}, scaled(kPicture, 0.38)},
          {{540, 1600}, scaled(kPicture, 0.38)},
          {{20, 670}, kMarker}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        FrameRenderer renderer(fixtures::composeCuts({each.cut}));
        const QImage frame = renderer.render(MediaTime(6, 30));
        ASSERT_EQ(frame.size(), QSize(1080, 1920));
        EXPECT_EQ(frame.format(), QImage::Format_ARGB32_Premultiplied);
        expectProbes(frame, each.probes);
    }
}

TEST_F(FrameRendererTest, TurnsARotatedRecordingUpright) {
    // Stored 320 x 180 with a quarter turn clockwise: upright 180 x 320, which fills the
    // frame at scale 6; the stored top-left marker lands in the top-right corner.
    FrameRenderer renderer(fixtures::composeCuts({{landscape(90), 0, 1, FramingMode::fill}}));
    const QImage frame = renderer.render(MediaTime(3, 30));
    expectProbes(frame, {{{1050, 30}, kMarker},
                         {{830, 230}, kMarker},
                         {{30, 30}, kPicture},
                         {{1050, 1890}, kPicture},
                         {{30, 1890}, kPicture}});

    // Half way through a dip the turned picture is blended, not copied, into place.
    FixtureTimeline dipped;
    dipped.cuts = {{landscape(90), 0, 1, FramingMode::fill}};
    dipped.transition = TransitionStyle::dip;
    FrameRenderer fading(fixtures::composeCuts(dipped));
    expectProbes(fading.render(MediaTime(54, 600)),
                 {{{1050, 30}, scaled(kMarker, 0.5)}, {{30, 30}, scaled(kPicture, 0.5)}});

    // The same composition drawn at the preview's size keeps its geometry.
    FrameRenderer preview(fixtures::composeCuts({{landscape(90), 0, 1, FramingMode::fill}}), {},
                          QSize(540, 960));
    const QImage small = preview.render(MediaTime(3, 30));
    ASSERT_EQ(small.size(), QSize(540, 960));
    expectProbes(small, {{{525, 15}, kMarker}, {{15, 15}, kPicture}});
}

TEST_F(FrameRendererTest, DipsFadeThroughBlack) {
    FixtureTimeline timeline;
    timeline.cuts = {{landscape(), 0, 1, FramingMode::fill}};
    timeline.transition = TransitionStyle::dip;
    FrameRenderer renderer(fixtures::composeCuts(timeline));
    const QPoint centre(540, 960);
    // The fade in lasts 0.18 s: black at 0, half way at 0.09 s, whole from 0.18 s; the
    // fade out mirrors it over the last 0.18 s.
    expectProbes(renderer.render(MediaTime(0, 600)), {{centre, kBlack}});
    expectProbes(renderer.render(MediaTime(54, 600)), {{centre, scaled(kPicture, 0.5)}});
    expectProbes(renderer.render(MediaTime(15, 30)), {{centre, kPicture}});
    expectProbes(renderer.render(MediaTime(546, 600)), {{centre, scaled(kPicture, 0.5)}});
}

TEST_F(FrameRendererTest, DrawsCaptionsOfTheirTimeClippedToTheFrame) {
    QImage wide(1200, 100, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::transparent);
    {
        QPainter painter(&wide);
        painter.fillRect(0, 0, 1200, 100, QColor(0, 255, 0));
    }
    const QList<RenderedCaption> captions{
        {QUuid::createUuid(), wide, QRect(-60, 100, 1200, 100), 0.2, 0.5}};
    FrameRenderer renderer(fixtures::composeCuts({{landscape(), 0, 1, FramingMode::fill}}),
                           captions);
    const QColor green(0, 255, 0);
    expectProbes(
        renderer.render(MediaTime(6, 30)),
        {{{0, 150}, green}, {{1079, 199}, green}, {{540, 99}, kPicture}, {{540, 200}, kPicture}});
    // Shown from its start, gone at its end.
    expectProbes(renderer.render(MediaTime(15, 30)), {{{540, 150}, kPicture}});
    expectProbes(renderer.render(MediaTime(1, 5)), {{{540, 150}, green}});
}

TEST_F(FrameRendererTest, ReadsInOrderWithoutSeekingAndSeeksBack) {
    fixtures::MovieFixtureOptions options;
    options.duration = 2;
    options.frameColour = fixtures::colourOfFrame;
    options.keyFrameInterval = 15;
    const QString path = folder.movie(QStringLiteral("counting.mp4"), options);
    FrameRenderer renderer(fixtures::composeCuts({{path, 0.5, 2, FramingMode::fill}}));
    const auto frameShown = [&](int outputFrame) {
        return fixtures::frameIndexOfColour(
            fixtures::centreColour(renderer.render(MediaTime(outputFrame, 30))), 60);
    };
    QImage reused;
    for (int frame = 0; frame < 45; ++frame) {
        renderer.render(MediaTime(frame, 30), reused);
        ASSERT_EQ(fixtures::frameIndexOfColour(fixtures::centreColour(reused), 60), frame + 15);
    }
    const int seeksInOrder = renderer.seekCount();
    EXPECT_LE(seeksInOrder, 1); // at most the one that reaches the cut's start
    EXPECT_EQ(frameShown(3), 18);
    EXPECT_GT(renderer.seekCount(), seeksInOrder);
    // Past the end of the composition the frame is black.
    EXPECT_EQ(fixtures::centreColour(renderer.render(MediaTime(46, 30))), kBlack);
}

} // namespace
} // namespace tavrin
