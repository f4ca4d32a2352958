#include "app/MainWindowView.h"

#include "app/StudioScreenFactory.h"
#include "media/import/ProbingSourceLoader.h"
#include "model/AppIdentity.h"
#include "studio/AppState.h"
#include "studio/StudioViewModel.h"
#include "views/library/ExportsView.h"
#include "views/library/NewProjectSheet.h"
#include "views/library/ProjectsView.h"
#include "views/shared/DesktopFileManager.h"
#include "views/shared/EmptyStateView.h"
#include "views/shared/ErrorAlert.h"
#include "views/shared/ProminentButton.h"
#include "views/shared/SidebarBackground.h"
#include "views/shared/SidebarButton.h"
#include "views/shared/SidebarHeading.h"
#include "views/shared/Spacing.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr int kSidebarTop = 18;

// The sections with a page, in sidebar order, and each one's sidebar symbol.
struct SectionRow {
    SidebarSection section;
    const char* symbol;
};
constexpr SectionRow kSectionRows[]{
    {SidebarSection::projects, "square.grid.2x2"},
    {SidebarSection::studio, "film"},
    {SidebarSection::exports, "square.and.arrow.up"},
};
} // namespace

MainWindowView::MainWindowView(AppState& app, std::function<void()> openSettings,
                               RecordingsChooser chooseRecordings, QWidget* parent)
    : QWidget(parent), app_(app), openSettings_(std::move(openSettings)),
      chooseRecordings_(chooseRecordings ? std::move(chooseRecordings)
                                         : recordingsChooser(app.services().preferences)) {
    const auto fileManager = std::make_shared<DesktopFileManager>();
    projects_ = new ProjectsView(app_, fileManager);
    connect(projects_, &ProjectsView::newProjectRequested, this,
            [this] { setShowNewProject(true); });
    studioPage_ = new QWidget;
    auto* studioLayout = new QVBoxLayout(studioPage_);
    studioLayout->setContentsMargins(0, 0, 0, 0);
    exports_ = new ExportsView(app_, fileManager, std::make_shared<ProbingSourceLoader>());

    detail_ = new QStackedWidget;
    detail_->setAutoFillBackground(true);
    detail_->setBackgroundRole(QPalette::Window);
    detail_->addWidget(projects_);
    detail_->addWidget(studioPage_);
    detail_->addWidget(exports_);

    // A hairline in the palette's own mid tone, so it follows dark and light.
    auto* divider = new QWidget;
    divider->setFixedWidth(1);
    divider->setBackgroundRole(QPalette::Mid);
    divider->setAutoFillBackground(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeSidebar());
    layout->addWidget(divider);
    layout->addWidget(detail_, 1);

    alert_ = new ErrorAlert(this);
    connect(alert_, &ErrorAlert::dismissed, this, [this] { app_.setErrorMessage(std::nullopt); });
    connect(&app_, &AppState::errorMessageChanged, this,
            [this] { alert_->setMessage(app_.errorMessage()); });

    connect(&app_, &AppState::sectionChanged, this, &MainWindowView::showSection);
    connect(&app_, &AppState::studioChanged, this, &MainWindowView::showStudio);
    showStudio();
    showSection();

    // The open project is saved whenever the user may be about to leave the application.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive)
                    saveOpenProject();
            });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindowView::saveOpenProject);

    // A message set before the window was made is shown once the window is.
    if (app_.errorMessage())
        QMetaObject::invokeMethod(
            this, [this] { alert_->setMessage(app_.errorMessage()); }, Qt::QueuedConnection);
}

QWidget* MainWindowView::makeSidebar() {
    auto* sidebar = new SidebarBackground;
    sidebar->setFixedWidth(kSidebarWidth + 2 * Spacing::roomy);
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(Spacing::roomy, kSidebarTop, Spacing::roomy, Spacing::roomy);
    layout->setSpacing(Spacing::tight);

    auto* productName = new ToneLabel(QString::fromLatin1(kAppName), TypeScale::productName,
                                      QFont::Bold, SystemColor::primary);
    productName->setContentsMargins(Spacing::sidebarInset, 0, 0, Spacing::compact);
    layout->addWidget(productName);

    layout->addWidget(new SidebarHeading(QStringLiteral("WORKSPACE")));
    for (const SectionRow& row : kSectionRows) {
        auto* button = new SidebarButton(rawValue(row.section), QString::fromLatin1(row.symbol));
        connect(button, &SidebarButton::clicked, this,
                [this, section = row.section] { app_.setSection(section); });
        buttons_.insert(row.section, button);
        layout->addWidget(button);
    }

    layout->addWidget(new SidebarHeading(QStringLiteral("APPLICATION")));
    auto* settings =
        new SidebarButton(rawValue(SidebarSection::settings), QStringLiteral("gearshape"));
    connect(settings, &SidebarButton::clicked, this, [this] {
        if (openSettings_)
            openSettings_();
    });
    buttons_.insert(SidebarSection::settings, settings);
    layout->addWidget(settings);
    layout->addStretch(1);
    return sidebar;
}

QWidget* MainWindowView::makeStudioEmptyState() {
    auto* newProject = new ProminentButton(QStringLiteral("New Project"));
    connect(newProject, &QPushButton::clicked, this, [this] { setShowNewProject(true); });
    return new EmptyStateView(QStringLiteral("film"), QStringLiteral("No project open"),
                              QStringLiteral("Open a project from Projects, or start a new one."),
                              newProject);
}

void MainWindowView::showSection() {
    const SidebarSection section = app_.section();
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        it.value()->setSelected(it.key() == section && section != SidebarSection::settings);
    switch (section) {
    case SidebarSection::projects:
        detail_->setCurrentWidget(projects_);
        break;
    case SidebarSection::studio:
        detail_->setCurrentWidget(studioPage_);
        break;
    case SidebarSection::exports:
        detail_->setCurrentWidget(exports_);
        break;
    case SidebarSection::settings:
        // Never shown: its row opens the settings window. The page stays as it was.
        break;
    }
}

QWidget* MainWindowView::currentPage() const {
    return detail_->currentWidget();
}

void MainWindowView::showStudio() {
    StudioViewModel* studio = app_.studio();
    if (studioContent_ && (studio ? shownStudio_ == studio : !showsStudioScreen_))
        return;

    if (studioContent_) {
        // Removed now, deleted once control is back in the event loop: this may run while
        // the old controller is being destroyed, from inside its own screen's action.
        studioContent_->hide();
        studioPage_->layout()->removeWidget(studioContent_);
        studioContent_->deleteLater();
    }
    shownStudio_ = studio;
    showsStudioScreen_ = studio != nullptr;
    if (studio) {
        studioContent_ = makeStudioScreen(*studio, app_);
        // A controller that goes away takes its screen with it at once.
        connect(studio, &QObject::destroyed, this, &MainWindowView::showStudio,
                Qt::UniqueConnection);
    } else {
        studioContent_ = makeStudioEmptyState();
    }
    studioPage_->layout()->addWidget(studioContent_);
}

NewProjectSheet* MainWindowView::newProjectSheet() const {
    return sheet_;
}

bool MainWindowView::showNewProject() const {
    return !sheet_.isNull();
}

void MainWindowView::setShowNewProject(bool show) {
    if (show == showNewProject())
        return;
    if (!show) {
        sheet_->reject();
        return;
    }
    // A new sheet each time, so its fields start empty.
    auto* sheet = new NewProjectSheet(app_, chooseRecordings_, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->addActions(sheetActions_);
    connect(sheet, &QDialog::finished, this, [this] { sheet_ = nullptr; });
    sheet_ = sheet;
    sheet->open();
}

void MainWindowView::saveOpenProject() {
    if (StudioViewModel* studio = app_.studio())
        studio->saveNow();
}

} // namespace tavrin
