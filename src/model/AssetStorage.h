#pragma once

#include "model/JSONCoding.h"
#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

namespace tavrin {

// Where a recording lies: copied into the project folder (a path relative to it), or left
// where the user keeps it (a bookmark of the file and the absolute path it was last found at).
// Stored as an object with one member named after the case, holding the payload's fields.
class AssetStorage {
public:
    struct Managed {
        QString relativePath;

        static constexpr auto fields() {
            return std::tuple{field("relativePath", &Managed::relativePath)};
        }
    };

    struct Reference {
        QByteArray bookmark;
        QString lastKnownPath;

        static constexpr auto fields() {
            return std::tuple{
                field("bookmark", &Reference::bookmark),
                field("lastKnownPath", &Reference::lastKnownPath),
            };
        }
    };

    // An empty managed path; only a target to read into.
    AssetStorage() = default;
    AssetStorage(Managed managed) : value_(std::move(managed)) {}
    AssetStorage(Reference reference) : value_(std::move(reference)) {}

    static AssetStorage managed(QString relativePath) { return Managed{std::move(relativePath)}; }
    static AssetStorage reference(QByteArray bookmark, QString lastKnownPath) {
        return Reference{std::move(bookmark), std::move(lastKnownPath)};
    }

    // The payload of the case it holds, or null for the other case.
    const Managed* asManaged() const { return std::get_if<Managed>(&value_); }
    const Reference* asReference() const { return std::get_if<Reference>(&value_); }

    QJsonValue toJSON() const;
    static AssetStorage fromJSON(const QJsonValue& json);

    friend bool operator==(const AssetStorage& a, const AssetStorage& b);

private:
    std::variant<Managed, Reference> value_;
};

// The same case with equal payload fields, in declaration order.
bool valuesEqual(const AssetStorage& a, const AssetStorage& b);

inline bool operator==(const AssetStorage& a, const AssetStorage& b) {
    return valuesEqual(a, b);
}

inline bool assetStoragesEqual(const QList<AssetStorage>& a, const QList<AssetStorage>& b) {
    return valuesEqual(a, b);
}

} // namespace tavrin
