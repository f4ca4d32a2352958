#include "ai/support/AIErrorPrinter.h"
#include "ai/support/ThrownAIError.h"
#include "ai/vendors/CheckOpenAIStatus.h"
#include "ai/vendors/ClaudeProvider.h"
#include "storage/support/DiagnosticsCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavrin {
namespace {

using testing::thrownAIError;

using StatusCheck = std::function<void(const HTTPResponse&, const std::optional<QString>&)>;

// Both checks pass exactly the 2xx statuses, silently; a redirect (never followed) or an
// informational status is a server failure with one log line.
TEST(VendorStatusCheckTest, PassesExactlyTheSuccessStatuses) {
    const std::vector<std::pair<const char*, StatusCheck>> checks{
        {"OpenAI", checkOpenAIStatus}, {"Anthropic", ClaudeProvider::checkHTTPStatus}};
    for (const auto& [vendor, check] : checks) {
        SCOPED_TRACE(vendor);
        testing::DiagnosticsCapture log;
        for (int status : {200, 201, 204, 299}) {
            EXPECT_EQ(thrownAIError([&] {
                          check({status, {}, "not json"}, std::nullopt);
                      }),
                      std::nullopt)
                << status;
        }
        EXPECT_TRUE(log.entries().isEmpty());
        for (int status : {0, 100, 199, 300, 301, 304}) {
            EXPECT_EQ(thrownAIError([&] {
                          check({status, {}, {}}, QStringLiteral("m"));
                      }),
                      AIError::server(status))
                << status;
        }
        EXPECT_EQ(log.errorLines().size(), 6);
    }
}

} // namespace
} // namespace tavrin
