#pragma once

#include <QString>
#include <QtGlobal>

namespace tavrin {

// A finished export as read back from the file that was moved into place.
struct ExportResult {
    QString filePath;
    // Seconds, as the file reports them.
    double duration = 0;
    // The picture as shown (after its display transform), in pixels.
    int width = 0;
    int height = 0;
    bool hasAudio = false;
    qint64 fileSizeBytes = 0;

    friend bool operator==(const ExportResult&, const ExportResult&) = default;
};

} // namespace tavrin
