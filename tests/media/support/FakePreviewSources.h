#pragma once

#include "media/playback/PreviewSourceFactory.h"

#include <QImage>
#include <QList>

#include <condition_variable>
#include <limits>
#include <mutex>

namespace tavrin::fixtures {

// Renderers for player tests: each picture is a small solid colour that spells the time it
// was rendered for, so a test can read back exactly which moment it got. Pictures can be
// held back behind a gate to line up work on the worker.
class FakePreviewSources final : public PreviewSourceFactory {
public:
    std::unique_ptr<PreviewFrameSource>
    makeFrameSource(std::shared_ptr<const BuiltComposition> composition, QSize renderSize) override;
    std::unique_ptr<SoundSource>
    makeSoundSource(std::shared_ptr<const BuiltComposition> composition) override;

    // The colour standing for a time, to whole milliseconds, and back.
    static QColor colourOfTime(double seconds);
    static double timeOfPicture(const QImage& picture);

    // While closed, the pictures of the frame sources numbered up to `lastHeld` (from 1, in
    // the order they are made) wait until the gate opens.
    void closeGate(int lastHeld = std::numeric_limits<int>::max());
    void openGate();
    // Returns once some picture is waiting at the gate.
    void waitForHeldPicture();
    // The times pictures were asked for, in order.
    QList<double> renderedTimes() const;
    int frameSourcesMade() const;

private:
    class Frames;
    void waitAtGate(int source);
    void record(double seconds);

    mutable std::mutex mutex_;
    std::condition_variable gateChanged_;
    int held_ = 0;
    bool gateClosed_ = false;
    int heldThrough_ = 0; // the last source held by a closed gate
    QList<double> renderedTimes_;
    int frameSourcesMade_ = 0;
};

// A built composition of the given length at 30 fps on the preview frame, with no tracks.
std::shared_ptr<const BuiltComposition> fakePreviewItem(double duration);

} // namespace tavrin::fixtures
