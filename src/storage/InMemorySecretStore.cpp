#include "storage/InMemorySecretStore.h"

namespace tavrin {

std::optional<QString> InMemorySecretStore::read(const QString& account) {
    std::lock_guard guard(lock_);
    const auto found = values_.constFind(account);
    if (found == values_.cend())
        return std::nullopt;
    return *found;
}

void InMemorySecretStore::write(const QString& value, const QString& account) {
    std::lock_guard guard(lock_);
    values_.insert(account, value);
}

void InMemorySecretStore::remove(const QString& account) {
    std::lock_guard guard(lock_);
    values_.remove(account);
}

} // namespace tavrin
