#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace tavrin {

// A D-Bus session bus of the test's own, run by dbus-run-session, so nothing of the
// machine's own desktop session is touched. The bus goes away with this object, and with the
// test process should it die.
class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus() { stop(); }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Starts the bus with the given environment; false, with failure() saying why, when it
    // does not come up.
    bool start(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    void stop();

    // The bus address ("unix:…") once started.
    const QString& address() const { return address_; }
    const QString& failure() const { return failure_; }

private:
    QProcess runner_;
    QString address_;
    QString failure_;
};

// Asks a helper process to end, and kills it when it does not.
void stopProcess(QProcess& process);

} // namespace tavrin
