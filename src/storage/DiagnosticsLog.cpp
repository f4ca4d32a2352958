#include "storage/DiagnosticsLog.h"

#include "model/AppIdentity.h"

#include <mutex>
#include <syslog.h>

namespace tavrin {
namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

DiagnosticsSink& testSink() {
    static DiagnosticsSink sink;
    return sink;
}

void openSyslogOnce() {
    static std::once_flag opened;
    std::call_once(opened, [] { openlog(kAppIdentifier, LOG_PID, LOG_USER); });
}

void write(DiagnosticsLevel level, const QString& message) {
    {
        std::lock_guard lock(sinkMutex());
        if (testSink()) {
            testSink()(level, message);
            return;
        }
    }
    const int priority = level == DiagnosticsLevel::error ? LOG_ERR : LOG_INFO;
    openSyslogOnce();
    // A masked level costs only this check: the message is not converted.
    if ((setlogmask(0) & LOG_MASK(priority)) == 0)
        return;
    // The message is always an argument, never the format. The fixed prefix is the
    // log's category, as syslog itself carries only the identifier.
    syslog(priority, "diagnostics: %s", message.toUtf8().constData());
}

} // namespace

void logError(const QString& message) {
    write(DiagnosticsLevel::error, message);
}

void logInfo(const QString& message) {
    write(DiagnosticsLevel::info, message);
}

void setDiagnosticsSinkForTesting(DiagnosticsSink sink) {
    std::lock_guard lock(sinkMutex());
    testSink() = std::move(sink);
}

} // namespace tavrin
