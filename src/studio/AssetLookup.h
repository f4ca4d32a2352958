#pragma once

#include "model/AssetStorage.h"
#include "model/VideoAsset.h"
#include "storage/ProjectStore.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace tavrin {

// What looking for one clip's recording found. Finding a moved referenced recording may
// search folders, so lookups run on a worker and carry the storage they were made for: an
// answer for a storage the clip no longer has is stale.
struct AssetLookup {
    QUuid clipID;
    AssetStorage storage;
    bool missing = false;
    // Where a referenced recording was found again, when its location had to be renewed.
    std::optional<AssetStorage> renewed;

    // Looks for each clip's recording in turn; never throws.
    static QList<AssetLookup> lookUp(const QList<VideoAsset>& clips, const ProjectStore& store,
                                     const QUuid& projectID);
};

} // namespace tavrin
