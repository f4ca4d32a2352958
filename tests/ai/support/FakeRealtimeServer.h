#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QUrl>
#include <QWebSocketServer>

#include <functional>
#include <memory>

class QWebSocket;

namespace tavrin::testing {

// OpenAI's Realtime WebSocket as a voiceover meets it, on 127.0.0.1 at a free port, served
// by the event loop of the thread that made it. It records the upgrade request and every
// event a client sends, and answers "response.create" with the events it was given, then
// ends the way it was told.
class FakeRealtimeServer {
public:
    enum class Ending {
        stayOpen, // send nothing more: the client sees a stall
        dropConnection,
        closeWithReason, // close the socket with closeCode and closeReason
    };
    struct Reply {
        QList<QJsonObject> events;
        Ending ending = Ending::stayOpen;
        int closeCode = 1000;
        QString closeReason = QString();
    };

    FakeRealtimeServer();
    ~FakeRealtimeServer();
    FakeRealtimeServer(const FakeRealtimeServer&) = delete;
    FakeRealtimeServer& operator=(const FakeRealtimeServer&) = delete;

    // "http://127.0.0.1:<port>/v1/", shaped like OpenAI's base URL.
    QUrl baseURL() const;
    void setReply(Reply reply) { reply_ = std::move(reply); }
    // Runs once the reply has gone out.
    void setAfterReply(std::function<void()> afterReply) { afterReply_ = std::move(afterReply); }

    // The client's upgrade request (its URL and headers) and what it sent, in order.
    const QList<QNetworkRequest>& upgrades() const { return upgrades_; }
    const QList<QJsonObject>& received() const { return received_; }
    bool clientGone() const { return clientGone_; }

    // Events in the server's own shape.
    static QJsonObject audioDelta(const QByteArray& pcm);
    static QJsonObject transcriptDone(const QString& transcript);
    static QJsonObject responseDone(const QString& status, const QJsonObject& details = {});
    static QJsonObject errorEvent(const QString& type, const QString& code);
    // A whole answer: the audio in pieces, its transcript, and a completed response.
    static QList<QJsonObject> spokenAnswer(const QByteArray& pcm, const QString& transcript);

private:
    void accept();
    void receive(QWebSocket* client, const QString& message);

    QWebSocketServer server_;
    Reply reply_;
    std::function<void()> afterReply_;
    QList<QNetworkRequest> upgrades_;
    QList<QJsonObject> received_;
    bool clientGone_ = false;
    QList<QWebSocket*> clients_;
};

} // namespace tavrin::testing
