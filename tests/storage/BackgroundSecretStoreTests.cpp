#include "storage/BackgroundSecretStore.h"

#include "model/support/QtPrinters.h"
#include "storage/KeychainError.h"

#include <QMap>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

namespace tavrin {
namespace {

const QString kAccount = QStringLiteral("api-key.openai");
constexpr int kPatienceMs = 10000;

// A store whose reads wait while its gate is shut, as a keyring daemon that does not answer
// holds each call; a shut gate gives way on its own after the patience.
class GatedSecretStore final : public SecretStore {
public:
    void shut() { setOpen(false); }
    void open() { setOpen(true); }
    void set(const QString& account, std::optional<QString> value) {
        const std::lock_guard guard(lock_);
        if (value)
            values_.insert(account, *value);
        else
            values_.remove(account);
    }
    void failReads() {
        const std::lock_guard guard(lock_);
        failing_ = true;
    }

    std::optional<QString> read(const QString& account) override {
        std::unique_lock guard(lock_);
        opened_.wait_for(guard, std::chrono::milliseconds(kPatienceMs), [this] { return open_; });
        if (failing_)
            throw KeychainError(-1);
        const auto value = values_.constFind(account);
        return value == values_.cend() ? std::nullopt : std::optional(*value);
    }
    void write(const QString& value, const QString& account) override { set(account, value); }
    void remove(const QString& account) override { set(account, std::nullopt); }

private:
    void setOpen(bool open) {
        {
            const std::lock_guard guard(lock_);
            open_ = open;
        }
        opened_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
    bool failing_ = false;
    QMap<QString, QString> values_;
};

class BackgroundSecretStoreTest : public ::testing::Test {
protected:
    BackgroundSecretStoreTest() {
        store.observeAnswers(&observer, [this] { ++changes; });
    }
    ~BackgroundSecretStoreTest() override { keyring->open(); }

    bool waitForChanges(int count) {
        return QTest::qWaitFor([&] { return changes >= count; }, kPatienceMs);
    }

    std::shared_ptr<GatedSecretStore> keyring = std::make_shared<GatedSecretStore>();
    BackgroundSecretStore store{keyring};
    QObject observer;
    int changes = 0;
};

TEST_F(BackgroundSecretStoreTest, TheMainThreadGetsTheLastAnswerWhileTheKeyringIsSilent) {
    keyring->set(kAccount, QStringLiteral("sk-first"));

    // A read that waited for the shut keyring would have the key.
    EXPECT_EQ(store.read(kAccount), std::nullopt);
    keyring->open();
    ASSERT_TRUE(waitForChanges(1));
    EXPECT_EQ(store.read(kAccount), QStringLiteral("sk-first"));

    keyring->shut();
    keyring->set(kAccount, QStringLiteral("sk-second"));
    EXPECT_EQ(store.read(kAccount), QStringLiteral("sk-first"));
    EXPECT_EQ(store.read(kAccount), QStringLiteral("sk-first")) << "one question at a time";
    keyring->open();
    ASSERT_TRUE(waitForChanges(2));
    EXPECT_EQ(store.read(kAccount), QStringLiteral("sk-second"));
}

TEST_F(BackgroundSecretStoreTest, WorkersWaitForTheKeyringAndWhatTheyLearnIsKept) {
    keyring->open();
    keyring->set(kAccount, QStringLiteral("sk-stored"));
    EXPECT_EQ(std::async(std::launch::async, [&] { return store.read(kAccount); }).get(),
              QStringLiteral("sk-stored"));
    keyring->shut();
    EXPECT_EQ(store.read(kAccount), QStringLiteral("sk-stored"));

    std::async(std::launch::async, [&] { store.write(QStringLiteral("sk-new"), kAccount); }).get();
    EXPECT_EQ(store.read(kAccount), QStringLiteral("sk-new"));
    std::async(std::launch::async, [&] { store.remove(kAccount); }).get();
    EXPECT_EQ(store.read(kAccount), std::nullopt);
    EXPECT_TRUE(waitForChanges(3));
}

TEST_F(BackgroundSecretStoreTest, AFailingKeyringReadsAsNoKey) {
    keyring->open();
    keyring->set(kAccount, QStringLiteral("sk-stored"));
    store.read(kAccount);
    ASSERT_TRUE(waitForChanges(1));
    keyring->failReads();
    store.read(kAccount);
    ASSERT_TRUE(waitForChanges(2));
    EXPECT_EQ(store.read(kAccount), std::nullopt);
}

TEST(BackgroundSecretStoreLifetimeTest, AnAnswerAfterTheStoreAndItsObserverAreGoneIsDropped) {
    const auto keyring = std::make_shared<GatedSecretStore>();
    keyring->set(kAccount, QStringLiteral("sk-late"));
    int changes = 0;
    {
        BackgroundSecretStore store(keyring);
        QObject observer;
        store.observeAnswers(&observer, [&] { ++changes; });
        store.read(kAccount);
    }
    keyring->open();
    QTest::qWait(200);
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace tavrin
