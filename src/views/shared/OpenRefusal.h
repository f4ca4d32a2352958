#pragma once

#include <QString>

namespace tavrin {

// What the alert says when the desktop would not show or open an item: which item, and the
// folder that holds it, so the user can go there by hand.
QString showRefusedMessage(const QString& path);
QString playRefusedMessage(const QString& path);

} // namespace tavrin
