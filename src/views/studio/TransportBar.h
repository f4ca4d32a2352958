#pragma once

#include "views/studio/SeekSlider.h"

#include <QWidget>

namespace tavrin {

class StudioViewModel;
class SymbolButton;
class ToneLabel;

// Under the preview: play/pause, the position slider and the time text. Play and the slider
// work only while the preview is ready; the studio screen gives play the space bar.
class TransportBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSliderStepsPerSecond = SeekSlider::kStepsPerSecond;

    explicit TransportBar(StudioViewModel& studio, QWidget* parent = nullptr);

    SymbolButton* playButton() const { return play_; }
    SeekSlider* positionSlider() const { return slider_; }
    ToneLabel* timeLabel() const { return time_; }
    // The symbol on the play/pause button.
    QString playSymbol() const;

private:
    void showReadiness();
    void showPlaying();
    void showPosition();

    StudioViewModel& studio_;
    SymbolButton* play_;
    SeekSlider* slider_;
    ToneLabel* time_;
};

} // namespace tavrin
