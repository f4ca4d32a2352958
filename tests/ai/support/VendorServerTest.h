#pragma once

#include "ai/CurlHTTPClient.h"
#include "ai/support/AIErrorPrinter.h"
#include "ai/support/DiagnosticsCapture.h"
#include "ai/support/FakeHTTPServer.h"
#include "ai/support/ThrownAIError.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace tavrin::testing {

// Providers under test talk through the real curl client to a loopback fake vendor; the
// diagnostics log is captured.
class VendorServerTest : public ::testing::Test {
protected:
    static constexpr const char* kKey = "sk-test-SECRET-4711";

    FakeHTTPServer server;
    std::shared_ptr<HTTPClient> http = std::make_shared<CurlHTTPClient>();
    DiagnosticsCapture log;

    // The one request the server received since the last call.
    HTTPRequest takeOnlyRequest() {
        const QList<HTTPRequest> received = server.requests();
        EXPECT_EQ(received.size(), seen_ + 1);
        seen_ = received.size();
        return received.isEmpty() ? HTTPRequest() : received.last();
    }

    // The text as a JSON object; a text that is not one fails the test.
    static QJsonObject jsonOf(const QByteArray& text) {
        const QJsonDocument document = QJsonDocument::fromJson(text);
        EXPECT_TRUE(document.isObject()) << text.toStdString();
        return document.object();
    }

private:
    qsizetype seen_ = 0;
};

} // namespace tavrin::testing
