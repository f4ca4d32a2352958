#pragma once

#include "media/playback/PlaybackClock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace tavrin {

// The monotonic system clock, ticking often enough to show each frame of 30 fps on time.
class SteadyPlaybackClock final : public PlaybackClock {
    Q_OBJECT
public:
    explicit SteadyPlaybackClock(QObject* parent = nullptr);

    double now() const override;
    void startTicking() override;
    void stopTicking() override;

private:
    QElapsedTimer elapsed_;
    QTimer timer_;
};

} // namespace tavrin
