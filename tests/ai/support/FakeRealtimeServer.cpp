#include "ai/support/FakeRealtimeServer.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QWebSocket>

#include <stdexcept>

namespace tavrin::testing {
namespace {

constexpr int kAudioPieces = 3;

} // namespace

FakeRealtimeServer::FakeRealtimeServer()
    : server_(QStringLiteral("fake realtime"), QWebSocketServer::NonSecureMode) {
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the fake realtime server cannot listen");
    QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] { accept(); });
}

FakeRealtimeServer::~FakeRealtimeServer() {
    for (QWebSocket* client : clients_) {
        QObject::disconnect(client, nullptr, nullptr, nullptr);
        client->abort();
        delete client;
    }
}

QUrl FakeRealtimeServer::baseURL() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/v1/").arg(server_.serverPort()));
}

void FakeRealtimeServer::accept() {
    while (QWebSocket* client = server_.nextPendingConnection()) {
        clients_.append(client);
        upgrades_.append(client->request());
        QObject::connect(client, &QWebSocket::textMessageReceived, &server_,
                         [this, client](const QString& message) { receive(client, message); });
        QObject::connect(client, &QWebSocket::disconnected, &server_,
                         [this] { clientGone_ = true; });
    }
}

void FakeRealtimeServer::receive(QWebSocket* client, const QString& message) {
    const QJsonObject event = QJsonDocument::fromJson(message.toUtf8()).object();
    received_.append(event);
    if (event.value(QLatin1String("type")).toString() != QLatin1String("response.create"))
        return;
    for (const QJsonObject& reply : reply_.events)
        client->sendTextMessage(QString::fromUtf8(QJsonDocument(reply).toJson()));
    client->flush();
    if (reply_.ending == Ending::dropConnection)
        client->abort();
    if (reply_.ending == Ending::closeWithReason)
        client->close(QWebSocketProtocol::CloseCode(reply_.closeCode), reply_.closeReason);
    if (afterReply_)
        afterReply_();
}

QJsonObject FakeRealtimeServer::audioDelta(const QByteArray& pcm) {
    return {{QStringLiteral("type"), QStringLiteral("response.output_audio.delta")},
            {QStringLiteral("delta"), QString::fromLatin1(pcm.toBase64())}};
}

QJsonObject FakeRealtimeServer::transcriptDone(const QString& transcript) {
    return {{QStringLiteral("type"), QStringLiteral("response.output_audio_transcript.done")},
            {QStringLiteral("transcript"), transcript}};
}

QJsonObject FakeRealtimeServer::responseDone(const QString& status, const QJsonObject& details) {
    QJsonObject response{{QStringLiteral("status"), status}};
    if (!details.isEmpty())
        response.insert(QStringLiteral("status_details"), details);
    return {{QStringLiteral("type"), QStringLiteral("response.done")},
            {QStringLiteral("response"), response}};
}

QJsonObject FakeRealtimeServer::errorEvent(const QString& type, const QString& code) {
    const QJsonObject error{{QStringLiteral("type"), type},
                            {QStringLiteral("code"), code},
                            {QStringLiteral("message"), QStringLiteral("echo: sk-leak\nforged")}};
    return {{QStringLiteral("type"), QStringLiteral("error")}, {QStringLiteral("error"), error}};
}

QList<QJsonObject> FakeRealtimeServer::spokenAnswer(const QByteArray& pcm,
                                                    const QString& transcript) {
    QList<QJsonObject> events{
        {{QStringLiteral("type"), QStringLiteral("response.created")}},
    };
    // Pieces of odd lengths, so a sample may straddle two of them.
    const qsizetype piece = pcm.size() / kAudioPieces + 1;
    for (qsizetype start = 0; start < pcm.size(); start += piece)
        events.append(audioDelta(pcm.mid(start, piece)));
    events.append({{QStringLiteral("type"), QStringLiteral("response.output_audio.done")}});
    events.append(transcriptDone(transcript));
    events.append(responseDone(QStringLiteral("completed")));
    return events;
}

} // namespace tavrin::testing
