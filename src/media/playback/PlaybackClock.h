#pragma once

#include <QObject>

namespace tavrin {

// The steady time a player measures playback against, and the ticks that wake it while it
// plays. Tests drive a manual one; the application uses SteadyPlaybackClock.
class PlaybackClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Seconds on a clock that never goes back; only differences mean anything.
    virtual double now() const = 0;
    // Ticks come only between startTicking and stopTicking.
    virtual void startTicking() = 0;
    virtual void stopTicking() = 0;

signals:
    void ticked();
};

} // namespace tavrin
