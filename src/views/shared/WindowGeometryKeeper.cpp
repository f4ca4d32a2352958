#include "views/shared/WindowGeometryKeeper.h"

#include "model/PreferenceStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace tavrin {

WindowGeometryKeeper::WindowGeometryKeeper(QWidget& window, PreferenceStore& preferences,
                                           QString key)
    : QObject(&window), window_(window), preferences_(preferences), key_(std::move(key)) {
    if (const std::optional<QVariant> kept = preferences_.value(key_))
        // A kept value that is not a geometry, or names a screen that is gone, is adjusted
        // or ignored by Qt itself.
        window_.restoreGeometry(kept->toByteArray());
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
    return QObject::eventFilter(watched, event);
}

} // namespace tavrin
