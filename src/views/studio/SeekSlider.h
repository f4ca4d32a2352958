#pragma once

#include <QSlider>

namespace tavrin {

// A horizontal slider over a span of time, in steps of 1/600 s: a click on the track jumps
// to the time clicked (and a drag goes on from there), an arrow key moves one frame of 30
// fps, and Page Up and Page Down move one second.
class SeekSlider : public QSlider {
    Q_OBJECT
public:
    static constexpr int kStepsPerSecond = 600;
    static constexpr int kFramesPerSecond = 30;

    explicit SeekSlider(QWidget* parent = nullptr);

    // The slider's value at a point of the track, in the slider's own coordinates.
    int valueAt(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace tavrin
