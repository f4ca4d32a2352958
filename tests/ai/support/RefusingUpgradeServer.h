#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QUrl>

namespace tavrin::testing {

// Answers every WebSocket upgrade on 127.0.0.1 with an HTTP status other than 101, as a
// server does that turns a client away, and records the request's head.
class RefusingUpgradeServer {
public:
    // In place of a status: no answer at all, the connection closed once the request has come.
    static constexpr int kHangUp = 0;

    explicit RefusingUpgradeServer(int status);

    // "http://127.0.0.1:<port>/v1/".
    QUrl baseURL() const;
    const QByteArray& requestHead() const { return head_; }

private:
    void answer(QTcpSocket* client);

    QTcpServer server_;
    int status_;
    QByteArray head_;
};

} // namespace tavrin::testing
