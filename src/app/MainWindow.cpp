#include "app/MainWindow.h"

#include "app/BlockedCloseRelay.h"
#include "app/MainWindowView.h"
#include "model/AppIdentity.h"
#include "model/PreferenceKey.h"
#include "studio/AppState.h"
#include "studio/RunningImports.h"
#include "views/library/NewProjectSheet.h"
#include "views/settings/AppSettingsContext.h"
#include "views/settings/SettingsWindow.h"
#include "views/shared/FocusOrder.h"
#include "views/shared/PlainText.h"
#include "views/shared/WindowGeometryKeeper.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

namespace tavrin {

const QString MainWindow::kFinishingImportMessage =
    QStringLiteral("Finishing the import before quitting…");
const QString MainWindow::kQuitNowQuestion = QStringLiteral("Quit before the import has finished?");
const QString MainWindow::kQuitNowExplanation =
    QStringLiteral("The import is still reading a video. Videos already imported are kept; "
                   "the one it is reading is left out, and you can import it again later.");
const QString MainWindow::kQuitNowButton = QStringLiteral("Quit Now");
const QString MainWindow::kKeepWaitingButton = QStringLiteral("Keep Waiting");

MainWindow::MainWindow(AppState& app, bool harness, RecordingsChooser chooseRecordings,
                       QWidget* parent)
    : QMainWindow(parent), app_(app) {
    setWindowTitle(QString::fromLatin1(kAppName));
    buildMenus();
    if (harness) {
        // Nothing of the application runs under the harness: an empty view of a fixed size.
        auto* empty = new QWidget;
        empty->setFixedSize(kHarnessContentSize);
        setCentralWidget(empty);
        return;
    }
    view_ = new MainWindowView(
        app_, [this] { openSettingsWindow(); }, std::move(chooseRecordings));
    setCentralWidget(view_);
    // The focus starts on the page's first control (New Project on the projects screen): a
    // screen reader has something named to say, and the keyboard starts where the work does.
    if (QWidget* page = view_->currentPage())
        focusFirstControl(*page);
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    new WindowGeometryKeeper(*this, app_.preferences(), PreferenceKey::mainWindowGeometry);
    // Quit answers in the sheet too, which blocks this window and so its shortcuts.
    view_->addSheetAction(quit_);
    closeRelay_ = std::make_unique<BlockedCloseRelay>(*this, [this] { closeAskedWhileBlocked(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    newProject_ = file->addAction(QStringLiteral("New Project…"), this, &MainWindow::newProject);
    newProject_->setShortcut(QKeySequence::New);
    file->addSeparator();
    settings_ = file->addAction(QStringLiteral("Settings…"), this, &MainWindow::openSettingsWindow);
    // Spelled out: the desktop's key scheme names no shortcut for preferences here.
    settings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // Both also answer in the settings window, which has no menu bar of its own.
    for (QAction* anywhere : {newProject_, settings_})
        anywhere->setShortcutContext(Qt::ApplicationShortcut);
    file->addSeparator();
    quit_ = file->addAction(QStringLiteral("Quit"), qApp, &QApplication::quit);
    quit_->setShortcut(QKeySequence::Quit);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (quittingNow_ || !app_.runningImports().any()) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (quitAfterImports_)
        offerToQuitNow();
    else
        finishImportsThenQuit();
}

void MainWindow::finishImportsThenQuit() {
    RunningImports& imports = app_.runningImports();
    quitAfterImports_ = true;
    statusBar()->showMessage(kFinishingImportMessage);
    imports.stopAll();
    // Queued: the import records its clips and saves before the application is asked again.
    connect(
        &imports, &RunningImports::allEnded, this,
        [this] {
            quitAfterImports_ = false;
            statusBar()->clearMessage();
            if (quitNowOffer_)
                quitNowOffer_->reject();
            // What the import had to say (a file it refused or could not copy) is read
            // first; the user quits again once they have.
            if (!app_.runningImports().leftMessage())
                QCoreApplication::quit();
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void MainWindow::offerToQuitNow() {
    if (quitNowOffer_) {
        quitNowOffer_->raise();
        quitNowOffer_->activateWindow();
        return;
    }
    // Over the New Project sheet while it shows: under it, the offer could not be seen.
    QWidget* over = this;
    if (view_ && view_->newProjectSheet())
        over = view_->newProjectSheet();
    auto* offer = new QMessageBox(over);
    offer->setAttribute(Qt::WA_DeleteOnClose);
    offer->setWindowModality(Qt::WindowModal);
    offer->setWindowTitle(QString::fromLatin1(kAppName));
    offer->setIcon(QMessageBox::Warning);
    showPlainText(*offer, kQuitNowQuestion);
    offer->setInformativeText(kQuitNowExplanation);
    QPushButton* quit = offer->addButton(kQuitNowButton, QMessageBox::DestructiveRole);
    QPushButton* wait = offer->addButton(kKeepWaitingButton, QMessageBox::RejectRole);
    // Return and Escape never quit at once: waiting loses nothing.
    offer->setDefaultButton(wait);
    offer->setEscapeButton(wait);
    connect(offer, &QMessageBox::finished, this, [this, offer, quit] {
        if (offer->clickedButton() == quit)
            quitNow();
    });
    quitNowOffer_ = offer;
    offer->open();
}

void MainWindow::quitNow() {
    app_.runningImports().recordFinishedOfAll();
    quittingNow_ = true;
    QCoreApplication::quit();
}

void MainWindow::closeAskedWhileBlocked() {
    // Without an import the dialog that blocks the window is the answer, as anywhere else.
    if (app_.runningImports().any())
        close();
}

void MainWindow::newProject() {
    if (!view_)
        return;
    // Asked from the settings window, the sheet shows over the main window: bring it forward.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    view_->setShowNewProject(true);
}

void MainWindow::openSettingsWindow() {
    if (settingsWindow_) {
        settingsWindow_->show();
        settingsWindow_->raise();
        settingsWindow_->activateWindow();
        return;
    }
    // A window of its own, but parented to this one: it never keeps the application running
    // once the main window is closed.
    auto* settings = new SettingsWindow(appSettingsContext(app_), this);
    settings->setWindowFlag(Qt::Window);
    settings->resize(settings->sizeHint());
    new WindowGeometryKeeper(*settings, app_.preferences(), PreferenceKey::settingsWindowGeometry);
    settingsWindow_ = settings;
    settings->show();
}

} // namespace tavrin
