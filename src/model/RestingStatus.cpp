#include "model/RestingStatus.h"

namespace tavrin {

ProjectStatus restingStatus(const StudioProject& project) {
    if (project.assets.isEmpty())
        return ProjectStatus::draft;
    if (!project.exports.isEmpty())
        return ProjectStatus::completed;
    if (!project.timeline.segments.isEmpty())
        return ProjectStatus::readyForEditing;
    return ProjectStatus::readyForAnalysis;
}

bool standsForRunningJob(ProjectStatus status) {
    return status == ProjectStatus::analyzing || status == ProjectStatus::exporting;
}

} // namespace tavrin
