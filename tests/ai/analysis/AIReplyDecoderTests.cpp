#include "ai/analysis/AIReplyDecoder.h"
#include "ai/analysis/FootageAnalysisService.h"
#include "model/EditingPlan.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using RawAnalysis = FootageAnalysisService::RawAnalysis;

const QByteArray kAnswer =
    R"({"summary":"Jar","concepts":[{"name":"Test","summary":"S","hook":"H","script":"Go",)"
    R"("suggestedDuration":30,"footageNote":null}],"extra":{"ignored":[1,2,3]}})";

bool decodes(const QByteArray& reply) {
    try {
        decodeAIReply<RawAnalysis>(reply);
        return true;
    } catch (const AIError& error) {
        EXPECT_EQ(error.kind(), AIError::Kind::malformedResponse);
        return false;
    }
}

TEST(AIReplyDecoderTest, ReadsTheWholeReplyOrItsOutermostBraces) {
    const QByteArray deep = QByteArray(5000, '[') + QByteArray(5000, ']');
    const struct {
        const char* name;
        QByteArray reply;
        bool reads;
    } cases[] = {
        {"plain JSON with an unknown key", kAnswer, true},
        {"prose around the JSON", "Here is the analysis:\n" + kAnswer + "\nHope it helps!", true},
        {"fenced code block", "Sure.\n```json\n" + kAnswer + "\n```\nDone.", true},
        {"brace before the reply joined by a combining accent",
         QByteArray("Note {\xCC\x81 then ") + kAnswer, true},
        {"\"}\" before \"{\" with no later \"}\"", "} no luck {", false},
        {"no braces at all", "I cannot help with that.", false},
        {"empty reply", "", false},
        {"invalid UTF-8 around valid JSON", "\xFF\xFE" + kAnswer, false},
        {"invalid UTF-8 inside a text",
         R"({"concepts":[],"summary":")" + QByteArray("\xC3\x28") + R"("})", false},
        {"two objects taken together", kAnswer + " and also " + kAnswer, false},
        {"missing required key", R"({"summary":"no concepts"})", false},
        {"missing key inside a concept",
         R"({"concepts":[{"name":"A","summary":"S","hook":"H","suggestedDuration":3}]})", false},
        {"number given as text",
         R"({"concepts":[{"name":"A","summary":"S","hook":"H",)"
         R"("script":"x","suggestedDuration":"30"}]})",
         false},
        {"required key null", R"({"concepts":null})", false},
        {"optional keys null", R"({"concepts":[],"summary":null,"moments":null})", true},
        {"top level is a list", "[" + kAnswer + "]", true},
        {"number beyond a double", R"({"concepts":[],"uncertainties":[],"x":1e400})", false},
        {"large finite number",
         R"({"concepts":[{"name":"A","summary":"S","hook":"H",)"
         R"("script":"x","suggestedDuration":1e308}]})",
         true},
        {"deep nesting", R"({"concepts":[],"x":)" + deep + "}", false},
        {"deep nesting in prose", "text " + deep + " more", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodes(c.reply), c.reads) << c.name;
}

TEST(AIReplyDecoderTest, DecodedFieldsAndOptionalKeys) {
    const RawAnalysis raw = decodeAIReply<RawAnalysis>("```" + kAnswer + "```");
    EXPECT_EQ(raw.summary, QStringLiteral("Jar"));
    EXPECT_FALSE(raw.moments.has_value());
    EXPECT_FALSE(raw.uncertainties.has_value());
    ASSERT_EQ(raw.concepts.size(), 1);
    EXPECT_EQ(raw.concepts[0].script, QStringLiteral("Go"));
    EXPECT_EQ(raw.concepts[0].suggestedDuration, 30);
    EXPECT_FALSE(raw.concepts[0].footageNote.has_value());
}

TEST(AIReplyDecoderTest, EditingPlanAnswers) {
    const QByteArray plan =
        R"({"cuts":[{"clip":"clip-1","start":0,"end":2.5,"purpose":"Open"}],)"
        R"("overlays":[{"text":"Sale","start":0,"end":2}],"notes":"Short","mood":"calm"})";
    const EditingPlan decoded = decodeAIReply<EditingPlan>("Plan:\n" + plan);
    ASSERT_EQ(decoded.cuts.size(), 1);
    EXPECT_EQ(decoded.cuts[0].clip, QStringLiteral("clip-1"));
    EXPECT_EQ(decoded.cuts[0].end, 2.5);
    EXPECT_EQ(decoded.overlays[0].text, QStringLiteral("Sale"));
    EXPECT_EQ(decoded.notes, QStringLiteral("Short"));

    for (const QByteArray& broken :
         {QByteArray(R"({"cuts":[],"overlays":[]})"),
          QByteArray(R"({"cuts":[{"clip":"clip-1","start":"0","end":2,"purpose":""}],)"
                     R"("overlays":[],"notes":""})")}) {
        try {
            decodeAIReply<EditingPlan>(broken);
            ADD_FAILURE() << broken.constData();
        } catch (const AIError& error) {
            EXPECT_EQ(error.kind(), AIError::Kind::malformedResponse);
        }
    }
}

} // namespace
} // namespace tavrin
