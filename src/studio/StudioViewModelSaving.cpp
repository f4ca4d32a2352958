#include "studio/StudioViewModel.h"

#include "studio/AppState.h"

namespace tavrin {

void StudioViewModel::projectDidChange(const StudioProject&) {}

void StudioViewModel::scheduleAutosave() {}

MainTask StudioViewModel::runAutosave(std::stop_token) {
    co_return;
}

void StudioViewModel::saveNow() {}

} // namespace tavrin
