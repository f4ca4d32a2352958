#include "views/shared/support/FakeFileManagerService.h"

#include <QUuid>

namespace tavrin::testing {

FakeFileManagerService::FakeFileManagerService(const QString& busAddress, Answer answer)
    : connectionName_(QStringLiteral("fake-file-manager-") + QUuid::createUuid().toString()),
      connection_(QDBusConnection::connectToBus(busAddress, connectionName_)), answer_(answer) {
    serving_ = connection_.registerService(QStringLiteral("org.freedesktop.FileManager1")) &&
               connection_.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this,
                                          QDBusConnection::ExportAllSlots);
}

FakeFileManagerService::~FakeFileManagerService() {
    connection_.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(connectionName_);
}

void FakeFileManagerService::ShowItems(const QStringList& uris, const QString& startupId) {
    calls_.append({uris, startupId});
    // No reply is ever sent for a call taken over this way.
    if (answer_ == Answer::never)
        setDelayedReply(true);
}

} // namespace tavrin::testing
