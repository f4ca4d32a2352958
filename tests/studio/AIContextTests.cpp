#include "ai/vendors/ModelPrice.h"
#include "model/PreferenceKey.h"
#include "model/UuidText.h"
#include "studio/Sha256Hex.h"
#include "studio/StudioViewModel.h"
#include "studio/support/AIRoadTest.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace tavrin {
namespace {

class AIContextTest : public testing::AIRoadTest {};

Transcript transcriptSaying(const QString& text) {
    Transcript transcript;
    transcript.segments = {TranscriptSegment{0, 1, text}};
    transcript.providerID = QStringLiteral("openai");
    transcript.model = QStringLiteral("whisper-1");
    return transcript;
}

TEST_F(AIContextTest, TheContextIsTakenFromTheProjectAndThePreferences) {
    StudioProject project = projectWithClips({4, 6});
    project.product = {QStringLiteral("  Glass jar "), QStringLiteral(" 1 L, airtight\n"), {}};
    project.timeline.targetDuration = 45;
    project.timeline.templateID = QStringLiteral("bold-hype");
    env.preferences->setValue(PreferenceKey::aiLanguage, QStringLiteral("Filipino"));
    const auto studio = open(project);

    const VideoContext context = studio->makeVideoContext();

    EXPECT_EQ(context.productName, QStringLiteral("  Glass jar "));
    EXPECT_EQ(context.productDetails, QStringLiteral(" 1 L, airtight\n"));
    EXPECT_EQ(context.assets, project.assets);
    EXPECT_EQ(context.targetDuration, 45);
    EXPECT_EQ(context.templateName, QStringLiteral("Bold Hype"));
    EXPECT_EQ(context.maxCutLength, 3);
    EXPECT_EQ(context.language, QStringLiteral("Filipino"));
    EXPECT_TRUE(context.transcripts.isEmpty());
}

TEST_F(AIContextTest, AnUnknownTemplateAndNoLanguageChoiceFallBack) {
    StudioProject project = projectWithClips({4});
    project.timeline.templateID = QStringLiteral("gone");
    env.preferences->remove(PreferenceKey::aiLanguage);
    const auto studio = open(project);

    const VideoContext context = studio->makeVideoContext();

    EXPECT_EQ(context.templateName, QStringLiteral("Clean Review"));
    EXPECT_EQ(context.maxCutLength, 8);
    EXPECT_EQ(context.language, QStringLiteral("Taglish"));
}

TEST_F(AIContextTest, TranscriptsAreKeyedByTheClipsPositionAndThoseOfRemovedClipsLeftOut) {
    StudioProject project = projectWithClips({4, 5, 6});
    const QUuid removedClip = QUuid::createUuid();
    project.transcripts.insert(uuidText(project.assets[2].id), transcriptSaying("third"));
    project.transcripts.insert(uuidText(removedClip), transcriptSaying("removed"));
    const auto studio = open(project);

    const VideoContext context = studio->makeVideoContext();

    ASSERT_EQ(context.transcripts.keys(), QList<QString>{QStringLiteral("clip-3")});
    EXPECT_EQ(context.transcripts.value(QStringLiteral("clip-3")), transcriptSaying("third"));
}

TEST_F(AIContextTest, UsageAddsItsListPriceToTheEstimateOnlyForPricedModels) {
    struct Case {
        const char* name;
        std::optional<AIUsage> usage;
        QString model;
        double added;
    };
    const std::vector<Case> cases{
        // (500 x $20 + 1000 x $4) per million tokens.
        {"priced model", AIUsage{1000, 500}, kModel, 0.014},
        {"no usage in the answer", std::nullopt, kModel, 0},
        {"model without a list price", AIUsage{1000, 500}, QStringLiteral("gpt-5"), 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        StudioProject project = projectWithClips({4});
        project.estimatedAICostUSD = 1.5;
        const auto studio = open(project);
        QSignalSpy changes(studio.get(), &StudioViewModel::projectChanged);

        studio->recordUsage(each.usage, each.model);

        EXPECT_DOUBLE_EQ(studio->project().estimatedAICostUSD, 1.5 + each.added);
        EXPECT_EQ(changes.count(), each.added > 0 ? 1 : 0);
    }
}

TEST_F(AIContextTest, TheCostWarningNamesTheThresholdOnceTheEstimateWouldPassIt) {
    struct Case {
        const char* name;
        double threshold;
        double spentBefore;
        qint64 inputTokens;
        qint64 outputTokens;
        QString model;
        std::optional<QString> figure;
    };
    // kModel costs $4 / $20 per million input / output tokens: 50,000 output tokens are $1.
    const std::vector<Case> cases{
        {"no threshold", 0, 5, 0, 50'000, kModel, std::nullopt},
        {"negative threshold", -1, 5, 0, 50'000, kModel, std::nullopt},
        {"unpriced model", 0.0001, 5, 0, 50'000, QStringLiteral("gpt-5"), std::nullopt},
        {"below one cent", 0.005, 0, 1000, 500, kModel, QStringLiteral("less than $0.01")},
        {"with earlier spend", 2, 1.5, 0, 50'000, kModel, QStringLiteral("$2.00")},
        {"estimate equal to the threshold", 1, 0, 0, 50'000, kModel, std::nullopt},
        {"estimate below the threshold", 3, 1.5, 0, 50'000, kModel, std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        env.preferences->setValue(PreferenceKey::aiCostWarningUSD, each.threshold);
        StudioProject project = projectWithClips({4});
        project.estimatedAICostUSD = each.spentBefore;
        const auto studio = open(project);

        const std::optional<QString> warning =
            studio->costWarning(each.inputTokens, each.outputTokens, each.model);

        if (!each.figure) {
            EXPECT_EQ(warning, std::nullopt);
            continue;
        }
        EXPECT_EQ(warning,
                  QStringLiteral("\n\nThis project’s estimated AI spend would pass your ") +
                      *each.figure + QStringLiteral(" warning level."));
    }
}

TEST(Sha256HexTest, GivesSixtyFourLowerCaseDigitsOfTheUTF8Bytes) {
    EXPECT_EQ(sha256Hex(QString()),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(sha256Hex(QStringLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // The UTF-8 bytes C3 A9, not the Latin-1 byte E9.
    EXPECT_EQ(sha256Hex(QStringLiteral("é")),
              QStringLiteral("4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                    .match(sha256Hex(QStringLiteral("Kumusta 👋")))
                    .hasMatch());
}

} // namespace
} // namespace tavrin
