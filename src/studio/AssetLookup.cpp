#include "studio/AssetLookup.h"

namespace tavrin {

QList<AssetLookup> AssetLookup::lookUp(const QList<VideoAsset>& clips, const ProjectStore& store,
                                       const QUuid& projectID) {
    QList<AssetLookup> found;
    found.reserve(clips.size());
    for (const VideoAsset& clip : clips) {
        AssetLookup lookup{clip.id, clip.storage, false, std::nullopt};
        try {
            lookup.renewed = store.locateAsset(clip, projectID).newStorage;
        } catch (const std::exception&) {
            lookup.missing = true;
        }
        found.append(std::move(lookup));
    }
    return found;
}

} // namespace tavrin
