#pragma once

#include "storage/support/PrivateSessionBus.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

typedef struct _GDBusConnection GDBusConnection;

namespace tavrin {

// A session bus of this test process's own with gnome-keyring-daemon on it, its login
// keyring created and unlocked with a known password, all under a temporary home. The
// process's session bus is pointed at it; everything is stopped on destruction. It must
// be made before anything in the process talks to a session bus.
class PrivateKeyringSession {
public:
    static constexpr char password[] = "tavrin-test-password";

    PrivateKeyringSession();
    ~PrivateKeyringSession();
    PrivateKeyringSession(const PrivateKeyringSession&) = delete;
    PrivateKeyringSession& operator=(const PrivateKeyringSession&) = delete;

    // Empty when the keyring is up; otherwise why it could not be started.
    const QString& failure() const { return failure_; }
    QString homePath() const { return home_.path(); }

private:
    bool start();
    bool startKeyring(QProcessEnvironment environment);
    bool waitForSecretService();
    bool fail(const QString& why);
    void stopProcesses();

    QTemporaryDir home_;
    PrivateSessionBus bus_;
    QProcess keyring_;
    QByteArray previousAddress_;
    GDBusConnection* connection_ = nullptr;
    QString failure_;
};

} // namespace tavrin
