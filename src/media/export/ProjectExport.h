#pragma once

#include "media/export/ExportResult.h"
#include "media/export/VideoExportService.h"
#include "model/ExportSettings.h"
#include "model/StudioProject.h"
#include "storage/AtomicFileWriter.h"
#include "storage/FileOperationError.h"
#include "storage/ProjectStore.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>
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

// A project's finished export: the movie, and, when its subtitle file was asked for but
// could not be written, why (the movie stands all the same).
struct ProjectExportResult {
    ExportResult video;
    std::optional<FileOperationError> subtitleFailure;
};

// The media pipeline's one entry for exporting a project: renders it at the chosen size
// with the preset's safe area, has the export service write and verify the MP4 under the
// first name free for both files, then, when asked and when the timeline has subtitles,
// writes their SRT file beside it under the same name, never over a file that stands there.
// Blocking; run it on a worker. Errors of rendering and of the export reach the caller
// unchanged; once the MP4 is in place, a failed SRT write is told in the result.
ProjectExportResult exportProject(const StudioProject& project, const ExportSettings& settings,
                                  const std::function<void(double)>& progress,
                                  const ProjectStore& store, std::stop_token token = {},
                                  const VideoExportService& service = VideoExportService(),
                                  const AtomicFileWriter& writer = AtomicFileWriter());

} // namespace tavrin
