#pragma once

#include "views/shared/CardDivider.h"
#include "views/shared/PickerOptions.h"
#include "views/shared/SettingsCard.h"
#include "views/shared/SettingsRow.h"
#include "views/shared/SystemColor.h"
#include "views/shared/SystemFont.h"

#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tavrin {

class SegmentedPicker;

// The pieces every settings page is built from, so the pages look and behave alike: a
// stack of blocks (an optional introduction, then section headings each followed by a
// card of rows), and the trailing controls of those rows.

// A page's stack: blocks 20 apart, nothing around it (the window pads the page).
QVBoxLayout* makePageStack(QWidget& page);
// Adds a section heading and an empty card below it; gives the card.
SettingsCard* addSection(QVBoxLayout& page, const QString& heading);
// Adds the row to the card, after the standard divider when the card holds a row already.
SettingsRow* addRow(SettingsCard& card, SettingsRow* row);

// A pop-up picker of a fixed width whose accessible name is its row's title.
QComboBox* makePicker(int width, const QString& accessibleName);
SegmentedPicker* makeSegmentedPicker(int width, const QString& accessibleName);
QCheckBox* makeSwitch(const QString& accessibleName);
// A button at the small control size.
QPushButton* makeSmallButton(const QString& title);
// Buttons side by side, 6 apart.
QWidget* makeButtonStack(const QList<QPushButton*>& buttons);
// A wrapping plain text at the given size, in the secondary colour unless told otherwise.
QLabel* makeNote(const QString& text, double points, bool secondary = true);

} // namespace tavrin
