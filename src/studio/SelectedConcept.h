#pragma once

#include "model/StudioProject.h"
#include "model/VideoConcept.h"

#include <optional>

namespace tavrin {

// The project's chosen concept: the first of its concepts whose id is selectedConceptID;
// none when nothing is chosen or no concept has that id.
std::optional<VideoConcept> selectedConcept(const StudioProject& project);

} // namespace tavrin
