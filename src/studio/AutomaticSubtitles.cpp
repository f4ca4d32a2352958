#include "studio/AutomaticSubtitles.h"

#include "ai/analysis/CaptionTiming.h"

#include <algorithm>

namespace tavrin {
namespace {

// The captions made anew keep the ids of the earlier ones they equal, so a refresh that
// changes nothing is seen as no change.
void keepUnchangedIDs(QList<CaptionSegment>& made, const QList<CaptionSegment>& earlier) {
    for (qsizetype i = 0; i < std::min(made.size(), earlier.size()); ++i) {
        CaptionSegment candidate = made.at(i);
        candidate.id = earlier.at(i).id;
        if (candidate == earlier.at(i))
            made[i].id = candidate.id;
    }
}

QList<CaptionSegment> captionsOfKind(const QList<CaptionSegment>& captions, CaptionKind kind) {
    QList<CaptionSegment> found;
    std::copy_if(captions.cbegin(), captions.cend(), std::back_inserter(found),
                 [&](const CaptionSegment& caption) { return caption.kind == kind; });
    return found;
}

QList<CaptionSegment> automaticSubtitles(const StudioProject& project) {
    const VoiceoverSettings& voiceover = project.voiceover;
    if (project.timeline.audio.mode == AudioMode::voiceover && voiceover.audioFile &&
        voiceover.duration > 0)
        return captionsForText(voiceover.spokenText,
                               std::min(project.timeline.totalDuration(), voiceover.duration));
    if (!project.transcripts.isEmpty())
        return captionsFromTranscripts(project.timeline.segments, project.transcripts);
    return {};
}

} // namespace

bool renewAutomaticSubtitles(StudioProject& project) {
    QList<CaptionSegment>& current = project.timeline.captions;
    QList<CaptionSegment> subtitles = automaticSubtitles(project);
    keepUnchangedIDs(subtitles, captionsOfKind(current, CaptionKind::subtitle));
    QList<CaptionSegment> renewed = captionsOfKind(current, CaptionKind::overlay) + subtitles;
    if (captionSegmentsEqual(renewed, current))
        return false;
    current = std::move(renewed);
    return true;
}

} // namespace tavrin
