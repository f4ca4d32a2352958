#include "storage/support/PrivateSessionBus.h"

#include <QDeadlineTimer>

namespace tavrin {
namespace {

constexpr int kStartMilliseconds = 15000;
constexpr int kStopMilliseconds = 5000;
constexpr int kPollMilliseconds = 50;

} // namespace

void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(kStopMilliseconds)) {
        process.kill();
        process.waitForFinished(kStopMilliseconds);
    }
}

bool PrivateSessionBus::start(const QProcessEnvironment& environment) {
    // The shell prints the bus address and then waits on its input: when this process
    // closes that (or dies), the shell ends and dbus-run-session stops the bus.
    runner_.setProcessEnvironment(environment);
    runner_.setProgram(QStringLiteral("dbus-run-session"));
    runner_.setArguments(
        {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat >/dev/null")});
    runner_.start();
    if (!runner_.waitForStarted(kStartMilliseconds)) {
        failure_ = QStringLiteral("dbus-run-session did not start: ") + runner_.errorString();
        return false;
    }
    const QDeadlineTimer deadline(kStartMilliseconds);
    while (!runner_.canReadLine() && !deadline.hasExpired()) {
        if (!runner_.waitForReadyRead(kPollMilliseconds) && runner_.state() == QProcess::NotRunning)
            break;
    }
    const QString address = QString::fromUtf8(runner_.readLine()).trimmed();
    if (!address.startsWith(QStringLiteral("unix:"))) {
        failure_ = QStringLiteral("dbus-run-session gave no bus address: ") +
                   QString::fromUtf8(runner_.readAllStandardError());
        stop();
        return false;
    }
    address_ = address;
    return true;
}

void PrivateSessionBus::stop() {
    if (runner_.state() == QProcess::NotRunning)
        return;
    // Closing the shell's input ends it, and dbus-run-session then stops the bus; a
    // terminated dbus-run-session would leave its bus running.
    runner_.closeWriteChannel();
    if (!runner_.waitForFinished(kStopMilliseconds))
        stopProcess(runner_);
}

} // namespace tavrin
