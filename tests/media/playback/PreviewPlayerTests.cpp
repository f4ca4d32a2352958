/*
 * Drives PreviewPlayer by hand and checks the time, pictures, sound and signals it gives. All
 * tests but the last use a PlayerRig: the test advances a manual clock, the fake sources supply
 * pictures that tell which moment they show, and the signals are collected in lists. Pictures come
 * from a worker and arrive through the event loop, so tests wait for a picture but read time, rate
 * and reports at once. A gate in the fake sources can hold the worker, which makes the order of
 * events repeatable. Two tests at the end use ComposedPreviewSources instead.
 */
#include "media/playback/ComposedPreviewSources.h"
#include "media/playback/NullAudioOutput.h"
#include "media/playback/PreviewPlayer.h"
#include "media/playback/SteadyPlaybackClock.h"
#include "media/support/CutComposition.h"
#include "media/support/FakeAudioOutput.h"
#include "media/support/FakePreviewSources.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"
#include "media/support/ManualPlaybackClock.h"
#include "media/support/SoundingClipPlayback.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tavrin {
namespace {

using fixtures::FakeAudioOutput;
using fixtures::fakePreviewItem;
using fixtures::FakePreviewSources;
using fixtures::ManualPlaybackClock;

// A twentieth of a second: one second of playing gives 20 reports.
constexpr double kTick = PreviewPlayer::kReportInterval;
// Long enough for a worker on a loaded machine; the tests never wait it out when they pass.
constexpr int kPatienceMs = 10000;

// A player on a hand-driven clock without a sound device, recording what it says.
struct PlayerRig {
    // A null factory means the rig's own `sources`. That member is ready by now, since default
    // member initialisers run before the constructor's body.
    explicit PlayerRig(std::unique_ptr<AudioOutput> audio = std::make_unique<NullAudioOutput>(),
                       std::shared_ptr<PreviewSourceFactory> factory = nullptr) {
        auto manualClock = std::make_unique<ManualPlaybackClock>();
        // Taken before ownership moves to the player below, so `clock` may be used only while
        // `player` lives.
        clock = manualClock.get();
        player = std::make_unique<PreviewPlayer>(factory ? factory : sources,
                                                 std::move(manualClock), std::move(audio));
        // The lambdas hold `this`, so a rig must stay where it was built; moving it would leave
        // the signals writing to the old place.
        QObject::connect(player.get(), &PreviewPlayer::positionReported,
                         [this](double seconds) { reports.append(seconds); });
        QObject::connect(player.get(), &PreviewPlayer::playedToEnd,
                         [this](PreviewPlayer::Item item) { ended.append(item); });
        QObject::connect(player.get(), &PreviewPlayer::frameChanged, [this] { ++frames; });
    }

    // Processes events until a picture for `seconds` is on screen.
    bool waitForPictureAt(double seconds) {
        return waitUntil([&] { return shows(seconds); });
    }
    // Tests the condition first, so one that already holds returns at once without processing
    // events. Running out of time gives false and no failure, so the caller has to check the
    // result.
    bool waitUntil(const std::function<bool()>& done) {
        QDeadlineTimer deadline(kPatienceMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents,
                                            int(deadline.remainingTime()));
        }
        return true;
    }
    // A null frame shows nothing. Half a millisecond of tolerance is far below the 33 ms between
    // pictures at 30 a second, so a neighbouring frame does not pass.
    bool shows(double seconds) const {
        const QImage& frame = player->currentFrame();
        return !frame.isNull() &&
               std::abs(FakePreviewSources::timeOfPicture(frame) - seconds) < 0.0005;
    }

    std::shared_ptr<FakePreviewSources> sources = std::make_shared<FakePreviewSources>();
    ManualPlaybackClock* clock = nullptr;
    std::unique_ptr<PreviewPlayer> player;
    QList<double> reports;
    QList<PreviewPlayer::Item> ended;
    int frames = 0;
};

// One report for starting, 20 for a second of playing and one for pausing make 22; the second
// spent paused adds none.
TEST(PreviewPlayerTests, ReportsTwentyTimesASecondWhilePlayingAndNeverWhilePaused) {
    PlayerRig rig;
    rig.player->setItem(fakePreviewItem(10));
    // Starts the count at play, whatever setItem has reported.
    rig.reports.clear();

    rig.player->play();
    ASSERT_EQ(rig.reports.size(), 1); // the change of rate
    rig.clock->advance(1.0, 20);
    ASSERT_EQ(rig.reports.size(), 21);
    for (int i = 1; i <= 20; ++i)
        EXPECT_NEAR(rig.reports[i], i * kTick, 1e-9);

    rig.player->pause();
    EXPECT_EQ(rig.reports.size(), 22);
    EXPECT_DOUBLE_EQ(rig.player->rate(), 0);
    rig.clock->advance(1.0, 20);
    EXPECT_EQ(rig.reports.size(), 22);
    EXPECT_NEAR(rig.player->currentTime(), 1.0, 1e-9);

    // Finer ticks still give one report per twentieth of a second.
    rig.player->play();
    rig.reports.clear();
    // 100 steps of 5 ms: each tenth step completes a twentieth of a second, which makes 10
    // reports.
    rig.clock->advance(0.5, 100);
    EXPECT_EQ(rig.reports.size(), 10);
}

TEST(PreviewPlayerTests, SeekReadsTheTargetAtOnceAndShowsThatExactPicture) {
    PlayerRig rig;
    rig.player->setItem(fakePreviewItem(10));
    ASSERT_TRUE(rig.waitForPictureAt(0));
    rig.reports.clear();

    // The new time and its single report are there before any events are processed; the picture
    // follows later.
    rig.player->seek(2.345);
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 2.345);
    EXPECT_EQ(rig.reports, QList<double>{2.345});
    EXPECT_TRUE(rig.waitForPictureAt(2.345));

    // Out of range: clamped to the item, the end showing its last picture.
    rig.player->seek(-3);
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 0);
    rig.player->seek(12);
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 10);
    // Ten seconds at 30 frames a second are pictures 0 to 299. The last starts at 299/30, about
    // 9.967 s, and none starts at 10.
    EXPECT_TRUE(rig.waitForPictureAt(299.0 / 30));
}

TEST(PreviewPlayerTests, TheLatestSeekWinsOverWorkAlreadyAsked) {
    PlayerRig rig;
    // Closed before there is an item, so the worker is held at its first picture and cannot slip
    // past.
    rig.sources->closeGate();
    rig.player->setItem(fakePreviewItem(10));
    // setItem leaves its first request to the event loop, so events have to run before there is a
    // picture to hold.
    QCoreApplication::processEvents();
    rig.sources->waitForHeldPicture(); // the worker waits at the gate with time 0
    for (double target : {1.0, 2.0, 3.0})
        rig.player->seek(target);
    rig.sources->openGate();

    ASSERT_TRUE(rig.waitForPictureAt(3.0));
    // While the worker was held, each seek replaced the one waiting before it. 1.0 and 2.0 were
    // therefore not rendered at all, rather than rendered and thrown away.
    const QList<double> rendered = rig.sources->renderedTimes();
    EXPECT_FALSE(rendered.contains(1.0));
    EXPECT_FALSE(rendered.contains(2.0));
}

TEST(PreviewPlayerTests, ASeekRightAfterANewItemIsTheFirstPictureRendered) {
    PlayerRig rig;
    rig.player->setItem(fakePreviewItem(10));
    // No events run between the two calls, so the seek replaces the start of the item before the
    // worker is asked for anything. The first time rendered is 5, not 0.
    rig.player->seek(5);
    EXPECT_TRUE(rig.waitForPictureAt(5));
    EXPECT_EQ(rig.sources->renderedTimes().first(), 5.0);
}

TEST(PreviewPlayerTests, ANewItemDoesNotWaitForThePictureOfTheOldOne) {
    PlayerRig rig;
    // With 1 the gate holds a single picture, the old item's. The new item's pictures pass
    // although the gate has not been opened yet.
    rig.sources->closeGate(1);
    rig.player->setItem(fakePreviewItem(10));
    QCoreApplication::processEvents();
    rig.sources->waitForHeldPicture(); // the old item's worker is busy with its first picture
    rig.player->setItem(fakePreviewItem(10));
    rig.player->seek(1);
    EXPECT_TRUE(rig.waitForPictureAt(1));
    // Releases the old item's worker, which is still waiting, before the rig goes away.
    rig.sources->openGate();
}

TEST(PreviewPlayerTests, PlaysPicturesOnTheClockAndDropsTheOnesThatComeTooLate) {
    PlayerRig rig;
    rig.player->setItem(fakePreviewItem(10));
    ASSERT_TRUE(rig.waitForPictureAt(0));
    rig.player->play();

    rig.clock->advance(1.0 / 30);
    EXPECT_TRUE(rig.waitForPictureAt(1.0 / 30));
    EXPECT_EQ(rig.player->droppedFrames(), 0);

    // Held back while the clock runs a second on: the frames of that second are lost.
    rig.sources->closeGate();
    // The clock moves on in 20 steps without a new picture on screen, since the worker cannot get
    // past the gate.
    rig.clock->advance(1.0, 20);
    rig.sources->openGate();
    const double now = rig.player->currentTime();
    rig.clock->advance(1.0 / 30);
    // The picture due is the last one started by then. `now` is about 1.0333, and 1/30 more gives
    // 1.0667, or frame 32. The 1e-6 keeps a product that rounds to just under 32 from being
    // floored to 31.
    EXPECT_TRUE(rig.waitForPictureAt(std::floor((now + 1.0 / 30) * 30 + 1e-6) / 30));
    // About 30 pictures fell due in the held second. The looser bound leaves room for differences
    // in the worker's timing.
    EXPECT_GT(rig.player->droppedFrames(), 20);
}

TEST(PreviewPlayerTests, EndIsNotifiedOnceForTheItemThatEnded) {
    PlayerRig rig;
    const auto first = fakePreviewItem(1);
    const auto second = fakePreviewItem(2);
    rig.player->setItem(first);
    rig.player->play();
    rig.clock->advance(0.5, 10);

    // Replaced while playing: it plays on, from the new item's start.
    rig.player->setItem(second);
    EXPECT_DOUBLE_EQ(rig.player->rate(), 1);
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 0);
    rig.clock->advance(1.0, 20);
    EXPECT_NEAR(rig.player->currentTime(), 1.0, 1e-9);
    EXPECT_TRUE(rig.ended.isEmpty()); // the first item's end time passed: not its end

    // From 1.0 s the clock runs 1.5 s on, half a second past the end at 2 s. The excess is
    // discarded and the time rests at exactly 2.
    rig.clock->advance(1.5, 30);
    ASSERT_EQ(rig.ended.size(), 1);
    EXPECT_EQ(rig.ended.first(), second);
    // Resting at the end, paused; playing again from there does nothing.
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 2);
    EXPECT_DOUBLE_EQ(rig.player->rate(), 0);
    EXPECT_DOUBLE_EQ(rig.reports.last(), 2);
    rig.player->play();
    rig.clock->advance(1.0, 20);
    EXPECT_EQ(rig.ended.size(), 1);
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 2);

    // After a seek back it can play to its end again.
    rig.player->seek(1.9);
    rig.player->play();
    // 1.9 s plus 0.5 s crosses the end at 2 s once more, which gives the second notice.
    rig.clock->advance(0.5, 10);
    EXPECT_EQ(rig.ended.size(), 2);
}

// A new item starts at 0 and takes over the rate: the test above goes on playing, this one stays
// paused with its clock at rest.
TEST(PreviewPlayerTests, ReplacingTheItemWhilePausedStaysPaused) {
    PlayerRig rig;
    rig.player->setItem(fakePreviewItem(5));
    rig.player->seek(3);
    rig.player->setItem(fakePreviewItem(4));
    EXPECT_DOUBLE_EQ(rig.player->rate(), 0);
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 0);
    EXPECT_FALSE(rig.clock->isTicking());
    EXPECT_TRUE(rig.waitForPictureAt(0));
}

TEST(PreviewPlayerTests, EveryCallWithoutAnItemDoesNothing) {
    const std::vector<std::pair<const char*, std::function<void(PreviewPlayer&)>>> calls = {
        {"play", [](PreviewPlayer& player) { player.play(); }},
        {"pause", [](PreviewPlayer& player) { player.pause(); }},
        {"seek", [](PreviewPlayer& player) { player.seek(2); }},
        {"clear", [](PreviewPlayer& player) { player.clearItem(); }},
        {"null item", [](PreviewPlayer& player) { player.setItem(nullptr); }},
    };
    for (const auto& [name, call] : calls) {
        // A new rig for each call, so that no call can hide the effect of another.
        PlayerRig rig;
        call(*rig.player);
        rig.clock->advance(1.0, 20);
        EXPECT_DOUBLE_EQ(rig.player->rate(), 0) << name;
        EXPECT_DOUBLE_EQ(rig.player->currentTime(), 0) << name;
        EXPECT_TRUE(rig.reports.isEmpty()) << name;
        EXPECT_TRUE(rig.ended.isEmpty()) << name;
        EXPECT_EQ(rig.frames, 0) << name;
        EXPECT_EQ(rig.sources->frameSourcesMade(), 0) << name;
    }
}

TEST(PreviewPlayerTests, ClearingStopsPlaybackAndBlanksThePicture) {
    PlayerRig rig;
    rig.player->setItem(fakePreviewItem(5));
    ASSERT_TRUE(rig.waitForPictureAt(0));
    rig.player->play();
    rig.clock->advance(0.5, 10);

    rig.player->clearItem();
    EXPECT_EQ(rig.player->currentItem(), nullptr);
    EXPECT_DOUBLE_EQ(rig.player->rate(), 0);
    // The picture is gone as soon as clearItem returns, without waiting for events.
    EXPECT_TRUE(rig.player->currentFrame().isNull());
    EXPECT_FALSE(rig.clock->isTicking());
    // Counted after clearing, so that a report from clearItem itself does not matter; five more
    // seconds of clock must add none.
    const qsizetype reports = rig.reports.size();
    rig.clock->advance(5.0, 100);
    EXPECT_EQ(rig.reports.size(), reports);
    EXPECT_TRUE(rig.ended.isEmpty());
}

TEST(PreviewPlayerTests, WithASoundDeviceTheClockFollowsTheSound) {
    // Shared between the test and the fake device, so the test can still set and read it once the
    // player owns the device.
    auto device = std::make_shared<FakeAudioOutput::State>();
    PlayerRig rig(std::make_unique<FakeAudioOutput>(device));
    rig.player->setItem(fakePreviewItem(10));
    rig.player->seek(2);
    rig.player->play();
    ASSERT_EQ(device->starts, QList<double>{2.0});

    // The device is slow to start: the picture waits for the sound.
    rig.clock->advance(0.5, 10);
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 2);
    // `played` counts from the latest start of the sound: 2 + 0.25 gives 2.25 here, and after the
    // restart at 4, 0.5 gives 4.5.
    device->played = 0.25;
    rig.clock->advance(0.05);
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 2.25);

    // A seek restarts the sound there.
    rig.player->seek(4);
    EXPECT_EQ(device->starts, (QList<double>{2.0, 4.0}));
    device->played = 0.5;
    rig.clock->advance(0.05);
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 4.5);

    // The sound gives out: the steady clock carries on from where it was.
    device->played.reset();
    rig.clock->advance(0.05);
    // The tick that finds the sound gone only hands over, and its 0.05 s do not count. The next
    // 0.5 s count in full and lead to 5.0.
    EXPECT_NEAR(rig.player->currentTime(), 4.5, 1e-9);
    rig.clock->advance(0.5, 10);
    EXPECT_NEAR(rig.player->currentTime(), 5.0, 1e-9);

    rig.player->pause();
    EXPECT_FALSE(device->playing);
}

TEST(PreviewPlayerTests, PlaysARealCompositionThroughTheMediaEngine) {
    fixtures::FixtureFolder folder;
    fixtures::MovieFixtureOptions movie;
    movie.duration = 1;
    movie.frameColour = fixtures::colourOfFrame;
    // Without the marker a frame is told by its colour alone.
    movie.marker = false;
    movie.audio = true;
    fixtures::FixtureTimeline timeline;
    timeline.cuts = {{folder.movie(QStringLiteral("clip.mp4"), movie), 0, 1}};
    timeline.renderSize = QSizeF(540, 960);
    const auto item = std::make_shared<const BuiltComposition>(fixtures::composeCuts(timeline));

    const auto sources = std::make_shared<ComposedPreviewSources>();
    PlayerRig rig(std::make_unique<NullAudioOutput>(), sources);
    // Decoded pictures carry no readable time, so the frame is recognised by the colour at its
    // centre. The comparison is a loose one because video coding changes colours slightly.
    const auto showsFrame = [&](int index) {
        const QImage& frame = rig.player->currentFrame();
        return !frame.isNull() && frame.size() == PreviewPlayer::kRenderSize &&
               fixtures::similarColour(fixtures::centreColour(frame),
                                       fixtures::colourOfFrame(index));
    };
    rig.player->setItem(item);
    EXPECT_TRUE(rig.waitUntil([&] { return showsFrame(0); }));
    // 0.5 s at 30 frames a second is frame 15.
    rig.player->seek(0.5);
    EXPECT_TRUE(rig.waitUntil([&] { return showsFrame(15); }));

    // The mix plays the clip's sound and ends with the composition.
    const auto sound = sources->makeSoundSource(item);
    ASSERT_NE(sound, nullptr);
    // 4410 frames at 44100 a second are 0.1 s, with two floats for each stereo frame.
    const std::vector<float> middle = sound->samples(0.25, 4410);
    ASSERT_EQ(middle.size(), 4410u * 2);
    EXPECT_TRUE(std::any_of(middle.begin(), middle.end(), [](float v) { return v > 0.1f; }));
    // From 0.95 s only 0.05 s of the one-second composition remain. Of the 4410 frames asked for,
    // 2205 come back, which is 4410 floats.
    EXPECT_EQ(sound->samples(0.95, 4410).size(), std::size_t(0.05 * 44100) * 2);
    // For the fake item there is no sound source at all, so a caller has to allow for null.
    EXPECT_EQ(sources->makeSoundSource(fakePreviewItem(1)), nullptr);
}

TEST(PreviewPlayerTests, WithoutASoundDeviceItPlaysSilentlyOnTheSteadyClock) {
    // No manual clock here: the test waits in real time until the clip has played for 0.2 s, with
    // kPatienceMs as the limit.
    PreviewPlayer player(std::make_shared<ComposedPreviewSources>(),
                         std::make_unique<SteadyPlaybackClock>(),
                         std::make_unique<NullAudioOutput>());
    EXPECT_GE(fixtures::playSoundingClip(player, 0.2, kPatienceMs), 0.2);
    player.pause();
    EXPECT_DOUBLE_EQ(player.rate(), 0);
}

} // namespace
} // namespace tavrin
