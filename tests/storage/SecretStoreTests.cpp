#include "storage/InMemorySecretStore.h"
#include "storage/KeychainError.h"
#include "storage/KeychainStore.h"
#include "storage/support/SecretStoreContract.h"

#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <mutex>

namespace tavrin {
namespace {

// A keyring in memory that records each call and can be told to fail.
class FakeKeychainBackend final : public KeychainBackend {
public:
    std::optional<std::int32_t> copyStatus, updateStatus, addStatus, removeStatus;
    std::optional<Lookup> forcedLookup;
    QStringList calls;
    QMap<QString, QByteArray> items;

    Lookup copyMatching(const Query& query) override {
        std::lock_guard guard(mutex_);
        calls.append(QStringLiteral("copy"));
        if (forcedLookup)
            return *forcedLookup;
        if (copyStatus)
            return {*copyStatus, std::nullopt};
        const auto found = items.constFind(key(query));
        if (found == items.cend())
            return {itemNotFound, std::nullopt};
        return {success, *found};
    }
    std::int32_t update(const Query& query, const QByteArray& data) override {
        std::lock_guard guard(mutex_);
        calls.append(QStringLiteral("update"));
        if (updateStatus)
            return *updateStatus;
        if (!items.contains(key(query)))
            return itemNotFound;
        items.insert(key(query), data);
        return success;
    }
    std::int32_t add(const Query& query, const QByteArray& data,
                     Accessibility accessibility) override {
        std::lock_guard guard(mutex_);
        calls.append(accessibility == Accessibility::afterFirstUnlock
                         ? QStringLiteral("add afterFirstUnlock")
                         : QStringLiteral("add"));
        if (addStatus)
            return *addStatus;
        items.insert(key(query), data);
        return success;
    }
    std::int32_t remove(const Query& query) override {
        std::lock_guard guard(mutex_);
        calls.append(QStringLiteral("remove"));
        if (removeStatus)
            return *removeStatus;
        return items.remove(key(query)) > 0 ? success : itemNotFound;
    }

private:
    static QString key(const Query& query) { return query.service + '|' + query.account; }

    std::mutex mutex_;
};

struct StoreMaker {
    const char* name;
    std::function<std::unique_ptr<SecretStore>()> make;
};

void PrintTo(const StoreMaker& maker, std::ostream* out) {
    *out << maker.name;
}

class SecretStoreContractTest : public testing::TestWithParam<StoreMaker> {};

TEST_P(SecretStoreContractTest, ReadsWritesReplacesAndRemoves) {
    const std::unique_ptr<SecretStore> store = GetParam().make();
    expectSecretStoreContract(*store, QStringLiteral("api-key."));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SecretStoreContractTest,
    testing::Values(StoreMaker{"InMemory", [] { return std::make_unique<InMemorySecretStore>(); }},
                    StoreMaker{"Keychain",
                               [] {
                                   return std::make_unique<KeychainStore>(
                                       QStringLiteral("app.tavrin.Tavrin"),
                                       std::make_shared<FakeKeychainBackend>());
                               }}),
    [](const testing::TestParamInfo<StoreMaker>& info) { return std::string(info.param.name); });

class KeychainStoreTest : public testing::Test {
protected:
    std::shared_ptr<FakeKeychainBackend> backend = std::make_shared<FakeKeychainBackend>();
    KeychainStore store{QStringLiteral("app.tavrin.Tavrin"), backend};
};

TEST_F(KeychainStoreTest, UpdatesAnExistingItemAndAddsOnlyWhenThereIsNone) {
    store.write(QStringLiteral("sk-one"), QStringLiteral("api-key.openai"));
    EXPECT_EQ(backend->calls, (QStringList{"update", "add afterFirstUnlock"}));

    backend->calls.clear();
    store.write(QStringLiteral("sk-two"), QStringLiteral("api-key.openai"));
    EXPECT_EQ(backend->calls, QStringList{"update"});
    EXPECT_EQ(backend->items.keys(), QStringList{"app.tavrin.Tavrin|api-key.openai"});
    EXPECT_EQ(backend->items.first(), "sk-two");
}

TEST_F(KeychainStoreTest, FailuresThrowKeychainErrorCarryingTheStatus) {
    struct Case {
        const char* what;
        std::function<void(FakeKeychainBackend&)> arrange;
        std::function<void(SecretStore&)> act;
        std::optional<std::int32_t> thrownStatus;
        QStringList calls;
        KeychainError::Operation operation = KeychainError::Operation::change;
    };
    const QString changeFailed = QStringLiteral("The keyring could not be updated. Unlock your "
                                                "login keyring and try again.");
    const QString readFailed = QStringLiteral("The keyring is locked or unavailable, so the "
                                              "saved key could not be read. Unlock your login "
                                              "keyring and try again.");
    const auto write = [](SecretStore& s) { s.write(QStringLiteral("sk"), QStringLiteral("a")); };
    const Case cases[] = {
        {"read fails",
         [](FakeKeychainBackend& b) { b.copyStatus = -25308; },
         [](SecretStore& s) { s.read(QStringLiteral("a")); },
         -25308,
         {"copy"},
         KeychainError::Operation::read},
        {"the item's keyring stays locked",
         [](FakeKeychainBackend& b) { b.copyStatus = KeychainBackend::itemLocked; },
         [](SecretStore& s) { s.read(QStringLiteral("a")); },
         KeychainBackend::itemLocked,
         {"copy"},
         KeychainError::Operation::read},
        {"update fails, nothing is added",
         [](FakeKeychainBackend& b) { b.updateStatus = -25293; },
         write,
         -25293,
         {"update"}},
        {"add fails",
         [](FakeKeychainBackend& b) { b.addStatus = -34018; },
         write,
         -34018,
         {"update", "add afterFirstUnlock"}},
        {"remove fails",
         [](FakeKeychainBackend& b) { b.removeStatus = -25244; },
         [](SecretStore& s) { s.remove(QStringLiteral("a")); },
         -25244,
         {"remove"}},
        {"remove finds nothing",
         [](FakeKeychainBackend& b) { b.removeStatus = KeychainBackend::itemNotFound; },
         [](SecretStore& s) { s.remove(QStringLiteral("a")); },
         std::nullopt,
         {"remove"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto failing = std::make_shared<FakeKeychainBackend>();
        c.arrange(*failing);
        KeychainStore failingStore(QStringLiteral("app.tavrin.Tavrin"), failing);
        std::optional<std::int32_t> thrown;
        try {
            c.act(failingStore);
        } catch (const KeychainError& error) {
            thrown = error.status();
            EXPECT_EQ(error.kind(), KeychainError::Kind::unexpectedStatus);
            EXPECT_EQ(error.operation(), c.operation);
            EXPECT_EQ(error.message(),
                      c.operation == KeychainError::Operation::read ? readFailed : changeFailed);
        }
        EXPECT_EQ(thrown, c.thrownStatus);
        EXPECT_EQ(failing->calls, c.calls);
    }
}

TEST_F(KeychainStoreTest, DataThatIsNotUTF8TextReadsAsNoSecret) {
    struct Case {
        const char* what;
        std::optional<QByteArray> data;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"invalid byte", QByteArray("sk-\xFF"), std::nullopt},
        {"cut-off sequence", QByteArray("sk-\xE2\x82"), std::nullopt},
        {"no data", std::nullopt, std::nullopt},
        {"no bytes", QByteArray(), QString()},
        {"text", QByteArray("sk-\xE2\x82\xB1"), QString::fromUtf8("sk-\u20B1")},
    };
    for (const Case& c : cases) {
        backend->forcedLookup = KeychainBackend::Lookup{KeychainBackend::success, c.data};
        EXPECT_EQ(store.read(QStringLiteral("a")), c.expected) << c.what;
    }
}

} // namespace
} // namespace tavrin
