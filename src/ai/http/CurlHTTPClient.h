#pragma once

#include "ai/http/HTTPClient.h"

#include <QtGlobal>

namespace tavrin {

// The HTTPClient over libcurl. One blocking transfer per call on the caller's thread;
// the request's timeout is an idle limit (no data moving), so a long upload that keeps
// moving is never cut off. Keeps no state between calls: one client serves all threads.
class CurlHTTPClient final : public HTTPClient {
public:
    static constexpr qint64 kDefaultMaxResponseBytes = 64LL * 1024 * 1024;

    // Does no network work.
    explicit CurlHTTPClient(qint64 maxResponseBytes = kDefaultMaxResponseBytes);

    HTTPResponse send(const HTTPRequest& request, std::stop_token token) override;

private:
    qint64 maxResponseBytes_;
};

} // namespace tavrin
