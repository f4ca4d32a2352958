#pragma once

#include "storage/SecretStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <exception>
#include <memory>
#include <mutex>

namespace tavrin {

// A secret store in front of one whose calls may wait long: a keyring daemon that does not
// answer holds every call for its time-out. On the main thread a read never waits: it gives
// the last answer kept for the account (nothing before the first; the failure again when the
// store could not be read) and asks the store again on a thread of its own; observers hear
// when that answer differs. On any other thread calls go straight through and what they
// learn is kept. Writes and removals belong on a worker thread, as their failures must reach
// the caller; one that succeeds wins over any answer of a read begun before it ended.
class BackgroundSecretStore final : public SecretStore {
public:
    explicit BackgroundSecretStore(std::shared_ptr<SecretStore> store);

    std::optional<QString> read(const QString& account) override;
    void write(const QString& value, const QString& account) override;
    void remove(const QString& account) override;
    bool isAwaitingAnswer(const QString& account) const override;
    void observeAnswers(QObject* context, std::function<void()> changed) override;

private:
    struct Observer {
        QPointer<QObject> context;
        std::function<void()> changed;
    };
    // What the store said about an account: the secret or nothing, or the failure of the read.
    struct Answer {
        std::optional<QString> secret;
        std::exception_ptr failure;

        // Two failures count as the same answer: both say the store could not be read.
        bool sameAs(const Answer& other) const {
            return bool(failure) == bool(other.failure) && (failure || secret == other.secret);
        }
    };
    // What the threads asking the store share with it; they may outlive it.
    struct Shared {
        std::shared_ptr<SecretStore> store;
        std::mutex lock;
        QHash<QString, Answer> answers;
        // Per account, how many writes and removals have succeeded: a read that began before
        // the latest of them may have seen the store as it was, so its answer is dropped.
        QHash<QString, quint64> changes;
        QSet<QString> asking;
        // Used on the main thread only.
        QList<Observer> observers;
    };

    // The store's answer to a read on the calling thread, kept unless the account changed
    // since the read began; a failure is kept, then thrown.
    static std::optional<QString> readAndKeep(const std::shared_ptr<Shared>& shared,
                                              const QString& account);
    // Keeps the answer of a read begun when the account had seen `changesSeen` changes.
    static void keepRead(const std::shared_ptr<Shared>& shared, const QString& account,
                         const Answer& answer, quint64 changesSeen);
    // Keeps what a successful write or removal left.
    static void keepChange(const std::shared_ptr<Shared>& shared, const QString& account,
                           const std::optional<QString>& secret);
    // Stores the answer under the lock that is held; true when it differs from the last one.
    static bool remember(Shared& shared, const QString& account, const Answer& answer);
    // Observers hear of a changed answer on the main thread.
    static void announce(const std::shared_ptr<Shared>& shared);
    static void tellObservers(const std::weak_ptr<Shared>& shared);
    void askInBackground(const QString& account);

    std::shared_ptr<Shared> shared_;
};

} // namespace tavrin
