/*
 * Builds an EditingTimeline from a list of cuts and has VideoCompositionService compose it. Each
 * cut becomes one segment in list order, tied to its file by an asset id made up for this call.
 */
#include "media/support/CutComposition.h"

#include "media/composition/VideoCompositionService.h"
#include "media/import/ProbingSourceLoader.h"
#include "model/VideoTemplate.h"

#include <QHash>

namespace tavrin::fixtures {

BuiltComposition composeCuts(const FixtureTimeline& fixture) {
    EditingTimeline timeline;
    timeline.audio = fixture.audio;
    QMap<QUuid, VideoCompositionService::Source> sources;
    QHash<QString, QUuid> assetOfPath;
    for (const FixtureCut& cut : fixture.cuts) {
        // Cuts of the same path share one asset: for files A, B, A there are two sources and three
        // segments, the third using A's first id.
        if (!assetOfPath.contains(cut.path)) {
            const QUuid id = QUuid::createUuid();
            assetOfPath.insert(cut.path, id);
            VideoAsset asset;
            asset.id = id;
            asset.originalFilename = cut.path;
            sources.insert(id, {asset, cut.path});
        }
        VideoSegment segment;
        segment.assetID = assetOfPath.value(cut.path);
        segment.start = cut.start;
        segment.end = cut.end;
        segment.framing = cut.framing;
        segment.offsetX = cut.offsetX;
        segment.offsetY = cut.offsetY;
        segment.isMuted = cut.muted;
        timeline.segments.append(segment);
    }
    VideoTemplate videoTemplate = VideoTemplate::templateForID(QStringLiteral("clean-review"));
    // The fixture's transition replaces the template's own, so this must come before the build.
    videoTemplate.transition = fixture.transition;
    const VideoCompositionService service(std::make_shared<ProbingSourceLoader>());
    return service.buildComposition(timeline, sources, fixture.voiceover, videoTemplate,
                                    fixture.renderSize.width(), fixture.renderSize.height());
}

// Everything but the cuts keeps FixtureTimeline's defaults.
BuiltComposition composeCuts(const QList<FixtureCut>& cuts) {
    FixtureTimeline timeline;
    timeline.cuts = cuts;
    return composeCuts(timeline);
}

} // namespace tavrin::fixtures
