#pragma once

#include "views/shared/SystemColor.h"

#include <QTimer>
#include <QWidget>

namespace tavrin {

// A small indeterminate spinner: spokes fading round a circle, in one of the named colours.
// It turns only while it is on screen.
class ActivitySpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSmallSide = 16;

    explicit ActivitySpinner(SystemColor color = SystemColor::secondary, int side = kSmallSide,
                             QWidget* parent = nullptr);

    bool isSpinning() const { return timer_.isActive(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SystemColor color_;
    QTimer timer_;
    int step_ = 0;
};

} // namespace tavrin
