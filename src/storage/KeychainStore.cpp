#include "storage/KeychainStore.h"

#include "storage/KeychainError.h"
#include "storage/SecretServiceBackend.h"

#include <QStringDecoder>

namespace tavrin {
namespace {

// Bytes that are not valid UTF-8 read as no secret rather than as a mangled key.
std::optional<QString> strictUTF8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

KeychainStore::KeychainStore(QString service)
    : KeychainStore(std::move(service), std::make_shared<SecretServiceBackend>()) {}

KeychainStore::KeychainStore(QString service, std::shared_ptr<KeychainBackend> backend)
    : service_(std::move(service)), backend_(std::move(backend)) {}

KeychainBackend::Query KeychainStore::query(const QString& account) const {
    return {service_, account};
}

std::optional<QString> KeychainStore::read(const QString& account) {
    const KeychainBackend::Lookup found = backend_->copyMatching(query(account));
    if (found.status == KeychainBackend::itemNotFound)
        return std::nullopt;
    if (found.status != KeychainBackend::success)
        throw KeychainError(found.status, KeychainError::Operation::read);
    if (!found.data)
        return std::nullopt;
    return strictUTF8(*found.data);
}

void KeychainStore::write(const QString& value, const QString& account) {
    const QByteArray data = value.toUtf8();
    const std::int32_t updated = backend_->update(query(account), data);
    if (updated == KeychainBackend::success)
        return;
    if (updated != KeychainBackend::itemNotFound)
        throw KeychainError(updated);
    const std::int32_t added =
        backend_->add(query(account), data, KeychainBackend::Accessibility::afterFirstUnlock);
    if (added != KeychainBackend::success)
        throw KeychainError(added);
}

void KeychainStore::remove(const QString& account) {
    const std::int32_t status = backend_->remove(query(account));
    if (status != KeychainBackend::success && status != KeychainBackend::itemNotFound)
        throw KeychainError(status);
}

} // namespace tavrin
