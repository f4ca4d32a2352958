#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <mutex>
#include <optional>

namespace tavrin {

// The per-user preference store. A key the user has not set answers with its registered
// default, which lives in memory only and is never written. Reads are safe from any
// thread; every read goes to the store, nothing is cached.
class PreferenceStore : public QObject {
    Q_OBJECT

public:
    void registerDefaults(const QVariantMap& defaults);

    // The user's value, else the registered default, else nothing.
    std::optional<QVariant> value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Typed reads, lenient as a stored value may have lost its type in the file:
    // text (nothing when absent or not text), a real (0 when absent or not a number),
    // a truth value (false when absent or not one).
    std::optional<QString> string(const QString& key) const;
    double real(const QString& key) const;
    bool boolean(const QString& key) const;

signals:
    // The user's value of the key was set or removed.
    void changed(const QString& key);

protected:
    explicit PreferenceStore(QObject* parent = nullptr);

    // The backend's own values; called with the store's lock held.
    virtual std::optional<QVariant> storedValue(const QString& key) const = 0;
    virtual void store(const QString& key, const QVariant& value) = 0;
    virtual void erase(const QString& key) = 0;

private:
    mutable std::mutex mutex_;
    QVariantMap registered_;
};

} // namespace tavrin
