#pragma once

#include "model/AssetStorage.h"

#include <QString>

#include <optional>

namespace tavrin {

// Where a clip's recording is now. newStorage is set only for a referenced clip whose
// bookmark was made again (moved, renamed or stale); the caller may write it into the clip.
struct AssetLocation {
    QString filePath;
    std::optional<AssetStorage> newStorage;
};

} // namespace tavrin
