#include "ai/support/FakeHTTPServer.h"

#include <QMap>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tavrin::testing {
namespace {

constexpr int kOK = 200;
constexpr int kNotFound = 404;
constexpr int kListenBacklog = 16;
constexpr qsizetype kReadChunk = 64 * 1024;
constexpr qsizetype kMaxHeadBytes = 1024 * 1024;
constexpr qsizetype kMaxBodyBytes = 128LL * 1024 * 1024;
constexpr int kTricklePieces = 5;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Waits until fd is readable (or the time is up, when fd is -1); false when the server
// is stopping first.
bool waitReadable(int fd, int wakeFd, int timeoutMillis = -1) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    while (::poll(fds, 2, timeoutMillis) < 0) {
        if (errno != EINTR)
            return false;
    }
    return fds[1].revents == 0;
}

struct ParsedRequest {
    QString method;
    QString target;
    QList<HTTPHeader> headers;
    QByteArray body;
};

std::optional<ParsedRequest> parseHead(const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3)
        return std::nullopt;
    ParsedRequest request{
        QString::fromLatin1(requestLine[0]), QString::fromLatin1(requestLine[1]), {}, {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) {
            request.headers.append({QString::fromUtf8(line.left(colon).trimmed()),
                                    QString::fromUtf8(line.mid(colon + 1).trimmed())});
        }
    }
    return request;
}

std::optional<ParsedRequest> readRequest(int fd, int wakeFd) {
    QByteArray buffer;
    qsizetype headEnd = -1;
    std::optional<ParsedRequest> request;
    qsizetype bodyLength = 0;
    for (;;) {
        if (headEnd < 0) {
            headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                request = parseHead(buffer.left(headEnd));
                if (!request)
                    return std::nullopt;
                bodyLength = headerValue(request->headers, QStringLiteral("Content-Length"))
                                 .value_or(QStringLiteral("0"))
                                 .toLongLong();
                if (bodyLength < 0 || bodyLength > kMaxBodyBytes)
                    return std::nullopt;
            } else if (buffer.size() > kMaxHeadBytes) {
                return std::nullopt;
            }
        }
        if (headEnd >= 0 && buffer.size() >= headEnd + 4 + bodyLength) {
            request->body = buffer.mid(headEnd + 4, bodyLength);
            return request;
        }
        if (!waitReadable(fd, wakeFd))
            return std::nullopt;
        char chunk[kReadChunk];
        const ssize_t received = ::recv(fd, chunk, sizeof chunk, 0);
        if (received <= 0)
            return std::nullopt;
        buffer.append(chunk, received);
    }
}

void sendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

QByteArray formatHead(const FakeHTTPServer::Reply& reply) {
    QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) +
                      (reply.status == kOK ? " OK" : " Status") + "\r\n";
    text += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    text += "Connection: close\r\n";
    for (const HTTPHeader& header : reply.headers)
        text += header.name.toUtf8() + ": " + header.value.toUtf8() + "\r\n";
    return text + "\r\n";
}

// The body in pieces, each after a pause; stops early when the server stops.
void trickle(int fd, int wakeFd, const FakeHTTPServer::Reply& reply) {
    const qsizetype pieceSize = reply.body.size() / kTricklePieces + 1;
    for (qsizetype start = 0; start < reply.body.size(); start += pieceSize) {
        if (!waitReadable(-1, wakeFd, static_cast<int>(reply.trickleGap.count())))
            return;
        sendAll(fd, reply.body.mid(start, pieceSize));
    }
}

} // namespace

struct FakeHTTPServer::State {
    FileDescriptor listener;
    FileDescriptor wakeRead;
    FileDescriptor wakeWrite;
    quint16 port = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    QMap<QString, Reply> script;
    QList<HTTPRequest> requests;
    std::vector<std::thread> connections;
    std::thread acceptor;

    void acceptLoop() {
        for (;;) {
            if (!waitReadable(listener.get(), wakeRead.get()))
                return;
            FileDescriptor connection(::accept(listener.get(), nullptr, nullptr));
            if (connection.get() < 0)
                continue;
            std::lock_guard lock(mutex);
            connections.emplace_back(
                [this, fd = std::move(connection)]() mutable { serve(std::move(fd)); });
        }
    }

    Reply record(const ParsedRequest& parsed) {
        const QUrl url(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(parsed.target));
        std::lock_guard lock(mutex);
        requests.append({parsed.method, url, parsed.headers, parsed.body, 0});
        changed.notify_all();
        return script.value(parsed.method + QLatin1Char(' ') + url.path(),
                            Reply::json(kNotFound, "{}"));
    }

    void serve(FileDescriptor connection) {
        const std::optional<ParsedRequest> parsed = readRequest(connection.get(), wakeRead.get());
        if (!parsed)
            return;
        const Reply reply = record(*parsed);
        if (reply.stall) {
            // Hold the connection until the client gives up or the server stops.
            while (waitReadable(connection.get(), wakeRead.get())) {
                char sink[kReadChunk];
                if (::recv(connection.get(), sink, sizeof sink, 0) <= 0)
                    return;
            }
            return;
        }
        if (reply.hangUp != HangUp::none) {
            if (reply.hangUp == HangUp::reset) {
                const linger abortive{1, 0};
                ::setsockopt(connection.get(), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
            }
            return; // closing the descriptor ends the connection
        }
        if (!reply.raw.isEmpty()) {
            sendAll(connection.get(), reply.raw);
        } else if (reply.trickleGap.count() > 0) {
            sendAll(connection.get(), formatHead(reply));
            trickle(connection.get(), wakeRead.get(), reply);
        } else {
            sendAll(connection.get(), formatHead(reply) + reply.body);
        }
        ::shutdown(connection.get(), SHUT_WR);
    }
};

FakeHTTPServer::Reply FakeHTTPServer::Reply::json(int status, const QByteArray& body) {
    Reply reply;
    reply.status = status;
    reply.headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    reply.body = body;
    return reply;
}

FakeHTTPServer::Reply FakeHTTPServer::Reply::stalled() {
    Reply reply;
    reply.stall = true;
    return reply;
}

FakeHTTPServer::Reply FakeHTTPServer::Reply::rawBytes(const QByteArray& bytes) {
    Reply reply;
    reply.raw = bytes;
    return reply;
}

FakeHTTPServer::Reply FakeHTTPServer::Reply::trickled(const QByteArray& body,
                                                      std::chrono::milliseconds gap) {
    Reply reply;
    reply.body = body;
    reply.trickleGap = gap;
    return reply;
}

FakeHTTPServer::Reply FakeHTTPServer::Reply::hungUp(HangUp how) {
    Reply reply;
    reply.hangUp = how;
    return reply;
}

FakeHTTPServer::FakeHTTPServer() : state_(std::make_unique<State>()) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("fake server: no pipe");
    state_->wakeRead = FileDescriptor(pipeEnds[0]);
    state_->wakeWrite = FileDescriptor(pipeEnds[1]);

    state_->listener = FileDescriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (state_->listener.get() < 0 ||
        ::bind(state_->listener.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(state_->listener.get(), kListenBacklog) != 0 ||
        ::getsockname(state_->listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("fake server: cannot listen on 127.0.0.1");
    state_->port = ntohs(address.sin_port);
    state_->acceptor = std::thread([state = state_.get()] { state->acceptLoop(); });
}

FakeHTTPServer::~FakeHTTPServer() {
    const char stop = 1;
    static_cast<void>(::write(state_->wakeWrite.get(), &stop, 1));
    state_->acceptor.join();
    // No new connection threads start once the acceptor has returned.
    for (std::thread& connection : state_->connections)
        connection.join();
}

quint16 FakeHTTPServer::port() const {
    return state_->port;
}

QUrl FakeHTTPServer::baseURL() const {
    return url(QStringLiteral("/v1/"));
}

QUrl FakeHTTPServer::url(const QString& target) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(state_->port).arg(target));
}

void FakeHTTPServer::on(const QString& method, const QString& path, Reply reply) {
    std::lock_guard lock(state_->mutex);
    state_->script.insert(method + QLatin1Char(' ') + path, std::move(reply));
}

QList<HTTPRequest> FakeHTTPServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

bool FakeHTTPServer::waitForRequests(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout,
                                    [&] { return state_->requests.size() >= count; });
}

} // namespace tavrin::testing
