#pragma once

#include "model/StudioProject.h"
#include "studio/StudioViewModel.h"
#include "studio/support/StudioTestEnvironment.h"

#include <memory>

class QAbstractButton;

namespace tavrin::testing {

// A controller on a project in a throwaway workspace, for the studio screen's widgets.
struct StudioScreenRig {
    explicit StudioScreenRig(StudioProject project);

    StudioTestEnvironment env;
    std::unique_ptr<StudioViewModel> studio;
};

// A project with clips of the given lengths in seconds and one full-length cut of each.
StudioProject projectWithCuts(const QList<double>& clipLengths);

// A project without clips or cuts.
StudioProject emptyProject();

// Presses and releases the left mouse button in the middle of the button.
void clickButton(QAbstractButton& button);

} // namespace tavrin::testing
