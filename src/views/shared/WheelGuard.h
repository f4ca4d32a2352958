#pragma once

#include <QObject>

class QWidget;

namespace tavrin {

// Keeps the mouse wheel from changing settings while the user scrolls a column: a combo box,
// slider or spin box takes the wheel only while it has keyboard focus, and never takes focus
// from the wheel. Otherwise the wheel scrolls the column the control sits in.
// Installed once on the application, it covers every window.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    explicit WheelGuard(QObject* parent = nullptr);

    // Whether the guard holds the wheel back from this kind of widget while unfocused.
    static bool guards(const QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tavrin
