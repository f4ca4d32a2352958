#pragma once

#include "storage/KeychainBackend.h"
#include "storage/SecretStore.h"

#include <memory>

namespace tavrin {

// Secrets kept as items of the user's keyring under one service name (the application
// identifier). Fails only with KeychainError; it never falls back to anything else.
class KeychainStore final : public SecretStore {
public:
    // On the Secret Service of the desktop session.
    explicit KeychainStore(QString service);
    KeychainStore(QString service, std::shared_ptr<KeychainBackend> backend);

    const QString& service() const { return service_; }

    std::optional<QString> read(const QString& account) override;
    void write(const QString& value, const QString& account) override;
    void remove(const QString& account) override;

private:
    KeychainBackend::Query query(const QString& account) const;

    QString service_;
    std::shared_ptr<KeychainBackend> backend_;
};

} // namespace tavrin
