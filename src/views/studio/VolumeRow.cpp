#include "views/studio/VolumeRow.h"

#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace tavrin {

namespace {
constexpr int kTitleWidth = 64;
constexpr int kPercentWidth = 34;
// Keeps a volume such as 0.29, which is 28.99999... times 100 in binary, at 29 %.
constexpr double kPercentRoundingSlack = 1e-9;
} // namespace

VolumeRow::VolumeRow(const QString& title, QWidget* parent)
    : QWidget(parent), slider_(new QSlider(Qt::Horizontal)),
      percent_(new ToneLabel(QString(), TypeScale::note, QFont::Normal, SystemColor::primary)) {
    auto* name = new ToneLabel(title, TypeScale::body, QFont::Normal, SystemColor::primary);
    name->setFixedWidth(kTitleWidth);
    slider_->setRange(0, kSliderSteps);
    slider_->setAccessibleName(title + QStringLiteral(" volume"));
    QFont digits = percent_->font();
    digits.setFamily(QStringLiteral("monospace"));
    digits.setStyleHint(QFont::Monospace);
    percent_->setFont(digits);
    percent_->setFixedWidth(kPercentWidth);
    percent_->setAlignment(Qt::AlignCenter);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(name);
    row->addWidget(slider_, 1);
    row->addWidget(percent_);

    connect(slider_, &QSlider::valueChanged, this,
            [this](int step) { emit volumeEdited(double(step) / kSliderSteps); });
}

void VolumeRow::setVolume(double volume) {
    const QSignalBlocker quiet(slider_);
    slider_->setValue(int(std::lround(volume * kSliderSteps)));
    percent_->setText(percentText(volume));
}

QString VolumeRow::percentText() const {
    return percent_->text();
}

QString VolumeRow::percentText(double volume) {
    const auto whole = static_cast<long long>(std::trunc(volume * 100 + kPercentRoundingSlack));
    return QString::number(whole) + QStringLiteral("%");
}

} // namespace tavrin
