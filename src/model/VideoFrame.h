#pragma once

#include <QByteArray>
#include <QUuid>

namespace tavrin {

// One still sampled for the AI: the clip it comes from, the moment asked for (the picture
// may lie up to 0.25 s from it) and the still as JPEG file data. Never stored.
struct VideoFrame {
    QUuid assetID;
    double time = 0;
    QByteArray jpegData;

    friend bool operator==(const VideoFrame&, const VideoFrame&) = default;
};

} // namespace tavrin
