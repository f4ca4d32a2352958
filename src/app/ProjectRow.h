#pragma once

// Qt's headers come first: moc reads these files as C++17, and the model's headers need the
// standard library set up by them.
#include <QWidget>

#include "model/StudioProject.h"

class QMenu;
class QPushButton;
class QToolButton;

namespace tavrin {

class AppState;

// One project of the projects screen: thumbnail, name, product, status and clip count, an
// Open button and a menu of the project's actions (also its context menu). Double-clicking
// anywhere on the row opens the project. Open, Rename… and Delete… are the screen's to do;
// Duplicate and Show Project Folder act at once.
class ProjectRow : public QWidget {
    Q_OBJECT
public:
    ProjectRow(AppState& app, StudioProject project, QWidget* parent = nullptr);

    const StudioProject& project() const { return project_; }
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
    void buildMenu();
    void showProjectFolder();
    void colorMenuSymbol();

    AppState& app_;
    StudioProject project_;
    QMenu* menu_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    bool isHovering_ = false;
};

} // namespace tavrin
