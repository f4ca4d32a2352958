#include "storage/support/PrivateKeyringSession.h"

#include "storage/LibsecretOwners.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace tavrin {
namespace {

constexpr int kStartMilliseconds = 15000;
constexpr int kPollMilliseconds = 50;
const QString kSecretServiceName = QStringLiteral("org.freedesktop.secrets");

} // namespace

PrivateKeyringSession::PrivateKeyringSession()
    : previousAddress_(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
    if (!start())
        stopProcesses();
}

PrivateKeyringSession::~PrivateKeyringSession() {
    // Drop libsecret's proxy before its bus goes away.
    secret_service_disconnect();
    stopProcesses();
    if (connection_)
        g_object_unref(connection_);
    qputenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_);
}

void PrivateKeyringSession::stopProcesses() {
    stopProcess(keyring_);
    bus_.stop();
}

bool PrivateKeyringSession::fail(const QString& why) {
    failure_ = why;
    return false;
}

bool PrivateKeyringSession::start() {
    if (!home_.isValid())
        return fail(QStringLiteral("no temporary home: ") + home_.errorString());
    const QString runtime = home_.filePath(QStringLiteral("runtime"));
    if (!QDir().mkpath(runtime) ||
        !QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner))
        return fail(QStringLiteral("cannot make the runtime folder ") + runtime);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
    // No display: nothing may try to show an unlock prompt.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                             "GNOME_KEYRING_CONTROL", "SSH_AUTH_SOCK"})
        environment.remove(QString::fromLatin1(name));

    if (!bus_.start(environment))
        return fail(bus_.failure());
    if (!startKeyring(environment) || !waitForSecretService())
        return false;

    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().toUtf8());
    // The shared connection would otherwise end the process when the bus stops.
    GError* raw = nullptr;
    connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
    const GErrorPtr error(raw);
    if (!connection_)
        return fail(QStringLiteral("cannot connect to the private bus: ") +
                    QString::fromUtf8(error ? error->message : "unknown error"));
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
    return true;
}

bool PrivateKeyringSession::startKeyring(QProcessEnvironment environment) {
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
    keyring_.setProcessEnvironment(environment);
    keyring_.setProgram(QStringLiteral("gnome-keyring-daemon"));
    // --unlock reads the password from its input, then creates and unlocks "login".
    keyring_.setArguments({QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                           QStringLiteral("--components=secrets")});
    keyring_.start();
    if (!keyring_.waitForStarted(kStartMilliseconds))
        return fail(QStringLiteral("gnome-keyring-daemon did not start: ") +
                    keyring_.errorString());
    // No event loop runs here: push the password out before closing the input.
    keyring_.write(password);
    if (!keyring_.waitForBytesWritten(kStartMilliseconds))
        return fail(QStringLiteral("could not hand gnome-keyring-daemon its password"));
    keyring_.closeWriteChannel();
    return true;
}

bool PrivateKeyringSession::waitForSecretService() {
    const QDeadlineTimer deadline(kStartMilliseconds);
    while (!deadline.hasExpired()) {
        if (keyring_.state() == QProcess::NotRunning)
            return fail(QStringLiteral("gnome-keyring-daemon exited: ") +
                        QString::fromUtf8(keyring_.readAllStandardError()));
        QProcess query;
        query.start(QStringLiteral("dbus-send"),
                    {QStringLiteral("--bus=") + bus_.address(), QStringLiteral("--print-reply"),
                     QStringLiteral("--dest=org.freedesktop.DBus"),
                     QStringLiteral("/org/freedesktop/DBus"),
                     QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                     QStringLiteral("string:") + kSecretServiceName});
        if (query.waitForFinished(kStartMilliseconds) &&
            query.readAllStandardOutput().contains("boolean true"))
            return true;
        QThread::msleep(kPollMilliseconds);
    }
    return fail(kSecretServiceName + QStringLiteral(" did not appear on the private bus"));
}

} // namespace tavrin
