#include "studio/StudioViewModel.h"

#include "studio/AppState.h"

namespace tavrin {

void StudioViewModel::exportVideo(const ExportSettings&) {}

} // namespace tavrin
