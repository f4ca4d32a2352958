#include "app/BlockedCloseRelay.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace tavrin {
namespace {

constexpr BlockedCloseRelay::CloseAtoms kAtoms{.protocols = 301, .deleteWindow = 302};

// The X11 message a window manager sends when the user closes a window.
xcb_client_message_event_t closeRequest(xcb_window_t window, std::uint32_t type,
                                        std::uint32_t protocol) {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE | 0x80;
    request.format = 32;
    request.window = window;
    request.type = type;
    request.data.data32[0] = protocol;
    return request;
}

TEST(BlockedCloseRelayTest, HandsOnTheWindowsCloseRequestsOnlyWhileADialogBlocksIt) {
    QWidget window;
    window.show();
    int asked = 0;
    BlockedCloseRelay relay(
        window, [&] { ++asked; }, kAtoms);
    const auto send = [&](xcb_client_message_event_t request) {
        EXPECT_FALSE(relay.nativeEventFilter("xcb_generic_event_t", &request, nullptr))
            << "Qt still sees every request";
        QApplication::processEvents();
    };
    const auto id = static_cast<xcb_window_t>(window.winId());

    send(closeRequest(id, kAtoms.protocols, kAtoms.deleteWindow));
    EXPECT_EQ(asked, 0) << "unblocked, Qt delivers it itself";

    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.open();
    send(closeRequest(id, kAtoms.protocols, kAtoms.deleteWindow));
    EXPECT_EQ(asked, 1);

    send(closeRequest(id + 1, kAtoms.protocols, kAtoms.deleteWindow));
    send(closeRequest(id, kAtoms.protocols, kAtoms.deleteWindow + 1));
    send(closeRequest(id, kAtoms.protocols + 1, kAtoms.deleteWindow));
    EXPECT_EQ(asked, 1) << "another window, another protocol or another message";
}

TEST(BlockedCloseRelayTest, SeesNothingWithoutX11) {
    QWidget window;
    window.show();
    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.open();
    int asked = 0;
    // The tests run on the offscreen platform: no atoms are known.
    BlockedCloseRelay relay(window, [&] { ++asked; });
    xcb_client_message_event_t request =
        closeRequest(static_cast<xcb_window_t>(window.winId()), 0, 0);
    relay.nativeEventFilter("xcb_generic_event_t", &request, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(asked, 0);
}

} // namespace
} // namespace tavrin
