#include "app/ApplicationSetup.h"
#include "app/MainWindow.h"
#include "app/TavrinApp.h"
#include "studio/AppState.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tavrin::setUpApplication();

    tavrin::TavrinApp tavrin(tavrin::AppServices::forApplication(),
                             tavrin::AppState::isRunningTests());
    tavrin.mainWindow().show();
    return QApplication::exec();
}
