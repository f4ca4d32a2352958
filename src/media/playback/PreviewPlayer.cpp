/*
 * Plays a composition by working out a position from a clock and showing the rendered picture due
 * at that position. While the audio output reports played seconds, they drive the position;
 * otherwise the steady clock does, and both count from an anchor set when the clock starts. Ticks
 * and finished pictures lead to the same presenting step. A jump during playback must stop and
 * restart the clock, so that the anchor and the sound begin at the new place.
 */
#include "media/playback/PreviewPlayer.h"

#include "media/playback/ComposedPreviewSources.h"
#include "media/playback/SteadyPlaybackClock.h"

#include <algorithm>

namespace tavrin {

namespace {
// Positions are sums of doubles; a report or the end is not missed by a rounding hair.
constexpr double kTimeTolerance = 1e-6;

FrameGrid gridOf(const BuiltComposition& composition) {
    FrameGrid grid; // 30 fps unless the composition says otherwise
    grid.duration = std::max(0.0, composition.duration);
    if (composition.videoComposition) {
        // A zero or negative frame duration leaves the grid at its default rate.
        const double frameDuration = composition.videoComposition->frameDuration.seconds();
        if (frameDuration > 0)
            grid.frameDuration = frameDuration;
    }
    return grid;
}
} // namespace

PreviewPlayer::PreviewPlayer(QObject* parent)
    : PreviewPlayer(std::make_shared<ComposedPreviewSources>(),
                    std::make_unique<SteadyPlaybackClock>(), makeAudioOutput(), parent) {}

PreviewPlayer::PreviewPlayer(std::shared_ptr<PreviewSourceFactory> sources,
                             std::unique_ptr<PlaybackClock> clock,
                             std::unique_ptr<AudioOutput> audio, QObject* parent)
    : QObject(parent), sources_(std::move(sources)), clock_(std::move(clock)),
      audio_(std::move(audio)) {
    connect(clock_.get(), &PlaybackClock::ticked, this, &PreviewPlayer::tick);
    // The queue calls this on its worker thread; the queued call moves the presenting to the
    // player's own thread, where tick runs.
    queue_ = std::make_unique<FrameRenderQueue>([this] {
        QMetaObject::invokeMethod(this, &PreviewPlayer::presentDueFrame, Qt::QueuedConnection);
    });
}

PreviewPlayer::~PreviewPlayer() {
    // Destroying the queue joins its workers, whose callback uses this object, so it goes before
    // the other members.
    queue_.reset();
    audio_->stop();
}

double PreviewPlayer::duration() const {
    return item_ ? grid_.duration : 0;
}

void PreviewPlayer::setItem(Item item) {
    if (!item) {
        clearItem();
        return;
    }
    // playing_ itself is left alone, so a running player carries on with the new item from 0.
    if (playing_)
        stopClock();
    item_ = std::move(item);
    grid_ = gridOf(*item_);
    sound_.reset();
    soundMade_ = false;
    position_ = 0;
    shownIndex_.reset();
    // The old item's pictures are stale from now on. Rendering the new one starts once the
    // caller is done: a seek that follows at once (a rebuild keeps its place) then decides
    // the first picture, rather than waiting behind the one at 0.
    queue_->clear();
    pendingSource_ = sources_->makeFrameSource(item_, kRenderSize);
    // Several items set in a row post one call, which then takes the latest source and position.
    if (!renderingQueued_) {
        renderingQueued_ = true;
        QMetaObject::invokeMethod(this, &PreviewPlayer::startRendering, Qt::QueuedConnection);
    }
    if (playing_)
        startClock();
    report();
}

void PreviewPlayer::startRendering() {
    renderingQueued_ = false;
    if (!item_ || !pendingSource_)
        return;
    queue_->start(std::move(pendingSource_), grid_, position_);
}

void PreviewPlayer::clearItem() {
    if (!item_)
        return;
    if (playing_)
        stopClock();
    playing_ = false;
    queue_->clear();
    pendingSource_.reset();
    item_.reset();
    sound_.reset();
    soundMade_ = false;
    position_ = 0;
    shownIndex_.reset();
    frame_ = QImage();
    emit frameChanged(frame_);
}

void PreviewPlayer::play() {
    // At the end this does nothing until a seek moves back: with a duration of 10 s, 9.9999995 s
    // already counts as the end.
    if (!item_ || playing_ || position_ >= duration() - kTimeTolerance)
        return;
    playing_ = true;
    startClock();
    report();
}

void PreviewPlayer::pause() {
    if (!item_ || !playing_)
        return;
    // Read before stopClock, which stops the sound the position may come from. The bounds keep it
    // from falling behind the last tick or passing the end.
    position_ = std::clamp(clockPosition(), position_, duration());
    playing_ = false;
    stopClock();
    report();
}

void PreviewPlayer::seek(double seconds) {
    if (!item_)
        return;
    position_ = std::clamp(seconds, 0.0, duration());
    shownIndex_.reset();
    // With a source still pending the queue has none to render from; startRendering will pick up
    // position_ instead.
    if (!pendingSource_)
        queue_->seek(position_);
    if (playing_) {
        stopClock();
        startClock();
    }
    report();
}

std::shared_ptr<SoundSource> PreviewPlayer::soundSource() {
    // A null source is a valid answer (no sound), so a flag, not the pointer, records that it was
    // asked for.
    if (!soundMade_) {
        sound_ = std::shared_ptr<SoundSource>(sources_->makeSoundSource(item_));
        soundMade_ = true;
    }
    return sound_;
}

void PreviewPlayer::startClock() {
    // Started at 3 s with the clock reading 100, a reading of 101.5 gives 4.5 s.
    anchorPosition_ = position_;
    anchorTime_ = clock_->now();
    clockKind_ = ClockKind::steady;
    // No device, no sound to make: the picture plays alone on the steady clock.
    if (audio_->hasDevice()) {
        if (auto sound = soundSource()) {
            audio_->start(std::move(sound), position_);
            clockKind_ = ClockKind::sound;
        }
    }
    queue_->setPlayhead(position_);
    clock_->startTicking();
}

void PreviewPlayer::stopClock() {
    clock_->stopTicking();
    audio_->stop();
    clockKind_ = ClockKind::steady;
}

double PreviewPlayer::clockPosition() {
    if (clockKind_ == ClockKind::sound) {
        if (const auto played = audio_->playedSeconds())
            return anchorPosition_ + *played;
        // The sound ended or the device failed: go on from here on the steady clock.
        clockKind_ = ClockKind::steady;
        anchorPosition_ = position_;
        anchorTime_ = clock_->now();
    }
    return anchorPosition_ + (clock_->now() - anchorTime_);
}

void PreviewPlayer::tick() {
    if (!playing_)
        return;
    // Never backwards, even when the device's clock wavers.
    const double position = std::max(position_, clockPosition());
    if (position >= duration() - kTimeTolerance) {
        reachEnd();
        return;
    }
    position_ = position;
    queue_->setPlayhead(position_);
    presentDueFrame();
    if (position_ >= nextReport_ - kTimeTolerance)
        report();
}

void PreviewPlayer::reachEnd() {
    // Moved to the very end first, so that the last rendered picture counts as due.
    position_ = duration();
    presentDueFrame();
    playing_ = false;
    stopClock();
    report();
    emit playedToEnd(item_);
}

void PreviewPlayer::presentDueFrame() {
    if (!item_)
        return;
    auto frame = queue_->takeDue(position_);
    if (!frame)
        return;
    // Going from picture 4 to 7 counts 2 as dropped. Seeks and new items reset shownIndex_, so
    // their jumps are not counted.
    if (playing_ && shownIndex_)
        droppedFrames_ += std::max(0, frame->index - *shownIndex_ - 1);
    shownIndex_ = frame->index;
    frame_ = std::move(frame->image);
    emit frameChanged(frame_);
}

void PreviewPlayer::report() {
    // Counted from the latest report of whatever origin, so a seek backwards also brings the next
    // one back.
    nextReport_ = position_ + kReportInterval;
    emit positionReported(position_);
}

} // namespace tavrin
