#include "media/export/ProjectExport.h"

#include "media/export/ExportDestination.h"
#include "media/export/SRTWriter.h"
#include "media/render/ProjectRendering.h"
#include "model/ExportPreset.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace tavrin {

namespace {

constexpr QStringView kUnsafeCharacters = u"/\\:?%*|\"<>\n\r\t";
constexpr int kMaxNameCharacters = 120;
// Linux file names hold 255 bytes; a numbered name adds " 999.mp4" (or more, much later).
constexpr qsizetype kMaxNameBytes = 255 - qsizetype(sizeof(" 999.mp4") - 1);
constexpr QLatin1StringView kFallbackName("video");
constexpr QLatin1StringView kCaptionExtension(".srt");

QString trimmedOfFullStops(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u'.')
        ++start;
    while (end > start && text[end - 1] == u'.')
        --end;
    return text.mid(start, end - start);
}

// The longest start of the text of at most 120 characters and kMaxNameBytes bytes that
// ends between two characters.
QString cutToLimits(const QString& text) {
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype cut = 0;
    for (int characters = 0; characters < kMaxNameCharacters; ++characters) {
        const qsizetype next = boundaries.toNextBoundary();
        if (next < 0 || text.left(next).toUtf8().size() > kMaxNameBytes)
            break;
        cut = next;
    }
    return text.left(cut);
}

QList<CaptionSegment> subtitleCaptions(const StudioProject& project) {
    QList<CaptionSegment> subtitles;
    std::copy_if(project.timeline.captions.cbegin(), project.timeline.captions.cend(),
                 std::back_inserter(subtitles), [](const CaptionSegment& caption) {
                     return caption.kind == CaptionKind::subtitle;
                 });
    return subtitles;
}

} // namespace

QSize exportFrameSize(ExportResolution resolution) {
    switch (resolution) {
    case ExportResolution::p1080:
        return {1080, 1920};
    case ExportResolution::p720:
        return {720, 1280};
    }
    return {};
}

QString sanitizedFileName(const QString& text) {
    QString cleaned = text;
    for (QChar& character : cleaned) {
        if (kUnsafeCharacters.contains(character))
            character = u' ';
    }
    cleaned = trimmedOfFullStops(cleaned.trimmed());
    return cleaned.isEmpty() ? QString(kFallbackName) : cutToLimits(cleaned);
}

ProjectExportResult exportProject(const StudioProject& project, const ExportSettings& settings,
                                  const std::function<void(double)>& progress,
                                  const ProjectStore& store, std::stop_token token,
                                  const VideoExportService& service,
                                  const AtomicFileWriter& writer) {
    const ExportPreset preset = ExportPreset::presetForID(settings.presetID);
    const QSize size = exportFrameSize(settings.resolution);
    const RenderedProject rendered =
        renderProject(project, store, QSizeF(size), preset.safeArea, token);
    const QList<CaptionSegment> subtitles =
        settings.exportSRT ? subtitleCaptions(project) : QList<CaptionSegment>();
    QList<QLatin1StringView> beside;
    if (!subtitles.isEmpty())
        beside.append(kCaptionExtension);
    const ExportDestination destination(settings.destinationFolder,
                                        sanitizedFileName(settings.fileName), beside);
    const ExportResult video = service.exportVideo(rendered, destination, settings.resolution,
                                                   settings.quality, progress, token);
    if (subtitles.isEmpty())
        return {video, std::nullopt};
    // The caption file takes the video's name, numbering included.
    const QString captionPath = ExportDestination::besidePath(video.filePath, kCaptionExtension);
    try {
        writer.writeNew(captionPath, makeSRT(subtitles).toUtf8());
    } catch (const FileOperationError& error) {
        return {video, error};
    }
    return {video, std::nullopt};
}

} // namespace tavrin
