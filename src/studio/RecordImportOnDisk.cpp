#include "studio/RecordImportOnDisk.h"

#include "model/RestingStatus.h"
#include "model/StoredDate.h"
#include "studio/AutoCutSegments.h"

namespace tavrin {

std::optional<StudioProject> recordImportOnDisk(const ProjectStore& store, const QUuid& projectID,
                                                const QList<VideoAsset>& clips) {
    if (clips.isEmpty())
        return std::nullopt;
    try {
        StudioProject project = store.load(projectID);
        project.assets.append(clips);
        for (const VideoAsset& clip : clips)
            project.timeline.segments.append(fullClipCut(clip));
        project.status = restingStatus(project);
        project.modifiedAt = currentStoredDate();
        store.saveExisting(project);
        return project;
    } catch (const std::exception&) {
        // The project went (to the Trash, say) or its file cannot be written; the copies
        // left behind are removed when it is next opened.
        return std::nullopt;
    }
}

} // namespace tavrin
