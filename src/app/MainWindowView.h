#pragma once

#include "studio/SidebarSection.h"
#include "views/shared/RecordingsChooser.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QStackedWidget;

namespace tavrin {

class AppState;
class ErrorAlert;
class ExportsView;
class NewProjectSheet;
class ProjectsView;
class SidebarButton;
class StudioViewModel;

// The content of the main window: a sidebar with the product name and the section rows,
// and beside it the page of the selected section. It presents the New Project sheet and the
// application's error alert, and has the open project saved when the application stops
// being active or is about to quit.
class MainWindowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSidebarWidth = 184;

    // `openSettings` opens or brings forward the settings window. Without a chooser, the
    // application's own asks for recordings.
    MainWindowView(AppState& app, std::function<void()> openSettings,
                   RecordingsChooser chooseRecordings = {}, QWidget* parent = nullptr);

    // Whether the New Project sheet is shown; setting it shows or closes the sheet.
    bool showNewProject() const;
    void setShowNewProject(bool show);

    SidebarButton* sidebarButton(SidebarSection section) const { return buttons_.value(section); }
    // The page the detail column shows.
    QWidget* currentPage() const;
    ProjectsView* projectsView() const { return projects_; }
    ExportsView* exportsView() const { return exports_; }
    // What the Studio section shows: the open project's screen or the empty state.
    QWidget* studioContent() const { return studioContent_; }
    NewProjectSheet* newProjectSheet() const;
    ErrorAlert* errorAlert() const { return alert_; }
    // Actions of the window whose shortcuts also work in the New Project sheet, which blocks
    // the window while it shows (Quit).
    void addSheetAction(QAction* action) { sheetActions_.append(action); }

private:
    QWidget* makeSidebar();
    QWidget* makeStudioEmptyState();
    void showSection();
    void showStudio();
    void saveOpenProject();

    AppState& app_;
    std::function<void()> openSettings_;
    RecordingsChooser chooseRecordings_;
    QMap<SidebarSection, SidebarButton*> buttons_;
    QStackedWidget* detail_ = nullptr;
    ProjectsView* projects_ = nullptr;
    QWidget* studioPage_ = nullptr;
    QWidget* studioContent_ = nullptr;
    // The controller whose screen is shown; null once it is gone.
    QPointer<StudioViewModel> shownStudio_;
    bool showsStudioScreen_ = false;
    ExportsView* exports_ = nullptr;
    QPointer<NewProjectSheet> sheet_;
    QList<QAction*> sheetActions_;
    ErrorAlert* alert_ = nullptr;
};

} // namespace tavrin
