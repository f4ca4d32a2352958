#pragma once

#include "model/PreferenceStore.h"

namespace tavrin {

// A preference store that keeps the user's values for the life of the object (tests).
class InMemoryPreferenceStore final : public PreferenceStore {
    Q_OBJECT

public:
    explicit InMemoryPreferenceStore(QObject* parent = nullptr) : PreferenceStore(parent) {}

protected:
    std::optional<QVariant> storedValue(const QString& key) const override {
        const auto found = values_.constFind(key);
        if (found == values_.cend())
            return std::nullopt;
        return *found;
    }
    void store(const QString& key, const QVariant& value) override { values_.insert(key, value); }
    void erase(const QString& key) override { values_.remove(key); }

private:
    QVariantMap values_;
};

} // namespace tavrin
