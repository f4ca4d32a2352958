#include "studio/StudioViewModel.h"

#include "model/VideoTemplate.h"
#include "studio/AutoCutSegments.h"
#include "studio/AutomaticSubtitles.h"
#include "studio/SelectedConcept.h"

namespace tavrin {
namespace {

const QString kNotEnoughFootage =
    QStringLiteral("There isn\u2019t enough footage to create a video.");

// The chosen concept's hook over the edit's opening, when it has one.
std::optional<CaptionSegment> hookCaption(const StudioProject& project,
                                          const VideoTemplate& videoTemplate, double editLength) {
    const std::optional<VideoConcept> chosen = selectedConcept(project);
    if (!chosen)
        return std::nullopt;
    const QString hook = chosen->hook.trimmed();
    if (hook.isEmpty())
        return std::nullopt;
    CaptionSegment caption;
    caption.kind = CaptionKind::overlay;
    caption.text = hook;
    caption.start = 0;
    caption.end = std::min(editLength, videoTemplate.titleDuration);
    return caption;
}

} // namespace

void StudioViewModel::createStandardEdit(const QString& notice) {
    createStandardEditWith(notice, {});
}

void StudioViewModel::createStandardEditWith(const QString& notice,
                                             const ProjectChange& alongside) {
    const StudioProject planned = projectWith(alongside);
    const VideoTemplate videoTemplate = VideoTemplate::templateForID(planned.timeline.templateID);
    QList<VideoSegment> cuts =
        autoCutSegments(planned.assets, videoTemplate, planned.timeline.targetDuration);
    if (cuts.isEmpty()) {
        changeProjectAlone(alongside);
        setErrorMessage(kNotEnoughFootage);
        return;
    }
    EditingTimeline edit;
    edit.segments = cuts;
    QList<CaptionSegment> captions;
    if (auto hook = hookCaption(planned, videoTemplate, edit.totalDuration()))
        captions.append(*hook);
    applyTimelineWith(std::move(cuts), std::move(captions), alongside);
    setNotices({notice});
}

void StudioViewModel::applyTimeline(QList<VideoSegment> cuts, QList<CaptionSegment> captions) {
    applyTimelineWith(std::move(cuts), std::move(captions), {});
}

void StudioViewModel::changeProjectAlone(const ProjectChange& alongside) {
    if (alongside)
        changeProject(alongside);
}

StudioProject StudioViewModel::projectWith(const ProjectChange& alongside) const {
    StudioProject project = project_;
    if (alongside)
        alongside(project);
    return project;
}

void StudioViewModel::applyTimelineWith(QList<VideoSegment> cuts, QList<CaptionSegment> captions,
                                        const ProjectChange& alongside) {
    changeProject([&](StudioProject& project) {
        if (alongside)
            alongside(project);
        project.timeline.segments = std::move(cuts);
        project.timeline.captions = std::move(captions);
        if (const std::optional<VideoConcept> chosen = selectedConcept(project);
            chosen && project.script.trimmed().isEmpty())
            project.script = chosen->script;
        renewAutomaticSubtitles(project);
    });
    setSelectedSegmentID(std::nullopt);
    seek(0);
}

} // namespace tavrin
