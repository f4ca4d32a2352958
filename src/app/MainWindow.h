#pragma once

// Qt's headers come first: moc reads this file as C++17, and the views' headers need the
// standard library set up by them.
#include <QMainWindow>
#include <QPointer>

#include "views/shared/RecordingsChooser.h"

#include <memory>

class QAction;
class QMessageBox;

namespace tavrin {

class AppState;
class BlockedCloseRelay;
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
    // Asked when the user closes or quits again while waiting for an import.
    static const QString kQuitNowQuestion;
    static const QString kQuitNowExplanation;
    static const QString kQuitNowButton;
    static const QString kKeepWaitingButton;

    // Without a chooser, the application's own asks for recordings.
    explicit MainWindow(AppState& app, bool harness = false,
                        RecordingsChooser chooseRecordings = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Null under the test harness.
    MainWindowView* view() const { return view_; }
    QAction* newProjectAction() const { return newProject_; }
    QAction* settingsAction() const { return settings_; }

    // Opens the settings window, made on first use, or brings it forward.
    void openSettingsWindow();

    // The offer to quit without waiting for the imports, while it is shown.
    QMessageBox* quitNowOffer() const { return quitNowOffer_; }

protected:
    // Closing the window ends the application. While an import runs the window stays and
    // says it is finishing, the import stops after the file it is importing, and the
    // application ends once what the import made is recorded (a copy the project does not
    // name would be lost), or stays open to show what the import had to say. Asked again
    // meanwhile, it offers to quit at once.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    // Shows the New Project sheet over this window, brought forward.
    void newProject();
    void finishImportsThenQuit();
    void offerToQuitNow();
    // Records what the imports made so far and ends the application without them: a read
    // that hangs (a dead network share) would keep it open for ever. The copy they leave
    // unfinished is removed when its project is next opened.
    void quitNow();
    // A close request that Qt drops while a dialog blocks the window (the New Project sheet
    // creating its project) is answered like any other while an import runs.
    void closeAskedWhileBlocked();

    AppState& app_;
    MainWindowView* view_ = nullptr;
    QAction* newProject_ = nullptr;
    QAction* settings_ = nullptr;
    QAction* quit_ = nullptr;
    QPointer<QWidget> settingsWindow_;
    QPointer<QMessageBox> quitNowOffer_;
    std::unique_ptr<BlockedCloseRelay> closeRelay_;
    bool quitAfterImports_ = false;
    bool quittingNow_ = false;
};

} // namespace tavrin
