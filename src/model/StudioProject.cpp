#include "model/StudioProject.h"

#include "model/StoredDate.h"

#include <algorithm>

namespace tavrin {

StudioProject::StudioProject(QString name, ProductDetails product)
    : id(QUuid::createUuid()), name(std::move(name)), product(std::move(product)),
      createdAt(currentStoredDate()), modifiedAt(currentStoredDate()) {}

std::optional<VideoAsset> StudioProject::assetForID(const QUuid& assetID) const {
    const auto asset =
        std::find_if(assets.cbegin(), assets.cend(),
                     [&](const VideoAsset& candidate) { return candidate.id == assetID; });
    if (asset == assets.cend())
        return std::nullopt;
    return *asset;
}

} // namespace tavrin
