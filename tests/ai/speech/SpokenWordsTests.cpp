#include "ai/speech/SpokenWords.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(SpokenWordsTest, ComparesWordsBeyondPunctuationAndLetterCase) {
    const struct {
        const char* spoken;
        const char* script;
        std::optional<WordDifference> expected;
    } cases[] = {
        {"Try the new blender.", "Try the new blender.", std::nullopt},
        {"try the NEW blender", "Try the new blender!", std::nullopt},
        {"Don\u2019t wait.", "Don't wait", std::nullopt},
        {"a well-made jar", "A well made jar.", std::nullopt},
        {"Only \u20b11,500 today", "Only 1500 today!", std::nullopt},
        {"Sobrang ganda ng \u00d1OZ", "sobrang ganda ng \u00f1oz", std::nullopt},
        {"Line one\nline two", "Line one   line two", std::nullopt},
        {"Do not wait.", "Don't wait.", WordDifference{0, "do", "don't"}},
        {"Try the blender", "Try the new blender", WordDifference{2, "blender", "new"}},
        {"Try the", "Try the blender", WordDifference{2, "", "blender"}},
        {"Try the blender now", "Try the blender", WordDifference{3, "now", ""}},
        {"", "Hello", WordDifference{0, "", "hello"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken);
        const std::optional<WordDifference> difference =
            firstWordDifference(QString::fromUtf8(c.spoken), QString::fromUtf8(c.script));
        ASSERT_EQ(difference.has_value(), c.expected.has_value());
        if (!difference)
            continue;
        EXPECT_EQ(difference->index, c.expected->index);
        EXPECT_EQ(difference->spoken, c.expected->spoken);
        EXPECT_EQ(difference->written, c.expected->written);
    }
}

TEST(SpokenWordsTest, KeepsAnApostropheOnlyInsideAWord) {
    EXPECT_EQ(spokenWords(QStringLiteral("'Quoted' words' ends, it's")),
              (QStringList{"quoted", "words", "ends", "it's"}));
}

} // namespace
} // namespace tavrin
