#include "ai/http/HTTPTransportError.h"
#include "ai/support/AIErrorPrinter.h"
#include "ai/support/FakeHTTPClient.h"
#include "ai/vendors/SendRequest.h"
#include "model/Cancellation.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <stdexcept>

namespace tavrin {
namespace {

using testing::FakeHTTPClient;
using Code = HTTPTransportError::Code;

HTTPRequest modelsRequest() {
    HTTPRequest request;
    request.url = QUrl(QStringLiteral("https://api.example.test/v1/models"));
    request.setHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer sk-test"));
    return request;
}

struct SortingCase {
    const char* name;
    std::exception_ptr thrown;
    std::optional<AIError> expected; // none: a cancellation
};

TEST(SendRequestTest, SortsEveryFailure) {
    const std::vector<SortingCase> cases{
        {"cancelled", std::make_exception_ptr(Cancelled()), std::nullopt},
        {"host not found", std::make_exception_ptr(HTTPTransportError(Code::cannotFindHost)),
         AIError(AIError::Kind::noInternet)},
        {"dns", std::make_exception_ptr(HTTPTransportError(Code::dnsLookupFailed)),
         AIError(AIError::Kind::noInternet)},
        {"refused", std::make_exception_ptr(HTTPTransportError(Code::cannotConnectToHost)),
         AIError(AIError::Kind::noInternet)},
        {"lost", std::make_exception_ptr(HTTPTransportError(Code::networkConnectionLost)),
         AIError(AIError::Kind::noInternet)},
        {"timed out", std::make_exception_ptr(HTTPTransportError(Code::timedOut)),
         AIError(AIError::Kind::noInternet)},
        {"closed by the server", std::make_exception_ptr(HTTPTransportError(Code::closedByServer)),
         AIError(AIError::Kind::connectionClosed)},
        {"bad reply", std::make_exception_ptr(HTTPTransportError(Code::badServerResponse)),
         AIError::server(0)},
        {"tls", std::make_exception_ptr(HTTPTransportError(Code::secureConnectionFailed)),
         AIError::server(0)},
        {"insecure url", std::make_exception_ptr(HTTPTransportError(Code::insecureURL)),
         AIError::server(0)},
        {"too large", std::make_exception_ptr(HTTPTransportError(Code::responseTooLarge)),
         AIError::server(0)},
        {"other error", std::make_exception_ptr(std::runtime_error("disk on fire")),
         AIError::server(0)},
        {"not an exception", std::make_exception_ptr(42), AIError::server(0)},
        {"rate limited", std::make_exception_ptr(AIError(AIError::Kind::rateLimited)),
         AIError(AIError::Kind::rateLimited)},
        {"server 502", std::make_exception_ptr(AIError::server(502)), AIError::server(502)},
    };
    for (const SortingCase& sortingCase : cases) {
        SCOPED_TRACE(sortingCase.name);
        FakeHTTPClient http;
        http.fail(QStringLiteral("models"), sortingCase.thrown);
        try {
            sendRequest(modelsRequest(), http, {});
            ADD_FAILURE() << "no error thrown";
        } catch (const Cancelled&) {
            EXPECT_FALSE(sortingCase.expected.has_value());
        } catch (const AIError& error) {
            ASSERT_TRUE(sortingCase.expected.has_value()) << error.message().toStdString();
            EXPECT_EQ(error, *sortingCase.expected);
        }
    }
}

TEST(SendRequestTest, GivesAnErrorStatusBackAsAReply) {
    FakeHTTPClient http;
    http.reply(QStringLiteral("models"), 500, QByteArrayLiteral("{\"error\":{}}"));

    const HTTPResponse response = sendRequest(modelsRequest(), http, {});

    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, QByteArrayLiteral("{\"error\":{}}"));
    ASSERT_EQ(http.requests().size(), 1);
    EXPECT_EQ(http.requests()[0].url, modelsRequest().url);
    EXPECT_EQ(http.requests()[0].header(QStringLiteral("authorization")),
              QStringLiteral("Bearer sk-test"));
}

TEST(SendRequestTest, StoppingTheTokenEndsARequestInFlight) {
    FakeHTTPClient http;
    http.block(QStringLiteral("models"));
    std::stop_source stop;

    auto outcome = std::async(std::launch::async, [&] {
        try {
            sendRequest(modelsRequest(), http, stop.get_token());
        } catch (const Cancelled&) {
            return true;
        }
        return false;
    });
    ASSERT_TRUE(http.waitForRequests(1, std::chrono::seconds(10)));
    stop.request_stop();

    EXPECT_TRUE(outcome.get());
}

TEST(SendRequestTest, ARequestWhoseTokenHasStoppedIsNeverHandedOver) {
    FakeHTTPClient http;
    http.reply(QStringLiteral("models"), 200, "{}");
    std::stop_source stop;
    stop.request_stop();

    EXPECT_THROW(sendRequest(modelsRequest(), http, stop.get_token()), Cancelled);
    EXPECT_TRUE(http.requests().isEmpty());
}

TEST(AIErrorMappingTest, KnowsOnlyAIErrorsAndConnectivityFailures) {
    EXPECT_EQ(aiError(std::make_exception_ptr(AIError(AIError::Kind::truncated))),
              AIError(AIError::Kind::truncated));
    EXPECT_EQ(aiError(std::make_exception_ptr(HTTPTransportError(Code::timedOut))),
              AIError(AIError::Kind::noInternet));
    EXPECT_EQ(aiError(std::make_exception_ptr(HTTPTransportError(Code::badServerResponse))),
              std::nullopt);
    EXPECT_EQ(aiError(std::make_exception_ptr(std::logic_error("x"))), std::nullopt);
    EXPECT_EQ(aiError(nullptr), std::nullopt);
}

} // namespace
} // namespace tavrin
