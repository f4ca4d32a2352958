#pragma once

class QWidget;

namespace tavrin {

// Puts the keyboard focus on a widget an action has just made or shown, and scrolls the
// column it sits in so that it can be seen.
void focusAndReveal(QWidget& target);

// Scrolls each column around `target` (innermost first) so that it can be seen, once the
// event loop has shown it and laid it out: a widget just added has no place before that.
void revealInColumns(QWidget& target);

// Puts the keyboard focus on the first control inside `root` that Tab would stop on;
// does nothing when there is none.
void focusFirstControl(QWidget& root);

// Makes Tab go through the widgets inside `root` in reading order: the order of its
// layouts, top to bottom, whenever they were made. Rows added later would otherwise come
// last, after everything below them.
void orderTabFocusByLayout(QWidget& root);

} // namespace tavrin
