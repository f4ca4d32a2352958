#include "views/studio/TransportBar.h"

#include "studio/StudioViewModel.h"
#include "views/shared/DurationText.h"
#include "views/shared/Spacing.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"
#include "views/studio/SeekSlider.h"
#include "views/studio/SymbolButton.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
constexpr double kPlaySymbolPoints = 16;
constexpr int kTimeWidth = 86;
// The slider keeps a range even before there is anything to play.
constexpr double kMinimumRange = 0.1;

int sliderSteps(double seconds) {
    return static_cast<int>(std::lround(seconds * TransportBar::kSliderStepsPerSecond));
}
} // namespace

TransportBar::TransportBar(StudioViewModel& studio, QWidget* parent)
    : QWidget(parent), studio_(studio),
      play_(new SymbolButton(QStringLiteral("play.fill"), SystemColor::primary, kPlaySymbolPoints)),
      slider_(new SeekSlider),
      time_(new ToneLabel(QString(), TypeScale::detail, QFont::Normal, SystemColor::secondary)) {
    slider_->setAccessibleName(tr("Playback position"));
    time_->setFont(monospacedSystemFont(TypeScale::detail));
    time_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for long previews whatever the font's size on this screen.
    time_->setFixedWidth(std::max(
        kTimeWidth, time_->fontMetrics().horizontalAdvance(QStringLiteral("00:00 / 00:00")) + 2));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing::comfortable);
    layout->addWidget(play_);
    layout->addWidget(slider_, 1);
    layout->addWidget(time_);

    connect(play_, &QToolButton::clicked, &studio_, &StudioViewModel::togglePlayback);
    // Only the user's moves reach here: the controller's own updates are set with signals
    // blocked.
    connect(slider_, &SeekSlider::valueChanged, this, [this](int value) {
        studio_.seek(static_cast<double>(value) / kSliderStepsPerSecond);
    });
    // While dragging, the handle follows the hand, not the position reports; on release it
    // shows where the controller really is.
    connect(slider_, &SeekSlider::sliderReleased, this, &TransportBar::showPosition);
    connect(&studio_, &StudioViewModel::previewReadyChanged, this, &TransportBar::showReadiness);
    connect(&studio_, &StudioViewModel::playingChanged, this, &TransportBar::showPlaying);
    connect(&studio_, &StudioViewModel::currentTimeChanged, this, &TransportBar::showPosition);
    connect(&studio_, &StudioViewModel::previewDurationChanged, this, &TransportBar::showPosition);
    showReadiness();
    showPlaying();
    showPosition();
}

QString TransportBar::playSymbol() const {
    return studio_.isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

void TransportBar::showReadiness() {
    const bool ready = studio_.isPreviewReady();
    play_->setEnabled(ready);
    slider_->setEnabled(ready);
}

void TransportBar::showPlaying() {
    const bool playing = studio_.isPlaying();
    play_->setSymbol(playSymbol());
    play_->setAccessibleName(playing ? tr("Pause") : tr("Play"));
    play_->setToolTip(play_->accessibleName());
}

void TransportBar::showPosition() {
    const double duration = studio_.previewDuration();
    const double current = studio_.currentTime();
    time_->setText(durationText(current) + QStringLiteral(" / ") + durationText(duration));
    if (slider_->isSliderDown())
        return;
    const QSignalBlocker quiet(slider_);
    slider_->setRange(0, sliderSteps(std::max(kMinimumRange, duration)));
    slider_->setValue(sliderSteps(current));
}

} // namespace tavrin
