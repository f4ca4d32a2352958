#pragma once

#include "model/ExportQuality.h"
#include "model/ExportResolution.h"
#include "model/RecordField.h"
#include "model/ValueEquality.h"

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

    static constexpr auto fields() {
        return std::tuple{
            field("presetID", &ExportSettings::presetID),
            field("resolution", &ExportSettings::resolution),
            field("quality", &ExportSettings::quality),
            field("fileName", &ExportSettings::fileName),
            field("destinationFolder", &ExportSettings::destinationFolder),
            field("exportSRT", &ExportSettings::exportSRT),
        };
    }

    friend bool operator==(const ExportSettings& a, const ExportSettings& b) {
        return valuesEqual(a, b);
    }
};

} // namespace tavrin
