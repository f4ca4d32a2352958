/*
 * Pins down the sentence each listed AIError gives and which errors count as equal. The kind picks
 * the sentence. A model id is written into it while a server status is not, yet both take part in
 * equality.
 */
#include "ai/support/AIErrorPrinter.h"
#include "ai/vendors/AIError.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using Kind = AIError::Kind;

TEST(AIErrorTest, EachCaseGivesItsSentence) {
    // A new kind needs its own row here, because the loop checks just the rows listed.
    const std::vector<std::pair<AIError, QString>> cases{
        {AIError::modelUnavailable(QStringLiteral("gpt-x")),
         QStringLiteral("The model “gpt-x” isn’t available to your account. Choose another "
                        "model in Settings.")},
        {AIError::server(503),
         QStringLiteral("The AI provider had a problem. Try again in a moment.")},
        {AIError(Kind::missingKey),
         QStringLiteral("Add an AI provider in Settings to use AI features.")},
        {AIError(Kind::invalidKey),
         QStringLiteral("Your API key could not be verified. Check the key and try again.")},
        {AIError(Kind::insufficientCredits),
         QStringLiteral("Your AI provider reported insufficient credits. Check your provider "
                        "account.")},
        {AIError(Kind::rateLimited),
         QStringLiteral("Your AI provider is limiting requests right now. Wait a minute and try "
                        "again.")},
        {AIError(Kind::noInternet),
         QStringLiteral("Internet connection is required for AI analysis. You can continue "
                        "editing manually.")},
        {AIError(Kind::connectionClosed),
         QStringLiteral("The AI provider closed the connection. Try again.")},
        {AIError(Kind::regionUnsupported),
         QStringLiteral("OpenAI doesn’t serve your country or region. You can continue editing "
                        "manually.")},
        {AIError(Kind::refused),
         QStringLiteral("The AI provider declined this request. Try rewording the product "
                        "details.")},
        {AIError(Kind::truncated),
         QStringLiteral("The AI response was cut off before it finished. Try again.")},
        {AIError(Kind::malformedResponse),
         QStringLiteral("The AI response couldn’t be understood. Try again.")},
        {AIError(Kind::requestTooLarge),
         QStringLiteral("This request is more than the model can take in at once. Shorten "
                        "the product details or use fewer clips, or choose a model with a "
                        "larger context window in Settings.")},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(error.message(), text);
        // what() must hold the same sentence in UTF-8, curly quotes included, since toStdString()
        // encodes that way. EXPECT_STREQ compares the characters, where EXPECT_EQ would compare
        // the two pointers.
        EXPECT_STREQ(error.what(), text.toStdString().c_str());
    }
}

TEST(AIErrorTest, AnEmptyModelIdLeavesTheQuotesTogether) {
    // An empty id is neither rejected nor replaced by other words.
    EXPECT_TRUE(AIError::modelUnavailable(QString()).message().startsWith(
        QStringLiteral("The model “” isn’t available")));
}

TEST(AIErrorTest, EqualityComparesCaseAndPayload) {
    // The status isn't shown to the user: 503 and 0 read the same, though the next check has them
    // unequal.
    EXPECT_EQ(AIError::server(503).message(), AIError::server(0).message());
    EXPECT_NE(AIError::server(503), AIError::server(0));
    // A server error built from its kind alone counts as status 0.
    EXPECT_EQ(AIError::server(0), AIError(Kind::server));
    EXPECT_EQ(AIError::modelUnavailable(QStringLiteral("a")),
              AIError::modelUnavailable(QStringLiteral("a")));
    // Model ids differ by letter case, so "a" and "A" are two models here.
    EXPECT_NE(AIError::modelUnavailable(QStringLiteral("a")),
              AIError::modelUnavailable(QStringLiteral("A")));
    EXPECT_NE(AIError(Kind::refused), AIError(Kind::truncated));
}

} // namespace
} // namespace tavrin
