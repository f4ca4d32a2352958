#pragma once

#include "storage/KeychainBackend.h"

#include <condition_variable>
#include <mutex>

namespace tavrin::testing {

// The backend of a locked keyring, as the Secret Service reports one whose unlock prompt was
// cancelled or could not be shown: every operation fails with itemLocked. Lookups wait until
// answer() is called, as a daemon that has not answered yet; a wait gives way on its own
// after a patience, so a test that forgets cannot hang.
class LockedKeychainBackend final : public KeychainBackend {
public:
    void answer();

    Lookup copyMatching(const Query& query) override;
    std::int32_t update(const Query& query, const QByteArray& data) override;
    std::int32_t add(const Query& query, const QByteArray& data,
                     Accessibility accessibility) override;
    std::int32_t remove(const Query& query) override;

private:
    std::mutex lock_;
    std::condition_variable answered_;
    bool answering_ = false;
};

} // namespace tavrin::testing
