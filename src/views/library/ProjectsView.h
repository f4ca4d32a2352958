#pragma once

// Qt's headers come first: moc reads these files as C++17, and the model's headers need the
// standard library set up by them.
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "model/StudioProject.h"

#include <memory>
#include <optional>

class QStackedWidget;

namespace tavrin {

class AppState;
class FileManager;
class PageList;
class ProjectRow;

// The Projects page of the main window: the workspace's projects, newest first, each with
// its actions, and New Project. Every change of the library goes through the application
// object; the page keeps only the state of its rename alert and delete confirmation.
class ProjectsView : public QWidget {
    Q_OBJECT
public:
    ProjectsView(AppState& app, std::shared_ptr<FileManager> fileManager,
                 QWidget* parent = nullptr);

    // The confirmation's message: what moves to the Trash with the project.
    static QString deleteMessage(const std::optional<StudioProject>& project);

    // Opens the rename alert with the project's name in its field.
    void beginRename(const StudioProject& project);
    // Opens the delete confirmation.
    void beginDelete(const StudioProject& project);

    const std::optional<StudioProject>& renaming() const { return renaming_; }
    const QString& renameText() const { return renameText_; }
    const std::optional<StudioProject>& deleting() const { return deleting_; }
    // The alert and confirmation while they are shown, else null.
    QInputDialog* renameAlert() const { return renameAlert_; }
    QMessageBox* deleteConfirmation() const { return deleteConfirmation_; }

    QList<ProjectRow*> rows() const;
    bool isShowingEmptyState() const;

signals:
    // New Project was pressed (the header's button or the empty state's).
    void newProjectRequested();

private:
    QWidget* makeHeader();
    QWidget* makeEmptyState();
    void showProjects();
    ProjectRow* makeRow(const StudioProject& project);

    AppState& app_;
    std::shared_ptr<FileManager> fileManager_;
    std::optional<StudioProject> renaming_;
    QString renameText_;
    std::optional<StudioProject> deleting_;
    QPointer<QInputDialog> renameAlert_;
    QPointer<QMessageBox> deleteConfirmation_;
    QStackedWidget* content_ = nullptr;
    QWidget* emptyState_ = nullptr;
    PageList* list_ = nullptr;
};

} // namespace tavrin
