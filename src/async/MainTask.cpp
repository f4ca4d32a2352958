/*
 * Logs a failure that escapes a main-thread task, as no awaiting coroutine exists to receive it.
 */
#include "async/MainTask.h"

#include "model/UserFacingError.h"
#include "storage/DiagnosticsLog.h"

#include <exception>

namespace tavrin {

void MainTask::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrows the current exception to tell its type; the catch-all keeps it inside this
        // noexcept function.
        throw;
    } catch (const std::exception& error) {
        logError(QStringLiteral("Studio task ended by an unexpected failure: ") +
                 QString::fromUtf8(error.what()));
    } catch (...) {
        logError(QStringLiteral("Studio task ended by an unexpected failure"));
    }
}

} // namespace tavrin
