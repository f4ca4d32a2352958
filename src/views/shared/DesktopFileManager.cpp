#include "views/shared/DesktopFileManager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace tavrin {

namespace {
const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kInterface = QStringLiteral("org.freedesktop.FileManager1");
const QString kShowItems = QStringLiteral("ShowItems");
} // namespace

DesktopFileManager::DesktopFileManager()
    : openFolder_(&QDesktopServices::openUrl), replyTimeout_(kReplyTimeout) {}

DesktopFileManager::DesktopFileManager(QDBusConnection bus, UrlOpener openFolder,
                                       std::chrono::milliseconds replyTimeout)
    : bus_(std::move(bus)), openFolder_(std::move(openFolder)), replyTimeout_(replyTimeout) {}

QDBusConnection DesktopFileManager::bus() const {
    return bus_ ? *bus_ : QDBusConnection::sessionBus();
}

QString DesktopFileManager::fallbackFolder(const QString& path) {
    const QFileInfo item(path);
    return item.isDir() ? item.absoluteFilePath() : item.absolutePath();
}

void DesktopFileManager::showItem(const QString& path, Refused refused) {
    const QUrl folder = QUrl::fromLocalFile(fallbackFolder(path));
    // The folder, else word to the caller that the desktop opened nothing.
    auto openOrReport = [openFolder = openFolder_, folder, refused = std::move(refused)] {
        if (!openFolder(folder) && refused)
            refused();
    };
    QDBusConnection connection = bus();
    if (!connection.isConnected()) {
        openOrReport();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, kShowItems);
    // The startup id stays empty: there is no startup notification of ours to hand on.
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())
                            .toString(QUrl::FullyEncoded)}
         << QString();
    auto* watcher = new QDBusPendingCallWatcher(
        connection.asyncCall(call, static_cast<int>(replyTimeout_.count())));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [openOrReport = std::move(openOrReport)](QDBusPendingCallWatcher* answered) {
                         if (answered->isError())
                             openOrReport();
                         answered->deleteLater();
                     });
}

} // namespace tavrin
