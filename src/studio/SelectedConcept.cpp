#include "studio/SelectedConcept.h"

#include <algorithm>

namespace tavrin {

std::optional<VideoConcept> selectedConcept(const StudioProject& project) {
    if (!project.selectedConceptID)
        return std::nullopt;
    const auto found = std::find_if(
        project.concepts.cbegin(), project.concepts.cend(),
        [&](const VideoConcept& candidate) { return candidate.id == *project.selectedConceptID; });
    if (found == project.concepts.cend())
        return std::nullopt;
    return *found;
}

} // namespace tavrin
