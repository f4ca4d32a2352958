#include "media/ffmpeg/VideoFrameSource.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrin {
namespace {

using fixtures::MovieFixtureOptions;

constexpr int kFrames = 30;
constexpr double kFrameDuration = 1.0 / 30;

class VideoFrameSourceTest : public ::testing::Test {
protected:
    // One second at 30 fps, each frame its own colour, a key frame every 10 frames.
    QString colouredMovie() {
        MovieFixtureOptions options;
        options.width = 64;
        options.height = 48;
        options.duration = 1.0;
        options.marker = false;
        options.keyFrameInterval = 10;
        options.frameColour = fixtures::colourOfFrame;
        return folder.movie(QStringLiteral("colours.mp4"), options);
    }
    static int frameShown(VideoFrameSource& source, double seconds, FrameTolerance tolerance = {}) {
        return fixtures::frameIndexOfColour(
            fixtures::centreColour(
                source.imageAt(seconds, QSize(32, 24), QImage::Format_RGB32, tolerance)),
            kFrames);
    }

    fixtures::FixtureFolder folder;
};

TEST_F(VideoFrameSourceTest, GivesTheLastFrameStartingAtOrBeforeTheTime) {
    struct Case {
        double seconds;
        int frame;
    };
    const std::vector<Case> cases{
        {0.0, 0},
        {kFrameDuration - 0.001, 0},
        {kFrameDuration, 1},
        {0.5, 15},
        {0.999, 29},
        {7.0, 29},
        {-1.0, 0},
        {10 * kFrameDuration, 10},
        {0.3 - 0.001, 8},
        {2 * kFrameDuration + 0.01, 2},
    };
    VideoFrameSource source(colouredMovie());
    for (const Case& c : cases)
        EXPECT_EQ(frameShown(source, c.seconds), c.frame) << "at " << c.seconds << " s";
}

TEST_F(VideoFrameSourceTest, ReadingForwardInOrderNeverSeeks) {
    VideoFrameSource source(colouredMovie());
    // Twice the movie's rate: every frame is asked for twice, and none is skipped.
    for (int step = 0; step < 2 * kFrames; ++step)
        ASSERT_EQ(frameShown(source, step * kFrameDuration / 2), step / 2) << "step " << step;
    EXPECT_EQ(source.seekCount(), 0);
    EXPECT_DOUBLE_EQ(source.frameTime(), 29 * kFrameDuration);
}

TEST_F(VideoFrameSourceTest, SeeksOnlyBackwardsOrPastAKeyFrame) {
    VideoFrameSource source(colouredMovie());
    EXPECT_EQ(frameShown(source, 0.1), 3);
    EXPECT_EQ(frameShown(source, 0.2), 6); // same group of pictures: decode on
    EXPECT_EQ(source.seekCount(), 0);
    EXPECT_EQ(frameShown(source, 0.5), 15); // key frame 10 lies between: seek
    EXPECT_EQ(source.seekCount(), 1);
    EXPECT_EQ(frameShown(source, 0.1), 3); // backwards: seek
    EXPECT_EQ(source.seekCount(), 2);
    EXPECT_EQ(frameShown(source, 0.1), 3); // the same frame again costs nothing
    EXPECT_EQ(source.seekCount(), 2);
}

TEST_F(VideoFrameSourceTest, WithAToleranceTakesTheFrameInHandOrAKeyFrameInTheWindow) {
    const FrameTolerance quarter{0.25, 0.25};
    VideoFrameSource source(colouredMovie());
    EXPECT_EQ(frameShown(source, 0.1), 3);
    EXPECT_EQ(frameShown(source, 0.3, quarter), 3); // frame 3 starts inside the window
    EXPECT_EQ(source.seekCount(), 0);
    EXPECT_EQ(frameShown(source, 0.62, quarter), 20); // key frame 20 starts inside it
    EXPECT_EQ(source.seekCount(), 1);
    EXPECT_EQ(frameShown(source, 0.62), 18);           // exactly: back to frame 18
    EXPECT_EQ(frameShown(source, 0.95, {0.1, 0}), 26); // the first frame from 0.85 s
}

// Frame threads each hold a picture of their own, so pictures above the caller's size
// are decoded by slice threads; the frames handed out are the same either way.
TEST_F(VideoFrameSourceTest, PicturesAboveTheFrameThreadedSizeAreDecodedBySliceThreads) {
    struct Case {
        std::int64_t frameThreadedPixels;
        bool framesThreaded;
    };
    const std::vector<Case> cases{
        {VideoFrameSource::kAnyPictureSize, true},
        {64 * 48, true},
        {64 * 48 - 1, false},
    };
    const QString movie = colouredMovie();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameThreadedPixels);
        VideoFrameSource source(movie, 2, c.frameThreadedPixels);
        EXPECT_EQ(source.framesThreaded(), c.framesThreaded);
        for (int frame = 0; frame < kFrames; ++frame)
            ASSERT_EQ(frameShown(source, frame * kFrameDuration), frame);
    }
}

// For a reader that seeks often, slice threads where the stream's rows are coded for
// wavefront decoding, frame threads elsewhere; the frames handed out are the same.
TEST_F(VideoFrameSourceTest, ForSeekingWavefrontRowsAreDecodedBySliceThreads) {
    const struct {
        const char* encoder;
        const char* parameters;
        bool framesThreaded;
    } cases[] = {
        {"libx265", "", false},
        {"libx265", "wpp=0", true},
        {"libx264", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.encoder, c.parameters).toStdString());
        // Several rows of coding blocks: with one, there are no wavefronts to decode.
        fixtures::MovieFixtureOptions options =
            fixtures::colouredFrames(QSize(128, 96), kFrames * kFrameDuration, 10);
        options.videoEncoder = c.encoder;
        options.encoderParameters = c.parameters;
        const QString movie =
            folder.movie(QStringLiteral("%1-%2.mp4").arg(c.encoder, c.parameters), options);
        VideoFrameSource source(movie, 2, CodecContext::Threading::wavefrontsElseFrames);
        EXPECT_EQ(source.framesThreaded(), c.framesThreaded);
        for (int frame = kFrames - 1; frame >= 0; frame -= 7)
            ASSERT_EQ(frameShown(source, frame * kFrameDuration), frame);
    }
}

} // namespace
} // namespace tavrin
