#pragma once

#include "media/composition/BuiltComposition.h"
#include "media/composition/FrameGrid.h"
#include "media/playback/AudioOutput.h"
#include "media/playback/FrameRenderQueue.h"
#include "media/playback/PlaybackClock.h"
#include "media/playback/PreviewSourceFactory.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <memory>
#include <optional>

namespace tavrin {

// The studio's player: plays one built composition (the item) with its sound, rendering
// pictures a few frames ahead on a worker. While sound plays the sound device's clock
// leads; otherwise, or without a device, a steady clock does, and the preview plays
// silently at real speed. Frames that would come late are dropped, never shown behind the
// clock. Used from the main thread only; every call without an item does nothing.
class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    using Item = std::shared_ptr<const BuiltComposition>;

    static constexpr QSize kRenderSize{540, 960};
    // Seconds between position reports while playing.
    static constexpr double kReportInterval = 1.0 / 20;

    // The application's player: the media engine's renderers, the steady system clock and
    // the default sound device.
    explicit PreviewPlayer(QObject* parent = nullptr);
    PreviewPlayer(std::shared_ptr<PreviewSourceFactory> sources,
                  std::unique_ptr<PlaybackClock> clock, std::unique_ptr<AudioOutput> audio,
                  QObject* parent = nullptr);
    ~PreviewPlayer() override;

    // Plays `item` from its start from now on, playing on if the player was playing. Its
    // pictures are rendered from the next turn of the event loop, so a seek made right
    // after this call is the first picture rendered. A null item clears the player.
    void setItem(Item item);
    // No item: playback stops and the picture goes blank.
    void clearItem();
    const Item& currentItem() const { return item_; }

    void play();
    void pause();
    // 1 while playing, 0 otherwise.
    double rate() const { return playing_ ? 1.0 : 0.0; }
    // Exact: the position is the target at once (clamped to the item), and the next
    // picture shown is the one at that very time.
    void seek(double seconds);
    double currentTime() const { return position_; }
    // The picture on screen; null before the first one arrives and without an item.
    const QImage& currentFrame() const { return frame_; }
    // Frames never shown during playback because they came too late, since the player
    // was made.
    int droppedFrames() const { return droppedFrames_; }

signals:
    void frameChanged(const QImage& frame);
    // Every kReportInterval of playback while playing, and once after each seek, new item,
    // play and pause.
    void positionReported(double seconds);
    // Once each time an item plays to its end, with that item; the player then rests at
    // the end, paused.
    void playedToEnd(std::shared_ptr<const tavrin::BuiltComposition> item);

private:
    enum class ClockKind { steady, sound };

    void startRendering();
    void tick();
    void presentDueFrame();
    void startClock();
    void stopClock();
    double clockPosition();
    void report();
    void reachEnd();
    double duration() const;
    std::shared_ptr<SoundSource> soundSource();

    std::shared_ptr<PreviewSourceFactory> sources_;
    std::unique_ptr<PlaybackClock> clock_;
    std::unique_ptr<AudioOutput> audio_;

    Item item_;
    FrameGrid grid_;
    // The new item's renderer until its rendering starts.
    std::shared_ptr<PreviewFrameSource> pendingSource_;
    bool renderingQueued_ = false;
    std::shared_ptr<SoundSource> sound_;
    bool soundMade_ = false;

    bool playing_ = false;
    double position_ = 0;
    ClockKind clockKind_ = ClockKind::steady;
    double anchorPosition_ = 0;
    double anchorTime_ = 0;
    double nextReport_ = 0;

    QImage frame_;
    std::optional<int> shownIndex_;
    int droppedFrames_ = 0;

    // Last: its worker posts to this object, so it goes first.
    std::unique_ptr<FrameRenderQueue> queue_;
};

} // namespace tavrin
