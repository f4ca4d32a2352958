#include "views/studio/DurationPicker.h"

#include "views/shared/PickerOptions.h"
#include "views/shared/Spacing.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"
#include "views/studio/VideoTabTexts.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
constexpr int kValueWidth = 40;

QFont monospacedFont(double points) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qRound(points));
    return font;
}
} // namespace

const QList<double>& DurationPicker::presets() {
    // 59, not 60: some platforms count a 60-second video as too long.
    static const QList<double> seconds{15, 30, 45, 59};
    return seconds;
}

DurationPicker::DurationPicker(QWidget* parent)
    : QWidget(parent), title_(new ToneLabel(QStringLiteral("Duration"), TypeScale::body,
                                            QFont::Normal, SystemColor::primary)),
      picker_(new QComboBox), sliderRow_(new QWidget), slider_(new QSlider(Qt::Horizontal)),
      sliderValue_(new QLabel) {
    for (const double preset : presets())
        addTaggedChoice(*picker_, wholeSecondsText(preset) + QStringLiteral(" seconds"), preset);
    addTaggedChoice(*picker_, QStringLiteral("Custom"), kCustomTag);
    picker_->setAccessibleName(QStringLiteral("Duration"));
    picker_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    title_->setBuddy(picker_);
    connect(picker_, &QComboBox::activated, this, &DurationPicker::choose);

    slider_->setRange(kSliderMinimum, kSliderMaximum);
    slider_->setSingleStep(1);
    slider_->setPageStep(5);
    slider_->setAccessibleName(QStringLiteral("Custom duration"));
    connect(slider_, &QSlider::valueChanged, this,
            [this](int seconds) { emit durationChosen(seconds); });
    // A drag that passes a preset keeps its row; letting go on a preset hides it. So do the
    // keys: the row goes when the focus leaves the slider.
    connect(slider_, &QSlider::sliderReleased, this, &DurationPicker::showSliderRow);
    slider_->installEventFilter(this);
    sliderValue_->setTextFormat(Qt::PlainText);
    sliderValue_->setFont(monospacedFont(TypeScale::detail));
    sliderValue_->setFixedWidth(kValueWidth);
    auto* sliderLayout = new QHBoxLayout(sliderRow_);
    sliderLayout->setContentsMargins(0, 0, 0, 0);
    sliderLayout->addWidget(slider_, 1, Qt::AlignVCenter);
    sliderLayout->addWidget(sliderValue_, 0, Qt::AlignVCenter);

    auto* pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(Spacing::regular);
    pickerRow->addWidget(title_);
    pickerRow->addWidget(picker_, 1);

    auto* note = new ToneLabel(QStringLiteral("A target for the edit. Check your platform’s "
                                              "current length limits before posting."),
                               TypeScale::note, QFont::Normal, SystemColor::secondary);
    note->setWordWrap(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::compact);
    column->addLayout(pickerRow);
    column->addWidget(sliderRow_);
    column->addWidget(note);
    setDuration(0);
}

void DurationPicker::setTitleWidth(int width) {
    title_->setFixedWidth(width);
}

int DurationPicker::titleWidthHint() const {
    return title_->sizeHint().width();
}

void DurationPicker::setDuration(double seconds) {
    duration_ = seconds;
    const bool isPreset = presets().contains(seconds);
    const QSignalBlocker quietPicker(picker_);
    selectPickerTag(*picker_, isPreset ? QVariant(seconds) : QVariant(kCustomTag));
    showSliderRow();
    const QSignalBlocker quietSlider(slider_);
    if (std::isfinite(seconds))
        slider_->setValue(
            int(std::lround(std::clamp(seconds, double(kSliderMinimum), double(kSliderMaximum)))));
    sliderValue_->setText(sliderValueText());
}

bool DurationPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_ && event->type() == QEvent::FocusOut)
        showSliderRow();
    return QWidget::eventFilter(watched, event);
}

void DurationPicker::showSliderRow() {
    // Hiding the slider under the pointer would end the user's drag, and hiding it under
    // the keyboard would throw the focus elsewhere.
    const bool inUse = slider_->isSliderDown() || slider_->hasFocus();
    sliderRow_->setVisible(!presets().contains(duration_) || inUse);
}

QString DurationPicker::sliderValueText() const {
    return wholeSecondsText(duration_) + QStringLiteral(" s");
}

void DurationPicker::choose(int index) {
    const int tag = picker_->itemData(index).toInt();
    const bool wasCustom = !presets().contains(duration_);
    if (tag == kCustomTag) {
        // Choosing Custom again keeps the length the slider shows.
        if (!wasCustom)
            emit durationChosen(kCustomStart);
        return;
    }
    emit durationChosen(picker_->itemData(index).toDouble());
}

} // namespace tavrin
