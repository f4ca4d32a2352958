#pragma once

#include "media/composition/MediaSourceLoader.h"
#include "media/composition/VideoCompositionService.h"
#include "media/import/ProbingSourceLoader.h"
#include "media/render/RenderedProject.h"
#include "model/SafeArea.h"
#include "model/StudioProject.h"
#include "storage/ProjectStore.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <stop_token>

namespace tavrin {

// The one road from a project document to something that can be watched: the template,
// the located recordings and the voiceover file go to composition building, and the
// captions are drawn for the same frame, clear of its safe area, and the length actually built.
// Changes neither the project nor any file. Blocking; run it on a worker. Throws CompositionError,
// the asset locator's error, the voiceover file's read error, or Cancelled.
RenderedProject renderProject(
    const StudioProject& project, const ProjectStore& store, QSizeF frameSize,
    const SafeArea& safeArea, std::stop_token token = {},
    std::shared_ptr<const MediaSourceLoader> loader = std::make_shared<ProbingSourceLoader>());

// The located recording of every clip the cuts use, whatever a cut's length. Throws
// CompositionError::missingAsset for a clip the project no longer has, or the locator's error;
// the first failure in timeline order ends it. A refreshed bookmark is not kept.
QMap<QUuid, VideoCompositionService::Source> compositionSources(const StudioProject& project,
                                                                const ProjectStore& store);

// The voiceover audio in the project's "audio" folder, when its name is a plain name inside
// that folder and something is there; otherwise none (the video is made without it).
std::optional<QString> voiceoverFileURL(const StudioProject& project, const ProjectStore& store);

// The clips the cuts take their pictures from, each once.
QSet<QUuid> usedAssetIDs(const QList<VideoSegment>& cuts);

} // namespace tavrin
