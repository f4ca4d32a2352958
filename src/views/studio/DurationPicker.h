#pragma once

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QSlider;

namespace tavrin {

class ToneLabel;

// The target length of the edit: a pop-up of preset lengths and "Custom", and while the
// length is none of the presets (or the user still holds its slider) a slider from 5 to 180
// seconds with the length beside it.
// It shows the length it is given and announces the user's choices; the owner writes them
// into the project and gives the new length back.
class DurationPicker : public QWidget {
    Q_OBJECT
public:
    static const QList<double>& presets();
    static constexpr int kCustomTag = -1;
    static constexpr double kCustomStart = 20;
    static constexpr int kSliderMinimum = 5;
    static constexpr int kSliderMaximum = 180;

    explicit DurationPicker(QWidget* parent = nullptr);

    void setDuration(double seconds);
    // Gives the title column a fixed width, so the picker lines up with others above it.
    void setTitleWidth(int width);
    int titleWidthHint() const;

    QComboBox& picker() const { return *picker_; }
    QSlider& slider() const { return *slider_; }
    QWidget& sliderRow() const { return *sliderRow_; }
    QString sliderValueText() const;

signals:
    void durationChosen(double seconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int index);
    void showSliderRow();

    double duration_ = 0;
    QLabel* title_;
    QComboBox* picker_;
    QWidget* sliderRow_;
    QSlider* slider_;
    QLabel* sliderValue_;
};

} // namespace tavrin
