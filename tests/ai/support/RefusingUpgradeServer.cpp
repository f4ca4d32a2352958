#include "ai/support/RefusingUpgradeServer.h"

#include <QTcpSocket>

#include <stdexcept>

namespace tavrin::testing {

RefusingUpgradeServer::RefusingUpgradeServer(int status) : status_(status) {
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the refusing server cannot listen");
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* client = server_.nextPendingConnection()) {
            QObject::connect(client, &QTcpSocket::readyRead, client,
                             [this, client] { answer(client); });
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        }
    });
}

QUrl RefusingUpgradeServer::baseURL() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/v1/").arg(server_.serverPort()));
}

void RefusingUpgradeServer::answer(QTcpSocket* client) {
    head_ += client->readAll();
    if (!head_.contains("\r\n\r\n"))
        return;
    if (status_ == kHangUp) {
        client->disconnectFromHost();
        return;
    }
    const QByteArray body = R"({"error":{"type":"invalid_request_error","code":"refused"}})";
    client->write("HTTP/1.1 " + QByteArray::number(status_) +
                  " Refused\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    client->disconnectFromHost();
}

} // namespace tavrin::testing
