#include "app/MainWindow.h"
#include "model/AppIdentity.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(tavrin::kAppName));
    QApplication::setOrganizationName(QString::fromLatin1(tavrin::kAppName));
    QApplication::setDesktopFileName(QString::fromLatin1(tavrin::kAppIdentifier));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    tavrin::MainWindow window;
    window.show();
    return QApplication::exec();
}
