#pragma once

#include "ai/http/HTTPClient.h"

#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <variant>

namespace tavrin::testing {

// An HTTPClient that answers from a script. A path key matches a request whose URL path
// is that key or ends in "/" + key ("models" matches ".../v1/models"). Every request is
// recorded. Safe to use from several threads.
class FakeHTTPClient final : public HTTPClient {
public:
    void reply(const QString& path, HTTPResponse response);
    void reply(const QString& path, int status, const QByteArray& body);
    // send throws this error for the path.
    void fail(const QString& path, std::exception_ptr error);
    template <typename Error> void fail(const QString& path, const Error& error) {
        fail(path, std::make_exception_ptr(error));
    }
    // send waits until its stop token is triggered, then throws Cancelled.
    void block(const QString& path);

    HTTPResponse send(const HTTPRequest& request, std::stop_token token) override;

    QList<HTTPRequest> requests() const;
    // True once at least `count` requests have arrived.
    bool waitForRequests(int count, std::chrono::milliseconds timeout) const;

private:
    struct Block {};
    using Outcome = std::variant<HTTPResponse, std::exception_ptr, Block>;

    Outcome outcomeFor(const HTTPRequest& request);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    QMap<QString, Outcome> script_;
    QList<HTTPRequest> requests_;
};

} // namespace tavrin::testing
