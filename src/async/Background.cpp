#include "async/Background.h"

namespace tavrin {

namespace {
// Enough for an export, a preview build and a few short calls at once on any machine.
constexpr int kStudioWorkerCount = 8;
// Room for a few jobs that hang for good beside those that run.
constexpr int kAbandonableWorkerCount = 8;
// Long enough for cancelled work to notice its token; a job that ignores it cannot hold the
// application's end for ever.
constexpr int kExitWaitMs = 10000;

// Work still running when the application object goes would outlive what it uses: Qt's own
// state and the program's statics, destroyed right after.
void waitForStudioWorkers() {
    studioWorkers().waitForDone(kExitWaitMs);
}
} // namespace

QThreadPool& studioWorkers() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool();
        made->setMaxThreadCount(kStudioWorkerCount);
        qAddPostRoutine(waitForStudioWorkers);
        return made;
    }();
    return *pool;
}

QThreadPool& abandonableWorkers() {
    // Never waited for, and never destroyed: a job may hang on to its thread until the end.
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool();
        made->setMaxThreadCount(kAbandonableWorkerCount);
        return made;
    }();
    return *pool;
}

void detail::resumeOnMainThread(std::coroutine_handle<> handle) {
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace tavrin
