#pragma once

#include <QByteArrayView>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <stop_token>

namespace tavrin {

// One spoken answer over OpenAI's Realtime WebSocket: connect, set the session up, ask for
// the answer, take its audio as it comes, and stop at "response.done". Runs on the calling
// thread, which it serves with an event loop of its own until the answer is complete, so it
// belongs on a worker thread like every other blocking call.
class RealtimeSpeechSession {
public:
    struct Setup {
        QUrl url; // already checked against the address rule
        QString apiKey;
        QString model; // named by the errors of a model out of reach
        QJsonObject sessionUpdate;
        QJsonObject responseCreate;
        // With no message for this long, the connection counts as lost.
        std::chrono::milliseconds stallTimeout;
    };
    // Receives each piece of audio, in order: 16-bit little-endian PCM.
    using AudioSink = std::function<void(QByteArrayView)>;

    RealtimeSpeechSession(Setup setup, AudioSink sink);

    // Gives the transcript of what was spoken, empty when the server sent none. Throws
    // Cancelled at once when the token is triggered (the socket is closed); AIError for a
    // server out of reach, a refused or hung-up handshake, an error the server reports (in an
    // event, or as its reason for closing the socket) or a message too large to be audio;
    // VoiceoverError for a dropped connection, a server gone silent, a handshake refused for the
    // account's limits, a retired model, or an answer that ends some other way; and whatever the
    // sink throws.
    QString run(std::stop_token token);

private:
    Setup setup_;
    AudioSink sink_;
};

} // namespace tavrin
