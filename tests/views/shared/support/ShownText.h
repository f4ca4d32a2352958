#pragma once

#include <QString>

class QLabel;

namespace tavrin::testing {

// What the user reads in a tool tip: Qt reads a tool tip that looks like markup as markup.
QString shownToolTip(const QString& toolTip);
// What the user reads in a label, following its text format.
QString shownText(const QLabel& label);

} // namespace tavrin::testing
