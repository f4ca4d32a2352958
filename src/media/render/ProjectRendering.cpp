#include "media/render/ProjectRendering.h"

#include "media/composition/CompositionError.h"
#include "media/render/CaptionRenderingService.h"
#include "model/ContainedPath.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

namespace {

const QString kAudioFolder = QStringLiteral("audio");

// Each clip once, where its first cut stands, so the first failure is always the same one.
QList<QUuid> assetIDsInTimelineOrder(const QList<VideoSegment>& cuts) {
    QList<QUuid> ids;
    QSet<QUuid> seen;
    for (const VideoSegment& cut : cuts) {
        if (!seen.contains(cut.assetID)) {
            seen.insert(cut.assetID);
            ids.append(cut.assetID);
        }
    }
    return ids;
}

} // namespace

RenderedProject renderProject(const StudioProject& project, const ProjectStore& store,
                              QSizeF frameSize, const SafeArea& safeArea, std::stop_token token,
                              std::shared_ptr<const MediaSourceLoader> loader) {
    const VideoTemplate videoTemplate = VideoTemplate::templateForID(project.timeline.templateID);
    const QMap<QUuid, VideoCompositionService::Source> sources = compositionSources(project, store);
    const std::optional<QString> voiceover = voiceoverFileURL(project, store);
    RenderedProject rendered;
    rendered.built = VideoCompositionService(std::move(loader))
                         .buildComposition(project.timeline, sources, voiceover, videoTemplate,
                                           frameSize.width(), frameSize.height(), token);
    rendered.captions = CaptionRenderingService::renderCaptions(
        project.timeline, videoTemplate, frameSize, safeArea, rendered.built.duration);
    return rendered;
}

QMap<QUuid, VideoCompositionService::Source> compositionSources(const StudioProject& project,
                                                                const ProjectStore& store) {
    QMap<QUuid, VideoCompositionService::Source> sources;
    for (const QUuid& id : assetIDsInTimelineOrder(project.timeline.segments)) {
        const std::optional<VideoAsset> asset = project.assetForID(id);
        if (!asset)
            throw CompositionError::missingAsset();
        sources.insert(id, {*asset, store.locateAsset(*asset, project.id).filePath});
    }
    return sources;
}

std::optional<QString> voiceoverFileURL(const StudioProject& project, const ProjectStore& store) {
    if (!project.voiceover.audioFile)
        return std::nullopt;
    const QString audioFolder = QDir(store.projectFolder(project.id)).filePath(kAudioFolder);
    const std::optional<QString> path =
        readablePathInsideFolder(audioFolder, *project.voiceover.audioFile);
    if (!path || !QFileInfo::exists(*path))
        return std::nullopt;
    return path;
}

QSet<QUuid> usedAssetIDs(const QList<VideoSegment>& cuts) {
    const QList<QUuid> ids = assetIDsInTimelineOrder(cuts);
    return QSet<QUuid>(ids.cbegin(), ids.cend());
}

} // namespace tavrin
