#include "studio/StudioViewModel.h"

#include "async/Background.h"
#include "media/playback/PreviewPlayer.h"
#include "media/render/CaptionRenderingService.h"
#include "media/render/ProjectRendering.h"
#include "model/Cancellation.h"
#include "model/ExportPreset.h"
#include "model/VideoTemplate.h"
#include "studio/CaptionLook.h"
#include "studio/ErrorDescription.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tavrin {

namespace {

using namespace std::chrono_literals;

// A run of edits (a slider drag) ends in one build this long after the last of them.
constexpr auto kRebuildDelay = 200ms;
// Play from this close to the end starts again from the beginning, and a rebuild keeps
// its place at least this far before the new end, so there is something left to play.
constexpr double kEndMargin = 0.05;

} // namespace

void StudioViewModel::renderCaptions() {
    if (!(previewDuration_ > 0))
        return;
    setCaptions(captionImages(previewDuration_));
}

QList<RenderedCaption> StudioViewModel::captionImages(double duration) const {
    const VideoTemplate videoTemplate = VideoTemplate::templateForID(project_.timeline.templateID);
    const SafeArea safeArea = ExportPreset::presetForID(previewPresetID_).safeArea;
    return CaptionRenderingService::renderCaptions(project_.timeline, videoTemplate,
                                                   kPreviewFrameSize, safeArea, duration);
}

void StudioViewModel::rebuildPreview(bool immediately) {
    if (previewTask_)
        previewTask_->request_stop();
    if (project_.timeline.segments.isEmpty()) {
        player_->clearItem();
        setCaptions({});
        setPreviewDuration(0);
        setPreviewError(std::nullopt);
        setPreviewReady(false);
        return;
    }
    previewTask_.emplace();
    runPreviewBuild(project_, services_.store, ExportPreset::presetForID(previewPresetID_).safeArea,
                    immediately, previewTask_->get_token());
}

MainTask StudioViewModel::runPreviewBuild(StudioProject project, ProjectStore store,
                                          SafeArea safeArea, bool immediately,
                                          std::stop_token token) {
    QPointer<StudioViewModel> self(this);
    if (!immediately)
        co_await delay(*services_.delays, kRebuildDelay);
    if (token.stop_requested() || !self)
        co_return;

    std::optional<RenderedProject> rendered;
    std::exception_ptr failure;
    auto build = [project, store, safeArea, token] {
        return renderProject(project, store, kPreviewFrameSize, safeArea, token);
    };
    try {
        rendered = co_await background(build);
    } catch (const Cancelled&) {
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the last build asked for reaches the player.
    if (token.stop_requested() || !self)
        co_return;

    if (failure) {
        self->player_->clearItem();
        self->setCaptions({});
        self->setPreviewReady(false);
        self->setPreviewError(userFacingDescription(failure));
        co_return;
    }

    // The new picture takes over where the old one was, in the same state.
    const double resumeAt = self->currentTime_;
    const bool wasPlaying = self->isPlaying_;
    const double duration = rendered->built.duration;
    self->player_->setItem(std::make_shared<const BuiltComposition>(rendered->built));
    self->player_->seek(std::min(resumeAt, std::max(duration - kEndMargin, 0.0)));
    if (wasPlaying)
        self->player_->play();
    // The build drew the captions of the project as it was asked for. Caption edits made
    // since were drawn over the old preview, so they are drawn again for the new one.
    const bool captionsEdited =
        captionLookChanged(self->project_.timeline, project.timeline) ||
        ExportPreset::presetForID(self->previewPresetID_).safeArea != safeArea;
    self->setCaptions(captionsEdited ? self->captionImages(duration)
                                     : std::move(rendered->captions));
    self->setPreviewDuration(duration);
    self->setPreviewError(std::nullopt);
    self->setPreviewReady(true);
}

void StudioViewModel::observePlayer() {
    timeObserver_ =
        connect(player_.get(), &PreviewPlayer::positionReported, this, [this](double seconds) {
            if (std::isfinite(seconds))
                setCurrentTime(seconds);
            setPlaying(player_->rate() != 0);
        });
    // Only the end of what plays now counts: an older preview's end is stale news.
    endObserver_ = connect(player_.get(), &PreviewPlayer::playedToEnd, this,
                           [this](const std::shared_ptr<const BuiltComposition>& item) {
                               if (item == player_->currentItem())
                                   setPlaying(false);
                           });
}

void StudioViewModel::setPreviewPresetID(const QString& presetID) {
    const bool changed = presetID != previewPresetID_;
    previewPresetID_ = presetID;
    emit previewPresetIDChanged();
    if (changed)
        renderCaptions();
}

void StudioViewModel::seek(double seconds) {
    const double target = std::min(previewDuration_, std::max(seconds, 0.0));
    setCurrentTime(target);
    player_->seek(target);
}

void StudioViewModel::togglePlayback() {
    if (!player_->currentItem())
        return;
    if (player_->rate() != 0) {
        player_->pause();
    } else {
        if (currentTime_ >= previewDuration_ - kEndMargin)
            seek(0);
        player_->play();
    }
    setPlaying(player_->rate() != 0);
}

} // namespace tavrin
