#include "model/AssetStorage.h"

namespace tavrin {
namespace {

const QString kManagedKey = QStringLiteral("managed");
const QString kReferenceKey = QStringLiteral("reference");

} // namespace

QJsonValue AssetStorage::toJSON() const {
    QJsonObject object;
    if (const Managed* managed = asManaged())
        json::encodeMember(object, kManagedKey, *managed);
    else
        json::encodeMember(object, kReferenceKey, *asReference());
    return object;
}

AssetStorage AssetStorage::fromJSON(const QJsonValue& value) {
    const QJsonObject object = json::requireObject(value);
    // Only the two case names count; a member holding null still counts as present.
    const bool hasManaged = object.contains(kManagedKey);
    if (hasManaged == object.contains(kReferenceKey))
        throw json::unreadable(QStringLiteral("expected exactly one of managed and reference"));
    if (hasManaged) {
        Managed managed;
        json::decodeMember(object, kManagedKey, managed);
        return managed;
    }
    Reference reference;
    json::decodeMember(object, kReferenceKey, reference);
    return reference;
}

bool valuesEqual(const AssetStorage& a, const AssetStorage& b) {
    if (a.asManaged() && b.asManaged())
        return valuesEqual(*a.asManaged(), *b.asManaged());
    if (a.asReference() && b.asReference())
        return valuesEqual(*a.asReference(), *b.asReference());
    return false;
}

} // namespace tavrin
