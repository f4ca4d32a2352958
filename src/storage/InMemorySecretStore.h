#pragma once

#include "storage/SecretStore.h"

#include <QMap>

#include <mutex>

namespace tavrin {

// Secrets held for the life of the process (harness mode). Safe to share between threads.
class InMemorySecretStore final : public SecretStore {
public:
    std::optional<QString> read(const QString& account) override;
    void write(const QString& value, const QString& account) override;
    void remove(const QString& account) override;

private:
    std::mutex lock_;
    QMap<QString, QString> values_;
};

} // namespace tavrin
