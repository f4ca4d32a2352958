#pragma once

#include "media/export/ExportResult.h"
#include "media/export/VideoExportService.h"
#include "model/ExportSettings.h"
#include "model/StudioProject.h"
#include "storage/ProjectStore.h"

#include <QSize>
#include <QString>

#include <functional>
#include <stop_token>

namespace tavrin {

// The output frame of an export resolution: portrait 1080 x 1920 or 720 x 1280.
QSize exportFrameSize(ExportResolution resolution);

// A name that is safe as a file name and never empty, without extension: the characters
// / \ : ? % * | " < > and line feed, carriage return and tab become spaces, white space and
// then full stops are trimmed from both ends, and the rest is cut to 120 characters (as
// the user sees them) and to as many whole characters as leave room in 255 bytes for a
// numbering and the extension (" 999.mp4"). Nothing left gives "video".
QString sanitizedFileName(const QString& text);

// The first of "<name>.mp4", "<name> 2.mp4", "<name> 3.mp4" ... in the folder at which
// nothing stands (no file, folder or link).
QString freeExportPath(const QString& folder, const QString& name);

// The media pipeline's one entry for exporting a project: renders it at the chosen size
// with the preset's safe area, picks a free file name, has the export service write and
// verify the MP4, then, when asked and when the timeline has subtitles, writes their SRT
// file beside it under the same name (replacing a file of that name). Blocking; run it on
// a worker. Errors of rendering, of the export and of writing the SRT file reach the
// caller unchanged; after a failed SRT write the MP4 stays.
ExportResult exportProject(const StudioProject& project, const ExportSettings& settings,
                           const std::function<void(double)>& progress, const ProjectStore& store,
                           std::stop_token token = {},
                           const VideoExportService& service = VideoExportService());

} // namespace tavrin
