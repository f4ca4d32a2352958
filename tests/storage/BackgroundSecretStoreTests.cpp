#include "storage/BackgroundSecretStore.h"

#include "model/support/QtPrinters.h"
#include "storage/KeychainBackend.h"
#include "storage/KeychainError.h"

#include <QMap>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>

namespace tavrin {
namespace {

const QString kAccount = QStringLiteral("api-key.openai");
constexpr int kPatienceMs = 10000;

// A store whose reads wait while its gate is shut, as a keyring daemon that does not answer
// holds each call; a shut gate gives way on its own after the patience. A read takes its
// answer when it starts, as a reply held up on its way back holds what was stored then.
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

    int readsStarted() {
        const std::lock_guard guard(lock_);
        return readsStarted_;
    }
    int readsEnded() {
        const std::lock_guard guard(lock_);
        return readsEnded_;
    }

    std::optional<QString> read(const QString& account) override {
        std::unique_lock guard(lock_);
        ++readsStarted_;
        const auto value = values_.constFind(account);
        const std::optional<QString> answer =
            value == values_.cend() ? std::nullopt : std::optional(*value);
        opened_.wait_for(guard, std::chrono::milliseconds(kPatienceMs), [this] { return open_; });
        ++readsEnded_;
        if (failing_)
            throw KeychainError(KeychainBackend::itemLocked, KeychainError::Operation::read);
        return answer;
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
    int readsStarted_ = 0;
    int readsEnded_ = 0;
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
    // Lets the read held at the gate give its answer, then gives what the main thread reads
    // once the store has taken that answer or dropped it: the store asks the keyring again
    // only then, and the shut gate holds that question.
    std::optional<QString> answerAfterTheHeldRead() {
        const int started = keyring->readsStarted();
        keyring->open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return keyring->readsEnded() >= started; }, kPatienceMs));
        keyring->shut();
        std::optional<QString> answer;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                answer = store.read(kAccount);
                return keyring->readsStarted() > started;
            },
            kPatienceMs));
        return answer;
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

TEST_F(BackgroundSecretStoreTest, AKeyringThatCannotBeReadSaysSoRatherThanNoKey) {
    const QString locked =
        KeychainError(KeychainBackend::itemLocked, KeychainError::Operation::read).message();
    const auto failureOfRead = [&](const std::function<void()>& read) {
        try {
            read();
        } catch (const KeychainError& failure) {
            return failure.message();
        }
        return QStringLiteral("no failure");
    };
    keyring->open();
    keyring->set(kAccount, QStringLiteral("sk-stored"));
    EXPECT_TRUE(store.isAwaitingAnswer(kAccount)) << "not asked yet";
    store.read(kAccount);
    ASSERT_TRUE(waitForChanges(1));
    EXPECT_FALSE(store.isAwaitingAnswer(kAccount));

    keyring->failReads();
    store.read(kAccount);
    ASSERT_TRUE(waitForChanges(2));
    EXPECT_EQ(failureOfRead([&] { store.read(kAccount); }), locked);
    EXPECT_EQ(failureOfRead([&] {
                  std::async(std::launch::async, [&] { return store.read(kAccount); }).get();
              }),
              locked)
        << "a worker hears of it too";
    EXPECT_FALSE(store.isAwaitingAnswer(kAccount)) << "a failure is an answer";
}

TEST_F(BackgroundSecretStoreTest, AChangeWinsOverAnAnswerReadBeforeIt) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::optional<QString> after;
    };
    const QList<Case> cases{
        {"a new key saved", [&] { store.write(QStringLiteral("sk-new"), kAccount); },
         QStringLiteral("sk-new")},
        {"the key removed", [&] { store.remove(kAccount); }, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        keyring->shut();
        keyring->set(kAccount, QStringLiteral("sk-old"));
        // A read of the main thread asks the keyring; its answer, "sk-old", is held.
        const int started = keyring->readsStarted();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                store.read(kAccount);
                return keyring->readsStarted() > started;
            },
            kPatienceMs));

        std::async(std::launch::async, testCase.change).get();
        EXPECT_EQ(store.read(kAccount), testCase.after);

        EXPECT_EQ(answerAfterTheHeldRead(), testCase.after);
        keyring->open();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return keyring->readsEnded() == keyring->readsStarted(); }, kPatienceMs));
    }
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
