#include "views/studio/PreviewPane.h"

#include "media/playback/PreviewPlayer.h"
#include "studio/StudioViewModel.h"
#include "views/studio/PreviewCanvas.h"
#include "views/studio/PreviewPlaceholder.h"

#include <QEvent>
#include <QVBoxLayout>

namespace tavrin {

PreviewPane::PreviewPane(StudioViewModel& studio, QWidget* parent)
    : QWidget(parent), studio_(studio), canvas_(new PreviewCanvas),
      placeholder_(new PreviewPlaceholder(canvas_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas_);
    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    canvas_->setMinimumHeight(kMinimumHeight);
    canvas_->installEventFilter(this);

    PreviewPlayer& player = studio_.player();
    connect(&player, &PreviewPlayer::frameChanged, this, [this](const QImage& frame) {
        if (studio_.isPreviewReady())
            canvas_->setFrame(frame);
    });
    connect(&studio_, &StudioViewModel::previewReadyChanged, this, &PreviewPane::showReadiness);
    connect(&studio_, &StudioViewModel::captionsChanged, this, [this] {
        if (studio_.isPreviewReady())
            canvas_->setCaptions(studio_.captions());
    });
    connect(&studio_, &StudioViewModel::currentTimeChanged, this,
            [this] { canvas_->setCurrentTime(studio_.currentTime()); });
    connect(&studio_, &StudioViewModel::previewErrorChanged, this,
            &PreviewPane::showPlaceholderState);
    connect(&studio_, &StudioViewModel::projectChanged, this, &PreviewPane::showPlaceholderState);
    canvas_->setCurrentTime(studio_.currentTime());
    showReadiness();
}

void PreviewPane::showReadiness() {
    const bool ready = studio_.isPreviewReady();
    // The picture and captions belong to a ready preview only; the placeholder takes their
    // place otherwise.
    canvas_->setFrame(ready ? studio_.player().currentFrame() : QImage());
    canvas_->setCaptions(ready ? studio_.captions() : QList<RenderedCaption>());
    placeholder_->setVisible(!ready);
    showPlaceholderState();
}

void PreviewPane::showPlaceholderState() {
    const StudioProject& project = studio_.project();
    using State = PreviewPlaceholder::State;
    if (const std::optional<QString>& error = studio_.previewError())
        placeholder_->setState(State::failed, *error);
    else if (project.assets.isEmpty())
        placeholder_->setState(State::noClips);
    else if (project.timeline.segments.isEmpty())
        placeholder_->setState(State::noCuts);
    else
        placeholder_->setState(State::preparing);
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == canvas_ && event->type() == QEvent::Resize)
        placeholder_->setGeometry(canvas_->canvasRect().toAlignedRect());
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin
