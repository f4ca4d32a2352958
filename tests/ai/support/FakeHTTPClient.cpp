#include "ai/support/FakeHTTPClient.h"

#include "model/Cancellation.h"

#include <gtest/gtest.h>

namespace tavrin::testing {
namespace {

constexpr int kNotFound = 404;

bool pathMatches(const QString& urlPath, const QString& key) {
    return urlPath == key || urlPath.endsWith(QLatin1Char('/') + key);
}

} // namespace

void FakeHTTPClient::reply(const QString& path, HTTPResponse response) {
    std::lock_guard lock(mutex_);
    script_.insert(path, std::move(response));
}

void FakeHTTPClient::reply(const QString& path, int status, const QByteArray& body) {
    reply(path, HTTPResponse{status, {}, body});
}

void FakeHTTPClient::fail(const QString& path, std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    script_.insert(path, error);
}

void FakeHTTPClient::block(const QString& path) {
    std::lock_guard lock(mutex_);
    script_.insert(path, Block{});
}

FakeHTTPClient::Outcome FakeHTTPClient::outcomeFor(const HTTPRequest& request) {
    std::lock_guard lock(mutex_);
    requests_.append(request);
    changed_.notify_all();
    for (auto it = script_.cbegin(); it != script_.cend(); ++it) {
        if (pathMatches(request.url.path(), it.key()))
            return it.value();
    }
    ADD_FAILURE() << "no reply scripted for " << request.url.path().toStdString();
    return HTTPResponse{kNotFound, {}, {}};
}

HTTPResponse FakeHTTPClient::send(const HTTPRequest& request, std::stop_token token) {
    Outcome outcome = outcomeFor(request);
    if (auto* response = std::get_if<HTTPResponse>(&outcome))
        return *response;
    if (auto* error = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*error);

    std::mutex waitMutex;
    std::condition_variable_any stopped;
    std::unique_lock lock(waitMutex);
    stopped.wait(lock, token, [] { return false; });
    throw Cancelled();
}

QList<HTTPRequest> FakeHTTPClient::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool FakeHTTPClient::waitForRequests(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

} // namespace tavrin::testing
