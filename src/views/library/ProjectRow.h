#pragma once

// Qt's headers come first: moc reads these files as C++17, and the model's headers need the
// standard library set up by them.
#include <QWidget>

#include "model/StudioProject.h"

#include <memory>

class QMenu;
class QPushButton;
class QToolButton;

namespace tavrin {

class AppState;
class ElidedLabel;
class FileManager;
class StatusBadge;
class ThumbnailView;

// One project of the projects screen: thumbnail, name, product, status and clip count, an
// Open button and a menu of the project's actions (also its context menu). Double-clicking
// anywhere on the row opens the project. Open, Rename… and Delete… are the screen's to do;
// Duplicate and Show Project Folder act at once.
class ProjectRow : public QWidget {
    Q_OBJECT
public:
    ProjectRow(AppState& app, StudioProject project, std::shared_ptr<FileManager> fileManager,
               QWidget* parent = nullptr);

    const StudioProject& project() const { return project_; }
    QUuid id() const { return project_.id; }
    static QUuid idOf(const StudioProject& project) { return project.id; }
    // Shows the project as it is now (after a save or a rename), in the same row.
    void showItem(const StudioProject& project);
    bool isHovering() const { return isHovering_; }
    // The actions of the row's menu, in order (the divider included).
    QList<QAction*> actions() const;
    QToolButton* menuButton() const { return menuButton_; }
    QPushButton* openButton() const { return openButton_; }

    // "3 clips · edited 5 min. ago".
    static QString clipsLine(const StudioProject& project,
                             const QDateTime& now = QDateTime::currentDateTime());

signals:
    void openRequested();
    void renameRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QWidget* makeTexts();
    void showProject();
    void buildMenu();
    void showProjectFolder();
    void colorMenuSymbol();

    AppState& app_;
    StudioProject project_;
    std::shared_ptr<FileManager> fileManager_;
    ThumbnailView* thumbnail_ = nullptr;
    ElidedLabel* name_ = nullptr;
    ElidedLabel* product_ = nullptr;
    StatusBadge* status_ = nullptr;
    ElidedLabel* clips_ = nullptr;
    QMenu* menu_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    bool isHovering_ = false;
};

} // namespace tavrin
