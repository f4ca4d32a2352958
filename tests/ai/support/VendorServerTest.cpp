/*
 * Drives a provider against a fake HTTP server and checks what it returns, throws, logs and sends.
 * A test registers a reply for the POST path or the model list, makes the call through the
 * provider() its subclass supplies, then looks at the recorded requests or the captured log. The
 * table checks share that server and log with the rest of the test, so they clear the log before
 * the calls they judge. The request count carries over from one takeOnlyRequest to the next.
 */
#include "ai/support/VendorServerTest.h"

#include <QJsonDocument>

namespace tavrin::testing {

using Reply = FakeHTTPServer::Reply;

// Inside the initializer's parentheses model is the parameter, which hides the const member it
// fills.
VendorServerTest::VendorServerTest(QString requestPath, QString model)
    : model(std::move(model)), requestPath_(std::move(requestPath)) {}

StructuredRequest VendorServerTest::sampleRequest(QList<QByteArray> images, int maxOutputTokens) {
    return {QStringLiteral("You help."),
            QStringLiteral("Describe the clips."),
            std::move(images),
            QByteArray(R"({"type":"object","required":["cuts"],"additionalProperties":false})"),
            QStringLiteral("editing_plan"),
            maxOutputTokens};
}

StructuredResponse VendorServerTest::answer(const char* json, std::optional<AIUsage> usage,
                                            const char* model) {
    return {QByteArray(json), usage, QString::fromUtf8(model)};
}

void VendorServerTest::replyToRequests(int status, const QByteArray& body) {
    server.on(QStringLiteral("POST"), requestPath_, Reply::json(status, body));
}

void VendorServerTest::replyToModels(int status, const QByteArray& body) {
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/models"), Reply::json(status, body));
}

StructuredResponse VendorServerTest::send(const StructuredRequest& request) {
    return send(request, model);
}

StructuredResponse VendorServerTest::send(const StructuredRequest& request,
                                          const QString& requestedModel) {
    return provider().sendStructuredRequest(request, requestedModel, {});
}

HTTPRequest VendorServerTest::takeOnlyRequest() {
    const QList<HTTPRequest> received = server.requests();
    // The server's list grows through the whole test: after two requests taken, seen_ is 2 and
    // this call wants 3.
    EXPECT_EQ(received.size(), seen_ + 1);
    // Storing the real size, not seen_ + 1, keeps one miscount from failing later calls as well.
    seen_ = received.size();
    // The check above doesn't stop the test, and last() must not be called on an empty list.
    return received.isEmpty() ? HTTPRequest() : received.last();
}

QJsonObject VendorServerTest::jsonOf(const QByteArray& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    EXPECT_TRUE(document.isObject()) << text.toStdString();
    return document.object();
}

void VendorServerTest::expectStatusCases(const std::vector<VendorStatusCase>& cases) {
    for (const VendorStatusCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Cleared for each case, as the checks below want exactly one entry per failing call.
        log.clear();
        std::optional<AIError> error;
        if (testCase.modelList) {
            replyToModels(testCase.status, testCase.body);
            error = thrownAIError([&] { provider().listModels({}); });
        } else {
            replyToRequests(testCase.status, testCase.body);
            error = thrownAIError([&] { send(); });
        }
        // A call that returns normally leaves an empty optional, which equals no AIError, so it
        // fails here.
        EXPECT_EQ(error, testCase.expected);
        EXPECT_EQ(log.errorLines(), QList<QString>{QString::fromUtf8(testCase.logLine)});
        EXPECT_EQ(log.entries().size(), 1);
    }
}

void VendorServerTest::expectReplyCases(const std::vector<VendorReplyCase>& cases) {
    log.clear();
    for (const VendorReplyCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        replyToRequests(200, testCase.body);
        if (const auto* expected = std::get_if<StructuredResponse>(&testCase.expected))
            EXPECT_EQ(send(), *expected);
        else
            EXPECT_EQ(thrownAIError([&] { send(); }), std::get<AIError>(testCase.expected));
    }
    EXPECT_TRUE(log.entries().isEmpty());
}

void VendorServerTest::expectKeyNowhere(const QList<int>& statuses, const QByteArray& echoingBody) {
    // Without the key in the body, the search at the end would pass without proving anything.
    ASSERT_TRUE(echoingBody.contains(kKey));
    log.clear();
    QList<QString> texts;
    for (int status : statuses) {
        replyToRequests(status, echoingBody);
        replyToModels(status, echoingBody);
        texts.append(thrownAIError([&] { send(); }).value().message());
        texts.append(thrownAIError([&] { provider().listModels({}); }).value().message());
    }
    // A 200 with this body must still throw, but adds no log line: five statuses give 10 entries,
    // from two calls each.
    replyToRequests(200, echoingBody);
    texts.append(thrownAIError([&] { send(); }).value().message());
    ASSERT_EQ(log.entries().size(), 2 * statuses.size());
    for (const DiagnosticsCapture::Entry& entry : log.entries())
        texts.append(entry.text);
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QString::fromLatin1(kKey))) << text.toStdString();
}

void VendorServerTest::expectUnsafeKeysNeverSent(
    const std::function<std::unique_ptr<AIProvider>(const QString& key)>& makeProvider) {
    log.clear();
    const qsizetype before = server.requests().size();
    // Covers line breaks, a space, a tab, another control character and DEL, at the start, middle
    // or end of the key.
    for (const char* key :
         {"sk-a\r\nX-Injected: 1", "sk-a\nb", "sk-a\r", "sk a", "sk-a\t", "\x01sk-a", "sk-a\x7F"}) {
        SCOPED_TRACE(::testing::PrintToString(key));
        const std::unique_ptr<AIProvider> unsafe = makeProvider(QString::fromLatin1(key));
        EXPECT_EQ(thrownAIError([&] { unsafe->listModels({}); }),
                  AIError(AIError::Kind::invalidKey));
        EXPECT_EQ(thrownAIError([&] { unsafe->sendStructuredRequest(sampleRequest(), model, {}); }),
                  AIError(AIError::Kind::invalidKey));
    }
    // Compared with the earlier count, since a test may have sent requests before.
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_TRUE(log.entries().isEmpty());
}

} // namespace tavrin::testing
