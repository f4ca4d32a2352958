#include "studio/AssetAvailability.h"

namespace tavrin {

bool AssetAvailability::isMissing(const VideoAsset& clip) const {
    const auto entry = entries_.constFind(clip.id);
    return entry != entries_.constEnd() && entry->storage == clip.storage && entry->missing;
}

bool AssetAvailability::startSearch(const VideoAsset& clip) {
    Entry& entry = entries_[clip.id];
    if (!(entry.storage == clip.storage))
        entry = Entry{clip.storage, false, false};
    if (entry.searching)
        return false;
    entry.searching = true;
    return true;
}

bool AssetAvailability::finishSearch(const QUuid& clipID, const AssetStorage& searched,
                                     bool missing) {
    const auto entry = entries_.find(clipID);
    if (entry == entries_.end() || !(entry->storage == searched))
        return false;
    entry->searching = false;
    const bool changed = entry->missing != missing;
    entry->missing = missing;
    return changed;
}

} // namespace tavrin
