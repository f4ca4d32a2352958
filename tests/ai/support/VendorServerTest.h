#pragma once

#include "ai/http/CurlHTTPClient.h"
#include "ai/support/AIErrorPrinter.h"
#include "ai/support/FakeHTTPServer.h"
#include "ai/support/ThrownAIError.h"
#include "ai/vendors/AIProvider.h"
#include "storage/support/DiagnosticsCapture.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace tavrin::testing {

// One failing status of a vendor: what the provider throws and the one line it logs.
struct VendorStatusCase {
    const char* name;
    int status;
    QByteArray body;
    bool modelList; // else the structured request
    AIError expected;
    const char* logLine;
};

// One successful reply of the structured request and what the provider makes of it.
struct VendorReplyCase {
    const char* name;
    QByteArray body;
    std::variant<StructuredResponse, AIError> expected;
};

// A provider under test talks through the real curl client to a loopback fake vendor;
// the diagnostics log is captured.
class VendorServerTest : public ::testing::Test {
public:
    static constexpr const char* kKey = "sk-test-SECRET-4711";

    // "You help." / "Describe the clips." with a small strict schema named "editing_plan".
    static StructuredRequest sampleRequest(QList<QByteArray> images = {},
                                           int maxOutputTokens = 8000);
    // The response, as StructuredResponse, of text answers.
    static StructuredResponse answer(const char* json, std::optional<AIUsage> usage,
                                     const char* model);

protected:
    VendorServerTest(QString requestPath, QString model);

    virtual const AIProvider& provider() const = 0;

    void replyToRequests(int status, const QByteArray& body);
    void replyToModels(int status, const QByteArray& body);
    StructuredResponse send(const StructuredRequest& request = sampleRequest());
    StructuredResponse send(const StructuredRequest& request, const QString& model);

    // The one request the server received since the last call.
    HTTPRequest takeOnlyRequest();
    // The text as a JSON object; a text that is not one fails the test.
    static QJsonObject jsonOf(const QByteArray& text);

    void expectStatusCases(const std::vector<VendorStatusCase>& cases);
    void expectReplyCases(const std::vector<VendorReplyCase>& cases);
    // Fails every call with each status and a body that echoes the key; then checks that
    // no error text and no log line holds the key.
    void expectKeyNowhere(const QList<int>& statuses, const QByteArray& echoingBody);
    // A provider made with a key that could inject headers refuses both calls with
    // invalidKey and sends nothing.
    void expectUnsafeKeysNeverSent(
        const std::function<std::unique_ptr<AIProvider>(const QString& key)>& makeProvider);

    FakeHTTPServer server;
    std::shared_ptr<HTTPClient> http = std::make_shared<CurlHTTPClient>();
    DiagnosticsCapture log;
    const QString model;

private:
    QString requestPath_;
    qsizetype seen_ = 0;
};

} // namespace tavrin::testing
