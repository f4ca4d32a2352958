/*
 * Waits with a single-shot timer bound to the application object, whose thread runs the callback.
 */
#include "async/EventLoopDelayTimer.h"

#include <QCoreApplication>
#include <QTimer>

namespace tavrin {

void EventLoopDelayTimer::start(std::chrono::milliseconds duration, std::function<void()> done) {
    QTimer::singleShot(duration, QCoreApplication::instance(), std::move(done));
}

} // namespace tavrin
