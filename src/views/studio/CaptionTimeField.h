#pragma once

#include <QLineEdit>

namespace tavrin {

// A caption's start or end time as a number of seconds with one decimal in the user's
// locale. A value the user commits (Return or leaving the field) is kept within the field's
// limits and announced with committed(); the shown text is only ever the stored value.
class CaptionTimeField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kWidth = 48;

    // `label` names the field for assistive technology ("From" gives "From time in seconds").
    explicit CaptionTimeField(const QString& label, QWidget* parent = nullptr);

    // Shows the stored value and the limits a committed value is kept within; leaves a
    // value the user is still typing alone.
    void setValue(double seconds, double lower, double upper);

    double value() const { return value_; }
    double lower() const { return lower_; }
    double upper() const { return upper_; }

    // min(max(value, lower), upper).
    static double clamped(double value, double lower, double upper);

signals:
    void committed(double seconds);

protected:
    void changeEvent(QEvent* event) override;

private:
    void commit();
    void showValue();

    double value_ = 0;
    double lower_ = 0;
    double upper_ = 0;
};

} // namespace tavrin
