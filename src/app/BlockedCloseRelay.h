#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace tavrin {

// Qt drops, without a word to the application, the window system's request to close a window
// that a modal dialog blocks. This filter sees such a request for one window first and hands
// it on from the event loop. Only X11's requests (WM_DELETE_WINDOW) can be seen so; on other
// window systems it sees nothing.
class BlockedCloseRelay final : public QAbstractNativeEventFilter {
public:
    // The X11 atoms of a close request; none where the application does not run on X11.
    struct CloseAtoms {
        std::uint32_t protocols = 0;
        std::uint32_t deleteWindow = 0;
    };
    static CloseAtoms x11CloseAtoms();

    // Installed on the application for as long as it lives.
    BlockedCloseRelay(QWidget& window, std::function<void()> closeAsked,
                      CloseAtoms atoms = x11CloseAtoms());
    ~BlockedCloseRelay() override;
    BlockedCloseRelay(const BlockedCloseRelay&) = delete;
    BlockedCloseRelay& operator=(const BlockedCloseRelay&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool isCloseRequestForWindow(const void* xcbEvent) const;

    QPointer<QWidget> window_;
    std::function<void()> closeAsked_;
    CloseAtoms atoms_;
};

} // namespace tavrin
