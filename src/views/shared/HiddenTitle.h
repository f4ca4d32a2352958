#pragma once

class QComboBox;
class QLabel;
class QString;

namespace tavrin {

// Linux screen readers name a combo box only by the label it is the buddy of: its own
// accessible name gives way to the choice it shows. For a picker whose title is not shown,
// this puts such a label beside it, hidden. The picker must already sit in its parent.
QLabel* addHiddenTitle(QComboBox& picker, const QString& title);

} // namespace tavrin
