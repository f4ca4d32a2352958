#pragma once

#include <QList>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;

namespace tavrin::testing {

// The width the inspector gives a tab: the studio's inspector column less 12 on each side.
extern const int kInspectorColumnWidth;

QStringList pickerLabels(const QComboBox& picker);
// Picks the choice with this label as the user would; fails the test when there is none.
void choose(QComboBox& picker, const QString& label);
// Replaces the field's text as the user would and presses Return.
void typeAndCommit(QLineEdit& field, const QString& text);
// Whether the widget would be shown with its window.
bool isShown(const QWidget* widget);
// Where each of the widgets starts across the tab, shown at the inspector's width.
QList<int> leftEdges(QWidget& tab, const QList<QWidget*>& widgets);

} // namespace tavrin::testing
