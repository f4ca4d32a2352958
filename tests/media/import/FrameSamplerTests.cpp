/*
 * Checks how a frame budget is shared among clips, which two moments of each slot are looked at,
 * and which still of the pair is kept. The arithmetic is called directly with tables of cases.
 * Most sampling runs use a FrameSampler whose callbacks, one opening a clip and one encoding a
 * still, are fakes that write into the test fixture's counters and request list. Because those
 * callbacks hold the fixture's address, such a sampler must not outlive its test. The last test
 * samples a real movie file instead.
 */
#include "media/import/FrameSampler.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"
#include "model/Cancellation.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace tavrin {
namespace {

constexpr int kControllerFrames = 12;
constexpr double kControllerSecondsPerFrame = 4.0;

ClipFile clip(double duration, const QString& path = QStringLiteral("clip.mp4")) {
    ClipFile file;
    file.asset.id = QUuid::createUuid();
    file.asset.duration = duration;
    file.path = path;
    return file;
}

TEST(FrameSamplerArithmeticTest, SharesTheBudgetAmongClipsByLength) {
    struct Budget {
        int clips;
        double total;
        int maxFrames;
        double secondsPerFrame;
        int frames;
    };
    // The non-zero rows follow from ceil(total / secondsPerFrame), raised to the number of clips
    // and then capped at maxFrames: 20 clips over 20 s give 5, raised to 20, cut to 12. The last
    // three rows have no length, no clips or no frames allowed; they give 0, and the minimum of
    // one does not apply.
    const std::vector<Budget> budgets{
        {3, 60, 12, 4.0, 12},  // 15 by length, capped
        {1, 2, 12, 4.0, 1},    // at least one
        {20, 20, 12, 4.0, 12}, // one per clip (20), capped
        {2, 9, 12, 4.0, 3},    // ceil(2.25)
        {3, 0, 12, 4.0, 0},    {0, 10, 12, 4.0, 0}, {2, 10, 0, 4.0, 0},
    };
    for (const Budget& b : budgets)
        EXPECT_EQ(FrameSampler::frameBudget(b.clips, b.total, b.maxFrames, b.secondsPerFrame),
                  b.frames)
            << b.clips << " clips, " << b.total << " s";

    struct Slots {
        int budget;
        double clip;
        double total;
        int count;
    };
    // Each count is budget * clip / total, rounded: 12 * 35 / 60 = 7. Clips are rounded one by
    // one, so the counts can add up to more than the budget.
    const std::vector<Slots> shares{
        {12, 20, 60, 4},  {12, 5, 60, 1}, {12, 35, 60, 7}, {12, 1, 20, 1}, // 0.6 rounds up
        {12, 0.1, 20, 1},                                                  // never below one
        {5, 1, 2, 3}, // 2.5: halves away from zero
    };
    for (const Slots& s : shares)
        EXPECT_EQ(FrameSampler::slotCount(s.budget, s.clip, s.total), s.count)
            << s.clip << " of " << s.total << " s";
}

TEST(FrameSamplerArithmeticTest, CandidatesLieAThirdAndTwoThirdsIntoEachSlot) {
    struct Case {
        int slot, slotTotal;
        double duration, first, second;
    };
    // A slot is duration / slotTotal long: slot 1 of 4 in 20 s starts at 5 s and lasts 5 s. In the
    // last row two thirds would be 0.067 s, which is pulled back to 0.1 - 0.05 = 0.05.
    const std::vector<Case> cases{
        {0, 1, 2.0, 2.0 / 3, 4.0 / 3},
        {0, 1, 5.0, 5.0 / 3, 10.0 / 3},
        {1, 4, 20.0, 5 + 5.0 / 3, 5 + 10.0 / 3},
        {0, 1, 0.04, 0, 0},         // too short: both at the start
        {0, 1, 0.1, 0.1 / 3, 0.05}, // kept out of the last 0.05 s
    };
    for (const Case& c : cases) {
        const auto [first, second] =
            FrameSampler::candidateMoments(c.slot, c.slotTotal, c.duration);
        EXPECT_NEAR(first, c.first, 1e-12) << c.duration << " s slot " << c.slot;
        EXPECT_NEAR(second, c.second, 1e-12) << c.duration << " s slot " << c.slot;
    }
}

// Stills without files: a grey level per moment (rounded to milliseconds), or a failure.
class FakeStills : public StillSource {
public:
    using Picture = std::function<std::optional<int>(double seconds)>;
    FakeStills(Picture picture, std::vector<double>& requests)
        : picture_(std::move(picture)), requests_(requests) {}

    QImage grab(double seconds) override {
        // Noted before the picture is asked for, so a grab that then fails is listed too.
        requests_.push_back(seconds);
        const std::optional<int> grey = picture_(seconds);
        if (!grey)
            throw std::runtime_error("no still");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor(*grey, *grey, *grey));
        return image;
    }

private:
    Picture picture_;
    std::vector<double>& requests_;
};

class FrameSamplerTest : public ::testing::Test {
protected:
    // Every clip shows `picture`; clips whose path is "broken" cannot be opened.
    FrameSampler sampler(FakeStills::Picture picture) {
        return FrameSampler(
            [this, picture](const QString& path, double) -> std::unique_ptr<StillSource> {
                ++opened;
                if (path == QStringLiteral("broken"))
                    throw std::runtime_error("cannot open");
                return std::make_unique<FakeStills>(picture, requests);
            },
            [this](const QImage& image, double) -> std::optional<QByteArray> {
                ++encodings;
                if (failEncoding && failEncoding(encodings))
                    return std::nullopt;
                // Not a JPEG: the grey level as text, since qGray of three equal channels is that
                // level.
                return QByteArray::number(qGray(image.pixel(0, 0)));
            });
    }
    static std::vector<double> times(const QList<VideoFrame>& frames) {
        std::vector<double> result;
        for (const VideoFrame& frame : frames)
            result.push_back(frame.time);
        return result;
    }
    QList<VideoFrame> sample(const FrameSampler& s, const QList<ClipFile>& clips,
                             int maxFrames = kControllerFrames,
                             double secondsPerFrame = kControllerSecondsPerFrame) {
        // The token is fetched at each call, so a stop source that a test has replaced takes
        // effect from the next call on.
        return s.sampleFrames(clips, maxFrames, secondsPerFrame, 512, 0.6, stop.get_token());
    }

    std::vector<double> requests;
    int opened = 0;
    int encodings = 0;
    // Gets the number of the encoding call, counted from 1, and returns true to make it fail;
    // while unset, encodings succeed.
    std::function<bool(int)> failEncoding;
    std::stop_source stop;
};

// One grey for every moment: both candidates of a slot then differ equally from the last kept
// still, and the first wins.
std::optional<int> flat(double) {
    return 100;
}

TEST_F(FrameSamplerTest, OneShortClipGivesItsFirstCandidate) {
    const ClipFile only = clip(2.0);
    const QList<VideoFrame> frames = sample(sampler(flat), {only});
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].assetID, only.asset.id);
    EXPECT_NEAR(frames[0].time, 2.0 / 3, 1e-12);
    // Both candidates are grabbed even though there is no earlier still to compare them with.
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(FrameSamplerTest, KeepsTheCandidateThatDiffersMoreFromTheLastKeptStill) {
    // A 4 s clip in 4 slots: candidates at j + 1/3 and j + 2/3.
    const std::map<int, int> greyAt{{333, 100},  {667, 100},  // slot 0: no reference, first
                                    {1333, 100}, {1667, 180}, // slot 1: the second differs
                                    {2333, 120}, {2667, 240}, // slot 2: 60 versus 60, first
                                    {3333, 120}, {3667, 20}}; // slot 3: a repeat (0) versus 100
    // Moments such as 1/3 are not exact, so they are looked up as whole milliseconds, here 333. A
    // moment outside the table makes at() throw.
    const auto picture = [&greyAt](double t) -> std::optional<int> {
        return greyAt.at(static_cast<int>(std::lround(t * 1000)));
    };
    const QList<VideoFrame> frames = sample(sampler(picture), {clip(4.0)}, 12, 1.0);
    const std::vector<double> expected{1.0 / 3, 1 + 2.0 / 3, 2 + 1.0 / 3, 3 + 2.0 / 3};
    ASSERT_EQ(frames.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(frames[i].time, expected[i], 1e-9) << "slot " << i;
}

TEST_F(FrameSamplerTest, StillsThatCannotBeTakenOrEncodedOnlyReduceTheFrames) {
    // 3 s in 3 slots. Slot 0: second candidate fails, first is kept. Slot 1: both fail,
    // nothing is added. Slot 2 compares with slot 0's still (grey 50): 60 versus 200.
    const auto picture = [](double t) -> std::optional<int> {
        const int ms = static_cast<int>(std::lround(t * 1000));
        switch (ms) {
        case 333:
            return 50;
        case 2333:
            return 60;
        case 2667:
            return 200;
        default:
            return std::nullopt;
        }
    };
    const QList<VideoFrame> frames = sample(sampler(picture), {clip(3.0)}, 12, 1.0);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_NEAR(frames[0].time, 1.0 / 3, 1e-9);
    EXPECT_NEAR(frames[1].time, 2 + 2.0 / 3, 1e-9);

    // A pick that cannot be encoded adds nothing and leaves the reference as it was.
    failEncoding = [](int call) { return call == 2; };
    // The first run already encoded two stills, so the count must start over for call 2 to be slot
    // 2's pick: slot 0's still is call 1, and slot 1 has none to encode.
    encodings = 0;
    const QList<VideoFrame> fewer = sample(sampler(picture), {clip(3.0)}, 12, 1.0);
    ASSERT_EQ(fewer.size(), 1);
    EXPECT_NEAR(fewer[0].time, 1.0 / 3, 1e-9);
}

TEST_F(FrameSamplerTest, AClipThatCannotBeOpenedGivesNoFramesAndTheOthersGoOn) {
    const ClipFile good = clip(2.0);
    // The budget is 2, one slot per clip. The broken clip's slot is not passed on, so one frame
    // remains.
    const QList<VideoFrame> frames =
        sample(sampler(flat), {clip(2.0, QStringLiteral("broken")), good});
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].assetID, good.asset.id);
}

TEST_F(FrameSamplerTest, TwentyShortClipsGiveTheFirstTwelve) {
    QList<ClipFile> clips;
    for (int i = 0; i < 20; ++i)
        clips.append(clip(1.0));
    // 12 * 1 / 20 = 0.6 rounds up to one slot for each of the 20 clips. Sampling ends once the
    // budget of 12 is spent, leaving the last eight clips without a frame.
    const QList<VideoFrame> frames = sample(sampler(flat), clips);
    ASSERT_EQ(frames.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(frames[i].assetID, clips[i].asset.id);
}

TEST_F(FrameSamplerTest, NothingToSampleTouchesNoFile) {
    const FrameSampler s = sampler(flat);
    EXPECT_TRUE(sample(s, {clip(0.0), clip(0.0)}).isEmpty());
    EXPECT_TRUE(sample(s, {clip(5.0)}, 0).isEmpty());
    EXPECT_TRUE(sample(s, {}).isEmpty());
    EXPECT_EQ(opened, 0);
}

TEST_F(FrameSamplerTest, CancellationDropsTheFramesGathered) {
    const FrameSampler s = sampler(flat);
    stop.request_stop();
    EXPECT_THROW(sample(s, {clip(2.0)}), Cancelled);
    EXPECT_EQ(opened, 0);

    // Stopped while the second slot is being looked at.
    stop = std::stop_source();
    // A stop source cannot be reset, hence the new one. With 4 slots per clip the candidates are
    // 1/3, 2/3, 4/3 and so on, so the third grab asks for the stop, after slot 0 has been looked
    // at.
    const FrameSampler stopping = sampler([this](double t) -> std::optional<int> {
        if (t > 1)
            stop.request_stop();
        return 100;
    });
    EXPECT_THROW(sample(stopping, {clip(4.0), clip(4.0)}, 12, 1.0), Cancelled);
    EXPECT_EQ(opened, 1);
}

TEST(FrameSamplerFileTest, SamplesRealRecordingsAsUprightJPEGs) {
    fixtures::FixtureFolder folder;
    fixtures::MovieFixtureOptions options;
    options.width = 192;
    options.height = 108;
    options.duration = 0.9;
    options.clockwiseRotation = 90;
    options.marker = false;
    options.frameColour = fixtures::colourOfFrame;
    const QString portrait = folder.movie(QStringLiteral("portrait.mp4"), options);

    ClipFile file = clip(0.9, portrait);
    // The missing file's stated 1 s still counts towards the total, which holds the real clip to 7
    // * 0.9 / 1.9 = 3.3 slots, rounded to 3.
    const QList<VideoFrame> frames = sampleFrames(
        {file, clip(1.0, folder.path(QStringLiteral("missing.mp4")))}, 12, 0.3, 64, 0.6, {});
    // Budget 7 for 1.9 s: three slots for this clip, none from the missing file.
    ASSERT_EQ(frames.size(), 3);
    for (const VideoFrame& frame : frames) {
        QBuffer buffer;
        buffer.setData(frame.jpegData);
        QImageReader reader(&buffer, "jpeg");
        const QImage still = reader.read();
        ASSERT_FALSE(still.isNull());
        EXPECT_EQ(still.size(), QSize(36, 64));
        // The still comes from within 0.25 s of the moment.
        const int shown = fixtures::frameIndexOfColour(fixtures::centreColour(still), 27);
        // For a moment of 0.4 s the bounds are frames 4 and 19 at 30 frames a second. The 1e-9
        // keeps a product that lands just below a whole number from being floored to the frame
        // before.
        EXPECT_LE(shown, static_cast<int>(std::floor((frame.time + 0.25) * 30 + 1e-9)));
        EXPECT_GE(shown, static_cast<int>(std::floor((frame.time - 0.25) * 30 + 1e-9)))
            << "at " << frame.time;
    }
}

} // namespace
} // namespace tavrin
