#include "ai/speech/RealtimeSpeechSession.h"

#include "ai/http/HTTPTransportError.h"
#include "ai/speech/RealtimeFailures.h"
#include "ai/speech/VoiceoverError.h"
#include "ai/vendors/AIError.h"
#include "ai/vendors/SendRequest.h"
#include "ai/vendors/VendorJSON.h"
#include "model/Cancellation.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QWebSocket>

#include <optional>
#include <utility>

namespace tavrin {
namespace {

const QString kAudioDelta = QStringLiteral("response.output_audio.delta");
const QString kTranscriptDone = QStringLiteral("response.output_audio_transcript.done");
const QString kResponseDone = QStringLiteral("response.done");
const QString kError = QStringLiteral("error");
const QString kCompleted = QStringLiteral("completed");
// A piece of audio is a few kilobytes. Without a limit Qt takes a message of up to 2 GiB
// and holds it several times over while it is read.
constexpr quint64 kMaxMessageBytes = 8 * 1024 * 1024;

// Qt reports an upgrade the server answered with another status than 101 only in the
// error's text: "... Unhandled http status code: 401 (Unauthorized).".
std::optional<int> refusedHandshakeStatus(const QString& errorText) {
    static const QRegularExpression pattern(QStringLiteral("status code: (\\d{3})\\b"));
    const QRegularExpressionMatch match = pattern.match(errorText);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

HTTPTransportError::Code transportCode(QAbstractSocket::SocketError error) {
    using Code = HTTPTransportError::Code;
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return Code::cannotFindHost;
    case QAbstractSocket::ConnectionRefusedError:
        return Code::cannotConnectToHost;
    case QAbstractSocket::RemoteHostClosedError:
        return Code::closedByServer;
    case QAbstractSocket::NetworkError:
        return Code::networkConnectionLost;
    case QAbstractSocket::SocketTimeoutError:
        return Code::timedOut;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return Code::secureConnectionFailed;
    default:
        return Code::other;
    }
}

// A transport failure in the words every AI request uses for it.
std::exception_ptr transportFailure(HTTPTransportError::Code code) {
    const std::exception_ptr error = std::make_exception_ptr(HTTPTransportError(code));
    return std::make_exception_ptr(aiError(error).value_or(AIError::server(0)));
}

std::exception_ptr voiceoverFailure(VoiceoverError::Kind kind) {
    return std::make_exception_ptr(VoiceoverError(kind));
}

// The state of one exchange, touched only on the thread that runs it.
class Exchange {
public:
    Exchange(const RealtimeSpeechSession::Setup& setup,
             const RealtimeSpeechSession::AudioSink& sink)
        : setup_(setup), sink_(sink) {
        socket_.setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
        socket_.setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
        stall_.setSingleShot(true);
        stall_.setInterval(setup_.stallTimeout);
        QObject::connect(&stall_, &QTimer::timeout, &socket_, [this] { stall(); });
        // Bytes go out only once a connection stands: the network works from then on.
        QObject::connect(&socket_, &QWebSocket::bytesWritten, &socket_,
                         [this] { reachedServer_ = true; });
        QObject::connect(&socket_, &QWebSocket::connected, &socket_, [this] {
            upgraded_ = true;
            begin();
        });
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, &socket_,
                         [this](const QString& message) { receive(message); });
        QObject::connect(&socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                         &socket_, [this](QAbstractSocket::SocketError error) { lose(error); });
        QObject::connect(&socket_, &QWebSocket::disconnected, &socket_, [this] { closed(); });
    }

    QString run(std::stop_token token) {
        throwIfCancelled(token);
        // The stop request may come from any thread; the socket is closed on its own.
        const std::stop_callback onStop(token, [this] {
            QMetaObject::invokeMethod(
                &socket_, [this] { fail(std::make_exception_ptr(Cancelled())); },
                Qt::QueuedConnection);
        });
        QNetworkRequest request(setup_.url);
        request.setRawHeader("Authorization", "Bearer " + setup_.apiKey.toUtf8());
        stall_.start();
        socket_.open(request);
        if (!finished_)
            loop_.exec();
        if (failure_)
            std::rethrow_exception(failure_);
        return transcript_;
    }

private:
    void begin() {
        stall_.start();
        send(setup_.sessionUpdate);
        send(setup_.responseCreate);
    }

    void send(const QJsonObject& event) {
        socket_.sendTextMessage(QString::fromUtf8(vendorjson::compact(event)));
    }

    void receive(const QString& message) {
        if (finished_)
            return;
        stall_.start();
        const QJsonObject event = QJsonDocument::fromJson(message.toUtf8()).object();
        const QString type = event.value(QLatin1String("type")).toString();
        try {
            if (type == kAudioDelta)
                takeAudio(event);
            else if (type == kTranscriptDone)
                transcript_ = event.value(QLatin1String("transcript")).toString();
            else if (type == kError)
                fail(realtimefailures::fromErrorEvent(event, setup_.model));
            else if (type == kResponseDone)
                end(event.value(QLatin1String("response")).toObject());
        } catch (...) {
            fail(std::current_exception());
        }
    }

    void takeAudio(const QJsonObject& event) {
        const QByteArray encoded = event.value(QLatin1String("delta")).toString().toLatin1();
        const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
            encoded, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw AIError(AIError::Kind::malformedResponse);
        sink_(*decoded);
    }

    void end(const QJsonObject& response) {
        if (response.value(QLatin1String("status")).toString() != kCompleted)
            return fail(realtimefailures::fromUnfinishedResponse(response, setup_.model));
        finish(nullptr);
        socket_.close();
    }

    // Only a server that cannot be reached at all means no internet; one that was reached
    // and then refused, dropped or ignored the voiceover says so in words of its own.
    void lose(QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::ConnectionRefusedError) {
            if (const std::optional<int> status = refusedHandshakeStatus(socket_.errorString()))
                return fail(realtimefailures::fromRefusedHandshake(*status, setup_.model));
            if (reachedServer_)
                return fail(std::make_exception_ptr(AIError::server(0)));
        }
        // Hung up on before the upgrade was answered: the server's doing, as for any request.
        if (error == QAbstractSocket::RemoteHostClosedError && !upgraded_)
            return fail(transportFailure(HTTPTransportError::Code::closedByServer));
        const bool dropped = error == QAbstractSocket::RemoteHostClosedError ||
                             (error == QAbstractSocket::NetworkError && reachedServer_);
        if (dropped)
            return fail(voiceoverFailure(VoiceoverError::Kind::connectionLost));
        fail(transportFailure(transportCode(error)));
    }

    void closed() {
        if (finished_)
            return;
        // Qt closes the socket itself when a message passes the size limit.
        if (socket_.closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
            return fail(std::make_exception_ptr(AIError(AIError::Kind::malformedResponse)));
        if (upgraded_) {
            if (std::exception_ptr reported = realtimefailures::fromClose(
                    socket_.closeCode(), socket_.closeReason(), setup_.model))
                return fail(reported);
            return fail(voiceoverFailure(VoiceoverError::Kind::connectionLost));
        }
        if (reachedServer_)
            return fail(transportFailure(HTTPTransportError::Code::closedByServer));
        // A connection that never stood: the socket's error, which Qt reports right after
        // this, says why.
        QMetaObject::invokeMethod(
            &socket_,
            [this] { fail(transportFailure(HTTPTransportError::Code::networkConnectionLost)); },
            Qt::QueuedConnection);
    }

    void stall() {
        if (reachedServer_)
            return fail(voiceoverFailure(VoiceoverError::Kind::noAnswer));
        fail(transportFailure(HTTPTransportError::Code::timedOut));
    }

    // Closes the socket at once: nothing more is wanted from it.
    void fail(std::exception_ptr error) {
        if (finish(std::move(error)))
            socket_.abort();
    }

    // The first outcome counts; false for any later one.
    bool finish(std::exception_ptr error) {
        if (finished_)
            return false;
        finished_ = true;
        failure_ = std::move(error);
        stall_.stop();
        loop_.quit();
        return true;
    }

    const RealtimeSpeechSession::Setup& setup_;
    const RealtimeSpeechSession::AudioSink& sink_;
    QString transcript_;
    std::exception_ptr failure_;
    bool finished_ = false;
    bool reachedServer_ = false;
    // The server accepted the upgrade: the socket stands.
    bool upgraded_ = false;
    QEventLoop loop_;
    QTimer stall_;
    // Last, so it goes first: its closing signals find the rest still there.
    QWebSocket socket_;
};

} // namespace

RealtimeSpeechSession::RealtimeSpeechSession(Setup setup, AudioSink sink)
    : setup_(std::move(setup)), sink_(std::move(sink)) {}

QString RealtimeSpeechSession::run(std::stop_token token) {
    Exchange exchange(setup_, sink_);
    return exchange.run(std::move(token));
}

} // namespace tavrin
