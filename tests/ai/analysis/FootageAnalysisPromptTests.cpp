#include "ai/analysis/FootageAnalysisService.h"
#include "ai/analysis/PromptNumbers.h"

#include "ai/support/ClipFixtures.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace tavrin {
namespace {

using testing::clipAsset;

TranscriptSegment spoken(double start, double end, const QString& text) {
    TranscriptSegment segment;
    segment.start = start;
    segment.end = end;
    segment.text = text;
    return segment;
}

Transcript transcriptOf(const QList<TranscriptSegment>& segments) {
    Transcript made;
    made.segments = segments;
    made.providerID = QStringLiteral("openai");
    made.model = QStringLiteral("whisper-1");
    return made;
}

TEST(FootageAnalysisPromptTest, SystemTextIsExact) {
    const QByteArray expected =
        "You help an affiliate creator turn their own product recordings into a short vertical "
        "video. You are given sampled still frames, not the full video. Base every statement "
        "only on the frames, transcript, and product details provided. If something cannot be "
        "determined from them, say so in \"uncertainties\" rather than guessing. Never invent "
        "footage, product features, prices, or performance claims. You return data only: clip "
        "references use the given aliases and times are seconds within that clip.";
    EXPECT_EQ(FootageAnalysisService::systemPrompt().toUtf8(), expected);
    EXPECT_EQ(FootageAnalysisService::systemPrompt().size(), 495);
}

TEST(FootageAnalysisPromptTest, SecondsInPromptsHaveOneDecimal) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0.0"},    {2.4, "2.4"},    {125, "125.0"},
                 {3, "3.0"},    {14.62, "14.6"}, {14.65, "14.7"},
                 {0.25, "0.2"}, {-0.04, "-0.0"}, {1e6, "1000000.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(promptSeconds(c.seconds), QLatin1String(c.text)) << c.seconds;
}

TEST(FootageAnalysisPromptTest, ContextTextGolden) {
    VideoContext context;
    context.productName = QString();
    context.productDetails = QStringLiteral("Stainless jar\nHolds 1.5 L");
    context.assets = {clipAsset(3, 1920, 1080, true), clipAsset(14.62, 1080, 1920, false),
                      clipAsset(7.25, 0, 0, true)};
    context.language = QStringLiteral("Taglish");

    QList<TranscriptSegment> many;
    for (int i = 0; i < 75; ++i)
        many.append(spoken(i, i + 0.5, QStringLiteral("Line %1").arg(i + 1)));
    context.transcripts.insert(QStringLiteral("clip-1"), transcriptOf(many));
    context.transcripts.insert(
        QStringLiteral("clip-2"),
        transcriptOf({spoken(0, 1, QStringLiteral("  \n ")), spoken(1, 2, QStringLiteral("\t"))}));
    context.transcripts.insert(QStringLiteral("clip-3"),
                               transcriptOf({spoken(0, 2.44, QString()),
                                             spoken(2.44, 4, QStringLiteral(" Pour it in "))}));
    context.transcripts.insert(QStringLiteral("clip-9"),
                               transcriptOf({spoken(0, 1, QStringLiteral("Not mine"))}));

    QString expected = QString::fromUtf8("Product: (not named)\n"
                                         "Product details from the creator: Stainless jar\n"
                                         "Holds 1.5 L\n"
                                         "Clips:\n"
                                         "- clip-1: 3.0s, landscape, has audio\n");
    for (int i = 0; i < 60; ++i)
        expected += QString::fromUtf8("    [%1.0\u2013%1.5s] Line %2\n").arg(i).arg(i + 1);
    expected += QString::fromUtf8("- clip-2: 14.6s, portrait, no audio\n"
                                  "- clip-3: 7.2s, square, has audio\n"
                                  "    [0.0\u20132.4s] \n"
                                  "    [2.4\u20134.0s]  Pour it in ");
    EXPECT_EQ(FootageAnalysisService::contextText(context), expected);
}

TEST(FootageAnalysisPromptTest, ContextTextEdges) {
    VideoContext context;
    context.productName = QStringLiteral("   ");
    EXPECT_EQ(FootageAnalysisService::contextText(context), QStringLiteral("Product:    \nClips:"));

    context.productName = QStringLiteral("Jar");
    context.assets = {clipAsset(1, 1080, 1080, false)};
    EXPECT_EQ(FootageAnalysisService::contextText(context),
              QStringLiteral("Product: Jar\nClips:\n- clip-1: 1.0s, square, no audio"));
}

TEST(FootageAnalysisPromptTest, ClipAliasesFollowPositions) {
    QList<VideoAsset> assets;
    for (int i = 0; i < 12; ++i)
        assets.append(clipAsset(1, 10, 10, false));
    const QMap<QUuid, QString> aliases = FootageAnalysisService::clipAliases(assets);
    const QMap<QString, VideoAsset> byAlias = FootageAnalysisService::assetsByAlias(assets);
    EXPECT_EQ(aliases.size(), 12);
    EXPECT_EQ(aliases.value(assets[0].id), QStringLiteral("clip-1"));
    EXPECT_EQ(aliases.value(assets[11].id), QStringLiteral("clip-12"));
    EXPECT_EQ(byAlias.value(QStringLiteral("clip-12")).id, assets[11].id);
}

AnalyzedMoment moment(const QUuid& asset, double start, double end, AnalyzedMoment::Quality quality,
                      const QString& summary, const QStringList& tags) {
    AnalyzedMoment made;
    made.assetID = asset;
    made.start = start;
    made.end = end;
    made.quality = quality;
    made.summary = summary;
    made.tags = tags;
    return made;
}

TEST(FootageAnalysisPromptTest, AnalysisDigest) {
    const QList<VideoAsset> assets{clipAsset(10, 1080, 1920, true)};
    FootageAnalysis analysis;
    analysis.summary = QStringLiteral("A jar is filled.");
    analysis.moments = {
        moment(assets[0].id, 2, 5.5, AnalyzedMoment::Quality::good,
               QStringLiteral("Pours water into the jar"),
               {QStringLiteral("demonstration"), QStringLiteral("close-up")}),
        moment(QUuid::createUuid(), 0, 1, AnalyzedMoment::Quality::unknown,
               QStringLiteral("Removed clip"), {}),
    };
    analysis.uncertainties = {QStringLiteral("Size"), QStringLiteral("Price")};
    analysis.missingFootage = {QStringLiteral("Not in the digest")};
    analysis.frameCount = 4;

    EXPECT_EQ(FootageAnalysisService::analysisDigest(analysis, assets),
              QString::fromUtf8("A jar is filled.\n"
                                "- clip-1 2.0\u20135.5s [good] Pours water into the jar "
                                "(demonstration, close-up)\n"
                                "- unknown 0.0\u20131.0s [unknown] Removed clip ()\n"
                                "Uncertain: Size; Price"));

    analysis.summary.clear();
    analysis.moments.clear();
    analysis.uncertainties.clear();
    EXPECT_EQ(FootageAnalysisService::analysisDigest(analysis, assets), QString());
}

TEST(FootageAnalysisPromptTest, ObjectSchemaRequiresEveryPropertySorted) {
    const QJsonObject typeString{{QStringLiteral("type"), QStringLiteral("string")}};
    const QJsonObject schema =
        FootageAnalysisService::objectSchema({{QStringLiteral("start"), typeString},
                                              {QStringLiteral("clip"), typeString},
                                              {QStringLiteral("end"), typeString}});
    EXPECT_EQ(schema.size(), 4);
    EXPECT_EQ(schema.value(QStringLiteral("required")).toArray(),
              (QJsonArray{QStringLiteral("clip"), QStringLiteral("end"), QStringLiteral("start")}));
    EXPECT_EQ(schema.value(QStringLiteral("additionalProperties")), QJsonValue(false));
    EXPECT_EQ(FootageAnalysisService::schemaData(schema),
              QByteArray(R"({"additionalProperties":false,"properties":{"clip":{"type":"string"},)"
                         R"("end":{"type":"string"},"start":{"type":"string"}},)"
                         R"("required":["clip","end","start"],"type":"object"})"));
}

const QByteArray kConcept =
    R"({"additionalProperties":false,"properties":{"footageNote":{"type":"string"},)"
    R"("hook":{"type":"string"},"name":{"type":"string"},"script":{"type":"string"},)"
    R"("suggestedDuration":{"type":"number"},"summary":{"type":"string"}},)"
    R"("required":["footageNote","hook","name","script","suggestedDuration","summary"],)"
    R"("type":"object"})";

TEST(FootageAnalysisPromptTest, AnalysisSchemasGolden) {
    const QByteArray moment =
        R"({"additionalProperties":false,"properties":{"clip":{"type":"string"},)"
        R"("end":{"type":"number"},"quality":{"enum":["good","usable","poor"],"type":"string"},)"
        R"("start":{"type":"number"},"summary":{"type":"string"},)"
        R"("tags":{"items":{"type":"string"},"type":"array"}},)"
        R"("required":["clip","end","quality","start","summary","tags"],"type":"object"})";
    const QByteArray withMoments =
        R"({"additionalProperties":false,"properties":{"concepts":{"items":)" + kConcept +
        R"(,"type":"array"},"missingFootage":{"items":{"type":"string"},"type":"array"},)"
        R"("moments":{"items":)" +
        moment +
        R"(,"type":"array"},"summary":{"type":"string"},)"
        R"("uncertainties":{"items":{"type":"string"},"type":"array"}},)"
        R"("required":["concepts","missingFootage","moments","summary","uncertainties"],)"
        R"("type":"object"})";
    const QByteArray conceptsOnly =
        R"({"additionalProperties":false,"properties":{"concepts":{"items":)" + kConcept +
        R"(,"type":"array"}},"required":["concepts"],"type":"object"})";
    EXPECT_EQ(FootageAnalysisService::analysisSchema(true), withMoments);
    EXPECT_EQ(FootageAnalysisService::analysisSchema(false), conceptsOnly);
}

TEST(FootageAnalysisPromptTest, EditingPlanSchemaGolden) {
    const QByteArray expected =
        R"({"additionalProperties":false,"properties":{"cuts":{"items":)"
        R"({"additionalProperties":false,"properties":{"clip":{"type":"string"},)"
        R"("end":{"type":"number"},"purpose":{"type":"string"},"start":{"type":"number"}},)"
        R"("required":["clip","end","purpose","start"],"type":"object"},"type":"array"},)"
        R"("notes":{"type":"string"},"overlays":{"items":)"
        R"({"additionalProperties":false,"properties":{"end":{"type":"number"},)"
        R"("start":{"type":"number"},"text":{"type":"string"}},)"
        R"("required":["end","start","text"],"type":"object"},"type":"array"}},)"
        R"("required":["cuts","notes","overlays"],"type":"object"})";
    EXPECT_EQ(FootageAnalysisService::editingPlanSchema(), expected);
    EXPECT_EQ(&FootageAnalysisService::editingPlanSchema(),
              &FootageAnalysisService::editingPlanSchema());
}

} // namespace
} // namespace tavrin
