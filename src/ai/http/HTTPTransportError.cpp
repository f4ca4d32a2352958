#include "ai/http/HTTPTransportError.h"

namespace tavrin {

const char* HTTPTransportError::what() const noexcept {
    switch (code_) {
    case Code::cannotFindHost:
        return "host not found";
    case Code::dnsLookupFailed:
        return "name lookup failed";
    case Code::cannotConnectToHost:
        return "could not connect to host";
    case Code::networkConnectionLost:
        return "connection lost";
    case Code::closedByServer:
        return "connection closed by the server";
    case Code::timedOut:
        return "request timed out";
    case Code::secureConnectionFailed:
        return "secure connection failed";
    case Code::badServerResponse:
        return "bad server response";
    case Code::badURL:
        return "bad URL";
    case Code::insecureURL:
        return "only https, or plain http to this computer, is allowed";
    case Code::invalidHeader:
        return "a request header holds a line break";
    case Code::responseTooLarge:
        return "response too large";
    case Code::other:
        break;
    }
    return "transfer failed";
}

} // namespace tavrin
