#pragma once

#include "model/StudioProject.h"
#include "model/VideoConcept.h"

#include <optional>

namespace tavrin {

// The project's chosen concept: the first concept whose id is the selected one; nothing
// when none is selected or the selection names no concept.
std::optional<VideoConcept> selectedConcept(const StudioProject& project);

} // namespace tavrin
