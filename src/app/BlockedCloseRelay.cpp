#include "app/BlockedCloseRelay.h"

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace tavrin {

namespace {

const QByteArray kXcbEventType = QByteArrayLiteral("xcb_generic_event_t");
// The high bit of an event's type says it was sent by another client, as close requests are.
constexpr std::uint8_t kSentEventBit = 0x80;
// A window manager's protocol messages carry their data as 32-bit words.
constexpr std::uint8_t kWordFormat = 32;

std::uint32_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : 0;
}

} // namespace

BlockedCloseRelay::CloseAtoms BlockedCloseRelay::x11CloseAtoms() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return {};
    return {internAtom(x11->connection(), "WM_PROTOCOLS"),
            internAtom(x11->connection(), "WM_DELETE_WINDOW")};
}

BlockedCloseRelay::BlockedCloseRelay(QWidget& window, std::function<void()> closeAsked,
                                     CloseAtoms atoms)
    : window_(&window), closeAsked_(std::move(closeAsked)), atoms_(atoms) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedCloseRelay::~BlockedCloseRelay() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool BlockedCloseRelay::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != kXcbEventType || atoms_.deleteWindow == 0 ||
        !isCloseRequestForWindow(message) || !QApplication::activeModalWidget())
        return false;
    // Qt goes on to drop it; the window is asked once that is done.
    QMetaObject::invokeMethod(window_, closeAsked_, Qt::QueuedConnection);
    return false;
}

bool BlockedCloseRelay::isCloseRequestForWindow(const void* xcbEvent) const {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    if ((event->response_type & ~kSentEventBit) != XCB_CLIENT_MESSAGE || !window_)
        return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(xcbEvent);
    return request->format == kWordFormat && request->type == atoms_.protocols &&
           request->data.data32[0] == atoms_.deleteWindow &&
           request->window == static_cast<xcb_window_t>(window_->winId());
}

} // namespace tavrin
