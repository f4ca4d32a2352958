#pragma once

#include "model/VideoAsset.h"
#include "model/VideoSegment.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QSlider;
class QToolButton;

namespace tavrin {

class ElidedLabel;
class StudioViewModel;
class ToneLabel;

// The editor of the selected cut under the timeline's cards: move it or remove it, trim its
// start and end, choose its framing and crop position, mute it. Trims, moves and removal go
// through the controller's operations; the other fields are written back into the cut through
// the controller's project, so every change passes its change handler.
class SegmentEditor : public QWidget {
    Q_OBJECT
public:
    // Trim sliders move in steps of a millisecond, the crop slider in hundredths.
    static constexpr int kTrimStepsPerSecond = 1000;
    static constexpr int kCropSteps = 100;

    explicit SegmentEditor(StudioViewModel& studio, QWidget* parent = nullptr);

    // Shows the cut and its clip as they are now; called on every change of the project.
    void setSegment(const VideoSegment& segment, const VideoAsset& asset);
    const VideoSegment& segment() const { return segment_; }

    ElidedLabel* titleLabel() const { return title_; }
    QToolButton* moveEarlierButton() const { return earlier_; }
    QToolButton* moveLaterButton() const { return later_; }
    QToolButton* removeButton() const { return remove_; }
    QSlider* startSlider() const { return start_; }
    QSlider* endSlider() const { return end_; }
    ToneLabel* startText() const { return startText_; }
    ToneLabel* endText() const { return endText_; }
    QComboBox* framingPicker() const { return framing_; }
    QWidget* cropRow() const { return cropRow_; }
    ToneLabel* cropAxisLabel() const { return cropAxis_; }
    QSlider* cropSlider() const { return crop_; }
    QCheckBox* muteToggle() const { return mute_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeTitleRow();
    QWidget* makeTrimRow(const QString& word, QSlider* slider, ToneLabel* text);
    QWidget* makeFramingRow();
    void connectControls();
    // Where the cut is in the timeline now, or -1.
    qsizetype currentPosition() const;
    bool cropsVertically() const;
    FramingMode effectiveFraming() const;
    void trimmed(bool start, int value, const QSlider& slider);

    StudioViewModel& studio_;
    VideoSegment segment_;
    VideoAsset asset_;
    ElidedLabel* title_;
    QToolButton* earlier_;
    QToolButton* later_;
    QToolButton* remove_;
    QSlider* start_;
    QSlider* end_;
    ToneLabel* startText_;
    ToneLabel* endText_;
    QComboBox* framing_;
    QWidget* cropRow_;
    ToneLabel* cropAxis_;
    QSlider* crop_;
    QCheckBox* mute_;
};

} // namespace tavrin
