#pragma once

#include "views/shared/ButtonAccessible.h"

class QToolButton;

namespace tavrin {

class DisclosureGroup;

// What a screen reader hears of a disclosure group's title button: a button that can be
// expanded, and whether its group is expanded or collapsed now.
class DisclosureToggleAccessible : public ButtonAccessible {
public:
    DisclosureToggleAccessible(QToolButton* toggle, const DisclosureGroup& group);

    QAccessible::State state() const override;

    // Lets the title buttons of disclosure groups be read through this interface; safe to
    // call again.
    static void install();

private:
    const DisclosureGroup& group_;
};

} // namespace tavrin
