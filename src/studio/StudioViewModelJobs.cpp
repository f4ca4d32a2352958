#include "studio/StudioViewModel.h"

#include "studio/AppState.h"

namespace tavrin {

void StudioViewModel::startActivity(const QString&, std::optional<ProjectStatus>,
                                    ActivityOperation) {}

void StudioViewModel::cancelActivity() {}

MainTask StudioViewModel::runActivity(ActivityOperation, std::optional<ProjectStatus>,
                                      std::stop_token) {
    co_return;
}

ProjectStatus StudioViewModel::derivedStatus(const StudioProject&) {
    return ProjectStatus::draft;
}

} // namespace tavrin
