#pragma once

#include <exception>

namespace tavrin {

// A request that got no usable HTTP answer. The text names the failure only: never the
// URL, a header or a key.
class HTTPTransportError final : public std::exception {
public:
    enum class Code {
        cannotFindHost,
        dnsLookupFailed,
        cannotConnectToHost,
        networkConnectionLost,
        // The server took the connection, then closed it before its answer was whole.
        closedByServer,
        timedOut,
        secureConnectionFailed,
        badServerResponse,
        badURL,
        insecureURL,
        invalidHeader,
        responseTooLarge,
        other,
    };

    explicit HTTPTransportError(Code code) : code_(code) {}

    Code code() const { return code_; }
    const char* what() const noexcept override;

private:
    Code code_;
};

} // namespace tavrin
