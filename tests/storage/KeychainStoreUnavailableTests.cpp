/*
 * Checks that a KeychainStore with no secret service to reach throws KeychainError from write,
 * read and remove alike, and that the secret is not put in a file under the home folder instead.
 */
#include "model/AppIdentity.h"
#include "storage/KeychainError.h"
#include "storage/KeychainStore.h"
#include "storage/support/TemporaryHome.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

QStringList filesUnder(const QString& folder) {
    QStringList files;
    // Hidden files are listed too, so a dot file with the secret would show.
    QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext())
        files.append(entries.next());
    return files;
}

// Its own executable: the process's session bus must be a dead one from the start.
TEST(KeychainStoreUnavailableTest, NoSecretServiceIsAKeychainErrorWithNoFallback) {
    const testing::TemporaryHome home;
    // Nothing listens at this path, so connecting to the bus fails.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus").toUtf8());
    qunsetenv("DISPLAY");

    KeychainStore store(QString::fromLatin1(kAppIdentifier));
    const QString account = QStringLiteral("api-key.openai");
    EXPECT_THROW(store.write(QStringLiteral("sk-never-stored"), account), KeychainError);
    EXPECT_THROW(store.read(account), KeychainError);
    EXPECT_THROW(store.remove(account), KeychainError);

    EXPECT_EQ(filesUnder(home.path()), QStringList());
}

} // namespace
} // namespace tavrin
