#pragma once

#include "views/shared/ButtonAccessible.h"

namespace tavrin {

// What a screen reader hears of a button that shows a choice as selected (a sidebar row, a
// colour swatch): its own role (a button, or one of a set of radio buttons) instead of the
// check box that a checkable button passes for, and its title as it is written, "&" included.
class SelectableButtonAccessible : public ButtonAccessible {
public:
    SelectableButtonAccessible(QAbstractButton* button, QAccessible::Role role);

    QAccessible::State state() const override;

    // Lets the buttons of these classes be read through this interface; safe to call again.
    static void install();
};

} // namespace tavrin
