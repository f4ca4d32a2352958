#pragma once

#include "model/ProjectStatus.h"
#include "model/StudioProject.h"

namespace tavrin {

// The status a project has while no job runs, worked out from what it holds: draft without
// clips, completed with an export, ready for editing with cuts, else ready for analysis.
ProjectStatus restingStatus(const StudioProject& project);

// True for a status that a job sets at its start and replaces at its end, so one read from
// disk cannot be true any more: no job outlives the program that ran it.
bool standsForRunningJob(ProjectStatus status);

} // namespace tavrin
