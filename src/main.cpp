/*
 * Starts the program and runs the event loop until the application quits.
 */
#include "app/ApplicationSetup.h"
#include "app/MainWindow.h"
#include "app/TavrinApp.h"
#include "studio/AppServices.h"
#include "studio/TestHarness.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tavrin::setUpApplication();

    // Declared after the QApplication, so it is destroyed first, while Qt is still up.
    tavrin::TavrinApp tavrin(tavrin::AppServices::forApplication(), tavrin::isRunningTests());
    tavrin.mainWindow().show();
    return QApplication::exec();
}
