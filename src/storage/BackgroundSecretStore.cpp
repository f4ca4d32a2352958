#include "storage/BackgroundSecretStore.h"

#include <QCoreApplication>
#include <QThread>

#include <thread>

namespace tavrin {
namespace {

bool onMainThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

BackgroundSecretStore::BackgroundSecretStore(std::shared_ptr<SecretStore> store)
    : shared_(std::make_shared<Shared>()) {
    shared_->store = std::move(store);
}

std::optional<QString> BackgroundSecretStore::read(const QString& account) {
    if (!onMainThread())
        return readAndKeep(shared_, account);
    askInBackground(account);
    Answer kept;
    {
        const std::lock_guard guard(shared_->lock);
        kept = shared_->answers.value(account);
    }
    if (kept.failure)
        std::rethrow_exception(kept.failure);
    return kept.secret;
}

void BackgroundSecretStore::write(const QString& value, const QString& account) {
    shared_->store->write(value, account);
    keepChange(shared_, account, value);
}

void BackgroundSecretStore::remove(const QString& account) {
    shared_->store->remove(account);
    keepChange(shared_, account, std::nullopt);
}

bool BackgroundSecretStore::isAwaitingAnswer(const QString& account) const {
    if (!onMainThread())
        return false;
    const std::lock_guard guard(shared_->lock);
    return !shared_->answers.contains(account);
}

void BackgroundSecretStore::observeAnswers(QObject* context, std::function<void()> changed) {
    shared_->observers.append({context, std::move(changed)});
}

void BackgroundSecretStore::askInBackground(const QString& account) {
    {
        const std::lock_guard guard(shared_->lock);
        if (shared_->asking.contains(account))
            return;
        shared_->asking.insert(account);
    }
    // A thread of its own, not a pool's: a call that never returns must hold up neither
    // other work nor the end of the application.
    std::thread([shared = shared_, account] {
        try {
            readAndKeep(shared, account);
        } catch (const std::exception&) {
            // Kept: the main thread's next read throws it.
        }
        const std::lock_guard guard(shared->lock);
        shared->asking.remove(account);
    }).detach();
}

std::optional<QString> BackgroundSecretStore::readAndKeep(const std::shared_ptr<Shared>& shared,
                                                          const QString& account) {
    quint64 changesSeen = 0;
    {
        const std::lock_guard guard(shared->lock);
        changesSeen = shared->changes.value(account);
    }
    Answer answer;
    try {
        answer.secret = shared->store->read(account);
    } catch (const std::exception&) {
        answer.failure = std::current_exception();
    }
    keepRead(shared, account, answer, changesSeen);
    if (answer.failure)
        std::rethrow_exception(answer.failure);
    return answer.secret;
}

void BackgroundSecretStore::keepRead(const std::shared_ptr<Shared>& shared, const QString& account,
                                     const Answer& answer, quint64 changesSeen) {
    {
        const std::lock_guard guard(shared->lock);
        if (shared->changes.value(account) != changesSeen || !remember(*shared, account, answer))
            return;
    }
    announce(shared);
}

void BackgroundSecretStore::keepChange(const std::shared_ptr<Shared>& shared,
                                       const QString& account,
                                       const std::optional<QString>& secret) {
    {
        const std::lock_guard guard(shared->lock);
        ++shared->changes[account];
        if (!remember(*shared, account, Answer{secret, nullptr}))
            return;
    }
    announce(shared);
}

bool BackgroundSecretStore::remember(Shared& shared, const QString& account, const Answer& answer) {
    const auto kept = shared.answers.constFind(account);
    if (kept != shared.answers.cend() && kept->sameAs(answer))
        return false;
    shared.answers.insert(account, answer);
    return true;
}

void BackgroundSecretStore::announce(const std::shared_ptr<Shared>& shared) {
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [weak = std::weak_ptr(shared)] { tellObservers(weak); },
            Qt::QueuedConnection);
}

void BackgroundSecretStore::tellObservers(const std::weak_ptr<Shared>& weak) {
    const std::shared_ptr<Shared> shared = weak.lock();
    if (!shared)
        return;
    shared->observers.removeIf([](const Observer& observer) { return !observer.context; });
    for (const Observer& observer : QList(shared->observers))
        if (observer.context)
            observer.changed();
}

} // namespace tavrin
