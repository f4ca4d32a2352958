#include "app/ApplicationSetup.h"

#include "app/ApplicationStyle.h"
#include "media/ffmpeg/MediaLibraryLog.h"
#include "model/AppIdentity.h"
#include "resources/ApplicationIcon.h"
#include "resources/TemplateFonts.h"

#include <QApplication>

namespace tavrin {

void setUpApplication() {
    QApplication::setApplicationName(QString::fromLatin1(kAppName));
    QApplication::setOrganizationName(QString::fromLatin1(kAppName));
    QApplication::setDesktopFileName(QString::fromLatin1(kAppIdentifier));
    QApplication::setWindowIcon(applicationIcon());
    QApplication::setStyle(new ApplicationStyle);
    // Captions are drawn with the fonts compiled into the program, never the machine's own.
    registerBundledFonts();
    limitMediaLibraryLogToErrors();
}

} // namespace tavrin
