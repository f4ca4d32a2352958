#pragma once

#include "ai/http/HTTPHeader.h"
#include "ai/http/HTTPRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace tavrin::testing {

// A small HTTP/1.1 server on 127.0.0.1 at a free port, on its own threads, answering
// from a script keyed by method and path (the query is not part of the key). It reads
// Content-Length bodies, records every request, answers with "Connection: close" and
// stops cleanly when destroyed. Unscripted requests get 404.
class FakeHTTPServer {
public:
    // How a connection ends without any answer, once the request has come.
    enum class HangUp {
        none,  // answer as scripted
        close, // an orderly close
        reset, // a reset, as a server that aborts the connection
    };

    struct Reply {
        int status = 200;
        QList<HTTPHeader> headers;
        QByteArray body;
        bool stall = false; // read the request, then never answer
        // When not zero: the body goes out in a few pieces with this pause before each.
        std::chrono::milliseconds trickleGap{0};
        QByteArray raw; // when not empty: these bytes instead of an HTTP answer
        HangUp hangUp = HangUp::none;

        static Reply json(int status, const QByteArray& body);
        static Reply stalled();
        static Reply rawBytes(const QByteArray& bytes);
        static Reply trickled(const QByteArray& body, std::chrono::milliseconds gap);
        static Reply hungUp(HangUp how);
    };

    FakeHTTPServer();
    ~FakeHTTPServer();
    FakeHTTPServer(const FakeHTTPServer&) = delete;
    FakeHTTPServer& operator=(const FakeHTTPServer&) = delete;

    quint16 port() const;
    // "http://127.0.0.1:<port>/v1/", shaped like the vendors' base URLs.
    QUrl baseURL() const;
    QUrl url(const QString& target) const;

    void on(const QString& method, const QString& path, Reply reply);

    // Recorded requests: method, full URL with query, headers in order, body.
    QList<HTTPRequest> requests() const;
    bool waitForRequests(int count, std::chrono::milliseconds timeout) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tavrin::testing
