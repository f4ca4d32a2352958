#include "app/MainWindow.h"

#include "app/MainWindowView.h"
#include "model/AppIdentity.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>

namespace tavrin {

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
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    newProject_ = file->addAction(QStringLiteral("New Project…"), this, [this] {
        if (view_)
            view_->setShowNewProject(true);
    });
    newProject_->setShortcut(QKeySequence::New);
    file->addSeparator();
    settings_ = file->addAction(QStringLiteral("Settings…"), this, &MainWindow::openSettingsWindow);
    settings_->setShortcut(QKeySequence::Preferences);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Quit"), qApp, &QApplication::quit);
    quit->setShortcut(QKeySequence::Quit);
}

void MainWindow::openSettingsWindow() {
    if (settingsWindow_) {
        settingsWindow_->show();
        settingsWindow_->raise();
        settingsWindow_->activateWindow();
        return;
    }
    // TODO(settings window): make it here once it exists, as a window of its own parented
    // to this one (so it never keeps the application running alone):
    //   settingsWindow_ = new SettingsWindow(<context from app_>, this);
    //   settingsWindow_->setWindowFlag(Qt::Window);
    //   settingsWindow_->show();
}

} // namespace tavrin
