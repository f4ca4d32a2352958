#pragma once

#include "views/shared/SystemColor.h"

#include <QList>
#include <QString>

class QComboBox;
class QVBoxLayout;
class QWidget;

namespace tavrin {

class SettingsCard;
class SymbolLabel;
class ToneLabel;

// The pieces the Captions and Voiceover tabs are built from, so both look alike: the tab's
// column, cards with a spacing of their own, titled pop-up pickers and the small wrapping
// notes under controls.

// The tab's column: blocks the inspector's tab spacing apart, nothing around it (the
// inspector pads it).
QVBoxLayout* makeTabColumn(QWidget& tab);

// A card whose rows stand `spacing` apart, its text at `points`.
SettingsCard* makeSpacedCard(int spacing, double points);
// A pop-up picker with its title shown before it; the picker takes the rest of the row,
// however long its choices (its list still shows them whole; a caller that fills the picker
// later fits the list again), and is named by the title for assistive technology.
QWidget* makeTitledPicker(const QString& title, QComboBox* picker, double points);
// Gives the titles of pickers made by makeTitledPicker one width, so that the pickers of one
// card start at the same place.
void alignPickerTitles(const QList<QWidget*>& titledPickers);
// A plain text that wraps onto as many lines as it needs.
ToneLabel* makeWrappingNote(const QString& text, double points, SystemColor color);
// A symbol with a wrapping text beside it, at 10 points.
SymbolLabel* makeSymbolNote(const QString& symbol, const QString& text, SystemColor color);

} // namespace tavrin
