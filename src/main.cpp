#include "app/ApplicationStyle.h"
#include "app/MainWindow.h"
#include "app/TavrinApp.h"
#include "media/ffmpeg/MediaLibraryLog.h"
#include "model/AppIdentity.h"
#include "resources/ApplicationIcon.h"
#include "resources/TemplateFonts.h"
#include "studio/AppState.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(tavrin::kAppName));
    QApplication::setOrganizationName(QString::fromLatin1(tavrin::kAppName));
    QApplication::setDesktopFileName(QString::fromLatin1(tavrin::kAppIdentifier));
    QApplication::setWindowIcon(tavrin::applicationIcon());
    QApplication::setStyle(new tavrin::ApplicationStyle);
    // Captions are drawn with the fonts compiled into the program, never the machine's own.
    tavrin::registerBundledFonts();
    tavrin::limitMediaLibraryLogToErrors();

    tavrin::TavrinApp tavrin(tavrin::AppServices::forApplication(),
                             tavrin::AppState::isRunningTests());
    tavrin.mainWindow().show();
    return QApplication::exec();
}
