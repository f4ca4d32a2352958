#pragma once

#include "storage/KeychainBackend.h"

namespace tavrin {

// Keyring items on the desktop's Secret Service (GNOME Keyring, KWallet) through
// libsecret. Items carry the attributes "service" and "account" and go to the default
// collection, the login keyring. When no Secret Service answers, every operation fails.
class SecretServiceBackend final : public KeychainBackend {
public:
    Lookup copyMatching(const Query& query) override;
    std::int32_t update(const Query& query, const QByteArray& data) override;
    std::int32_t add(const Query& query, const QByteArray& data,
                     Accessibility accessibility) override;
    std::int32_t remove(const Query& query) override;
};

} // namespace tavrin
