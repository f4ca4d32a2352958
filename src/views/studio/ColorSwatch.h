#pragma once

#include <QAbstractButton>

namespace tavrin {

// One caption colour as a small round button: the colour of `hex` (white for a text that is
// not six hexadecimal digits) inside a ring, drawn in the accent colour while selected.
// Pressing it emits clicked(); selection is set only by the caller. The selected swatch
// reports itself as checked to assistive technology.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kDiameter = 18;

    ColorSwatch(const QString& hex, const QString& colorName, QWidget* parent = nullptr);

    const QString& hex() const { return hex_; }
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A press never changes the selection by itself.
    void nextCheckState() override {}

private:
    QString hex_;
};

} // namespace tavrin
