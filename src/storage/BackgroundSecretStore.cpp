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
    if (!onMainThread()) {
        std::optional<QString> answer = shared_->store->read(account);
        keep(shared_, account, answer);
        return answer;
    }
    askInBackground(account);
    const std::lock_guard guard(shared_->lock);
    return shared_->answers.value(account);
}

void BackgroundSecretStore::write(const QString& value, const QString& account) {
    shared_->store->write(value, account);
    keep(shared_, account, value);
}

void BackgroundSecretStore::remove(const QString& account) {
    shared_->store->remove(account);
    keep(shared_, account, std::nullopt);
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
        std::optional<QString> answer;
        try {
            answer = shared->store->read(account);
        } catch (const std::exception&) {
            // As with a store read directly, a failure reads as no secret.
        }
        {
            const std::lock_guard guard(shared->lock);
            shared->asking.remove(account);
        }
        keep(shared, account, answer);
    }).detach();
}

void BackgroundSecretStore::keep(const std::shared_ptr<Shared>& shared, const QString& account,
                                 const std::optional<QString>& answer) {
    {
        const std::lock_guard guard(shared->lock);
        const auto kept = shared->answers.constFind(account);
        if (kept != shared->answers.cend() && *kept == answer)
            return;
        shared->answers.insert(account, answer);
    }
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
