#pragma once

#include "model/StudioProject.h"
#include "studio/StudioViewModel.h"
#include "studio/support/StudioTestEnvironment.h"

#include <QList>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;

namespace tavrin::testing {

// The width the inspector gives a tab: the studio's 318-pixel column less 12 on each side.
inline constexpr int kInspectorColumnWidth = 318 - 2 * 12;

// A controller on a project in a throwaway application, for the inspector's tabs.
struct InspectorTabRig {
    explicit InspectorTabRig(StudioProject project);

    StudioTestEnvironment env;
    std::unique_ptr<AppState> app;
    std::unique_ptr<StudioViewModel> studio;
};

// A project named "Demo" with clips of the given lengths in seconds, each with sound and one
// full-length cut.
StudioProject projectWithCuts(const QList<double>& clipLengths);

void click(QAbstractButton& button);
QStringList pickerLabels(const QComboBox& picker);
// Picks the choice with this label as the user would; fails the test when there is none.
void choose(QComboBox& picker, const QString& label);
// Replaces the field's text as the user would and presses Return.
void typeAndCommit(QLineEdit& field, const QString& text);
// Whether the widget would be shown with its window.
bool isShown(const QWidget* widget);

} // namespace tavrin::testing
