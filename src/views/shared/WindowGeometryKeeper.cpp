#include "views/shared/WindowGeometryKeeper.h"

#include "model/PreferenceStore.h"
#include "views/shared/WindowPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tavrin {

WindowGeometryKeeper::WindowGeometryKeeper(QWidget& window, PreferenceStore& preferences,
                                           QString key)
    : QObject(&window), window_(window), preferences_(preferences), key_(std::move(key)) {
    // A kept value that is not a geometry, or names a screen that is gone, is adjusted or
    // ignored by Qt itself. One kept on a larger screen is fitted to the one it opens on.
    if (const std::optional<QVariant> kept = preferences_.value(key_);
        kept && window_.restoreGeometry(kept->toByteArray())) {
        fitIntoScreen(window_);
        fitOnceShown_ = true;
    }
    window_.installEventFilter(this);
    // Quitting from the menu may end the run without closing each window first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowGeometryKeeper::save);
}

void WindowGeometryKeeper::save() {
    if (window_.isVisible())
        preferences_.setValue(key_, window_.saveGeometry());
}

bool WindowGeometryKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Close)
        save();
    if (watched == &window_ && event->type() == QEvent::Show && fitOnceShown_) {
        fitOnceShown_ = false;
        // A window's frame is known only once it is on screen: it is fitted again with it.
        QTimer::singleShot(0, this, [this] { fitIntoScreen(window_); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavrin
