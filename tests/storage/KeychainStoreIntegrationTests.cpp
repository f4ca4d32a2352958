#include "model/AppIdentity.h"
#include "storage/KeychainError.h"
#include "storage/KeychainStore.h"
#include "storage/LibsecretOwners.h"
#include "storage/support/PrivateKeyringSession.h"
#include "storage/support/SecretStoreContract.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

const QString kService = QString::fromLatin1(kAppIdentifier);

// The items on the keyring that carry the store's two attributes for an account.
GObjectListPtr itemsFor(const QString& account) {
    GError* raw = nullptr;
    const GObjectPtr<SecretService> service(
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw));
    GErrorPtr error(raw);
    if (!service)
        return GObjectListPtr();
    const QByteArray serviceText = kService.toUtf8();
    const QByteArray accountText = account.toUtf8();
    const GHashTablePtr attributes(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(attributes.get(), const_cast<char*>("service"),
                        const_cast<char*>(serviceText.constData()));
    g_hash_table_insert(attributes.get(), const_cast<char*>("account"),
                        const_cast<char*>(accountText.constData()));
    const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL);
    GObjectListPtr items(
        secret_service_search_sync(service.get(), nullptr, attributes.get(), flags, nullptr, &raw));
    error.reset(raw);
    return items;
}

// Locks every collection of the keyring, as the desktop does after a time or on suspend.
void lockKeyring() {
    GError* raw = nullptr;
    const auto flags = static_cast<SecretServiceFlags>(SECRET_SERVICE_OPEN_SESSION |
                                                       SECRET_SERVICE_LOAD_COLLECTIONS);
    // A service object of its own: the shared one the store uses keeps no collections.
    const GObjectPtr<SecretService> service(
        secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, flags, nullptr, &raw));
    GErrorPtr error(raw);
    ASSERT_TRUE(service) << (error ? error->message : "no Secret Service");
    const GObjectListPtr collections(secret_service_get_collections(service.get()));
    ASSERT_NE(collections, nullptr);
    raw = nullptr;
    secret_service_lock_sync(service.get(), collections.get(), nullptr, nullptr, &raw);
    error.reset(raw);
    ASSERT_FALSE(error) << error->message;
}

QString labelOf(GList* items) {
    const GCharPtr label(secret_item_get_label(static_cast<SecretItem*>(items->data)));
    return QString::fromUtf8(label.get());
}

bool anyFileUnderContains(const QString& folder, const QByteArray& text) {
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

class KeychainStoreIntegrationTest : public testing::Test {
protected:
    static void SetUpTestSuite() { session = new PrivateKeyringSession(); }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(session->failure().isEmpty())
            << "could not start a Secret Service for this test: "
            << session->failure().toStdString();
    }

    static inline PrivateKeyringSession* session = nullptr;
    KeychainStore store{kService};
};

TEST_F(KeychainStoreIntegrationTest, StoresReadsReplacesAndDeletesAKey) {
    const QString account = QStringLiteral("api-key.integration");
    EXPECT_EQ(store.read(account), std::nullopt);

    store.write(QStringLiteral("sk-first-0123456789"), account);
    EXPECT_EQ(store.read(account), QStringLiteral("sk-first-0123456789"));

    store.write(QStringLiteral("sk-second-9876543210"), account);
    EXPECT_EQ(store.read(account), QStringLiteral("sk-second-9876543210"));
    {
        const GObjectListPtr items = itemsFor(account);
        ASSERT_EQ(g_list_length(items.get()), 1u);
        EXPECT_TRUE(labelOf(items.get()).contains(account));
        EXPECT_FALSE(labelOf(items.get()).contains(QStringLiteral("sk-")));
    }
    // The keyring file on disk is encrypted: the key is nowhere in clear.
    EXPECT_FALSE(anyFileUnderContains(session->homePath(), "sk-second-9876543210"));

    store.remove(account);
    EXPECT_EQ(store.read(account), std::nullopt);
    EXPECT_EQ(g_list_length(itemsFor(account).get()), 0u);
    EXPECT_NO_THROW(store.remove(account));
}

TEST_F(KeychainStoreIntegrationTest, ItemWhoseBytesAreNotTextReadsAsNoSecret) {
    const QString account = QStringLiteral("api-key.binary");
    store.write(QStringLiteral("sk-text"), account);
    const GObjectListPtr items = itemsFor(account);
    ASSERT_EQ(g_list_length(items.get()), 1u);
    const SecretValuePtr bytes(secret_value_new("sk-\xFF\xFE", 5, "application/octet-stream"));
    GError* raw = nullptr;
    secret_item_set_secret_sync(static_cast<SecretItem*>(items->data), bytes.get(), nullptr, &raw);
    const GErrorPtr error(raw);
    ASSERT_FALSE(error) << error->message;

    EXPECT_EQ(store.read(account), std::nullopt);
    store.remove(account);
}

TEST_F(KeychainStoreIntegrationTest, FollowsTheSecretStoreContract) {
    expectSecretStoreContract(store, QStringLiteral("api-key.contract-"));
}

// Last: the keyring stays locked for the rest of the process.
TEST_F(KeychainStoreIntegrationTest, AKeyInALockedKeyringIsAReadFailureNotAMissingKey) {
    const QString account = QStringLiteral("api-key.locked");
    store.write(QStringLiteral("sk-locked-0123456789"), account);
    lockKeyring();
    // No prompt can be shown here: the key stays locked away.
    try {
        const std::optional<QString> read = store.read(account);
        ADD_FAILURE() << "read " << (read ? "a key" : "no key") << " from a locked keyring";
    } catch (const KeychainError& error) {
        EXPECT_EQ(error.operation(), KeychainError::Operation::read);
    }
}

} // namespace
} // namespace tavrin
