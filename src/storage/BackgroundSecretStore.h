#pragma once

#include "storage/SecretStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>
#include <mutex>

namespace tavrin {

// A secret store in front of one whose calls may wait long: a keyring daemon that does not
// answer holds every call for its time-out. On the main thread a read never waits: it gives
// the last answer kept for the account (nothing before the first) and asks the store again
// on a thread of its own; observers hear when that answer differs. On any other thread
// calls go straight through and what they learn is kept. Writes and removals belong on a
// worker thread, as their failures must reach the caller.
class BackgroundSecretStore final : public SecretStore {
public:
    explicit BackgroundSecretStore(std::shared_ptr<SecretStore> store);

    std::optional<QString> read(const QString& account) override;
    void write(const QString& value, const QString& account) override;
    void remove(const QString& account) override;
    void observeAnswers(QObject* context, std::function<void()> changed) override;

private:
    struct Observer {
        QPointer<QObject> context;
        std::function<void()> changed;
    };
    // What the threads asking the store share with it; they may outlive it.
    struct Shared {
        std::shared_ptr<SecretStore> store;
        std::mutex lock;
        QHash<QString, std::optional<QString>> answers;
        QSet<QString> asking;
        // Used on the main thread only.
        QList<Observer> observers;
    };

    // Keeps the answer; observers hear of it on the main thread when it changed.
    static void keep(const std::shared_ptr<Shared>& shared, const QString& account,
                     const std::optional<QString>& answer);
    static void tellObservers(const std::weak_ptr<Shared>& shared);
    void askInBackground(const QString& account);

    std::shared_ptr<Shared> shared_;
};

} // namespace tavrin
