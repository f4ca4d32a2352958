#pragma once

#include "media/export/ExportDestination.h"
#include "media/export/ExportResult.h"
#include "media/export/FileSink.h"
#include "media/render/RenderedProject.h"
#include "model/ExportQuality.h"
#include "model/ExportResolution.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace tavrin {

// Turns a rendered project into a finished MP4 in a destination folder: checks the folder
// and the free space, has one ExportJob write the file in a hidden work folder inside the
// destination folder (the same volume), moves it into place under the first free name with
// one atomic rename that never replaces anything, and reads it back. Every failure is an
// ExportError in the user's words, or Cancelled; the work folder never outlives the call,
// and one that a killed export left there goes when the next export into that folder
// starts.
class VideoExportService {
public:
    // Bytes free for the user on the volume holding a folder; nothing when unknown.
    using FreeSpaceProbe = std::function<std::optional<qint64>(const QString& folder)>;

    static std::optional<qint64> availableBytes(const QString& folder);

    explicit VideoExportService(FileSinkFactory openSink = openFileSink,
                                FreeSpaceProbe freeSpace = availableBytes);

    // Blocking; run it on a worker. Progress goes from 0 to 0.99 while frames are written
    // (from this thread) and reaches 1.0 exactly once, after the file is in place and
    // before it is verified. The resolution and quality choose the bit rate; the frame
    // size is the composition's. The name is chosen as the file moves in, so a file that
    // another export or the user put there meanwhile stays and the next free name is
    // taken. Throws ExportError or Cancelled.
    ExportResult exportVideo(const RenderedProject& rendered, const ExportDestination& destination,
                             ExportResolution resolution, ExportQuality quality,
                             const std::function<void(double)>& progress,
                             std::stop_token token = {}) const;

    // Video bits per second for a resolution and quality.
    static int videoBitRate(ExportResolution resolution, ExportQuality quality);
    // (video bit rate + 128000) x duration / 8, truncated.
    static qint64 estimatedExportBytes(double duration, ExportResolution resolution,
                                       ExportQuality quality);
    // Opens the file, decodes its first picture and measures it. Throws
    // ExportError::invalidOutput when it is not a playable movie with a length and a size.
    static ExportResult verifyExport(const QString& path);

private:
    FileSinkFactory openSink_;
    FreeSpaceProbe freeSpace_;
};

} // namespace tavrin
