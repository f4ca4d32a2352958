/*
 * Finds out which clips' recordings are missing and stores new locations for referenced ones that
 * have moved. Both entry points register searches with assetAvailability_, and runAssetSearch then
 * looks the clips up on a worker and hands back the answers. Only refreshAssetLocations lets a
 * search change the project; isAssetMissing just asks.
 */
#include "studio/StudioViewModel.h"

#include "async/Background.h"
#include "studio/AssetLookup.h"

#include <QPointer>

#include <algorithm>

namespace tavrin {

void StudioViewModel::refreshAssetLocations() {
    for (const VideoAsset& clip : project_.assets) {
        if (clip.storage.asReference())
            assetAvailability_.startSearch(clip);
    }
    runAssetSearch(project_.assets, services_.store, project_.id, true);
}

bool StudioViewModel::isAssetMissing(const VideoAsset& asset) {
    // A copied recording is one look into the project folder; only a referenced one may
    // need a search, and that runs on a worker.
    if (asset.storage.asManaged()) {
        try {
            services_.store.locateAsset(asset, project_.id);
            return false;
        } catch (const std::exception&) {
            return true;
        }
    }
    // Starts a lookup only when startSearch says one is due, then answers at once with what is
    // known so far. A different answer arrives later through assetAvailabilityChanged.
    if (assetAvailability_.startSearch(asset))
        runAssetSearch({asset}, services_.store, project_.id, false);
    return assetAvailability_.isMissing(asset);
}

MainTask StudioViewModel::runAssetSearch(QList<VideoAsset> clips, ProjectStore store,
                                         QUuid projectID, bool renewLocations) {
    QPointer<StudioViewModel> self(this);
    auto searching = [clips, store, projectID] {
        return AssetLookup::lookUp(clips, store, projectID);
    };
    // The controller may be destroyed during this wait, so everything after it goes through self.
    const QList<AssetLookup> found = co_await background(searching);
    if (!self)
        co_return;
    bool answersChanged = false;
    for (const AssetLookup& lookup : found) {
        // Unlike ||, the |= still makes the call once answersChanged is true, so each lookup
        // reaches finishSearch while the signal is emitted at most once.
        answersChanged |=
            self->assetAvailability_.finishSearch(lookup.clipID, lookup.storage, lookup.missing);
        if (renewLocations && lookup.renewed)
            self->renewAssetLocation(lookup.clipID, lookup.storage, *lookup.renewed);
    }
    if (answersChanged)
        emit self->assetAvailabilityChanged();
}

void StudioViewModel::renewAssetLocation(const QUuid& clipID, const AssetStorage& searched,
                                         const AssetStorage& renewed) {
    const auto clip = std::find_if(project_.assets.cbegin(), project_.assets.cend(),
                                   [&](const VideoAsset& asset) { return asset.id == clipID; });
    // A clip removed or relinked while the search ran keeps what it has now.
    if (clip == project_.assets.cend() || !(clip->storage == searched))
        return;
    // An index is passed on rather than the iterator, because writing to the list may detach its
    // shared data and leave the iterator pointing at the old copy.
    const qsizetype index = std::distance(project_.assets.cbegin(), clip);
    changeProject([&](StudioProject& project) { project.assets[index].storage = renewed; });
}

} // namespace tavrin
