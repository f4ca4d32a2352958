#include "ai/vendors/SendRequest.h"

#include "ai/http/HTTPTransportError.h"
#include "model/Cancellation.h"

namespace tavrin {
namespace {

bool isConnectivityFailure(HTTPTransportError::Code code) {
    using Code = HTTPTransportError::Code;
    switch (code) {
    case Code::cannotFindHost:
    case Code::dnsLookupFailed:
    case Code::cannotConnectToHost:
    case Code::networkConnectionLost:
    case Code::timedOut:
        return true;
    default:
        return false;
    }
}

} // namespace

HTTPResponse sendRequest(const HTTPRequest& request, HTTPClient& http, std::stop_token token) {
    // A request made ready while its job was being stopped is never handed over.
    throwIfCancelled(token);
    try {
        return http.send(request, token);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        if (std::optional<AIError> error = aiError(std::current_exception()))
            throw *error;
        throw AIError::server(0);
    }
}

std::optional<AIError> aiError(std::exception_ptr error) {
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const AIError& aiError) {
        return aiError;
    } catch (const HTTPTransportError& transportError) {
        if (isConnectivityFailure(transportError.code()))
            return AIError(AIError::Kind::noInternet);
        // The internet worked: the server, or a proxy on the way, hung up.
        if (transportError.code() == HTTPTransportError::Code::closedByServer)
            return AIError(AIError::Kind::connectionClosed);
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace tavrin
