#pragma once

#include "storage/DiagnosticsLog.h"

#include <QList>
#include <QString>

#include <mutex>

namespace tavrin::testing {

// Captures every diagnostics entry written while it lives, instead of syslog.
class DiagnosticsCapture {
public:
    struct Entry {
        DiagnosticsLevel level;
        QString text;
    };

    DiagnosticsCapture() {
        setDiagnosticsSinkForTesting([this](DiagnosticsLevel level, const QString& text) {
            std::lock_guard lock(mutex_);
            entries_.append({level, text});
        });
    }
    ~DiagnosticsCapture() { setDiagnosticsSinkForTesting({}); }
    DiagnosticsCapture(const DiagnosticsCapture&) = delete;
    DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;

    QList<Entry> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // The texts written at error level, in order.
    QList<QString> errorLines() const {
        QList<QString> lines;
        for (const Entry& entry : entries()) {
            if (entry.level == DiagnosticsLevel::error)
                lines.append(entry.text);
        }
        return lines;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    QList<Entry> entries_;
};

} // namespace tavrin::testing
