#include "ai/http/CurlHTTPClient.h"

#include "ai/http/HTTPTransportError.h"
#include "ai/http/RequestURLPolicy.h"
#include "model/AppIdentity.h"
#include "model/Cancellation.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace tavrin {
namespace {

using Clock = std::chrono::steady_clock;
using Code = HTTPTransportError::Code;

// Longest wait between looks at the idle clock; a cancellation wakes the wait at once.
constexpr int kMaxPollMillis = 1000;

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlEasy = std::unique_ptr<CURL, EasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, MultiDeleter>;
using CurlHeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Keeps the easy handle in the multi handle for one transfer; removing it ends the
// transfer, whichever way the call leaves.
class MultiAttachment {
public:
    MultiAttachment(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {
        if (curl_multi_add_handle(multi_, easy_) != CURLM_OK)
            throw HTTPTransportError(Code::other);
    }
    ~MultiAttachment() { curl_multi_remove_handle(multi_, easy_); }
    MultiAttachment(const MultiAttachment&) = delete;
    MultiAttachment& operator=(const MultiAttachment&) = delete;

private:
    CURLM* multi_;
    CURL* easy_;
};

// What the callbacks collect while the answer arrives.
struct Transfer {
    qint64 maxBodyBytes = 0;
    QByteArray body;
    QList<HTTPHeader> headers;
    bool tooLarge = false;
};

void initCurlOnce() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        throw std::runtime_error("libcurl could not be initialised");
}

CurlEasy makeEasy() {
    CurlEasy easy(curl_easy_init());
    if (!easy)
        throw HTTPTransportError(Code::other);
    return easy;
}

CurlMulti makeMulti() {
    CurlMulti multi(curl_multi_init());
    if (!multi)
        throw HTTPTransportError(Code::other);
    return multi;
}

// curl sends header lines as given: a line break would end the line early and let the rest
// pose as a header of its own, and a NUL would cut the line short.
bool splitsHeaderLine(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
           text.contains(QChar(u'\0'));
}

CurlHeaderList makeHeaderList(const QList<HTTPHeader>& headers) {
    CurlHeaderList list;
    auto append = [&list](const QByteArray& line) {
        curl_slist* extended = curl_slist_append(list.get(), line.constData());
        if (!extended)
            throw HTTPTransportError(Code::other);
        static_cast<void>(list.release()); // the same list, now one line longer
        list.reset(extended);
    };
    for (const HTTPHeader& header : headers) {
        if (splitsHeaderLine(header.name) || splitsHeaderLine(header.value))
            throw HTTPTransportError(Code::invalidHeader);
        // curl drops "Name:" as a request to remove a header; "Name;" sends it empty.
        append(header.value.isEmpty()
                   ? header.name.toUtf8() + ';'
                   : (header.name + QStringLiteral(": ") + header.value).toUtf8());
    }
    // Large uploads would otherwise wait for a "100 Continue" that some servers never send.
    append(QByteArrayLiteral("Expect:"));
    return list;
}

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + static_cast<qint64>(bytes) > transfer->maxBodyBytes) {
        transfer->tooLarge = true;
        return 0; // anything short of `bytes` aborts the transfer
    }
    transfer->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

size_t collectHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(bytes)).trimmed();
    // Each status line starts a new answer (an interim "100 Continue", then the real one).
    if (line.startsWith("HTTP/")) {
        transfer->headers.clear();
        return bytes;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) {
        transfer->headers.append({QString::fromUtf8(line.left(colon).trimmed()),
                                  QString::fromUtf8(line.mid(colon + 1).trimmed())});
    }
    return bytes;
}

template <typename Value> void setOption(CURL* easy, CURLoption option, Value value) {
    if (curl_easy_setopt(easy, option, value) != CURLE_OK)
        throw HTTPTransportError(Code::other);
}

void configure(CURL* easy, const HTTPRequest& request, curl_slist* headers, Transfer& transfer) {
    setOption(easy, CURLOPT_URL, request.url.toEncoded().constData());
    setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    setOption(easy, CURLOPT_FOLLOWLOCATION, 0L);
    setOption(easy, CURLOPT_VERBOSE, 0L);
    setOption(easy, CURLOPT_NOSIGNAL, 1L);
    setOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    setOption(easy, CURLOPT_USERAGENT, kAppName);
    if (isLoopbackHost(request.url.host()))
        setOption(easy, CURLOPT_PROXY, ""); // this computer is never reached through a proxy
    setOption(easy, CURLOPT_HTTPHEADER, headers);
    setOption(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBodyBytes));
    setOption(easy, CURLOPT_WRITEFUNCTION, &collectBody);
    setOption(easy, CURLOPT_WRITEDATA, &transfer);
    setOption(easy, CURLOPT_HEADERFUNCTION, &collectHeader);
    setOption(easy, CURLOPT_HEADERDATA, &transfer);

    if (request.method == QLatin1String("GET")) {
        setOption(easy, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (request.method == QLatin1String("POST"))
        setOption(easy, CURLOPT_POST, 1L);
    else
        setOption(easy, CURLOPT_CUSTOMREQUEST, request.method.toUtf8().constData());
    // The request outlives the transfer, so curl reads the body in place without a copy.
    setOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    setOption(easy, CURLOPT_POSTFIELDS, request.body.constData());
}

curl_off_t bytesMoved(CURL* easy) {
    curl_off_t uploaded = 0;
    curl_off_t downloaded = 0;
    long headerBytes = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &downloaded);
    curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &headerBytes);
    return uploaded + downloaded + headerBytes;
}

CURLcode finishedResult(CURLM* multi) {
    int remaining = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &remaining)) {
        if (message->msg == CURLMSG_DONE)
            return message->data.result;
    }
    throw HTTPTransportError(Code::other);
}

// curl's own low-speed check averages over several seconds, so it fires late for a
// short limit; the idle clock here restarts whenever any byte moves either way.
CURLcode runTransfer(CURLM* multi, CURL* easy, double timeoutSeconds, std::stop_token token) {
    std::stop_callback wake(token, [multi] { curl_multi_wakeup(multi); });
    const double limitSeconds = timeoutSeconds > 0 ? timeoutSeconds : HTTPRequest::kDefaultTimeout;
    const auto idleLimit =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limitSeconds));
    curl_off_t lastMoved = -1;
    Clock::time_point lastActivity = Clock::now();
    for (;;) {
        throwIfCancelled(token);
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            throw HTTPTransportError(Code::other);
        if (running == 0)
            return finishedResult(multi);

        const Clock::time_point now = Clock::now();
        if (const curl_off_t moved = bytesMoved(easy); moved != lastMoved) {
            lastMoved = moved;
            lastActivity = now;
        }
        const Clock::duration idle = now - lastActivity;
        if (idle >= idleLimit)
            throw HTTPTransportError(Code::timedOut);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(idleLimit - idle).count();
        const int waitMillis = static_cast<int>(std::clamp<long long>(left, 1, kMaxPollMillis));
        if (curl_multi_poll(multi, nullptr, 0, waitMillis, nullptr) != CURLM_OK)
            throw HTTPTransportError(Code::other);
    }
}

// A send or receive that failed for want of a path to the server, rather than because the
// server reset or closed the connection.
bool isPathLost(long osErrno) {
    switch (osErrno) {
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case EHOSTUNREACH:
    case EHOSTDOWN:
    case ETIMEDOUT:
        return true;
    default:
        return false;
    }
}

Code codeForResult(CURLcode result, long osErrno) {
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return Code::cannotFindHost;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Code::dnsLookupFailed;
    case CURLE_COULDNT_CONNECT:
        return Code::cannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
        return Code::timedOut;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return isPathLost(osErrno) ? Code::networkConnectionLost : Code::closedByServer;
    case CURLE_GOT_NOTHING:  // closed before any answer
    case CURLE_PARTIAL_FILE: // closed before the whole answer
        return Code::closedByServer;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return Code::secureConnectionFailed;
    case CURLE_UNSUPPORTED_PROTOCOL: // an answer that is not HTTP at all
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
        return Code::badServerResponse;
    case CURLE_URL_MALFORMAT:
        return Code::badURL;
    case CURLE_FILESIZE_EXCEEDED:
        return Code::responseTooLarge;
    default:
        return Code::other;
    }
}

} // namespace

CurlHTTPClient::CurlHTTPClient(qint64 maxResponseBytes) : maxResponseBytes_(maxResponseBytes) {
    initCurlOnce();
}

HTTPResponse CurlHTTPClient::send(const HTTPRequest& request, std::stop_token token) {
    throwIfCancelled(token);
    if (!request.url.isValid() || request.url.host().isEmpty())
        throw HTTPTransportError(Code::badURL);
    if (!isPermittedRequestURL(request.url))
        throw HTTPTransportError(Code::insecureURL);

    Transfer transfer;
    transfer.maxBodyBytes = maxResponseBytes_;
    const CurlHeaderList headers = makeHeaderList(request.headers);
    const CurlEasy easy = makeEasy();
    configure(easy.get(), request, headers.get(), transfer);
    const CurlMulti multi = makeMulti();
    const MultiAttachment attachment(multi.get(), easy.get());

    const CURLcode result = runTransfer(multi.get(), easy.get(), request.timeout, token);
    if (result != CURLE_OK) {
        // The handle is new for each request, so the saved errno is this transfer's.
        long osErrno = 0;
        curl_easy_getinfo(easy.get(), CURLINFO_OS_ERRNO, &osErrno);
        throw HTTPTransportError(transfer.tooLarge ? Code::responseTooLarge
                                                   : codeForResult(result, osErrno));
    }

    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    return {static_cast<int>(status), std::move(transfer.headers), std::move(transfer.body)};
}

} // namespace tavrin
