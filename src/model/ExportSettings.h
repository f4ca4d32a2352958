#pragma once

#include "model/ExportQuality.h"
#include "model/ExportResolution.h"

#include <QString>

namespace tavrin {

// The choices of one export, made in the export sheet; held in memory only.
struct ExportSettings {
    QString presetID;
    ExportResolution resolution = ExportResolution::p1080;
    ExportQuality quality = ExportQuality::high;
    // Base name without extension, as typed; the export cleans it and makes it unique.
    QString fileName;
    QString destinationFolder;
    bool exportSRT = false;

    bool operator==(const ExportSettings&) const = default;
};

} // namespace tavrin
