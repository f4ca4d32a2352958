/*
 * Checks the OpenAI provider from both sides: the requests it sends and what it makes of the
 * replies. Most tests use the fixture, which connects the provider to a fake server by way of a
 * real HTTP client; they set a reply, call, then compare the recorded request, the result or the
 * log. The status, reply and key tests hand their tables or bodies to the checks of the base
 * class, which reach this provider through provider(). The timeout test stands apart and uses a
 * recording client instead of a server.
 */
#include "ai/support/FakeHTTPClient.h"
#include "ai/support/VendorServerTest.h"
#include "ai/vendors/AIProviderDescriptor.h"
#include "ai/vendors/OpenAIProvider.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <vector>

namespace tavrin {
namespace {

using testing::thrownAIError;
using Kind = AIError::Kind;

// About the smallest reply that yields an answer, for tests that care only about the request; a
// reply without text would make send() throw.
const QByteArray kTextReply =
    R"({"output":[{"type":"message","content":[{"type":"output_text","text":"{}"}]}]})";

class OpenAIProviderTest : public testing::VendorServerTest {
protected:
    OpenAIProviderTest() : VendorServerTest(QStringLiteral("/v1/responses"), "gpt-test") {}

    const AIProvider& provider() const override { return openAI; }

    // Built after the base class, so http and server already exist when they are passed in, and
    // destroyed before them.
    OpenAIProvider openAI{AIProviderDescriptor::openAI(), QString::fromLatin1(kKey), http,
                          server.baseURL()};
};

TEST_F(OpenAIProviderTest, ListsChatModelsNewestFirst) {
    // The list mixes ids to keep with ids to drop. Kept are those that begin with gpt- in any
    // letter case, or with o and a digit, unless a word such as tts, image, realtime, codex or
    // instruct marks another use. chatgpt-4o-latest and omni-moderation-latest look similar but
    // are dropped, even though they are the newest.
    replyToModels(200, R"({"object":"list","data":[
        {"id":"gpt-old","created":100},
        {"id":"GPT-Upper","created":300},
        {"id":"gpt-4o-mini-tts","created":900},
        {"id":"gpt-image-1","created":900},
        {"id":"gpt-4o-transcribe"},
        {"id":"gpt-realtime-preview","created":5},
        {"id":"gpt-4o-search-preview","created":5},
        {"id":"gpt-5-codex","created":5},
        {"id":"gpt-4o-audio-preview","created":5},
        {"id":"gpt-3.5-turbo-instruct","created":5},
        {"id":"gpt-computer-use","created":5},
        {"id":"o1","created":200},
        {"id":"o3-mini","created":200},
        {"id":"o4-mini"},
        {"id":"o4-mini-high","created":null},
        {"id":"chatgpt-4o-latest","created":1000},
        {"id":"text-embedding-3-small","created":1000},
        {"id":"omni-moderation-latest","created":1000},
        {"id":"whisper-1","created":1000}]})");

    const QList<AIModelInfo> models = openAI.listModels({});

    // Sorted by created, largest first: 300, 200, 200, 100, then the two entries whose date is
    // missing or null. Equal dates come out in the order sent, which here is also alphabetical.
    const QList<AIModelInfo> expected{{"GPT-Upper", "GPT-Upper"}, {"o1", "o1"},
                                      {"o3-mini", "o3-mini"},     {"gpt-old", "gpt-old"},
                                      {"o4-mini", "o4-mini"},     {"o4-mini-high", "o4-mini-high"}};
    EXPECT_EQ(models, expected);
    const HTTPRequest sent = takeOnlyRequest();
    EXPECT_EQ(sent.method, QStringLiteral("GET"));
    EXPECT_EQ(sent.url.path(), QStringLiteral("/v1/models"));
    EXPECT_EQ(sent.header(QStringLiteral("Authorization")),
              QStringLiteral("Bearer ") + QString::fromLatin1(kKey));
    EXPECT_TRUE(sent.body.isEmpty());
    EXPECT_TRUE(log.entries().isEmpty());
}

TEST_F(OpenAIProviderTest, AModelListThatDoesNotDecodeIsMalformed) {
    // One bad entry spoils the whole list: in "entry without id" a good gpt-a comes first, yet the
    // call throws instead of returning it. A missing or null created is accepted elsewhere, but
    // text in its place is not.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"not JSON", "<html>"},
        {"no data", R"({"models":[]})"},
        {"data not a list", R"({"data":{}})"},
        {"entry without id", R"({"data":[{"id":"gpt-a"},{"created":1}]})"},
        {"id not text", R"({"data":[{"id":7}]})"},
        {"created not a whole number", R"({"data":[{"id":"gpt-a","created":"yesterday"}]})"},
        {"entry not an object", R"({"data":["gpt-a"]})"},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        replyToModels(200, body);
        EXPECT_EQ(thrownAIError([&] { openAI.listModels({}); }), AIError(Kind::malformedResponse));
    }
    // A well-formed list with no chat model in it is an empty result, not an error.
    replyToModels(200, R"({"data":[{"id":"dall-e-3"}]})");
    EXPECT_TRUE(openAI.listModels({}).isEmpty());
}

TEST_F(OpenAIProviderTest, SendsTheGoldenResponsesRequest) {
    // The lengths count bytes, each \x escape being one. Seven bytes become 12 base64 characters
    // ending in ==, six become 8 without padding, so both endings are covered. The slashes in the
    // result show the standard alphabet, not the URL one.
    const QByteArray first("\xFF\xD8\xFF\xE0one", 7);
    const QByteArray second("\xFF\xD8two?", 6);
    const std::vector<std::tuple<const char*, QList<QByteArray>, QByteArray>> cases{
        {"two images", {first, second}, R"({
            "model":"gpt-test",
            "instructions":"You help.",
            "input":[{"role":"user","content":[
                {"type":"input_text","text":"Describe the clips."},
                {"type":"input_image","image_url":"data:image/jpeg;base64,/9j/4G9uZQ==","detail":"low"},
                {"type":"input_image","image_url":"data:image/jpeg;base64,/9h0d28/","detail":"low"}]}],
            "max_output_tokens":8000,
            "text":{"format":{"type":"json_schema","name":"editing_plan","strict":true,
                "schema":{"type":"object","required":["cuts"],"additionalProperties":false}}}})"},
        {"no images", {}, R"({
            "model":"gpt-test",
            "instructions":"You help.",
            "input":[{"role":"user","content":[
                {"type":"input_text","text":"Describe the clips."}]}],
            "max_output_tokens":8000,
            "text":{"format":{"type":"json_schema","name":"editing_plan","strict":true,
                "schema":{"type":"object","required":["cuts"],"additionalProperties":false}}}})"},
    };
    replyToRequests(200, kTextReply);
    for (const auto& [name, images, expectedBody] : cases) {
        SCOPED_TRACE(name);
        send(sampleRequest(images));
        // Taken inside the loop, because takeOnlyRequest expects exactly one new request since its
        // last call.
        const HTTPRequest sent = takeOnlyRequest();
        EXPECT_EQ(sent.method, QStringLiteral("POST"));
        EXPECT_EQ(sent.url.path(), QStringLiteral("/v1/responses"));
        EXPECT_EQ(sent.header(QStringLiteral("Authorization")),
                  QStringLiteral("Bearer ") + QString::fromLatin1(kKey));
        EXPECT_EQ(sent.header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
        // Compared as parsed objects, so spacing and key order don't matter, but a missing, extra
        // or changed field fails.
        EXPECT_EQ(jsonOf(sent.body), jsonOf(expectedBody));
    }
}

TEST_F(OpenAIProviderTest, SendsASchemaThatIsNotJSONAsAnEmptyObjectAndTheBudgetUnchanged) {
    replyToRequests(200, kTextReply);
    // Broken text, empty text and a bare number all become {}, whereas a list is valid enough to
    // pass through unchanged.
    const std::vector<std::pair<QByteArray, QJsonValue>> schemas{
        {"not json", QJsonObject()},
        {"42", QJsonObject()},
        {"", QJsonObject()},
        {"[1,2]", QJsonArray{1, 2}},
    };
    for (const auto& [schemaJSON, expected] : schemas) {
        SCOPED_TRACE(schemaJSON.toStdString());
        // 123 differs from the sample's default of 8000, so a budget fixed in the provider would
        // show up.
        StructuredRequest request = sampleRequest({}, 123);
        request.schemaJSON = schemaJSON;
        send(request);
        const QJsonObject body = jsonOf(takeOnlyRequest().body);
        EXPECT_EQ(body[QStringLiteral("text")][QStringLiteral("format")][QStringLiteral("schema")],
                  expected);
        EXPECT_EQ(body[QStringLiteral("max_output_tokens")], QJsonValue(123));
    }
}

TEST_F(OpenAIProviderTest, AsksModelsThatReasonForTheLeastReasoningTheyTake) {
    replyToRequests(200, kTextReply);
    // A null effort means that no reasoning field may be sent. Letter case is ignored, and pro
    // counts only as a whole part of the name: gpt-5-pro-2025-10-06 gets nothing, while
    // gpt-5-professional gets low like gpt-5. The pro exception doesn't reach o3-pro. Names such
    // as chatgpt-5 and omni-model test that the match starts at the beginning of the id.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"gpt-5", "low"},
        {"gpt-5.2-mini", "low"},
        {"GPT-6-astra", "low"},
        {"o1", "low"},
        {"o3-pro", "low"},
        {"o4-mini", "low"},
        {"gpt-5-pro", nullptr}, // takes only its default
        {"gpt-5-pro-2025-10-06", nullptr},
        {"gpt-5.5-pro", "medium"},
        {"GPT-5.5-pro-2026-04-23", "medium"},
        {"gpt-5.2-pro", nullptr}, // not known here: its default
        {"gpt-5-professional", "low"},
        {"gpt-4.1", nullptr},
        {"gpt-4o", nullptr},
        {"omni-model", nullptr},
        {"chatgpt-5", nullptr},
    };
    for (const auto& [model, effort] : cases) {
        SCOPED_TRACE(model);
        send(sampleRequest(), QString::fromLatin1(model));
        const QJsonObject body = jsonOf(takeOnlyRequest().body);
        // Needed beside the next check, which a reasoning object without an effort would also
        // pass.
        EXPECT_EQ(body.contains(QStringLiteral("reasoning")), effort != nullptr);
        // A missing field reads as empty text, and fromLatin1 of a null pointer gives a null
        // string; the two compare equal.
        EXPECT_EQ(body[QStringLiteral("reasoning")][QStringLiteral("effort")].toString(),
                  QString::fromLatin1(effort));
        // Asking for reasoning must not change the output budget.
        EXPECT_EQ(body[QStringLiteral("max_output_tokens")], QJsonValue(8000));
    }
}

TEST(OpenAIProviderTimeoutTest, BothRequestsWait180Seconds) {
    // A timeout is a setting of the client and isn't part of what a server receives, so this test
    // needs a client that records the request objects.
    auto fake = std::make_shared<testing::FakeHTTPClient>();
    fake->reply(QStringLiteral("models"), 200, R"({"data":[]})");
    fake->reply(QStringLiteral("responses"), 200, kTextReply);
    const OpenAIProvider provider(AIProviderDescriptor::openAI(), QStringLiteral("sk-x"), fake,
                                  QUrl(QStringLiteral("https://api.example.test/v1/")));
    provider.listModels({});
    provider.sendStructuredRequest(testing::VendorServerTest::sampleRequest(), "gpt-test", {});
    const QList<HTTPRequest> sent = fake->requests();
    // Fatal, because indexing a shorter list below would be invalid.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].timeout, 180);
    EXPECT_EQ(sent[1].timeout, 180);
}

TEST_F(OpenAIProviderTest, MapsEveryFailingStatusAndLogsOneLine) {
    const AIError credits(Kind::insufficientCredits);
    // Used for both calls, since a region block can meet either one. Its code has to be looked at
    // before the general 403 rule, which would blame the model instead.
    const QByteArray regionBlock =
        R"({"error":{"code":"unsupported_country_region_territory","type":"request_forbidden",
            "message":"Country, region, or territory not supported"}})";
    // 401, 402 and 404 map by status here, while 400, 403 and 429 also depend on the error fields:
    // a 429 with insufficient_quota as code or type means credits, one with rate_limit_exceeded
    // means rate limiting. A model list call names no model, so its error says "selected model".
    // Fields that are null, missing or not text are logged as empty. In the last case the JSON
    // escapes decode to control characters, which are removed so that a reply can't start a second
    // log line; the printable [2J stays.
    expectStatusCases({
        {"401 not json", 401, "Unauthorized", false, AIError(Kind::invalidKey),
         "OpenAI HTTP 401 code= type="},
        {"402", 402, R"({"error":{"code":"billing","type":"payment"}})", false, credits,
         "OpenAI HTTP 402 code=billing type=payment"},
        {"403", 403, R"({"error":{"type":"permission"}})", false,
         AIError::modelUnavailable("gpt-test"), "OpenAI HTTP 403 code= type=permission"},
        {"403 another code", 403, R"({"error":{"code":"model_not_allowed"}})", false,
         AIError::modelUnavailable("gpt-test"), "OpenAI HTTP 403 code=model_not_allowed type="},
        {"403 region not served", 403, regionBlock, false, AIError(Kind::regionUnsupported),
         "OpenAI HTTP 403 code=unsupported_country_region_territory type=request_forbidden"},
        {"403 region not served on the model list", 403, regionBlock, true,
         AIError(Kind::regionUnsupported),
         "OpenAI HTTP 403 code=unsupported_country_region_territory type=request_forbidden"},
        {"404 on a request", 404, "{}", false, AIError::modelUnavailable("gpt-test"),
         "OpenAI HTTP 404 code= type="},
        {"404 on the model list", 404, "{}", true, AIError::modelUnavailable("selected model"),
         "OpenAI HTTP 404 code= type="},
        {"429 quota by code", 429, R"({"error":{"code":"insufficient_quota","type":"x"}})", false,
         credits, "OpenAI HTTP 429 code=insufficient_quota type=x"},
        {"429 quota by type", 429, R"({"error":{"code":null,"type":"insufficient_quota"}})", false,
         credits, "OpenAI HTTP 429 code= type=insufficient_quota"},
        {"429 prepaid credits used up", 429,
         R"({"error":{"code":"credit_balance_exhausted","type":"insufficient_quota"}})", false,
         credits, "OpenAI HTTP 429 code=credit_balance_exhausted type=insufficient_quota"},
        {"429 organization spend limit", 429,
         R"({"error":{"code":"organization_spend_limit_exceeded","type":"requests"}})", false,
         credits, "OpenAI HTTP 429 code=organization_spend_limit_exceeded type=requests"},
        {"429 project spend limit", 429, R"({"error":{"code":"project_spend_limit_exceeded"}})",
         false, credits, "OpenAI HTTP 429 code=project_spend_limit_exceeded type="},
        {"429 approved usage limit", 429,
         R"({"error":{"code":"organization_usage_limit_exceeded","type":"tokens"}})", false,
         credits, "OpenAI HTTP 429 code=organization_usage_limit_exceeded type=tokens"},
        {"429 other", 429, R"({"error":{"code":"rate_limit_exceeded","type":"requests"}})", false,
         AIError(Kind::rateLimited), "OpenAI HTTP 429 code=rate_limit_exceeded type=requests"},
        {"400 model not found", 400, R"({"error":{"code":"model_not_found"}})", false,
         AIError::modelUnavailable("gpt-test"), "OpenAI HTTP 400 code=model_not_found type="},
        {"400 model not found on the model list", 400, R"({"error":{"code":"model_not_found"}})",
         true, AIError::modelUnavailable("selected model"),
         "OpenAI HTTP 400 code=model_not_found type="},
        {"400 other", 400, R"({"error":{"code":"bad","type":"invalid_request_error"}})", false,
         AIError::server(400), "OpenAI HTTP 400 code=bad type=invalid_request_error"},
        {"500 empty body", 500, "", false, AIError::server(500), "OpenAI HTTP 500 code= type="},
        {"503 fields not text", 503, R"({"error":{"code":5,"type":["x"]}})", false,
         AIError::server(503), "OpenAI HTTP 503 code= type="},
        {"error not an object", 500, R"({"error":"boom"})", false, AIError::server(500),
         "OpenAI HTTP 500 code= type="},
        {"control characters stripped", 500,
         "{\"error\":{\"code\":\"bad\\r\\nOpenAI HTTP 200 code=ok\","
         "\"type\":\"t\\u0000y\\u001b[2J\\u0085\"}}",
         false, AIError::server(500), "OpenAI HTTP 500 code=badOpenAI HTTP 200 code=ok type=ty[2J"},
    });
}

TEST_F(OpenAIProviderTest, AServerThatHangsUpClosedTheConnectionRatherThanTheInternet) {
    using HangUp = testing::FakeHTTPServer::HangUp;
    using Reply = testing::FakeHTTPServer::Reply;
    // Both ways of hanging up must give the same error: the server was reached, so telling the
    // user that the internet is missing would be wrong.
    for (const HangUp how : {HangUp::close, HangUp::reset}) {
        // Cast to a number to give the trace a plain value to print.
        SCOPED_TRACE(static_cast<int>(how));
        server.on(QStringLiteral("POST"), QStringLiteral("/v1/responses"), Reply::hungUp(how));
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/models"), Reply::hungUp(how));
        EXPECT_EQ(thrownAIError([&] { send(); }), AIError(Kind::connectionClosed));
        EXPECT_EQ(thrownAIError([&] { openAI.listModels({}); }), AIError(Kind::connectionClosed));
    }
}

// Text is joined over the parts of a message and over messages: {"a": and 1} from two messages
// give {"a":1}. Reasoning items add nothing, even when they hold output_text. A refusal or an
// incomplete status wins over text that did arrive, and a reply whose text is empty is malformed.
TEST_F(OpenAIProviderTest, ReadsResponsesReplies) {
    // Usage is optional and can't fail a reply: if either count is missing or is text, the answer
    // stays and usage is left out, while 5.0 is taken as 5. A model field that is missing or not
    // text falls back to the requested gpt-test.
    expectReplyCases({
        {"parts joined, usage", R"({"model":"gpt-test-2025","output":[{"type":"message",
            "content":[{"type":"output_text","text":"{\"a\":"},{"type":"output_text","text":"\"b\"}"}]}],
            "usage":{"input_tokens":120,"output_tokens":30}})",
         answer(R"({"a":"b"})", AIUsage{120, 30}, "gpt-test-2025")},
        {"two messages and a reasoning item", R"({"output":[
            {"type":"reasoning","content":[{"type":"output_text","text":"thinking"}]},
            {"type":"message","content":[{"type":"output_text","text":"{\"a\":"}]},
            {"type":"message","content":[{"type":"annotation"},{"type":"output_text","text":"1}"}]}]})",
         answer(R"({"a":1})", std::nullopt, "gpt-test")},
        {"a part without text adds nothing", R"({"output":[{"type":"message","content":[
            {"type":"output_text"},{"type":"output_text","text":"{}"}]}]})",
         answer("{}", std::nullopt, "gpt-test")},
        {"text then refusal", R"({"output":[{"type":"message","content":[
            {"type":"output_text","text":"{}"},{"type":"refusal","refusal":"no"}]}]})",
         AIError(Kind::refused)},
        {"incomplete with text", R"({"status":"incomplete","output":[{"type":"message",
            "content":[{"type":"output_text","text":"{\"a\":"}]}]})",
         AIError(Kind::truncated)},
        {"only reasoning", R"({"status":"completed","output":[{"type":"reasoning","summary":[]}]})",
         AIError(Kind::malformedResponse)},
        {"empty text", R"({"output":[{"type":"message","content":[
            {"type":"output_text","text":""}]}]})",
         AIError(Kind::malformedResponse)},
        {"output holds a non-object", R"({"output":[1,{"type":"message","content":[
            {"type":"output_text","text":"{}"}]}]})",
         AIError(Kind::malformedResponse)},
        {"not JSON", "Service OK", AIError(Kind::malformedResponse)},
        {"a JSON list", "[]", AIError(Kind::malformedResponse)},
        {"usage without output tokens", R"({"output":[{"type":"message","content":[
            {"type":"output_text","text":"{}"}]}],"usage":{"input_tokens":5}})",
         answer("{}", std::nullopt, "gpt-test")},
        {"usage count as text", R"({"output":[{"type":"message","content":[
            {"type":"output_text","text":"{}"}]}],"usage":{"input_tokens":"5","output_tokens":1}})",
         answer("{}", std::nullopt, "gpt-test")},
        {"usage in whole reals, model not text", R"({"model":7,"output":[{"type":"message",
            "content":[{"type":"output_text","text":"{}"}]}],
            "usage":{"input_tokens":5.0,"output_tokens":2}})",
         answer("{}", AIUsage{5, 2}, "gpt-test")},
    });
}

TEST_F(OpenAIProviderTest, NoLogLineOrErrorTextHoldsTheKey) {
    // The key is spliced between two pieces of JSON so that the body echoes it in the error
    // message. Starting from a QByteArray makes + join text, as two plain char pointers can't be
    // added. The body has no output, so it also fails when sent with status 200.
    expectKeyNowhere({400, 401, 403, 429, 500},
                     QByteArray(R"({"error":{"code":"invalid_api_key","message":"Incorrect key )") +
                         kKey + R"("}})");
}

TEST_F(OpenAIProviderTest, AKeyThatCouldInjectHeadersIsNeverSent) {
    // Each key gets its own provider, but with the fixture's client and server, so a request that
    // slipped out would raise the count the check compares.
    expectUnsafeKeysNeverSent([this](const QString& key) {
        return std::make_unique<OpenAIProvider>(AIProviderDescriptor::openAI(), key, http,
                                                server.baseURL());
    });
}

} // namespace
} // namespace tavrin
