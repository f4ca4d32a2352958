#pragma once

#include <QString>

#include <functional>

namespace tavrin {

// The sparse diagnostic trail: failures the user sees only as a short sentence are
// written here in full. Entries go to syslog under the application identifier, in the
// category "diagnostics".
enum class DiagnosticsLevel { error, info };

void logError(const QString& message);
void logInfo(const QString& message);

// Tests capture entries instead of writing them to syslog; an empty sink restores syslog.
using DiagnosticsSink = std::function<void(DiagnosticsLevel, const QString&)>;
void setDiagnosticsSinkForTesting(DiagnosticsSink sink);

} // namespace tavrin
