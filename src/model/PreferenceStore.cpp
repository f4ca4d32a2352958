#include "model/PreferenceStore.h"

#include <QLocale>

namespace tavrin {
namespace {

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

std::optional<double> numberFromText(const QString& text) {
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

PreferenceStore::PreferenceStore(QObject* parent) : QObject(parent) {}

void PreferenceStore::registerDefaults(const QVariantMap& defaults) {
    std::lock_guard lock(mutex_);
    registered_.insert(defaults);
}

std::optional<QVariant> PreferenceStore::value(const QString& key) const {
    std::lock_guard lock(mutex_);
    if (std::optional<QVariant> stored = storedValue(key))
        return stored;
    const auto registered = registered_.constFind(key);
    if (registered != registered_.cend())
        return *registered;
    return std::nullopt;
}

void PreferenceStore::setValue(const QString& key, const QVariant& value) {
    {
        std::lock_guard lock(mutex_);
        store(key, value);
    }
    emit changed(key);
}

void PreferenceStore::remove(const QString& key) {
    {
        std::lock_guard lock(mutex_);
        erase(key);
    }
    emit changed(key);
}

std::optional<QString> PreferenceStore::string(const QString& key) const {
    const std::optional<QVariant> found = value(key);
    if (!found)
        return std::nullopt;
    if (found->typeId() == QMetaType::QString)
        return found->toString();
    if (isNumber(*found))
        return found->toString();
    return std::nullopt;
}

double PreferenceStore::real(const QString& key) const {
    const std::optional<QVariant> found = value(key);
    if (!found)
        return 0;
    if (isNumber(*found))
        return found->toDouble();
    if (found->typeId() == QMetaType::QString)
        return numberFromText(found->toString()).value_or(0);
    return 0;
}

bool PreferenceStore::boolean(const QString& key) const {
    const std::optional<QVariant> found = value(key);
    if (!found)
        return false;
    if (isNumber(*found))
        return found->toDouble() != 0;
    if (found->typeId() != QMetaType::QString)
        return false;
    const QString text = found->toString().trimmed();
    if (const std::optional<double> number = numberFromText(text))
        return *number != 0;
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

} // namespace tavrin
