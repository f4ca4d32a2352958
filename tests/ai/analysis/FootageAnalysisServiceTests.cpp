#include "ai/analysis/FootageAnalysisService.h"
#include "model/Cancellation.h"
#include "model/UuidText.h"

#include "ai/support/AIErrorPrinter.h"
#include "ai/support/ClipFixtures.h"
#include "ai/support/ScriptedProvider.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

#include <limits>
#include <variant>

namespace tavrin {
namespace {

using RawAnalysis = FootageAnalysisService::RawAnalysis;
using testing::clipAsset;
using testing::ScriptedProvider;

StructuredResponse answer(const QByteArray& json) {
    return StructuredResponse{json, AIUsage{1200, 340}, QStringLiteral("claude-answered")};
}

VideoContext contextWith(const QList<VideoAsset>& assets) {
    VideoContext context;
    context.productName = QStringLiteral("Jar");
    context.assets = assets;
    context.targetDuration = 40;
    context.language = QStringLiteral("Filipino");
    return context;
}

const QByteArray kFullAnswer =
    R"(Here you go: {"summary":"Filling a jar","moments":[)"
    R"({"clip":"CLIP-1","start":-2,"end":3.5,"summary":"Pour","quality":"good","tags":["pour"]},)"
    R"({"clip":"clip-1","start":4,"end":6,"summary":"Past the end","quality":"poor","tags":[]},)"
    R"({"clip":"clip-2","start":1,"end":2,"summary":"Lid","quality":"Good","tags":[]},)"
    R"({"clip":"clip-3","start":0,"end":1,"summary":"No such clip","quality":"good","tags":[]}],)"
    R"("uncertainties":["Size"],"missingFootage":["Close-up"],"concepts":[)"
    R"({"name":"A","summary":"","hook":"","script":"","suggestedDuration":30,"footageNote":""},)"
    R"({"name":"B","summary":"","hook":"","script":"","suggestedDuration":30,"footageNote":""},)"
    R"({"name":"C","summary":"","hook":"","script":"","suggestedDuration":30,"footageNote":""},)"
    R"({"name":"D","summary":"","hook":"","script":"","suggestedDuration":30,"footageNote":""}]})";

TEST(FootageAnalysisServiceTest, SendsOneRequestAndConvertsTheAnswer) {
    const QList<VideoAsset> assets{clipAsset(3), clipAsset(8)};
    const VideoContext context = contextWith(assets);
    const QList<VideoFrame> frames{{assets[0].id, 0.5, "jpeg-1"},
                                   {QUuid::createUuid(), 4.5, "jpeg-2"},
                                   {assets[1].id, 2.25, "jpeg-3"}};
    ScriptedProvider provider(answer(kFullAnswer));
    // The date is cut to its whole second.
    const QDateTime before =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);

    const AnalysisOutcome outcome =
        FootageAnalysisService::analyzeFootage(frames, context, provider, "claude-x", {});

    ASSERT_EQ(provider.requests.size(), 1);
    const StructuredRequest& request = provider.requests[0];
    EXPECT_EQ(provider.models[0], QStringLiteral("claude-x"));
    EXPECT_EQ(request.system, FootageAnalysisService::systemPrompt());
    EXPECT_EQ(request.images, (QList<QByteArray>{"jpeg-1", "jpeg-2", "jpeg-3"}));
    EXPECT_EQ(request.schemaJSON, FootageAnalysisService::analysisSchema(true));
    EXPECT_EQ(request.schemaName, QStringLiteral("footage_analysis"));
    EXPECT_EQ(request.maxOutputTokens, 8000);
    EXPECT_TRUE(request.prompt.startsWith(FootageAnalysisService::contextText(context) +
                                          "\n\nSampled frames (in the order attached):\n"
                                          "Image 1: clip-1 at 0.5s\n"
                                          "Image 2: unknown at 4.5s\n"
                                          "Image 3: clip-2 at 2.2s\n\nTasks:\n"));

    const FootageAnalysis& analysis = outcome.analysis;
    EXPECT_EQ(analysis.summary, QStringLiteral("Filling a jar"));
    ASSERT_EQ(analysis.moments.size(), 2);
    EXPECT_EQ(analysis.moments[0].assetID, assets[0].id);
    EXPECT_EQ(analysis.moments[0].start, 0);
    EXPECT_EQ(analysis.moments[0].end, 3);
    EXPECT_EQ(analysis.moments[0].quality, AnalyzedMoment::Quality::good);
    EXPECT_EQ(analysis.moments[0].tags, QList<QString>{QStringLiteral("pour")});
    EXPECT_EQ(analysis.moments[1].assetID, assets[1].id);
    EXPECT_EQ(analysis.moments[1].quality, AnalyzedMoment::Quality::unknown);
    EXPECT_EQ(analysis.uncertainties, QList<QString>{QStringLiteral("Size")});
    EXPECT_EQ(analysis.missingFootage, QList<QString>{QStringLiteral("Close-up")});
    EXPECT_EQ(analysis.frameCount, 3);
    EXPECT_EQ(analysis.providerID, QStringLiteral("anthropic"));
    EXPECT_EQ(analysis.model, QStringLiteral("claude-answered"));
    EXPECT_TRUE(analysis.isAIGenerated);
    EXPECT_GE(analysis.date, before);
    EXPECT_LE(analysis.date, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(analysis.date.toMSecsSinceEpoch() % 1000, 0) << "whole seconds, as files keep them";

    ASSERT_EQ(outcome.concepts.size(), 3);
    EXPECT_EQ(outcome.concepts[2].name, QStringLiteral("C"));
    EXPECT_EQ(outcome.usage, (AIUsage{1200, 340}));
}

TEST(FootageAnalysisServiceTest, PromptWithoutFramesGolden) {
    VideoContext context = contextWith({clipAsset(3)});
    context.language = QStringLiteral("Taglish");
    ScriptedProvider provider(answer(R"({"concepts":[]})"));

    const AnalysisOutcome outcome =
        FootageAnalysisService::analyzeFootage({}, context, provider, "gpt", {});

    const QString expected = QString::fromUtf8(
        "Product: Jar\n"
        "Clips:\n"
        "- clip-1: 3.0s, portrait, has audio\n"
        "\n"
        "Sampled frames (in the order attached):\n"
        "None.\n"
        "\n"
        "Tasks:\n"
        "1. Describe the useful and weak stretches of each clip as \"moments\". A moment's start "
        "and end must bracket frames you actually saw; estimate boundaries between neighbouring "
        "samples. Mark quality \"good\", \"usable\", or \"poor\" (blurry, dark, idle, "
        "repetitive). Use short tags such as opening, demonstration, close-up, before-after, "
        "pause, blurry, repetitive.\n"
        "2. Propose exactly three video concepts that tell genuinely different stories with this "
        "footage: a problem-and-solution angle, an actual product test, and an honest review. "
        "Each needs a short name, a one-sentence summary, an opening hook of at most 12 words, "
        "and a narration script that fits its suggested duration when spoken at a natural pace. "
        "Write hooks and scripts in Taglish. If the footage cannot support a concept, explain "
        "what is missing in \"footageNote\" (otherwise leave it empty) and list extra shots "
        "worth recording in \"missingFootage\".");
    const QString prompt = provider.requests.at(0).prompt;
    EXPECT_EQ(prompt, expected);

    // The fixed texts measured in bytes: heading with its line feeds, tasks block, tail.
    const QByteArray bytes = prompt.toUtf8();
    const qsizetype heading = bytes.indexOf("\n\nSampled");
    EXPECT_EQ(bytes.indexOf("None.") - heading, 42);
    const qsizetype tasks = bytes.indexOf("\n\nTasks:");
    EXPECT_EQ(bytes.indexOf("Taglish") - tasks, 737);
    EXPECT_EQ(bytes.size() - bytes.indexOf(". If the footage"), 168);

    EXPECT_TRUE(provider.requests.at(0).images.isEmpty());
    EXPECT_EQ(outcome.analysis.frameCount, 0);
    // A concepts-only answer reads with an empty summary and no moments.
    EXPECT_TRUE(outcome.analysis.summary.isEmpty());
    EXPECT_TRUE(outcome.analysis.moments.isEmpty());
    EXPECT_TRUE(outcome.concepts.isEmpty());
}

TEST(FootageAnalysisServiceTest, FrameCaption) {
    const QUuid known = QUuid::createUuid();
    const QMap<QUuid, QString> aliases{{known, QStringLiteral("clip-1")}};
    EXPECT_EQ(FootageAnalysisService::frameCaption(2, {known, 4.5, {}}, aliases),
              QStringLiteral("Image 3: clip-1 at 4.5s"));
    EXPECT_EQ(FootageAnalysisService::frameCaption(0, {QUuid(), 0, {}}, aliases),
              QStringLiteral("Image 1: unknown at 0.0s"));
}

TEST(FootageAnalysisServiceTest, ErrorsPassThroughAndUnreadableAnswersAreMalformed) {
    const VideoContext context = contextWith({clipAsset(3)});
    const struct {
        const char* name;
        std::variant<StructuredResponse, std::exception_ptr> reply;
        std::optional<AIError> error; // none: Cancelled
    } cases[] = {
        {"provider error", std::make_exception_ptr(AIError(AIError::Kind::rateLimited)),
         AIError(AIError::Kind::rateLimited)},
        {"model unavailable", std::make_exception_ptr(AIError::modelUnavailable("m")),
         AIError::modelUnavailable("m")},
        {"cancelled", std::make_exception_ptr(Cancelled()), std::nullopt},
        {"not JSON", answer("Sorry, I can't."), AIError(AIError::Kind::malformedResponse)},
        {"no concepts", answer(R"({"summary":"x"})"), AIError(AIError::Kind::malformedResponse)},
        {"moment missing a key", answer(R"({"concepts":[],"moments":[{"clip":"clip-1"}]})"),
         AIError(AIError::Kind::malformedResponse)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedProvider provider(c.reply);
        try {
            FootageAnalysisService::analyzeFootage({}, context, provider, "m", {});
            ADD_FAILURE() << "expected an error";
        } catch (const AIError& error) {
            ASSERT_TRUE(c.error.has_value());
            EXPECT_EQ(error, *c.error);
        } catch (const Cancelled&) {
            EXPECT_FALSE(c.error.has_value());
        }
    }
}

RawAnalysis::Moment rawMoment(const QString& clip, double start, double end,
                              const QString& quality = QStringLiteral("usable")) {
    return RawAnalysis::Moment{
        clip, start, end, QStringLiteral("Pour"), quality, {QStringLiteral("close-up")}};
}

TEST(FootageAnalysisServiceTest, MomentRepairs) {
    const QList<VideoAsset> assets{clipAsset(3), clipAsset(10)};
    const auto clips = FootageAnalysisService::assetsByAlias(assets);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        RawAnalysis::Moment moment;
        bool placed;
        double start;
        double end;
        AnalyzedMoment::Quality quality;
    } cases[] = {
        {"upper-case alias, clamped to the clip", rawMoment("CLIP-1", -2, 3.5), true, 0, 3,
         AnalyzedMoment::Quality::usable},
        {"both times past the end", rawMoment("clip-1", 4, 6), false, 0, 0, {}},
        {"alias with a space is not trimmed", rawMoment(" clip-2", 1, 2), false, 0, 0, {}},
        {"unknown alias", rawMoment("clip-3", 1, 2), false, 0, 0, {}},
        {"start not a number", rawMoment("clip-2", nan, 2), false, 0, 0, {}},
        {"end infinite", rawMoment("clip-2", 1, infinity), false, 0, 0, {}},
        {"end before start", rawMoment("clip-2", 5, 4), false, 0, 0, {}},
        {"quality with a capital", rawMoment("Clip-2", 1, 1.01, "Good"), true, 1, 1.01,
         AnalyzedMoment::Quality::unknown},
        {"quality unknown as answered", rawMoment("clip-2", 1, 2, "unknown"), true, 1, 2,
         AnalyzedMoment::Quality::unknown},
        {"quality poor", rawMoment("clip-2", 9, 12, "poor"), true, 9, 10,
         AnalyzedMoment::Quality::poor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<AnalyzedMoment> made =
            FootageAnalysisService::makeMoment(c.moment, clips);
        ASSERT_EQ(made.has_value(), c.placed);
        if (!made)
            continue;
        EXPECT_EQ(made->assetID, clips.value(c.moment.clip.toLower()).id);
        EXPECT_EQ(made->start, c.start);
        EXPECT_EQ(made->end, c.end);
        EXPECT_EQ(made->quality, c.quality);
        EXPECT_EQ(made->summary, QStringLiteral("Pour"));
        EXPECT_EQ(made->tags, QList<QString>{QStringLiteral("close-up")});
        EXPECT_FALSE(made->id.isNull());
    }
}

RawAnalysis::Concept rawConcept(const QString& name, double suggested,
                                std::optional<QString> note = std::nullopt) {
    return RawAnalysis::Concept{
        name,      QStringLiteral("Sum"), QStringLiteral("Hook"), QStringLiteral("Script"),
        suggested, std::move(note)};
}

TEST(FootageAnalysisServiceTest, ConceptRepairs) {
    const VideoContext context = contextWith({});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QList<RawAnalysis::Concept> received{
        rawConcept("Problem", 2, QStringLiteral("   ")),
        rawConcept("", 600, QStringLiteral(" needs a close-up \n")),
        rawConcept("Review", 45),
        rawConcept("Dropped", 45),
    };
    const QList<VideoConcept> made = FootageAnalysisService::makeConcepts(received, context);
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made[0].name, QStringLiteral("Problem"));
    EXPECT_EQ(made[0].suggestedDuration, 5);
    EXPECT_FALSE(made[0].footageNote.has_value());
    EXPECT_EQ(made[1].name, QStringLiteral("Concept 2"));
    EXPECT_EQ(made[1].suggestedDuration, 180);
    EXPECT_EQ(made[1].footageNote, QStringLiteral("needs a close-up"));
    EXPECT_EQ(made[2].suggestedDuration, 45);
    EXPECT_FALSE(made[2].footageNote.has_value());
    EXPECT_EQ(made[2].hook, QStringLiteral("Hook"));
    for (const VideoConcept& concept_ : made) {
        EXPECT_TRUE(uuidFromText(concept_.id).has_value());
        EXPECT_EQ(concept_.id, concept_.id.toUpper());
    }
    EXPECT_NE(made[0].id, made[1].id);

    // A duration that is not finite falls back to the target, then is clamped.
    EXPECT_EQ(
        FootageAnalysisService::makeConcept(0, rawConcept("X", nan), context).suggestedDuration,
        40);
    VideoContext shortTarget = context;
    shortTarget.targetDuration = 1;
    EXPECT_EQ(FootageAnalysisService::makeConcept(
                  0, rawConcept("X", -std::numeric_limits<double>::infinity()), shortTarget)
                  .suggestedDuration,
              5);
    EXPECT_TRUE(FootageAnalysisService::makeConcepts({}, context).isEmpty());
}

} // namespace
} // namespace tavrin
