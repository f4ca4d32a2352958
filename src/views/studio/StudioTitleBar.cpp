#include "views/studio/StudioTitleBar.h"

#include "studio/StudioViewModel.h"
#include "views/shared/ActivitySpinner.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/ProminentButton.h"
#include "views/shared/SmallButton.h"
#include "views/shared/StatusBadge.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
constexpr int kSpacing = 10;
constexpr int kHorizontalPadding = 16;
constexpr int kVerticalPadding = 10;
constexpr int kNameLineSpacing = 1;
constexpr double kNamePoints = 14;
constexpr double kStatusPoints = 10;
constexpr int kActivitySpacing = 8;
constexpr int kProgressWidth = 90;
constexpr int kProgressHeight = 6;
constexpr int kProgressSteps = 1000;
constexpr double kActivityPoints = 11;
} // namespace

StudioTitleBar::StudioTitleBar(StudioViewModel& studio, QWidget* parent)
    : QWidget(parent), studio_(studio),
      name_(new ElidedLabel(QString(), kNamePoints, QFont::Bold, SystemColor::primary)),
      status_(new ToneLabel(QString(), kStatusPoints, QFont::Normal, SystemColor::secondary)),
      activityRow_(new QWidget), spinner_(new ActivitySpinner), progress_(new QProgressBar),
      activityLabel_(
          new ToneLabel(QString(), kActivityPoints, QFont::Normal, SystemColor::secondary)),
      cancel_(new SmallButton(tr("Cancel"))),
      export_(new ProminentButton(QStringLiteral("square.and.arrow.up"), tr("Export"))) {
    auto* nameStack = new QVBoxLayout;
    nameStack->setSpacing(kNameLineSpacing);
    nameStack->addWidget(name_);
    nameStack->addWidget(status_);

    progress_->setRange(0, kProgressSteps);
    progress_->setTextVisible(false);
    progress_->setFixedSize(kProgressWidth, kProgressHeight);
    auto* activity = new QHBoxLayout(activityRow_);
    activity->setContentsMargins(0, 0, 0, 0);
    activity->setSpacing(kActivitySpacing);
    activity->addWidget(spinner_, 0, Qt::AlignVCenter);
    activity->addWidget(progress_, 0, Qt::AlignVCenter);
    activity->addWidget(activityLabel_, 0, Qt::AlignVCenter);
    activity->addWidget(cancel_, 0, Qt::AlignVCenter);

    export_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    export_->setToolTip(tr("Export the video as an MP4"));
    export_->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding,
                               kVerticalPadding);
    layout->setSpacing(kSpacing);
    layout->addLayout(nameStack, 1);
    layout->addWidget(activityRow_, 0, Qt::AlignVCenter);
    layout->addWidget(export_, 0, Qt::AlignVCenter);

    // Asks the job to stop and returns; the job's own ending clears the row.
    connect(cancel_, &QPushButton::clicked, &studio_, &StudioViewModel::cancelActivity);
    connect(export_, &QPushButton::clicked, this, &StudioTitleBar::exportRequested);
    connect(&studio_, &StudioViewModel::projectChanged, this, [this] {
        showProject();
        updateExportButton();
    });
    connect(&studio_, &StudioViewModel::activityChanged, this, [this] {
        showActivity();
        updateExportButton();
    });
    showProject();
    showActivity();
    updateExportButton();
}

void StudioTitleBar::showProject() {
    const StudioProject& project = studio_.project();
    name_->setFullText(project.name);
    status_->setText(StatusBadge::statusText(project.status));
}

void StudioTitleBar::showActivity() {
    const std::optional<StudioActivity>& activity = studio_.activity();
    activityRow_->setVisible(activity.has_value());
    if (!activity)
        return;
    const std::optional<double>& fraction = activity->progress;
    spinner_->setVisible(!fraction);
    progress_->setVisible(fraction.has_value());
    if (fraction)
        progress_->setValue(
            static_cast<int>(std::lround(std::clamp(*fraction, 0.0, 1.0) * kProgressSteps)));
    activityLabel_->setText(activity->label);
    // Read out as one element: what is being done.
    activityRow_->setAccessibleName(activity->label);
}

void StudioTitleBar::updateExportButton() {
    export_->setEnabled(!studio_.project().timeline.segments.isEmpty() &&
                        !studio_.activity().has_value());
}

} // namespace tavrin
