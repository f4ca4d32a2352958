#include "storage/SecretServiceBackend.h"

#include "model/AppIdentity.h"
#include "storage/LibsecretOwners.h"

#include <string>

namespace tavrin {
namespace {

// Every failure of the service or the bus; GError codes of 0 would read as success.
constexpr std::int32_t kServiceFailure = -1;
constexpr char kContentType[] = "text/plain";

struct Failure {
    std::int32_t status;
};

void throwIfFailed(GError* raw) {
    const GErrorPtr error(raw);
    if (!error)
        return;
    const std::int32_t code = error->code;
    const bool ambiguous =
        code == KeychainBackend::success || code == KeychainBackend::itemNotFound;
    throw Failure{ambiguous ? kServiceFailure : code};
}

const SecretSchema* schema() {
    static const std::string name = std::string(kAppIdentifier) + ".Secret";
    static const SecretSchema itemSchema = [] {
        SecretSchema built{};
        built.name = name.c_str();
        built.flags = SECRET_SCHEMA_NONE;
        built.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        built.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return built;
    }();
    return &itemSchema;
}

GObjectPtr<SecretService> connectToService() {
    GError* error = nullptr;
    GObjectPtr<SecretService> service(
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
    throwIfFailed(error);
    if (!service)
        throw Failure{kServiceFailure};
    return service;
}

GHashTablePtr attributesOf(const KeychainBackend::Query& query) {
    const QByteArray service = query.service.toUtf8();
    const QByteArray account = query.account.toUtf8();
    GHashTablePtr attributes(secret_attributes_build(schema(), "service", service.constData(),
                                                     "account", account.constData(), nullptr));
    if (!attributes)
        throw Failure{kServiceFailure};
    return attributes;
}

SecretValuePtr secretValueOf(const QByteArray& data) {
    return SecretValuePtr(secret_value_new(data.constData(), data.size(), kContentType));
}

// Whether an item of the query lies in a locked keyring: a lookup that could not unlock it
// (no prompt could be shown, or the user dismissed it) finds nothing, as if it were absent.
bool anyLocked(SecretService* service, GHashTable* attributes) {
    GError* error = nullptr;
    const GObjectListPtr items(secret_service_search_sync(service, schema(), attributes,
                                                          SECRET_SEARCH_ALL, nullptr, &error));
    throwIfFailed(error);
    for (GList* item = items.get(); item; item = item->next)
        if (secret_item_get_locked(static_cast<SecretItem*>(item->data)))
            return true;
    return false;
}

template <typename Operation> std::int32_t statusOf(Operation operation) {
    try {
        return operation();
    } catch (const Failure& failure) {
        return failure.status;
    }
}

} // namespace

KeychainBackend::Lookup SecretServiceBackend::copyMatching(const Query& query) {
    try {
        const GObjectPtr<SecretService> service = connectToService();
        const GHashTablePtr attributes = attributesOf(query);
        GError* error = nullptr;
        const SecretValuePtr value(
            secret_service_lookup_sync(service.get(), schema(), attributes.get(), nullptr, &error));
        throwIfFailed(error);
        if (!value)
            return {anyLocked(service.get(), attributes.get()) ? itemLocked : itemNotFound,
                    std::nullopt};
        gsize length = 0;
        const gchar* bytes = secret_value_get(value.get(), &length);
        return {success, QByteArray(bytes, static_cast<qsizetype>(length))};
    } catch (const Failure& failure) {
        return {failure.status, std::nullopt};
    }
}

std::int32_t SecretServiceBackend::update(const Query& query, const QByteArray& data) {
    return statusOf([&] {
        const GObjectPtr<SecretService> service = connectToService();
        const GHashTablePtr attributes = attributesOf(query);
        GError* error = nullptr;
        const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK);
        const GObjectListPtr items(secret_service_search_sync(
            service.get(), schema(), attributes.get(), flags, nullptr, &error));
        throwIfFailed(error);
        if (!items)
            return itemNotFound;
        const SecretValuePtr value = secretValueOf(data);
        for (GList* item = items.get(); item; item = item->next) {
            secret_item_set_secret_sync(static_cast<SecretItem*>(item->data), value.get(), nullptr,
                                        &error);
            throwIfFailed(error);
        }
        return success;
    });
}

std::int32_t SecretServiceBackend::add(const Query& query, const QByteArray& data, Accessibility) {
    // The login keyring is unlocked with the session, the nearest to "after first unlock".
    return statusOf([&] {
        const GObjectPtr<SecretService> service = connectToService();
        const GHashTablePtr attributes = attributesOf(query);
        // The label names the item in keyring managers; it never holds the secret.
        const QByteArray label =
            QStringLiteral("%1 (%2)").arg(query.account, query.service).toUtf8();
        const SecretValuePtr value = secretValueOf(data);
        GError* error = nullptr;
        secret_service_store_sync(service.get(), schema(), attributes.get(),
                                  SECRET_COLLECTION_DEFAULT, label.constData(), value.get(),
                                  nullptr, &error);
        throwIfFailed(error);
        return success;
    });
}

std::int32_t SecretServiceBackend::remove(const Query& query) {
    return statusOf([&] {
        const GObjectPtr<SecretService> service = connectToService();
        const GHashTablePtr attributes = attributesOf(query);
        GError* error = nullptr;
        const gboolean removed =
            secret_service_clear_sync(service.get(), schema(), attributes.get(), nullptr, &error);
        throwIfFailed(error);
        return removed ? success : itemNotFound;
    });
}

} // namespace tavrin
