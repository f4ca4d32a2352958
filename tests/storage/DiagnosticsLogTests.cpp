#include "storage/DiagnosticsLog.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tavrin {
namespace {

class DiagnosticsLogTest : public testing::Test {
protected:
    void SetUp() override {
        setDiagnosticsSinkForTesting([this](DiagnosticsLevel level, const QString& text) {
            lines.emplace_back(level, text);
        });
    }
    void TearDown() override { setDiagnosticsSinkForTesting({}); }

    std::vector<std::pair<DiagnosticsLevel, QString>> lines;
};

TEST_F(DiagnosticsLogTest, WritesEachMessageVerbatimAtItsLevel) {
    logError(QStringLiteral("disk %s%n full"));
    logInfo(QString::fromUtf8("plan \u201Cclip-1\u201D rejected"));
    logError(QString());

    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].first, DiagnosticsLevel::error);
    EXPECT_EQ(lines[0].second, QStringLiteral("disk %s%n full"));
    EXPECT_EQ(lines[1].first, DiagnosticsLevel::info);
    EXPECT_EQ(lines[1].second, QString::fromUtf8("plan \u201Cclip-1\u201D rejected"));
    EXPECT_TRUE(lines[2].second.isEmpty());
}

TEST(DiagnosticsLogSyslogTest, FormatCharactersInAMessageAreWrittenLiterally) {
    // Through the real syslog path: a format-string message must not crash or read stack.
    logError(QStringLiteral("%s%n%s%n%x"));
    logInfo(QStringLiteral("100% done"));
    SUCCEED();
}

} // namespace
} // namespace tavrin
