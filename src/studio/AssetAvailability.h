#pragma once

#include "model/AssetStorage.h"
#include "model/VideoAsset.h"

#include <QHash>
#include <QUuid>

namespace tavrin {

// What the studio knows of whether referenced clips' recordings can be found, per clip and
// for the storage it was asked about. The searches run elsewhere; this only keeps which one
// runs and the last answer.
class AssetAvailability {
public:
    // The last answer for the clip as stored now; false while none is known.
    bool isMissing(const VideoAsset& clip) const;
    // Notes a search for the clip as stored now; false when one is running already.
    bool startSearch(const VideoAsset& clip);
    // Records a search's answer; one for a storage the clip no longer has is stale and
    // dropped. True when the answer changes what isMissing gives.
    bool finishSearch(const QUuid& clipID, const AssetStorage& searched, bool missing);

private:
    struct Entry {
        AssetStorage storage;
        bool searching = false;
        bool missing = false;
    };
    QHash<QUuid, Entry> entries_;
};

} // namespace tavrin
