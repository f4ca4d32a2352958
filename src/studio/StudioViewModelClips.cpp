/*
 * Edits the clips, cuts and captions of the open project, and imports, relinks and removes the
 * recordings behind them. Edits go through changeProject, and a method that removes, adds by hand,
 * reorders or finally trims cuts renews the automatic subtitles within the same change. Reading
 * video files happens on workers, after which a relink looks its clip up again, since the project
 * may have changed. An import is meant to outlast its controller: ImportRecorder carries copies of
 * what it needs and decides where the new clips are recorded.
 */
#include "studio/StudioViewModel.h"

#include "async/Background.h"
#include "media/export/SRTWriter.h"
#include "media/ffmpeg/MediaError.h"
#include "media/import/Thumbnail.h"
#include "media/import/VideoImporter.h"
#include "media/import/VideoMeasurement.h"
#include "model/ContainedPath.h"
#include "model/Preferences.h"
#include "model/UuidText.h"
#include "model/VideoTemplate.h"
#include "storage/AtomicFileWriter.h"
#include "storage/FileBookmark.h"
#include "storage/FileOperationError.h"
#include "storage/ProjectLock.h"
#include "storage/Trash.h"
#include "studio/AutoCutSegments.h"
#include "studio/AutomaticSubtitles.h"
#include "studio/ErrorDescription.h"
#include "studio/ImportProgress.h"
#include "studio/RecordImportOnDisk.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace tavrin {
namespace {

const QString kImportingLabel = QStringLiteral("Importing video");
const QString kSubtitleSaveFailed = QStringLiteral("The subtitle file couldn\u2019t be saved.");
const QString kNewOverlayText = QStringLiteral("New text");

constexpr double kShortestTrimmedCut = 0.3;
// A relinked clip's cuts start at least this long before the clip's end.
constexpr double kRelinkedCutRoom = 0.5;
constexpr double kLongestNewOverlay = 3;
constexpr double kShortestNewOverlay = 1;

// Gives -1 when no cut has the id, so callers test the index before using it, unless the id was
// just found by other means.
qsizetype indexOfSegment(const QList<VideoSegment>& cuts, const QUuid& segmentID) {
    const auto found = std::find_if(cuts.cbegin(), cuts.cend(),
                                    [&](const VideoSegment& cut) { return cut.id == segmentID; });
    return found == cuts.cend() ? -1 : std::distance(cuts.cbegin(), found);
}

qsizetype indexOfAsset(const QList<VideoAsset>& clips, const QUuid& assetID) {
    const auto found = std::find_if(clips.cbegin(), clips.cend(),
                                    [&](const VideoAsset& clip) { return clip.id == assetID; });
    return found == clips.cend() ? -1 : std::distance(clips.cbegin(), found);
}

// The cut with this id trimmed towards the asked ends, kept inside its clip and no shorter than
// kShortestTrimmedCut; none when no cut has the id or its clip is gone.
std::optional<VideoSegment> trimmedCut(const StudioProject& project, const QUuid& segmentID,
                                       std::optional<double> start, std::optional<double> end) {
    const qsizetype index = indexOfSegment(project.timeline.segments, segmentID);
    if (index < 0)
        return std::nullopt;
    VideoSegment cut = project.timeline.segments.at(index);
    const std::optional<VideoAsset> clip = project.assetForID(cut.assetID);
    if (!clip)
        return std::nullopt;
    // For a cut from 2 to 8, a start of 7.9 is held at 8 - 0.3 = 7.7, and a start of -1 becomes 0.
    if (start)
        cut.start = std::min(cut.end - kShortestTrimmedCut, std::max(*start, 0.0));
    // Measured from the start as just trimmed, so the order of these two steps matters when both
    // ends are given. For a cut starting at 2 in a 10 second clip, an end of 12 becomes 10 and an
    // end of 2.1 becomes 2.3.
    if (end)
        cut.end = std::max(cut.start + kShortestTrimmedCut, std::min(*end, clip->duration));
    return cut;
}

// The copied recording of a managed clip. Its path comes from the project file, so only a
// path inside the project folder counts.
std::optional<QString> managedRecordingPath(const ProjectStore& store, const QUuid& projectID,
                                            const VideoAsset& clip) {
    const AssetStorage::Managed* managed = clip.storage.asManaged();
    // A referenced clip yields no path, which is how removeAsset ends up leaving its file alone.
    if (!managed)
        return std::nullopt;
    return pathInsideFolder(store.projectFolder(projectID), managed->relativePath);
}

} // namespace

// Records what an import made wherever its project is by then: in the controller that
// started it while that has it open, else as StudioServices::importOutlived says.
struct StudioViewModel::ImportRecorder {
    // Becomes null when the controller is destroyed. The store, project id and handler are copies,
    // so recording still works without it.
    QPointer<StudioViewModel> studio;
    ProjectStore store;
    QUuid projectID;
    std::function<void(const ProjectStore&, const QUuid&, const ImportOutcome&)> outlived;

    // The end of the import: its clips, its messages, and the studio free again.
    void finish(const ImportOutcome& outcome) const {
        // A controller can still exist after closing its project, so both conditions are checked
        // before clips are added to it.
        if (studio && !studio->isClosed_) {
            studio->appendImportedClips(outcome.clips);
            studio->setActivity(std::nullopt);
            studio->reportImportAndSave(outcome.messages);
            return;
        }
        // Closed meanwhile: another controller may have the project open by now.
        if (studio)
            studio->setActivity(std::nullopt);
        recordElsewhere(outcome);
    }

    // The clips made so far, while the import runs on: the application quits without it.
    void recordSoFar(const QList<VideoAsset>& clips) const {
        if (clips.isEmpty())
            return;
        // Unlike finish, this leaves the activity in place because the import is still running. It
        // saves at once, since the application may be about to quit.
        if (studio && !studio->isClosed_) {
            studio->appendImportedClips(clips);
            studio->saveNow();
            return;
        }
        recordElsewhere(ImportOutcome{clips, {}});
    }

private:
    void recordElsewhere(const ImportOutcome& outcome) const {
        // The handler comes first, as it may know of another controller with the project open.
        // Without one, a closed but living controller records the clips itself, and failing that
        // they are written to disk, where the messages have nowhere to be shown and are dropped.
        if (outlived)
            outlived(store, projectID, outcome);
        else if (studio)
            studio->recordImport(outcome);
        else
            recordImportOnDisk(store, projectID, outcome.clips);
    }
};

Async<void> StudioViewModel::importVideos(QStringList filePaths) {
    // One activity at a time: an import asked for during another is ignored without a message.
    if (filePaths.isEmpty() || activity_)
        co_return;
    // What is needed after the wait is put into locals before it, because the controller may be
    // gone when the coroutine resumes. No member is touched from then on except through the
    // recorder's own check.
    const ImportRecorder recorder{this, services_.store, project_.id, services_.importOutlived};
    // Shared between the worker, which adds each finished clip, and the two places that record
    // them. Both use takeUnrecorded, so a clip saved when the user quits isn't appended a second
    // time at the end.
    const auto progress = std::make_shared<ImportProgress>();
    std::stop_source stop;
    RunningImports::Controls controls{
        .stop = [stop]() mutable { stop.request_stop(); },
        .recordFinished = [recorder,
                           progress] { recorder.recordSoFar(progress->takeUnrecorded()); },
    };
    // Counted until what it made is recorded, below, even when the controller is gone.
    RunningImports::Entry running(services_.runningImports, std::move(controls));
    setActivity(StudioActivity{kImportingLabel, std::nullopt});
    // Read once before the worker starts, so one import treats all its files alike even if the
    // preference changes midway.
    const bool copy = Preferences::copyOnImport(*services_.preferences);
    // The project stays locked to this application until what the import made is recorded.
    const std::shared_ptr<const ProjectLock> lock = services_.projectLock;
    const auto importing = [filePaths, projectID = recorder.projectID, copy, store = recorder.store,
                            token = stop.get_token(), progress] {
        const ImportFollowing following{
            .clipMade = [&progress](const VideoAsset& clip) { progress->add(clip); },
            .stopBeforeNextFile = token,
        };
        // The qualifier is needed: inside this class the plain name would find the member
        // coroutine instead of the free function.
        return tavrin::importVideos(filePaths, projectID, copy, store, {}, following);
    };
    // On a worker the application's end does not wait for: the user may quit while a read hangs.
    ImportOutcome outcome = co_await background(importing, abandonableWorkers());
    // Less those recorded already when the user quit.
    outcome.clips = progress->takeUnrecorded();
    if (!outcome.messages.isEmpty())
        running.setLeftMessage();
    recorder.finish(outcome);
}

// Records a finished import without touching the activity, unlike ImportRecorder::finish.
void StudioViewModel::recordImport(const ImportOutcome& outcome) {
    appendImportedClips(outcome.clips);
    reportImportAndSave(outcome.messages);
}

void StudioViewModel::appendImportedClips(const QList<VideoAsset>& clips) {
    changeProject([&](StudioProject& project) {
        project.assets.append(clips);
        // Each new clip also gets a cut of its full length at the end of the timeline, in import
        // order.
        for (const VideoAsset& clip : clips)
            project.timeline.segments.append(fullClipCut(clip));
        // Derived last, so that the status reflects the clips and cuts just added.
        project.status = derivedStatus(project);
    });
}

void StudioViewModel::reportImportAndSave(const QStringList& messages) {
    if (!messages.isEmpty())
        setErrorMessage(messages.join(QLatin1Char('\n')));
    // Saves even when there are messages, since some files may have been imported while others
    // failed.
    saveNow();
}

void StudioViewModel::removeAsset(const VideoAsset& asset) {
    // The clip, its cuts and its transcript go in one change, so the project never holds cuts of a
    // clip it no longer has. Subtitles are renewed only after that, from the cuts that are left.
    changeProject([&](StudioProject& project) {
        project.timeline.segments.removeIf(
            [&](const VideoSegment& cut) { return cut.assetID == asset.id; });
        project.assets.removeIf([&](const VideoAsset& clip) { return clip.id == asset.id; });
        project.transcripts.remove(uuidText(asset.id));
        renewAutomaticSubtitles(project);
        project.status = derivedStatus(project);
    });
    // Only a copy inside the project goes, and not while the other version on disk names it;
    // the user's own recording is never touched. A copy that is already gone needs no word.
    const auto recording = managedRecordingPath(services_.store, project_.id, asset);
    // QFileInfo::exists follows links and is false for a link whose target is gone, so isSymLink
    // is asked as well to have such a link cleared away too.
    if (recording && (QFileInfo::exists(*recording) || QFileInfo(*recording).isSymLink()) &&
        !otherVersionNames(*recording)) {
        // Comes after the project change, so if the move to the trash fails the clip is still
        // removed and the user only sees a message.
        try {
            moveToTrash(*recording);
        } catch (const FileOperationError& failure) {
            // Named as the user knows the clip, not by the copy's file name.
            setErrorMessage(
                FileOperationError(failure.kind(), asset.originalFilename, failure.reason())
                    .message());
        }
    }
}

void StudioViewModel::applyTemplate(const QString& templateID) {
    const VideoTemplate chosen = VideoTemplate::templateForID(templateID);
    changeProject([&](StudioProject& project) {
        // The id is taken from the template found, not from the argument, so that it matches the
        // framing and caption position stored with it. Of the caption style only the position
        // changes; the user's other settings stay.
        project.timeline.templateID = chosen.id;
        project.timeline.defaultFraming = chosen.defaultFraming;
        project.timeline.captionStyle.position = chosen.captionPosition;
    });
}

std::optional<QString> StudioViewModel::thumbnailURL(const VideoAsset& asset) const {
    return Thumbnail::path(services_.store, project_.id, asset);
}

Async<void> StudioViewModel::relinkAsset(VideoAsset asset, QString filePath) {
    // The arguments are taken by value and the controller is watched through a QPointer, because
    // the caller's objects and the controller itself may be gone when the inspection ends.
    QPointer<StudioViewModel> self(this);
    VideoMeasurement measured;
    try {
        const auto inspecting = [filePath] { return inspectVideo(filePath); };
        measured = co_await background(inspecting);
    } catch (...) {
        if (self)
            self->setErrorMessage(userFacingDescription(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    // Looked up only after the wait: the clip may have been removed or have moved in the list
    // during the inspection. If it was removed, the relink ends quietly.
    const qsizetype index = indexOfAsset(project_.assets, asset.id);
    if (index < 0)
        co_return;
    const QFileInfo picked(filePath);
    // Made before the project is changed, so a failure leaves the clip linked as it was.
    const std::optional<QByteArray> bookmark = FileBookmark::make(filePath);
    if (!bookmark) {
        setErrorMessage(MediaError(MediaError::Kind::bookmarkFailed, picked.fileName()).message());
        co_return;
    }

    // Relinking to a 6 second recording gives 5.5, so a cut from 7 to 9 becomes 5.5 to 6, while
    // one from 1 to 4 stays as it is. For a recording shorter than kRelinkedCutRoom the latest
    // start is 0.
    const double latestStart = std::max(measured.duration - kRelinkedCutRoom, 0.0);
    changeProject([&](StudioProject& project) {
        VideoAsset& clip = project.assets[index];
        // The clip becomes a reference to the picked file even if it was a copied recording
        // before.
        clip.storage = AssetStorage::reference(*bookmark, picked.absoluteFilePath());
        clip.originalFilename = picked.fileName();
        clip.duration = measured.duration;
        clip.width = measured.width;
        clip.height = measured.height;
        clip.hasAudio = measured.hasAudio;
        for (VideoSegment& cut : project.timeline.segments) {
            if (cut.assetID != asset.id)
                continue;
            // Each end is only ever lowered, so a longer recording doesn't stretch existing cuts.
            cut.end = std::min(measured.duration, cut.end);
            cut.start = std::min(cut.start, latestStart);
        }
    });
}

// Applies a change to one cut, or does nothing when the id is unknown. It doesn't renew the
// automatic subtitles, so an edit that needs them renewed has to do that itself, as trimSegment
// does.
void StudioViewModel::changeSegment(const QUuid& segmentID,
                                    const std::function<void(VideoSegment&)>& change) {
    const qsizetype index = indexOfSegment(project_.timeline.segments, segmentID);
    if (index < 0)
        return;
    changeProject([&](StudioProject& project) { change(project.timeline.segments[index]); });
}

void StudioViewModel::addClipToTimeline(const VideoAsset& asset) {
    // Made outside the change so that its id is at hand for the selection below.
    const VideoSegment cut = fullClipCut(asset);
    changeProject([&](StudioProject& project) {
        project.timeline.segments.append(cut);
        renewAutomaticSubtitles(project);
    });
    // Selected only after the change, when the timeline already contains the cut.
    setSelectedSegmentID(cut.id);
}

void StudioViewModel::addTextOverlay() {
    CaptionSegment overlay;
    overlay.kind = CaptionKind::overlay;
    overlay.text = kNewOverlayText;
    // Pulled back from the playhead if needed to leave room for the shortest overlay. In a 10
    // second preview, a playhead at 9.5 gives 9 to 10, and one at 2 gives 2 to 5. With an empty
    // preview the overlay runs from 0 to 1.
    overlay.start = std::min(currentTime_, std::max(previewDuration_ - kShortestNewOverlay, 0.0));
    overlay.end = std::min(overlay.start + kLongestNewOverlay,
                           std::max(previewDuration_, overlay.start + kShortestNewOverlay));
    changeProject([&](StudioProject& project) { project.timeline.captions.append(overlay); });
}

void StudioViewModel::removeCaption(const QUuid& captionID) {
    changeProject([&](StudioProject& project) {
        project.timeline.captions.removeIf(
            [&](const CaptionSegment& caption) { return caption.id == captionID; });
    });
}

void StudioViewModel::updateCaption(const CaptionSegment& edited) {
    changeProject([&edited](StudioProject& project) {
        for (CaptionSegment& caption : project.timeline.captions) {
            // Replaces the caption as a whole, so the edited copy has to carry the fields that
            // were not edited too. An id that no longer exists changes no caption.
            if (caption.id == edited.id)
                caption = edited;
        }
    });
}

void StudioViewModel::setCaptionStyle(const CaptionStyleSettings& style) {
    changeProject([&style](StudioProject& project) { project.timeline.captionStyle = style; });
}

void StudioViewModel::saveSubtitles(const QString& filePath) {
    QList<CaptionSegment> subtitles;
    // Overlays are left out: the file holds only captions of the subtitle kind, in timeline order.
    std::copy_if(project_.timeline.captions.cbegin(), project_.timeline.captions.cend(),
                 std::back_inserter(subtitles), [](const CaptionSegment& caption) {
                     return caption.kind == CaptionKind::subtitle;
                 });
    const QByteArray text = makeSRT(subtitles).toUtf8();
    try {
        AtomicFileWriter().write(filePath, text);
    } catch (const FileOperationError&) {
        // Shows a fixed text instead of the failure's own message.
        setErrorMessage(kSubtitleSaveFailed);
    }
}

void StudioViewModel::removeSegment(const QUuid& segmentID) {
    changeProject([&](StudioProject& project) {
        project.timeline.segments.removeIf(
            [&](const VideoSegment& cut) { return cut.id == segmentID; });
        renewAutomaticSubtitles(project);
    });
    // Otherwise the selection would name a cut that no longer exists. A selection of another cut
    // is kept.
    if (selectedSegmentID_ == segmentID)
        setSelectedSegmentID(std::nullopt);
}

void StudioViewModel::moveSegment(const QUuid& segmentID, int offset) {
    const qsizetype index = indexOfSegment(project_.timeline.segments, segmentID);
    if (index < 0)
        return;
    // The index type is signed, so a move before the first cut shows up as a negative target and
    // is refused, as is one past the end.
    const qsizetype target = index + offset;
    if (target < 0 || target >= project_.timeline.segments.size())
        return;
    changeProject([&](StudioProject& project) {
        // Swaps the two cuts rather than shifting those between them: an offset of 2 from position
        // 0 exchanges cuts 0 and 2 and leaves cut 1 where it is.
        project.timeline.segments.swapItemsAt(index, target);
        renewAutomaticSubtitles(project);
    });
}

// Trims by the same rules as trimSegment but leaves the automatic subtitles as they are.
void StudioViewModel::updateSegment(const QUuid& segmentID, std::optional<double> start,
                                    std::optional<double> end) {
    const std::optional<VideoSegment> cut = trimmedCut(project_, segmentID, start, end);
    if (cut)
        changeSegment(segmentID, [&](VideoSegment& changed) { changed = *cut; });
}

void StudioViewModel::trimSegment(const QUuid& segmentID, std::optional<double> start,
                                  std::optional<double> end) {
    const std::optional<VideoSegment> cut = trimmedCut(project_, segmentID, start, end);
    if (!cut)
        return;
    // Needs no test for -1, because trimmedCut has just found this id in the same timeline.
    const qsizetype index = indexOfSegment(project_.timeline.segments, segmentID);
    changeProject([&](StudioProject& project) {
        project.timeline.segments[index] = *cut;
        renewAutomaticSubtitles(project);
    });
}

void StudioViewModel::setSegmentFraming(const QUuid& segmentID, FramingMode framing) {
    // Framing, like the crop and mute settings below, doesn't alter when a cut plays, so
    // changeSegment is enough and the subtitles need no renewal.
    changeSegment(segmentID, [framing](VideoSegment& cut) { cut.framing = framing; });
}

void StudioViewModel::setSegmentCrop(const QUuid& segmentID, double offsetX, double offsetY) {
    changeSegment(segmentID, [offsetX, offsetY](VideoSegment& cut) {
        cut.offsetX = offsetX;
        cut.offsetY = offsetY;
    });
}

void StudioViewModel::setSegmentMuted(const QUuid& segmentID, bool muted) {
    changeSegment(segmentID, [muted](VideoSegment& cut) { cut.isMuted = muted; });
}

} // namespace tavrin
