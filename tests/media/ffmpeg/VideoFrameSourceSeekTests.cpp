// How the picture decoder gets to a picture cheaply and still exactly: pictures nothing
// refers to are left out on the way, pictures just decoded are found again without a seek,
// and a request that is followed by a jump stops decoding at its picture.
#include "media/ffmpeg/VideoFrameSource.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tavrin {
namespace {

using Then = VideoFrameSource::Then;

constexpr int kFrames = 30;
constexpr int kKeyFrameInterval = 10;
constexpr double kFrameDuration = 1.0 / 30;

// Half a frame in, so no time lies on a frame's edge.
double middleOf(int frame) {
    return (frame + 0.5) * kFrameDuration;
}

class VideoFrameSourceSeekTest : public ::testing::Test {
protected:
    // One second at 30 fps, each frame its own colour, a key frame every 10 frames, and
    // the encoder's B-frames between them (some of which nothing refers to).
    QString colouredMovie() {
        return folder.movie(QStringLiteral("colours.mp4"),
                            fixtures::colouredFrames(QSize(64, 48), 1.0, kKeyFrameInterval));
    }
    static int frameShown(VideoFrameSource& source, double seconds, FrameTolerance tolerance = {},
                          Then then = Then::readOn, int frames = kFrames) {
        return fixtures::frameIndexOfColour(
            fixtures::centreColour(
                source.imageAt(seconds, QSize(32, 24), QImage::Format_RGB32, tolerance, then)),
            frames);
    }

    fixtures::FixtureFolder folder;
};

TEST_F(VideoFrameSourceSeekTest, SeekingBackToEveryFrameLandsExactlyOnIt) {
    // Each request lies before the last: every one seeks to its key frame and decodes up
    // to it, leaving out the pictures before it that nothing refers to.
    VideoFrameSource source(colouredMovie());
    EXPECT_EQ(frameShown(source, middleOf(kFrames - 1)), kFrames - 1);
    for (int frame = kFrames - 2; frame >= 0; --frame)
        ASSERT_EQ(frameShown(source, middleOf(frame)), frame) << "frame " << frame;
    EXPECT_EQ(source.seekCount(), kFrames); // the first request too: it lies past a key frame
}

// x265's GOPs are open by default: the pictures that follow a key frame in decoding order
// may show before it and refer to the GOP before, so the key frame shows later than the
// index's decoding time suggests. A picture among those is reached from the key frame
// before, decoding about one GOP like any other picture, rather than from further back.
TEST_F(VideoFrameSourceSeekTest, APictureShownBeforeItsOpenGopKeyFrameIsReachedFromTheOneBefore) {
    constexpr int kOpenFrames = 60;
    fixtures::MovieFixtureOptions options =
        fixtures::colouredFrames(QSize(64, 48), kOpenFrames * kFrameDuration, kKeyFrameInterval);
    options.videoEncoder = "libx265";
    VideoFrameSource source(folder.movie(QStringLiteral("open.mp4"), options));
    int mostDecoded = 0;
    for (int frame = kOpenFrames - 1; frame >= 0; --frame) {
        const int before = source.decodedCount();
        ASSERT_EQ(frameShown(source, middleOf(frame), {}, Then::readOn, kOpenFrames), frame)
            << "frame " << frame;
        mostDecoded = std::max(mostDecoded, source.decodedCount() - before);
    }
    // A GOP, and the few pictures after the target that reordering holds back; never two.
    EXPECT_LT(mostDecoded, 2 * kKeyFrameInterval);
}

TEST_F(VideoFrameSourceSeekTest, PicturesNothingRefersToBeforeTheTargetAreNotDecoded) {
    const QString movie = colouredMovie();
    const int target = kKeyFrameInterval - 1; // the last frame before the second key frame
    VideoFrameSource inOrder(movie);
    for (int frame = 0; frame <= target; ++frame)
        ASSERT_EQ(frameShown(inOrder, middleOf(frame)), frame);
    VideoFrameSource direct(movie);
    EXPECT_EQ(frameShown(direct, middleOf(target)), target);
    EXPECT_LT(direct.decodedCount(), inOrder.decodedCount());
}

TEST_F(VideoFrameSourceSeekTest, SteppingBackOverPicturesJustDecodedNeedsNoSeek) {
    const QString movie = colouredMovie();
    VideoFrameSource keeping(movie);
    keeping.keepRecentFrames(8);
    VideoFrameSource forgetting(movie);
    for (VideoFrameSource* source : {&keeping, &forgetting}) {
        for (int frame = 0; frame <= 15; ++frame)
            ASSERT_EQ(frameShown(*source, middleOf(frame)), frame);
        // Back, on, and back again, all among the last eight pictures.
        for (int frame : {9, 12, 15, 10, 14})
            EXPECT_EQ(frameShown(*source, middleOf(frame)), frame);
        EXPECT_EQ(frameShown(*source, (12 + 0.01) * kFrameDuration), 12);
        EXPECT_EQ(frameShown(*source, (13 - 0.01) * kFrameDuration), 12);
    }
    EXPECT_EQ(keeping.seekCount(), 0);
    EXPECT_GT(forgetting.seekCount(), 0);

    // Older than what is kept: back to the key frame.
    EXPECT_EQ(frameShown(keeping, middleOf(2)), 2);
    EXPECT_EQ(keeping.seekCount(), 1);
    // Reading on from there is exact again.
    for (int frame = 3; frame <= 12; ++frame)
        ASSERT_EQ(frameShown(keeping, middleOf(frame)), frame);
    EXPECT_EQ(keeping.seekCount(), 1);
}

TEST_F(VideoFrameSourceSeekTest, StoppingAtThePictureGivesTheSameOneForLessDecoding) {
    struct Case {
        double seconds;
        FrameTolerance tolerance;
        int frame;
    };
    const FrameTolerance quarter{0.25, 0.25};
    const std::vector<Case> cases{
        {13 * kFrameDuration, {}, 13},            // a frame's own start
        {10 * kFrameDuration, {}, 10},            // a key frame's start
        {0.4, quarter, 5},                        // the first frame from 0.15 s
        {middleOf(5), {}, 5},                     // inside a frame: decoded as usual
        {middleOf(kFrames + 5), {}, kFrames - 1}, // past the end: the last frame
        {0.75, quarter, 2 * kKeyFrameInterval},   // the key frame inside the window
    };
    const QString movie = colouredMovie();
    bool savedSome = false;
    for (const Case& c : cases) {
        VideoFrameSource readingOn(movie);
        VideoFrameSource stopping(movie);
        EXPECT_EQ(frameShown(readingOn, c.seconds, c.tolerance), c.frame) << "at " << c.seconds;
        EXPECT_EQ(frameShown(stopping, c.seconds, c.tolerance, Then::jump), c.frame)
            << "at " << c.seconds;
        EXPECT_LE(stopping.decodedCount(), readingOn.decodedCount()) << "at " << c.seconds;
        savedSome = savedSome || stopping.decodedCount() < readingOn.decodedCount();

        // The same picture again costs nothing; the next one is exact, wherever the
        // decoder stopped.
        const int seeks = stopping.seekCount();
        EXPECT_EQ(frameShown(stopping, c.seconds, c.tolerance), c.frame) << "at " << c.seconds;
        EXPECT_EQ(stopping.seekCount(), seeks);
        if (c.frame < kFrames - 1) {
            EXPECT_EQ(frameShown(stopping, middleOf(c.frame + 1)), c.frame + 1)
                << "after " << c.seconds;
        }
    }
    EXPECT_TRUE(savedSome);
}

TEST_F(VideoFrameSourceSeekTest, KnowsTheKeyFrameAtOrBeforeATime) {
    struct Case {
        double seconds;
        double keyFrame;
    };
    const double second = kKeyFrameInterval * kFrameDuration;
    const std::vector<Case> cases{
        {0, 0},
        {-1, 0},
        {second - 0.001, 0},
        {second, second},
        {0.5, second},
        {2 * second + 0.01, 2 * second},
        {5.0, 2 * second},
    };
    VideoFrameSource source(colouredMovie());
    for (const Case& c : cases) {
        const std::optional<double> keyFrame = source.keyFrameTime(c.seconds);
        ASSERT_TRUE(keyFrame) << "at " << c.seconds;
        EXPECT_NEAR(*keyFrame, c.keyFrame, 1e-9) << "at " << c.seconds;
    }
}

} // namespace
} // namespace tavrin
