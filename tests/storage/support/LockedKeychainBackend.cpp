#include "storage/support/LockedKeychainBackend.h"

#include <chrono>

namespace tavrin::testing {
namespace {
constexpr std::chrono::seconds kPatience(10);
}

void LockedKeychainBackend::answer() {
    {
        const std::lock_guard guard(lock_);
        answering_ = true;
    }
    answered_.notify_all();
}

KeychainBackend::Lookup LockedKeychainBackend::copyMatching(const Query&) {
    std::unique_lock guard(lock_);
    answered_.wait_for(guard, kPatience, [this] { return answering_; });
    return {itemLocked, std::nullopt};
}

std::int32_t LockedKeychainBackend::update(const Query&, const QByteArray&) {
    return itemLocked;
}

std::int32_t LockedKeychainBackend::add(const Query&, const QByteArray&, Accessibility) {
    return itemLocked;
}

std::int32_t LockedKeychainBackend::remove(const Query&) {
    return itemLocked;
}

} // namespace tavrin::testing
