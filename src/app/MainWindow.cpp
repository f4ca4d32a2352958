#include "app/MainWindow.h"

#include "app/MainWindowView.h"
#include "model/AppIdentity.h"
#include "model/PreferenceKey.h"
#include "studio/AppState.h"
#include "studio/RunningImports.h"
#include "views/settings/AppSettingsContext.h"
#include "views/settings/SettingsWindow.h"
#include "views/shared/FocusOrder.h"
#include "views/shared/WindowGeometryKeeper.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>

namespace tavrin {

const QString MainWindow::kFinishingImportMessage =
    QStringLiteral("Finishing the import before quitting…");

MainWindow::MainWindow(AppState& app, bool harness, QWidget* parent)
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
    view_ = new MainWindowView(app_, [this] { openSettingsWindow(); });
    setCentralWidget(view_);
    // The focus starts on the page's first control (New Project on the projects screen): a
    // screen reader has something named to say, and the keyboard starts where the work does.
    if (QWidget* page = view_->currentPage())
        focusFirstControl(*page);
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    new WindowGeometryKeeper(*this, app_.preferences(), PreferenceKey::mainWindowGeometry);
}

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
    QAction* quit = file->addAction(QStringLiteral("Quit"), qApp, &QApplication::quit);
    quit->setShortcut(QKeySequence::Quit);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    const RunningImports& imports = app_.runningImports();
    if (!imports.any()) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (quitAfterImports_)
        return;
    quitAfterImports_ = true;
    statusBar()->showMessage(kFinishingImportMessage);
    // Queued: the import records its clips and saves before the application is asked again.
    connect(
        &imports, &RunningImports::allEnded, this,
        [this] {
            quitAfterImports_ = false;
            statusBar()->clearMessage();
            QCoreApplication::quit();
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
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
