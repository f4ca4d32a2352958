#pragma once

#include "ai/http/HTTPClient.h"
#include "ai/vendors/AIError.h"

#include <exception>
#include <optional>
#include <stop_token>

namespace tavrin {

// The one send of every AI request. Gives any HTTP answer as it came (the caller checks
// the status); throws only Cancelled (at once when the token has already stopped) or an
// AIError.
HTTPResponse sendRequest(const HTTPRequest& request, HTTPClient& http, std::stop_token token);

// The AIError a failure stands for: an AIError as it is, a server never reached (or a path
// to it lost) as noInternet, a connection the server closed as connectionClosed; nothing for
// any other error.
std::optional<AIError> aiError(std::exception_ptr error);

} // namespace tavrin
