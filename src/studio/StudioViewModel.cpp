#include "studio/StudioViewModel.h"

#include "media/playback/AudioFilePlayer.h"
#include "media/playback/PreviewPlayer.h"
#include "model/Preferences.h"

namespace tavrin {

StudioViewModel::StudioViewModel(StudioProject project, StudioServices services,
                                 std::unique_ptr<PreviewPlayer> player, QObject* parent)
    : QObject(parent), project_(std::move(project)),
      previewPresetID_(Preferences::exportPresetID(*services.preferences)),
      services_(std::move(services)), savedVersion_(services_.store.fileVersion(project_.id)),
      savedDocument_(project_),
      player_(player ? std::move(player) : std::make_unique<PreviewPlayer>()) {
    observePlayer();
    refreshAssetLocations();
    rebuildPreview(true);
}

StudioViewModel::~StudioViewModel() = default;

void StudioViewModel::setProject(StudioProject project) {
    StudioProject previous = std::exchange(project_, std::move(project));
    emit projectChanged();
    projectDidChange(previous);
}

void StudioViewModel::setCaptions(QList<RenderedCaption> captions) {
    captions_ = std::move(captions);
    emit captionsChanged();
}

void StudioViewModel::setPreviewDuration(double seconds) {
    previewDuration_ = seconds;
    emit previewDurationChanged();
}

void StudioViewModel::setPreviewError(std::optional<QString> message) {
    previewError_ = std::move(message);
    emit previewErrorChanged();
}

void StudioViewModel::setPreviewReady(bool ready) {
    isPreviewReady_ = ready;
    emit previewReadyChanged();
}

void StudioViewModel::setCurrentTime(double seconds) {
    currentTime_ = seconds;
    emit currentTimeChanged();
}

void StudioViewModel::setPlaying(bool playing) {
    isPlaying_ = playing;
    emit playingChanged();
}

void StudioViewModel::setActivity(std::optional<StudioActivity> activity) {
    activity_ = std::move(activity);
    emit activityChanged();
}

void StudioViewModel::setErrorMessage(std::optional<QString> message) {
    errorMessage_ = std::move(message);
    emit errorMessageChanged();
}

void StudioViewModel::setNotices(QStringList notices) {
    notices_ = std::move(notices);
    emit noticesChanged();
}

void StudioViewModel::setSelectedSegmentID(std::optional<QUuid> segmentID) {
    selectedSegmentID_ = segmentID;
    emit selectedSegmentIDChanged();
}

void StudioViewModel::setConfirmation(std::optional<UploadConfirmation> confirmation) {
    confirmation_ = std::move(confirmation);
    emit confirmationChanged();
}

void StudioViewModel::setExportResult(std::optional<ExportResult> result) {
    exportResult_ = std::move(result);
    emit exportResultChanged();
}

void StudioViewModel::close() {
    isClosed_ = true;
    saveNow();
    // The handles stay: a cancelled job still ends through its cancellation ending.
    if (previewTask_)
        previewTask_->request_stop();
    // A running import is not stopped: it records what it made once it ends.
    if (activityTask_)
        activityTask_->request_stop();
    player_->pause();
    player_->clearItem();
    if (voicePreview_)
        voicePreview_->stop();
    if (timeObserver_) {
        disconnect(timeObserver_);
        timeObserver_ = {};
    }
    if (endObserver_) {
        disconnect(endObserver_);
        endObserver_ = {};
    }
    services_.projectLock.reset();
}

void StudioViewModel::keepProjectLocked(std::shared_ptr<const ProjectLock> lock) {
    services_.projectLock = std::move(lock);
}

} // namespace tavrin
