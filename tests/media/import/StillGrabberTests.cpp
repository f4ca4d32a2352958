#include "media/import/StillGrabber.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"
#include "model/Cancellation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace tavrin {
namespace {

constexpr double kDuration = 3.0;
constexpr int kFrames = 90;

// Whether the still shows one of the frames within a quarter second of the moment (the
// last frame for moments after it).
bool showsAFrameNear(const QImage& still, double seconds) {
    const double moment = std::min(seconds, kDuration - 1.0 / 30);
    const int first = std::max(0, static_cast<int>(std::floor((moment - 0.25) * 30 + 1e-9)));
    const int last = static_cast<int>(std::floor((moment + 0.25) * 30 + 1e-9));
    for (int frame = first; frame <= last && frame < kFrames; ++frame) {
        if (fixtures::similarColour(fixtures::centreColour(still), fixtures::colourOfFrame(frame)))
            return true;
    }
    return false;
}

class StillGrabberTest : public ::testing::Test {
protected:
    // Three seconds of coloured frames with B-frames and a key frame every 20 frames,
    // stored on its side like a phone's portrait recording.
    QString phoneMovie() {
        fixtures::MovieFixtureOptions options =
            fixtures::colouredFrames(QSize(96, 64), kDuration, 20);
        options.clockwiseRotation = 90;
        return folder.movie(QStringLiteral("phone.mp4"), options);
    }
    // The frame sampler's moments for six slots, and a few more: at the start, between
    // key frames, on one, at the end and past it.
    static QList<double> moments() {
        QList<double> times;
        const double slot = kDuration / 6;
        for (int j = 0; j < 6; ++j)
            times << j * slot + slot / 3 << j * slot + 2 * slot / 3;
        times << 0.0 << 0.4 << 20 / 30.0 << 1.3 << kDuration - 0.05 << kDuration + 1;
        return times;
    }

    fixtures::FixtureFolder folder;
};

TEST_F(StillGrabberTest, StillsTakenTogetherEqualStillsTakenOneByOne) {
    const QString movie = phoneMovie();
    QList<double> times = moments();
    std::shuffle(times.begin(), times.end(), std::mt19937(7)); // any order will do

    StillGrabber together(movie, 48);
    const QList<std::optional<QImage>> stills = together.grabEach(times, {});
    ASSERT_EQ(stills.size(), times.size());
    for (qsizetype i = 0; i < times.size(); ++i) {
        ASSERT_TRUE(stills[i]) << "at " << times[i];
        // A grabber of its own for each still: it seeks straight to it.
        const QImage alone = StillGrabber(movie, 48).grab(times[i]);
        EXPECT_EQ(*stills[i], alone) << "at " << times[i];
        EXPECT_EQ(stills[i]->size(), QSize(32, 48)) << "upright and fitted";
        EXPECT_TRUE(showsAFrameNear(*stills[i], times[i])) << "at " << times[i];
    }
}

TEST_F(StillGrabberTest, AStoppedTokenStopsTheBatch) {
    StillGrabber grabber(phoneMovie(), 48);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(grabber.grabEach(moments(), stop.get_token()), Cancelled);
    EXPECT_TRUE(grabber.grabEach({}, {}).isEmpty());
}

} // namespace
} // namespace tavrin
