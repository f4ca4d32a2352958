#pragma once

#include "model/StudioProject.h"
#include "studio/StudioViewModel.h"

#include <utility>

namespace tavrin {

// Changes a copy of the open project and hands it back to the controller in one assignment,
// so the edit passes its change handler like any other.
template <typename Change> void editProject(StudioViewModel& studio, Change&& change) {
    StudioProject project = studio.project();
    std::forward<Change>(change)(project);
    studio.setProject(std::move(project));
}

} // namespace tavrin
