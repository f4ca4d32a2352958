#include "async/Background.h"

namespace tavrin {

namespace {
// Enough for an export, a preview build and a few short calls at once on any machine.
constexpr int kStudioWorkerCount = 8;
} // namespace

QThreadPool& studioWorkers() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool();
        made->setMaxThreadCount(kStudioWorkerCount);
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
