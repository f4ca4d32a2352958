#include "studio/StudioViewModel.h"

#include <algorithm>

namespace tavrin {

void StudioViewModel::rename(const QString& name) {
    changeProject([&name](StudioProject& project) { project.name = name; });
}

void StudioViewModel::setProductName(const QString& name) {
    changeProject([&name](StudioProject& project) { project.product.name = name; });
}

void StudioViewModel::setProductDetails(const QString& details) {
    changeProject([&details](StudioProject& project) { project.product.details = details; });
}

void StudioViewModel::setProductLink(const QString& link) {
    changeProject([&link](StudioProject& project) { project.product.link = link; });
}

void StudioViewModel::setDefaultFraming(FramingMode framing) {
    changeProject([framing](StudioProject& project) { project.timeline.defaultFraming = framing; });
}

void StudioViewModel::setTargetDuration(double seconds) {
    changeProject([seconds](StudioProject& project) { project.timeline.targetDuration = seconds; });
}

void StudioViewModel::setConceptHook(const QString& conceptID, const QString& hook) {
    changeProject([&](StudioProject& project) {
        const auto found =
            std::find_if(project.concepts.begin(), project.concepts.end(),
                         [&](const VideoConcept& candidate) { return candidate.id == conceptID; });
        if (found != project.concepts.end())
            found->hook = hook;
    });
}

} // namespace tavrin
