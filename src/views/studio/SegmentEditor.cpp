#include "views/studio/SegmentEditor.h"

#include "studio/StudioViewModel.h"
#include "views/shared/CornerRadius.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/Opacity.h"
#include "views/shared/Spacing.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"
#include "views/studio/FramingModeTitle.h"
#include "views/studio/SymbolButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

constexpr double kSmallSymbolPoints = 14;
constexpr int kWordWidth = 34;
constexpr int kValueWidth = 48;
constexpr int kFramingPickerMaxWidth = 230;
constexpr int kCropSliderWidth = 90;
// Every output frame is 9:16, portrait.
constexpr qint64 kFrameWidthRatio = 9;
constexpr qint64 kFrameHeightRatio = 16;
// The trim sliders keep a range even for a clip without a length.
constexpr double kMinimumTrimRange = 0.1;

int trimSteps(double seconds) {
    return static_cast<int>(std::lround(seconds * SegmentEditor::kTrimStepsPerSecond));
}

QString secondsText(double seconds) {
    return QString::asprintf("%.1f s", seconds);
}

QToolButton* smallSymbolButton(const QString& symbol, SystemColor color, const QString& help,
                               const QString& accessibleName) {
    auto* button = new SymbolButton(symbol, color, kSmallSymbolPoints);
    button->setToolTip(help);
    button->setAccessibleName(accessibleName);
    return button;
}

} // namespace

SegmentEditor::SegmentEditor(StudioViewModel& studio, QWidget* parent)
    : QWidget(parent), studio_(studio),
      title_(new ElidedLabel(QString(), TypeScale::detail, QFont::Medium, SystemColor::primary)),
      earlier_(smallSymbolButton(QStringLiteral("arrow.left"), SystemColor::primary,
                                 tr("Move earlier"), tr("Move cut earlier"))),
      later_(smallSymbolButton(QStringLiteral("arrow.right"), SystemColor::primary,
                               tr("Move later"), tr("Move cut later"))),
      remove_(smallSymbolButton(QStringLiteral("trash"), SystemColor::red, tr("Remove this cut"),
                                tr("Remove cut"))),
      start_(new QSlider(Qt::Horizontal)), end_(new QSlider(Qt::Horizontal)),
      startText_(new ToneLabel(QString(), TypeScale::note, QFont::Normal, SystemColor::secondary)),
      endText_(new ToneLabel(QString(), TypeScale::note, QFont::Normal, SystemColor::secondary)),
      framing_(new QComboBox), cropRow_(new QWidget),
      cropAxis_(new ToneLabel(QString(), TypeScale::detail, QFont::Normal, SystemColor::primary)),
      crop_(new QSlider(Qt::Horizontal)), mute_(new QCheckBox(tr("Mute"))) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Spacing::comfortable, Spacing::comfortable, Spacing::comfortable,
                               Spacing::comfortable);
    layout->setSpacing(Spacing::compact);
    layout->addWidget(makeTitleRow());
    layout->addWidget(makeTrimRow(tr("Start"), start_, startText_));
    layout->addWidget(makeTrimRow(tr("End"), end_, endText_));
    layout->addWidget(makeFramingRow());
    connectControls();
}

QWidget* SegmentEditor::makeTitleRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing::regular);
    layout->addWidget(title_, 1);
    layout->addWidget(earlier_);
    layout->addWidget(later_);
    layout->addWidget(remove_);
    return row;
}

QWidget* SegmentEditor::makeTrimRow(const QString& word, QSlider* slider, ToneLabel* text) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing::regular);
    auto* label = new ToneLabel(word, TypeScale::detail, QFont::Normal, SystemColor::primary);
    // The words line up whatever the font's size on this screen.
    label->setFixedWidth(std::max({kWordWidth, label->fontMetrics().horizontalAdvance(tr("Start")),
                                   label->fontMetrics().horizontalAdvance(tr("End"))}));
    slider->setAccessibleName(tr("%1 of cut").arg(word));
    text->setFont(monospacedSystemFont(TypeScale::note));
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setFixedWidth(
        std::max(kValueWidth, text->fontMetrics().horizontalAdvance(QStringLiteral("000.0 s"))));
    layout->addWidget(label);
    layout->addWidget(slider, 1);
    layout->addWidget(text);
    return row;
}

QWidget* SegmentEditor::makeFramingRow() {
    auto* row = new QWidget;
    row->setFont(systemFont(TypeScale::detail));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing::comfortable);

    auto* pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(Spacing::snug);
    auto* framingTitle =
        new ToneLabel(tr("Framing"), TypeScale::detail, QFont::Normal, SystemColor::primary);
    framingTitle->setBuddy(framing_);
    pickerRow->addWidget(framingTitle);
    for (FramingMode mode : framingPickerModes())
        framing_->addItem(framingModeTitle(mode));
    framing_->setAccessibleName(tr("Framing"));
    framing_->setMaximumWidth(kFramingPickerMaxWidth);
    pickerRow->addWidget(framing_, 1);
    layout->addLayout(pickerRow);

    auto* crop = new QHBoxLayout(cropRow_);
    crop->setContentsMargins(0, 0, 0, 0);
    crop->setSpacing(Spacing::snug);
    crop_->setRange(-kCropSteps, kCropSteps);
    crop_->setFixedWidth(kCropSliderWidth);
    crop->addWidget(cropAxis_);
    crop->addWidget(crop_);
    layout->addWidget(cropRow_);
    layout->addWidget(mute_);
    layout->addStretch(1);
    return row;
}

void SegmentEditor::connectControls() {
    connect(earlier_, &QToolButton::clicked, this,
            [this] { studio_.moveSegment(segment_.id, -1); });
    connect(later_, &QToolButton::clicked, this, [this] { studio_.moveSegment(segment_.id, 1); });
    connect(remove_, &QToolButton::clicked, this, [this] { studio_.removeSegment(segment_.id); });
    // Controls are set from the project with their signals blocked, so these see only the
    // user's changes.
    connect(start_, &QSlider::valueChanged, this,
            [this](int value) { trimmed(true, value, *start_); });
    connect(end_, &QSlider::valueChanged, this,
            [this](int value) { trimmed(false, value, *end_); });
    // A drag writes the cut at every step; the captions follow once, when it ends.
    for (QSlider* slider : {start_, end_})
        connect(slider, &QSlider::sliderReleased, &studio_, &StudioViewModel::refreshAutoCaptions);
    connect(framing_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= framingPickerModes().size())
            return;
        studio_.setSegmentFraming(segment_.id, framingPickerModes().at(index));
    });
    connect(crop_, &QSlider::valueChanged, this, [this](int value) {
        VideoSegment edited = segment_;
        (cropsVertically() ? edited.offsetY : edited.offsetX) =
            static_cast<double>(value) / kCropSteps;
        studio_.setSegmentCrop(segment_.id, edited.offsetX, edited.offsetY);
    });
    connect(mute_, &QCheckBox::clicked, this,
            [this](bool muted) { studio_.setSegmentMuted(segment_.id, muted); });
}

void SegmentEditor::setSegment(const VideoSegment& segment, const VideoAsset& asset) {
    segment_ = segment;
    asset_ = asset;
    title_->setFullText(segment.purpose.isEmpty() ? asset.originalFilename : segment.purpose);

    const qsizetype position = currentPosition();
    const qsizetype count = studio_.project().timeline.segments.size();
    earlier_->setEnabled(position > 0);
    later_->setEnabled(position >= 0 && position < count - 1);

    const int range = trimSteps(std::max(kMinimumTrimRange, asset.duration));
    for (auto [slider, value] : {std::pair{start_, segment.start}, std::pair{end_, segment.end}}) {
        const QSignalBlocker quiet(slider);
        slider->setRange(0, range);
        slider->setValue(trimSteps(value));
    }
    startText_->setText(secondsText(segment.start));
    endText_->setText(secondsText(segment.end));

    const FramingMode framing = effectiveFraming();
    {
        const QSignalBlocker quiet(framing_);
        framing_->setCurrentIndex(static_cast<int>(framingPickerModes().indexOf(framing)));
    }
    cropRow_->setVisible(framing == FramingMode::fill);
    const QString axis = cropsVertically() ? tr("Up–down") : tr("Left–right");
    cropAxis_->setText(axis);
    crop_->setAccessibleName(tr("Crop position, %1").arg(axis));
    {
        const QSignalBlocker quiet(crop_);
        const double offset = cropsVertically() ? segment.offsetY : segment.offsetX;
        crop_->setValue(static_cast<int>(std::lround(std::clamp(offset, -1.0, 1.0) * kCropSteps)));
    }
    mute_->setVisible(asset.hasAudio);
    {
        const QSignalBlocker quiet(mute_);
        mute_->setChecked(segment.isMuted);
    }
}

qsizetype SegmentEditor::currentPosition() const {
    const QList<VideoSegment>& segments = studio_.project().timeline.segments;
    const auto found = std::find_if(segments.begin(), segments.end(),
                                    [this](const VideoSegment& s) { return s.id == segment_.id; });
    return found == segments.end() ? -1 : found - segments.begin();
}

bool SegmentEditor::cropsVertically() const {
    // Filling the 9:16 frame leaves room to move along one axis only: side to side for a
    // picture wider than 9:16 (a 3:4 portrait clip too), else up and down.
    return qint64(asset_.width) * kFrameHeightRatio <= qint64(asset_.height) * kFrameWidthRatio;
}

FramingMode SegmentEditor::effectiveFraming() const {
    return segment_.framing.value_or(studio_.project().timeline.defaultFraming);
}

void SegmentEditor::trimmed(bool start, int value, const QSlider& slider) {
    const double seconds = static_cast<double>(value) / kTrimStepsPerSecond;
    const std::optional<double> newStart = start ? std::optional(seconds) : std::nullopt;
    const std::optional<double> newEnd = start ? std::nullopt : std::optional(seconds);
    // A step by keyboard or a click beside the handle is a whole edit.
    if (slider.isSliderDown())
        studio_.updateSegment(segment_.id, newStart, newEnd);
    else
        studio_.trimSegment(segment_.id, newStart, newEnd);
}

void SegmentEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), CornerRadius::editorCard, CornerRadius::editorCard);
    painter.fillPath(shape, withOpacity(palette().color(QPalette::Base), Opacity::cardFill));
}

} // namespace tavrin
