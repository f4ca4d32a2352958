#include "model/SettingsPreferenceStore.h"

#include "model/AppIdentity.h"

#include <QStandardPaths>

namespace tavrin {

SettingsPreferenceStore::SettingsPreferenceStore(const QString& filePath, QObject* parent)
    : PreferenceStore(parent), settings_(filePath, QSettings::IniFormat) {}

QString SettingsPreferenceStore::standardFilePath() {
    const QString name = QString::fromLatin1(kAppName);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + name +
           '/' + name + QStringLiteral(".conf");
}

std::optional<QVariant> SettingsPreferenceStore::storedValue(const QString& key) const {
    if (!settings_.contains(key))
        return std::nullopt;
    return settings_.value(key);
}

void SettingsPreferenceStore::store(const QString& key, const QVariant& value) {
    settings_.setValue(key, value);
    // Written at once, so a value set in the settings window survives a crash.
    settings_.sync();
}

void SettingsPreferenceStore::erase(const QString& key) {
    settings_.remove(key);
    settings_.sync();
}

} // namespace tavrin
