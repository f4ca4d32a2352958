#include "ai/http/CurlHTTPClient.h"
#include "ai/http/HTTPTransportError.h"
#include "ai/http/RequestURLPolicy.h"
#include "ai/support/AIErrorPrinter.h"
#include "ai/support/FakeHTTPServer.h"
#include "ai/vendors/AIBaseURLs.h"
#include "ai/vendors/SendRequest.h"
#include "model/Cancellation.h"
#include "storage/FileDescriptor.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <future>

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::FakeHTTPServer;
using Reply = FakeHTTPServer::Reply;
using Code = HTTPTransportError::Code;

HTTPRequest requestTo(const QUrl& url, const QString& method = QStringLiteral("GET")) {
    HTTPRequest request;
    request.method = method;
    request.url = url;
    return request;
}

// The error sendRequest turns a transfer into; none when it gives an answer.
std::optional<AIError> sortedFailure(HTTPClient& http, const HTTPRequest& request) {
    try {
        sendRequest(request, http, {});
    } catch (const AIError& error) {
        return error;
    }
    return std::nullopt;
}

// A port on 127.0.0.1 that refuses connections while it lives: bound but never listening, so
// no other server can take the port in the meantime.
class RefusingPort {
public:
    RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length) == 0)
            number_ = ntohs(address.sin_port);
    }

    // 0 when no port could be bound.
    quint16 number() const { return number_; }

private:
    FileDescriptor socket_;
    quint16 number_ = 0;
};

TEST(RequestURLPolicyTest, AllowsHttpsAnywhereAndPlainHttpOnlyToThisComputer) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"https://api.openai.com/v1/models", true},
        {"HTTPS://api.anthropic.com/v1/", true},
        {"http://127.0.0.1:8080/v1/", true},
        {"http://127.45.6.7/", true},
        {"http://localhost:9000/", true},
        {"http://LOCALHOST/", true},
        {"http://[::1]:9000/", true},
        {"http://api.openai.com/v1/", false},
        {"http://128.0.0.1/", false},
        {"http://10.0.0.1/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://127.1/", true}, // the URL itself is sent as 127.0.0.1
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"https:///no-host", false},
        {"", false},
    };
    for (const auto& [url, permitted] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(isPermittedRequestURL(QUrl(QString::fromLatin1(url))), permitted);
    }
}

class CurlHTTPClientTest : public ::testing::Test {
protected:
    FakeHTTPServer server;
    CurlHTTPClient http;
};

TEST_F(CurlHTTPClientTest, SendsAGetWithHeadersAndQueryAndReadsTheAnswer) {
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/models"),
              Reply::json(200, QByteArrayLiteral("{\"data\":[]}")));
    HTTPRequest request = requestTo(appendingPath(server.baseURL(), QStringLiteral("models")));
    request.url.setQuery(QStringLiteral("limit=100"));
    request.setHeader(QStringLiteral("x-api-key"), QStringLiteral("sk-ant-test"));
    request.setHeader(QStringLiteral("anthropic-version"), QStringLiteral("2026-10-21"));

    const HTTPResponse response = http.send(request, {});

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, QByteArrayLiteral("{\"data\":[]}"));
    EXPECT_EQ(response.header(QStringLiteral("content-type")), QStringLiteral("application/json"));
    ASSERT_EQ(server.requests().size(), 1);
    const HTTPRequest seen = server.requests().at(0);
    EXPECT_EQ(seen.method, QStringLiteral("GET"));
    EXPECT_EQ(seen.url, request.url);
    EXPECT_EQ(seen.header(QStringLiteral("X-Api-Key")), QStringLiteral("sk-ant-test"));
    EXPECT_EQ(seen.header(QStringLiteral("anthropic-version")), QStringLiteral("2026-10-21"));
    EXPECT_TRUE(seen.body.isEmpty());
}

TEST_F(CurlHTTPClientTest, PostsALargeBodyWholeWithoutWaitingForContinue) {
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/audio/transcriptions"),
              Reply::json(200, QByteArrayLiteral("{\"text\":\"hi\"}")));
    HTTPRequest request =
        requestTo(appendingPath(server.baseURL(), QStringLiteral("audio/transcriptions")), "POST");
    request.setHeader(QStringLiteral("Content-Type"),
                      QStringLiteral("multipart/form-data; boundary=tavrin-X"));
    request.body = QByteArray(25'000'000, 'a');
    request.body[12'345'678] = 'b';

    const HTTPResponse response = http.send(request, {});

    EXPECT_EQ(response.status, 200);
    ASSERT_EQ(server.requests().size(), 1);
    const HTTPRequest seen = server.requests().at(0);
    EXPECT_EQ(seen.method, QStringLiteral("POST"));
    EXPECT_EQ(seen.header(QStringLiteral("Content-Type")),
              QStringLiteral("multipart/form-data; boundary=tavrin-X"));
    EXPECT_EQ(seen.header(QStringLiteral("Expect")), std::nullopt);
    EXPECT_TRUE(seen.body == request.body);
}

TEST_F(CurlHTTPClientTest, GivesErrorStatusesAndRedirectsBackAsAnswers) {
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/responses"),
              Reply::json(500, QByteArrayLiteral("{\"error\":{\"type\":\"server_error\"}}")));
    Reply redirect;
    redirect.status = 302;
    redirect.headers = {{QStringLiteral("Location"), server.url("/elsewhere").toString()}};
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/models"), redirect);
    server.on(QStringLiteral("GET"), QStringLiteral("/elsewhere"), Reply::json(200, "{}"));

    HTTPRequest post =
        requestTo(appendingPath(server.baseURL(), QStringLiteral("responses")), "POST");
    post.body = QByteArrayLiteral("{}");
    const HTTPResponse failed = sendRequest(post, http, {});
    const HTTPResponse moved =
        http.send(requestTo(appendingPath(server.baseURL(), QStringLiteral("models"))), {});

    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body, QByteArrayLiteral("{\"error\":{\"type\":\"server_error\"}}"));
    EXPECT_EQ(moved.status, 302);
    EXPECT_EQ(server.requests().size(), 2); // the redirect was not followed
}

TEST_F(CurlHTTPClientTest, AStalledServerTimesOutAsNoInternet) {
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/responses"), Reply::stalled());
    HTTPRequest request =
        requestTo(appendingPath(server.baseURL(), QStringLiteral("responses")), "POST");
    request.timeout = 1;

    EXPECT_EQ(sortedFailure(http, request), AIError(AIError::Kind::noInternet));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(CurlHTTPClientTest, AnAnswerThatKeepsMovingOutlastsTheIdleTimeout) {
    const QByteArray body(50'000, 'x');
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/audio/speech"),
              Reply::trickled(body, 300ms));
    HTTPRequest request =
        requestTo(appendingPath(server.baseURL(), QStringLiteral("audio/speech")), "POST");
    request.timeout = 1; // the whole answer takes longer than this

    const HTTPResponse response = http.send(request, {});

    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body == body);
}

TEST_F(CurlHTTPClientTest, CancellingDuringAStallThrowsCancelled) {
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/messages"), Reply::stalled());
    HTTPRequest request =
        requestTo(appendingPath(server.baseURL(), QStringLiteral("messages")), "POST");
    request.timeout = 300;
    std::stop_source stop;

    auto outcome = std::async(std::launch::async, [&] {
        try {
            sendRequest(request, http, stop.get_token());
        } catch (const Cancelled&) {
            return true;
        }
        return false;
    });
    ASSERT_TRUE(server.waitForRequests(1, 10s));
    stop.request_stop();

    ASSERT_EQ(outcome.wait_for(1500ms), std::future_status::ready);
    EXPECT_TRUE(outcome.get());
}

TEST_F(CurlHTTPClientTest, AStoppedTokenSendsNothing) {
    std::stop_source stop;
    stop.request_stop();

    EXPECT_THROW(http.send(requestTo(server.baseURL()), stop.get_token()), Cancelled);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CurlHTTPClientTest, SortsTransportFailures) {
    server.on(QStringLiteral("GET"), QStringLiteral("/garbage"),
              Reply::rawBytes(QByteArrayLiteral("hello there\r\n\r\n")));
    const RefusingPort refusing;
    ASSERT_NE(refusing.number(), 0);
    QUrl closed = server.baseURL();
    closed.setPort(refusing.number());

    EXPECT_EQ(sortedFailure(http, requestTo(closed)), AIError(AIError::Kind::noInternet));
    EXPECT_EQ(sortedFailure(http, requestTo(server.url("/garbage"))), AIError::server(0));
}

TEST_F(CurlHTTPClientTest, AServerThatHangsUpWasReachedAndSaysItClosedTheConnection) {
    using HangUp = FakeHTTPServer::HangUp;
    const struct {
        const char* name;
        Reply reply;
    } cases[] = {
        {"closed before any answer", Reply::hungUp(HangUp::close)},
        {"reset before any answer", Reply::hungUp(HangUp::reset)},
        {"closed in the middle of the answer",
         Reply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"output\":")},
    };
    for (const auto& c : cases) {
        for (const char* method : {"GET", "POST"}) {
            SCOPED_TRACE(std::string(c.name) + " " + method);
            server.on(QString::fromLatin1(method), QStringLiteral("/v1/responses"), c.reply);
            HTTPRequest request =
                requestTo(appendingPath(server.baseURL(), QStringLiteral("responses")), method);
            if (request.method == QLatin1String("POST"))
                request.body = QByteArray(2'000'000, 'a');
            EXPECT_EQ(sortedFailure(http, request), AIError(AIError::Kind::connectionClosed));
        }
    }
    EXPECT_EQ(server.requests().size(), 6);

    // A server never reached still means no internet.
    const RefusingPort refusing;
    ASSERT_NE(refusing.number(), 0);
    QUrl closed = server.baseURL();
    closed.setPort(refusing.number());
    EXPECT_EQ(sortedFailure(http, requestTo(closed)), AIError(AIError::Kind::noInternet));
}

TEST_F(CurlHTTPClientTest, RefusesSchemesOutsideThePolicyBeforeSending) {
    QUrl ftp = server.baseURL();
    ftp.setScheme(QStringLiteral("ftp"));
    try {
        http.send(requestTo(ftp), {});
        ADD_FAILURE() << "sent";
    } catch (const HTTPTransportError& error) {
        EXPECT_EQ(error.code(), Code::insecureURL);
    }
    EXPECT_THROW(http.send(requestTo(QUrl()), {}), HTTPTransportError);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CurlHTTPClientTest, RefusesHeadersThatWouldSplitTheirLine) {
    const std::vector<HTTPHeader> headers{
        {QStringLiteral("x-api-key"), QStringLiteral("abc\r\nX-Injected: 1")},
        {QStringLiteral("x-api-key"), QStringLiteral("abc\nX-Injected: 1")},
        {QStringLiteral("x-api-key"), QStringLiteral("abc\rX-Injected: 1")},
        {QStringLiteral("X-Injected: 1\r\nx-api-key"), QStringLiteral("abc")},
        {QStringLiteral("x-api-key"), QStringLiteral("abc") + QChar(u'\0') + QStringLiteral("def")},
    };
    for (const HTTPHeader& header : headers) {
        SCOPED_TRACE(header.name.toStdString() + ": " + header.value.toStdString());
        HTTPRequest request = requestTo(server.baseURL());
        request.headers.append(header);
        try {
            http.send(request, {});
            ADD_FAILURE() << "sent";
        } catch (const HTTPTransportError& error) {
            EXPECT_EQ(error.code(), Code::invalidHeader);
        }
        EXPECT_EQ(sortedFailure(http, request), AIError::server(0));
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CurlHTTPClientTest, RefusesAnswersAboveTheSizeCap) {
    constexpr qint64 kCap = 1000;
    const QByteArray big(5000, 'x');
    server.on(QStringLiteral("GET"), QStringLiteral("/sized"), Reply::json(200, big));
    // Without a length the cap is met while the body streams in.
    server.on(QStringLiteral("GET"), QStringLiteral("/streamed"),
              Reply::rawBytes("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big));
    CurlHTTPClient capped(kCap);

    for (const char* path : {"/sized", "/streamed"}) {
        SCOPED_TRACE(path);
        try {
            capped.send(requestTo(server.url(QString::fromLatin1(path))), {});
            ADD_FAILURE() << "accepted";
        } catch (const HTTPTransportError& error) {
            EXPECT_EQ(error.code(), Code::responseTooLarge);
        }
    }
    EXPECT_EQ(http.send(requestTo(server.url("/streamed")), {}).body, big);
}

TEST_F(CurlHTTPClientTest, TransportErrorTextsNameNoURLHeaderOrKey) {
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/responses"), Reply::stalled());
    HTTPRequest request =
        requestTo(appendingPath(server.baseURL(), QStringLiteral("responses")), "POST");
    request.setHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer sk-secret-123"));
    request.timeout = 1;
    try {
        http.send(request, {});
        ADD_FAILURE() << "answered";
    } catch (const HTTPTransportError& error) {
        const QString text = QString::fromUtf8(error.what());
        EXPECT_FALSE(text.contains(QStringLiteral("sk-secret")));
        EXPECT_FALSE(text.contains(QStringLiteral("127.0.0.1")));
        EXPECT_FALSE(text.contains(QStringLiteral("Authorization"), Qt::CaseInsensitive));
    }
}

} // namespace
} // namespace tavrin
