#include "media/export/ExportPictureSource.h"
#include "media/export/VideoExportService.h"
#include "media/ffmpeg/MediaError.h"
#include "media/ffmpeg/ScaleContext.h"
#include "media/support/CutComposition.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"
#include "model/Cancellation.h"

#include <gtest/gtest.h>

#include <QDir>

extern "C" {
#include <libavutil/frame.h>
}

#include <cmath>

namespace tavrin {
namespace {

using fixtures::FixtureCut;
using fixtures::FixtureTimeline;

constexpr int kFramesPerSecond = 30;
constexpr int kCountedFrames = 60;

class ExportPictureSourceTest : public ::testing::Test {
protected:
    // 2 s whose every frame has a colour of its own.
    QString counting(const QString& name = QStringLiteral("counting.mp4")) {
        fixtures::MovieFixtureOptions options;
        options.duration = 2;
        options.frameColour = fixtures::colourOfFrame;
        options.keyFrameInterval = 15;
        options.audio = true;
        return folder.movie(name, options);
    }

    static BuiltComposition composed(const QList<FixtureCut>& cuts) {
        FixtureTimeline timeline;
        timeline.cuts = cuts;
        timeline.renderSize = QSizeF(180, 320);
        return fixtures::composeCuts(timeline);
    }

    // Which recording frame a picture shows, by its colour.
    static int frameShown(const Frame& picture) {
        const QImage shown = ScaleContext().toImage(
            picture.get(), QSize(picture->width, picture->height), QImage::Format_RGB32);
        return fixtures::frameIndexOfColour(fixtures::centreColour(shown), kCountedFrames);
    }

    fixtures::FixtureFolder folder;
};

// However many workers draw the cuts, the encoder gets every frame once, in order, each
// showing its moment, and no more pictures or cuts are held at once than allowed.
TEST_F(ExportPictureSourceTest, HandsOutEveryFrameInOrderWhateverTheWorkers) {
    const QString path = counting();
    // Long cuts and short ones, so that workers overtake each other.
    const QList<FixtureCut> cuts{
        {path, 0.2, 0.5, FramingMode::fill}, {path, 1.0, 1.1, FramingMode::fill},
        {path, 0.0, 0.1, FramingMode::fill}, {path, 1.5, 1.8, FramingMode::fill},
        {path, 0.7, 0.8, FramingMode::fill}, {path, 0.4, 0.5, FramingMode::fit},
        {path, 1.2, 1.3, FramingMode::fill}, {path, 0.9, 1.0, FramingMode::fill},
        {path, 0.3, 0.4, FramingMode::fill}, {path, 1.8, 1.9, FramingMode::fill}};
    // The recording frame each output frame shows: cut after cut, 1/30 s apart.
    QList<int> expected;
    for (const FixtureCut& cut : cuts)
        for (int frame = 0; frame < std::lround((cut.end - cut.start) * kFramesPerSecond); ++frame)
            expected.append(int(std::lround(cut.start * kFramesPerSecond)) + frame);
    const BuiltComposition composition = composed(cuts);

    for (const int workers : {1, 2, 3}) {
        SCOPED_TRACE(workers);
        ExportPictureSource::Options options;
        options.workers = workers;
        options.framesAhead = 6;
        ExportPictureSource pictures(composition, {}, int(expected.size()), options);
        QList<int> shown;
        while (std::unique_ptr<Frame> picture = pictures.next()) {
            ASSERT_EQ((*picture)->pts, shown.size());
            shown.append(frameShown(*picture));
            pictures.recycle(std::move(picture));
        }
        EXPECT_EQ(shown, expected);
        EXPECT_LE(pictures.framesAllocated(), options.framesAhead + 1);
        EXPECT_LE(pictures.mostSpansAtOnce(), workers);
    }
}

// Dropping the source while its workers draw, or wait for room, stops them all: the
// destructor returns, whether or not the encoder ever took a picture.
TEST_F(ExportPictureSourceTest, StopsItsWorkersWhenDroppedMidway) {
    const QString path = counting();
    const BuiltComposition composition = composed({{path, 0, 0.6, FramingMode::fill},
                                                   {path, 0.6, 1.2, FramingMode::fit},
                                                   {path, 1.2, 1.8, FramingMode::fill}});
    ExportPictureSource::Options options;
    options.workers = 3;
    options.framesAhead = 2;
    for (const int taken : {0, 3}) {
        SCOPED_TRACE(taken);
        ExportPictureSource pictures(composition, {}, 54, options);
        for (int i = 0; i < taken; ++i)
            pictures.recycle(pictures.next());
    }
}

// A recording that cannot be decoded stops the pictures with its error, wherever its cut
// lies, and the other workers stop with it.
TEST_F(ExportPictureSourceTest, ACutThatCannotBeDecodedStopsThePictures) {
    const QString good = counting();
    const QString damaged = counting(QStringLiteral("damaged.mp4"));
    fixtures::eraseMediaData(damaged);
    const BuiltComposition composition =
        composed({{good, 0, 0.5, FramingMode::fill}, {damaged, 0, 0.5, FramingMode::fill}});
    ExportPictureSource pictures(composition, {}, 30, {});
    EXPECT_THROW(
        {
            while (std::unique_ptr<Frame> picture = pictures.next())
                pictures.recycle(std::move(picture));
        },
        MediaError);
}

// Cancelling an export while several workers draw its cuts ends it with a cancellation and
// leaves nothing behind.
TEST_F(ExportPictureSourceTest, ACancelledExportOfSeveralCutsLeavesNothingBehind) {
    const QString path = counting();
    const RenderedProject rendered{composed({{path, 0, 0.6, FramingMode::fill},
                                             {path, 0.6, 1.2, FramingMode::fitWithBackground},
                                             {path, 1.2, 1.8, FramingMode::fill}}),
                                   {}};
    QTemporaryDir destination;
    std::stop_source stop;
    const VideoExportService service(openFileSink,
                                     [](const QString&) { return std::optional<qint64>(); });
    EXPECT_THROW(service.exportVideo(
                     rendered, ExportDestination(destination.path(), QStringLiteral("Cancelled")),
                     ExportResolution::p720, ExportQuality::high,
                     [&](double fraction) {
                         if (fraction >= 0.4)
                             stop.request_stop();
                     },
                     stop.get_token()),
                 Cancelled);
    EXPECT_TRUE(QDir(destination.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

} // namespace
} // namespace tavrin
