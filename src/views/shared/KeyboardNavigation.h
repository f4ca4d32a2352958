#pragma once

#include <QObject>

namespace tavrin {

// What the keyboard does alike in every window. Installed once on the application:
// - whatever takes the focus is scrolled into view in the columns around it, however the
//   focus got there (Tab from outside a column, a shortcut, an action); a click needs none;
// - outside dialogs, Return presses the focused button, as in a dialog and on the desktop.
//   Check boxes and radio buttons keep to their space bar, and dialogs and sheets keep their
//   own default button.
class KeyboardNavigation : public QObject {
    Q_OBJECT
public:
    explicit KeyboardNavigation(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tavrin
