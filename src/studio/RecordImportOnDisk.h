#pragma once

#include "model/StudioProject.h"
#include "model/VideoAsset.h"
#include "storage/ProjectStore.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace tavrin {

// Records the clips of an import that ended after its project was closed, in the project
// as it is on disk now: the clips, a full-length cut for each, the status they give, a new
// modification date, and a save. Gives the document saved, or nothing when there were no
// clips or the project could not be read or written.
std::optional<StudioProject> recordImportOnDisk(const ProjectStore& store, const QUuid& projectID,
                                                const QList<VideoAsset>& clips);

} // namespace tavrin
