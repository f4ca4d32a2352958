#include "studio/StudioViewModel.h"

#include "studio/AppState.h"

namespace tavrin {

void StudioViewModel::createVideo(bool) {}

bool StudioViewModel::hasCurrentSavedPlan() const {
    return false;
}

QString StudioViewModel::planSignature(const VideoConcept&) const {
    return {};
}

} // namespace tavrin
