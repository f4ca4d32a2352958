#pragma once

#include "model/PreferenceStore.h"

#include <QSettings>

namespace tavrin {

// Preferences kept in an INI file, by default ~/.config/Tavrin/Tavrin.conf.
class SettingsPreferenceStore final : public PreferenceStore {
    Q_OBJECT

public:
    explicit SettingsPreferenceStore(const QString& filePath = standardFilePath(),
                                     QObject* parent = nullptr);

    static QString standardFilePath();

protected:
    std::optional<QVariant> storedValue(const QString& key) const override;
    void store(const QString& key, const QVariant& value) override;
    void erase(const QString& key) override;

private:
    QSettings settings_;
};

} // namespace tavrin
