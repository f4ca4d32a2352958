#include "model/AppIdentity.h"
#include "storage/KeychainError.h"
#include "storage/KeychainStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Its own executable: the process's session bus must be a dead one from the start.
TEST(KeychainStoreUnavailableTest, NoSecretServiceIsAKeychainErrorWithNoFallback) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus").toUtf8());
    qunsetenv("DISPLAY");
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toUtf8());

    KeychainStore store(QString::fromLatin1(kAppIdentifier));
    const QString account = QStringLiteral("api-key.openai");
    EXPECT_THROW(store.write(QStringLiteral("sk-never-stored"), account), KeychainError);
    EXPECT_THROW(store.read(account), KeychainError);
    EXPECT_THROW(store.remove(account), KeychainError);

    const QStringList written =
        QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(written.isEmpty()) << written.join(' ').toStdString();
}

} // namespace
} // namespace tavrin
