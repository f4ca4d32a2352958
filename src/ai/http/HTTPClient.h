#pragma once

#include "ai/http/HTTPRequest.h"
#include "ai/http/HTTPResponse.h"

#include <stop_token>

namespace tavrin {

// The network as the AI services see it. send blocks until the answer is complete; it
// throws Cancelled when the token is triggered, HTTPTransportError when no HTTP answer
// arrives, and may throw anything else (an AIError reaches the caller unchanged).
class HTTPClient {
public:
    virtual ~HTTPClient() = default;
    virtual HTTPResponse send(const HTTPRequest& request, std::stop_token token) = 0;
};

} // namespace tavrin
