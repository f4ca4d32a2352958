#include "studio/StudioViewModel.h"

#include "studio/AppState.h"

namespace tavrin {

void StudioViewModel::selectConcept(const VideoConcept&) {}

void StudioViewModel::generateConcepts() {}

} // namespace tavrin
