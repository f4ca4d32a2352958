#include "views/library/ProjectsView.h"

#include "studio/AppState.h"
#include "views/library/PageList.h"
#include "views/library/ProjectRow.h"
#include "views/shared/EmptyStateView.h"
#include "views/shared/LaidOutText.h"
#include "views/shared/PlainText.h"
#include "views/shared/ProminentButton.h"
#include "views/shared/Spacing.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrin {

namespace {
// The rename field is as wide as a typical project name needs.
constexpr int kRenameFieldWidth = 320;

QPushButton* newProjectButton(const QString& symbol) {
    return new ProminentButton(symbol, QStringLiteral("New Project"));
}
} // namespace

QString ProjectsView::deleteMessage(const std::optional<StudioProject>& project) {
    if (!project)
        return QString();
    const auto copied =
        std::count_if(project->assets.begin(), project->assets.end(),
                      [](const VideoAsset& asset) { return asset.storage.asManaged() != nullptr; });
    QString message = QStringLiteral(
        "The project, its captions, voiceover, and thumbnails will move to the Trash. Your "
        "original recordings are not deleted, and videos you already exported stay where they "
        "are.");
    if (copied > 0) {
        const bool one = copied == 1;
        message += QStringLiteral(" ") + QString::number(copied) + QStringLiteral(" recording") +
                   (one ? QStringLiteral(" was") : QStringLiteral("s were")) +
                   QStringLiteral(" copied into this project; ") +
                   (one ? QStringLiteral("that copy goes") : QStringLiteral("those copies go")) +
                   QStringLiteral(" to the Trash with it.");
    }
    return message;
}

ProjectsView::ProjectsView(AppState& app, std::shared_ptr<FileManager> fileManager, QWidget* parent)
    : QWidget(parent), app_(app), fileManager_(std::move(fileManager)) {
    content_ = new QStackedWidget;
    emptyState_ = makeEmptyState();
    list_ = new PageList;
    content_->addWidget(emptyState_);
    content_->addWidget(list_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(content_, 1);

    connect(&app_, &AppState::projectsChanged, this, &ProjectsView::showProjects);
    showProjects();
}

QWidget* ProjectsView::makeHeader() {
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(Spacing::pageSide, Spacing::page, Spacing::pageSide,
                               Spacing::section);
    layout->addWidget(new ToneLabel(QStringLiteral("Projects"), TypeScale::title, QFont::Bold,
                                    SystemColor::primary));
    layout->addStretch(1);
    QPushButton* newProject = newProjectButton(QStringLiteral("plus"));
    connect(newProject, &QPushButton::clicked, this, &ProjectsView::newProjectRequested);
    layout->addWidget(newProject);
    return header;
}

QWidget* ProjectsView::makeEmptyState() {
    QPushButton* newProject = newProjectButton(QString());
    // The header offers New Project too: this one is named for what it starts here.
    newProject->setAccessibleName(QStringLiteral("Create your first project"));
    connect(newProject, &QPushButton::clicked, this, &ProjectsView::newProjectRequested);
    return new EmptyStateView(QStringLiteral("square.grid.2x2"), QStringLiteral("No projects yet"),
                              QStringLiteral("Create a project, import a product recording, and "
                                             "Tavrin will help you turn it into a ready-to-post "
                                             "video."),
                              newProject);
}

void ProjectsView::showProjects() {
    const QList<StudioProject>& projects = app_.projects();
    content_->setCurrentWidget(projects.isEmpty() ? emptyState_ : list_);
    list_->showItems<ProjectRow>(projects,
                                 [this](const StudioProject& project) { return makeRow(project); });
}

ProjectRow* ProjectsView::makeRow(const StudioProject& project) {
    auto* row = new ProjectRow(app_, project, fileManager_);
    // The row's project as it is when asked: a kept row follows the library's changes.
    connect(row, &ProjectRow::openRequested, this, [this, row] {
        const StudioProject shown = row->project();
        app_.openProject(shown);
    });
    connect(row, &ProjectRow::renameRequested, this, [this, row] { beginRename(row->project()); });
    connect(row, &ProjectRow::deleteRequested, this, [this, row] { beginDelete(row->project()); });
    return row;
}

QList<ProjectRow*> ProjectsView::rows() const {
    return list_->rows<ProjectRow>();
}

bool ProjectsView::isShowingEmptyState() const {
    return content_->currentWidget() == emptyState_;
}

void ProjectsView::beginRename(const StudioProject& project) {
    renameText_ = project.name;
    renaming_ = project;

    auto* alert = new QInputDialog(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setWindowTitle(QStringLiteral("Rename Project"));
    alert->setLabelText(QStringLiteral("Project name"));
    alert->setOkButtonText(QStringLiteral("Rename"));
    alert->setCancelButtonText(QStringLiteral("Cancel"));
    alert->setTextValue(renameText_);
    alert->resize(kRenameFieldWidth, alert->sizeHint().height());
    connect(alert, &QInputDialog::textValueChanged, this,
            [this](const QString& text) { renameText_ = text; });
    connect(alert, &QDialog::accepted, this, [this] {
        if (renaming_)
            app_.renameProject(*renaming_, renameText_);
    });
    connect(alert, &QDialog::finished, this, [this] { renaming_.reset(); });
    renameAlert_ = alert;
    alert->open();
}

void ProjectsView::beginDelete(const StudioProject& project) {
    deleting_ = project;

    auto* confirmation = new QMessageBox(this);
    confirmation->setAttribute(Qt::WA_DeleteOnClose);
    confirmation->setWindowModality(Qt::WindowModal);
    confirmation->setIcon(QMessageBox::Warning);
    showPlainText(*confirmation,
                  QStringLiteral("Delete “") + laidOutText(project.name) + QStringLiteral("”?"));
    confirmation->setInformativeText(deleteMessage(deleting_));
    QPushButton* trash = confirmation->addButton(QStringLiteral("Move Project to Trash"),
                                                 QMessageBox::DestructiveRole);
    QPushButton* cancel =
        confirmation->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return never deletes: Cancel is the default.
    confirmation->setDefaultButton(cancel);
    confirmation->setEscapeButton(cancel);
    // Answered before the dialog's end clears `deleting_`.
    connect(confirmation, &QMessageBox::buttonClicked, this,
            [this, trash](QAbstractButton* answer) {
                if (answer == trash && deleting_)
                    app_.trashProject(*deleting_);
            });
    connect(confirmation, &QDialog::finished, this, [this] { deleting_.reset(); });
    deleteConfirmation_ = confirmation;
    confirmation->open();
}

} // namespace tavrin
