#pragma once

#include "model/AssetStorage.h"
#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tavrin {

// One imported recording. width and height are the picture as shown (after the track's
// rotation); thumbnailFile names its still inside the project's "thumbnails" folder.
struct VideoAsset {
    QUuid id;
    QString originalFilename;
    AssetStorage storage;
    double duration = 0;
    int width = 0;
    int height = 0;
    double frameRate = 0;
    bool hasAudio = false;
    std::optional<QString> thumbnailFile;

    static constexpr auto fields() {
        return std::tuple{
            field("id", &VideoAsset::id),
            field("originalFilename", &VideoAsset::originalFilename),
            field("storage", &VideoAsset::storage),
            field("duration", &VideoAsset::duration),
            field("width", &VideoAsset::width),
            field("height", &VideoAsset::height),
            field("frameRate", &VideoAsset::frameRate),
            field("hasAudio", &VideoAsset::hasAudio),
            field("thumbnailFile", &VideoAsset::thumbnailFile),
        };
    }

    friend bool operator==(const VideoAsset& a, const VideoAsset& b) { return valuesEqual(a, b); }
};

} // namespace tavrin
