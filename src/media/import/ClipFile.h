#pragma once

#include "model/VideoAsset.h"

#include <QString>

namespace tavrin {

// A clip together with the file its recording lies in now (found by the caller).
struct ClipFile {
    VideoAsset asset;
    QString path;
};

} // namespace tavrin
