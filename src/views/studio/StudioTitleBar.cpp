#include "views/studio/StudioTitleBar.h"

#include "studio/StudioViewModel.h"
#include "views/shared/ActivitySpinner.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/ProminentButton.h"
#include "views/shared/SmallButton.h"
#include "views/shared/Spacing.h"
#include "views/shared/StatusBadge.h"
#include "views/shared/TypeScale.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
constexpr int kProgressWidth = 90;
constexpr int kProgressHeight = 6;
constexpr int kProgressSteps = 1000;
} // namespace

StudioTitleBar::StudioTitleBar(StudioViewModel& studio, QWidget* parent)
    : QWidget(parent), studio_(studio),
      name_(new ElidedLabel(QString(), TypeScale::screenTitle, QFont::Bold, SystemColor::primary)),
      status_(new ToneLabel(QString(), TypeScale::note, QFont::Normal, SystemColor::secondary)),
      activityRow_(new QWidget), spinner_(new ActivitySpinner), progress_(new QProgressBar),
      activityLabel_(
          new ToneLabel(QString(), TypeScale::detail, QFont::Normal, SystemColor::secondary)),
      cancel_(new SmallButton(tr("Cancel"))),
      export_(new ProminentButton(QStringLiteral("square.and.arrow.up"), tr("Export"))) {
    auto* nameStack = new QVBoxLayout;
    nameStack->setSpacing(Spacing::hairline);
    nameStack->addWidget(name_);
    nameStack->addWidget(status_);

    progress_->setRange(0, kProgressSteps);
    progress_->setTextVisible(false);
    progress_->setFixedSize(kProgressWidth, kProgressHeight);
    auto* activity = new QHBoxLayout(activityRow_);
    activity->setContentsMargins(0, 0, 0, 0);
    activity->setSpacing(Spacing::regular);
    activity->addWidget(spinner_, 0, Qt::AlignVCenter);
    activity->addWidget(progress_, 0, Qt::AlignVCenter);
    activity->addWidget(activityLabel_, 0, Qt::AlignVCenter);
    activity->addWidget(cancel_, 0, Qt::AlignVCenter);

    export_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    export_->setToolTip(tr("Export the video as an MP4"));
    export_->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(Spacing::section, Spacing::comfortable, Spacing::section,
                               Spacing::comfortable);
    layout->setSpacing(Spacing::comfortable);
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
