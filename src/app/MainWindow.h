#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;

namespace tavrin {

class AppState;
class MainWindowView;

// The application's main window, titled with the product name: the main window view under
// a File menu with New Project…, Settings… and Quit. The shortcuts of New Project… and
// Settings… work in every window of the application. Under the test harness it shows only
// an empty view.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kDefaultSize{1080, 760};
    static constexpr QSize kMinimumSize{900, 650};
    static constexpr QSize kHarnessContentSize{200, 100};
    // Shown while quitting waits for an import to record its clips.
    static const QString kFinishingImportMessage;

    explicit MainWindow(AppState& app, bool harness = false, QWidget* parent = nullptr);

    // Null under the test harness.
    MainWindowView* view() const { return view_; }
    QAction* newProjectAction() const { return newProject_; }
    QAction* settingsAction() const { return settings_; }

    // Opens the settings window, made on first use, or brings it forward.
    void openSettingsWindow();

protected:
    // Closing the window ends the application. While an import runs the window stays and
    // says it is finishing, and the application ends once what the import made is recorded:
    // a copy the project does not name would be lost.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    // Shows the New Project sheet over this window, brought forward.
    void newProject();

    AppState& app_;
    MainWindowView* view_ = nullptr;
    QAction* newProject_ = nullptr;
    QAction* settings_ = nullptr;
    QPointer<QWidget> settingsWindow_;
    bool quitAfterImports_ = false;
};

} // namespace tavrin
