#include "ai/analysis/EditingPlanValidator.h"

#include "ai/support/ClipFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace tavrin {
namespace {

using testing::clipAsset;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// clip-1 and clip-2 last 10 s, clip-3 60 s.
const QList<VideoAsset>& assets() {
    static const QList<VideoAsset> list{clipAsset(10), clipAsset(10), clipAsset(60)};
    return list;
}

EditingPlan::Cut cut(const QString& clip, double start, double end,
                     const QString& purpose = QStringLiteral("show it")) {
    EditingPlan::Cut made;
    made.clip = clip;
    made.start = start;
    made.end = end;
    made.purpose = purpose;
    return made;
}

EditingPlan::Overlay overlay(const QString& text, double start, double end) {
    EditingPlan::Overlay made;
    made.text = text;
    made.start = start;
    made.end = end;
    return made;
}

struct Span {
    QString label; // the clip alias of a cut, the text of an overlay
    double start;
    double end;
};

struct PlanCase {
    const char* name;
    QList<EditingPlan::Cut> cuts;
    QList<EditingPlan::Overlay> overlays;
    double target;
    std::vector<Span> expectedCuts; // empty means nothingUsable is thrown
    std::vector<Span> expectedOverlays;
    QStringList expectedNotes;
};

QString aliasOf(const QUuid& id) {
    for (qsizetype i = 0; i < assets().size(); ++i) {
        if (assets().at(i).id == id)
            return QStringLiteral("clip-%1").arg(i + 1);
    }
    return QStringLiteral("?");
}

QList<EditingPlan::Overlay> eightOverlays() {
    QList<EditingPlan::Overlay> list;
    for (int i : {7, 2, 5, 0, 3, 6, 1, 4})
        list.append(overlay(QStringLiteral("Text %1").arg(i), 1 + 2 * i, 2 + 2 * i));
    return list;
}

QList<EditingPlan::Overlay> twentySameStart() {
    QList<EditingPlan::Overlay> list;
    for (int i = 0; i < 20; ++i)
        list.append(overlay(QStringLiteral("Same %1").arg(i), 1, 3));
    return list;
}

std::vector<Span> sixEarliest() {
    std::vector<Span> list;
    for (int i = 0; i < 6; ++i)
        list.push_back({QStringLiteral("Text %1").arg(i), 1.0 + 2 * i, 2.0 + 2 * i});
    return list;
}

const QString kUnknown = QStringLiteral("Cut 1 referred to an unknown clip and was removed.");

std::vector<PlanCase> planCases() {
    // 89 letters then a family of four joined by zero-width joiners (one character).
    const QString family =
        QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const QString textWithEmoji = QString(89, QLatin1Char('t')) + family + "more";
    return {
        {"alias trimmed of spaces and tabs and lower-cased",
         {cut(QString::fromUtf8(" \t\u00A0Clip-2 "), 0, 4)},
         {},
         30,
         {{"clip-2", 0, 4}},
         {},
         {}},
        {"alias with a line break is unknown",
         {cut("clip-2\n", 0, 4), cut("clip-1", 0, 4)},
         {},
         30,
         {{"clip-1", 0, 4}},
         {},
         {kUnknown}},
        {"times that are not finite",
         {cut("clip-1", kNaN, 4), cut("clip-1", 0, kInfinity), cut("clip-2", 0, 4)},
         {},
         30,
         {{"clip-2", 0, 4}},
         {},
         {"Cut 1 had invalid times and was removed.", "Cut 2 had invalid times and was removed."}},
        {"start before the clip is clamped",
         {cut("clip-1", -1, 3)},
         {},
         30,
         {{"clip-1", 0, 3}},
         {},
         {"Cut 1 ran outside its clip and was trimmed to fit."}},
        {"clamped cut left too short",
         {cut("clip-1", 9.8, 12), cut("clip-2", 0, 4)},
         {},
         30,
         {{"clip-2", 0, 4}},
         {},
         {"Cut 1 ran outside its clip and was trimmed to fit.",
          "Cut 1 was too short to use and was removed."}},
        {"0.5 s is the shortest cut kept",
         {cut("clip-1", 1, 1.5), cut("clip-2", 1, 1.49)},
         {},
         30,
         {{"clip-1", 1, 1.5}},
         {},
         {"Cut 2 was too short to use and was removed."}},
        {"repeated footage beyond half the shorter cut",
         {cut("clip-1", 0, 4), cut("clip-1", 1, 5), cut("clip-1", 3, 7), cut("clip-2", 0, 4)},
         {},
         30,
         {{"clip-1", 0, 4}, {"clip-1", 3, 7}, {"clip-2", 0, 4}},
         {},
         {"Cut 2 repeated footage already used and was removed."}},
        {"every alias unknown", {cut("clip-7", 0, 4), cut("clip-7", 4, 8)}, {}, 30, {}, {}, {}},
        {"within the margin over the target",
         {cut("clip-3", 0, 20), cut("clip-3", 20, 30.2)},
         {},
         30,
         {{"clip-3", 0, 20}, {"clip-3", 20, 30.2}},
         {},
         {}},
        {"last cut shortened to the target",
         {cut("clip-3", 0, 20), cut("clip-3", 40, 55)},
         {},
         30,
         {{"clip-3", 0, 20}, {"clip-3", 40, 50}},
         {},
         {"The plan ran longer than 30 seconds and was shortened."}},
        {"last cut removed when too little would be left",
         {cut("clip-3", 0, 29.9), cut("clip-3", 40, 40.6)},
         {},
         30,
         {{"clip-3", 0, 29.9}},
         {},
         {"The plan ran longer than 30 seconds and was shortened."}},
        {"note prints the target without its fraction",
         {cut("clip-3", 0, 50)},
         {},
         45.9,
         {{"clip-3", 0, 45.9}},
         {},
         {"The plan ran longer than 45 seconds and was shortened."}},
        {"target of 0 removes everything", {cut("clip-3", 0, 5)}, {}, 0, {}, {}, {}},
        {"target that is not a number shortens nothing",
         {cut("clip-3", 0, 50)},
         {},
         kNaN,
         {{"clip-3", 0, 50}},
         {},
         {}},
        {"negative infinite target", {cut("clip-3", 0, 50)}, {}, -kInfinity, {}, {}, {}},
        {"huge negative target", {cut("clip-3", 0, 50)}, {}, -1e300, {}, {}, {}},
        {"huge target", {cut("clip-3", 0, 50)}, {}, 1e300, {{"clip-3", 0, 50}}, {}, {}},
        {"eight overlays place the six earliest",
         {cut("clip-3", 0, 30)},
         eightOverlays(),
         30,
         {{"clip-3", 0, 30}},
         sixEarliest(),
         {"2 text overlays could not be placed and were removed."}},
        {"equal starts keep plan order",
         {cut("clip-3", 0, 30)},
         twentySameStart(),
         30,
         {{"clip-3", 0, 30}},
         {{"Same 0", 1, 3}},
         {"19 text overlays could not be placed and were removed."}},
        {"overlapping overlay starts after the one before",
         {cut("clip-3", 0, 30)},
         {overlay("Second", 2, 5), overlay("First", 1, 3)},
         30,
         {{"clip-3", 0, 30}},
         {{"First", 1, 3}, {"Second", 3, 5}},
         {}},
        {"overlay left shorter than 0.8 s",
         {cut("clip-3", 0, 30)},
         {overlay("First", 1, 3), overlay("Second", 2, 3.5)},
         30,
         {{"clip-3", 0, 30}},
         {{"First", 1, 3}},
         {"1 text overlay could not be placed and was removed."}},
        {"overlay text cleaned; blank and non-finite ones dropped",
         {cut("clip-3", 0, 30)},
         {overlay("  Big\n\n sale  ", 1, 3), overlay("   ", 4, 6), overlay("Odd", kNaN, 9),
          overlay("Odd", 10, kInfinity)},
         30,
         {{"clip-3", 0, 30}},
         {{"Big sale", 1, 3}},
         {"3 text overlays could not be placed and were removed."}},
        {"overlays clamped to the timeline",
         {cut("clip-3", 0, 30)},
         {overlay("Late", 25, 40), overlay("Too late", 29.5, 40)},
         30,
         {{"clip-3", 0, 30}},
         {{"Late", 25, 30}},
         {"1 text overlay could not be placed and was removed."}},
        {"overlays placed on the shortened timeline",
         {cut("clip-3", 0, 50)},
         {overlay("End", 28, 45)},
         30,
         {{"clip-3", 0, 30}},
         {{"End", 28, 30}},
         {"The plan ran longer than 30 seconds and was shortened."}},
        {"overlay text cut at whole characters",
         {cut("clip-3", 0, 10)},
         {overlay(textWithEmoji, 0, 2), overlay(QString(120, QLatin1Char('o')), 3, 5)},
         30,
         {{"clip-3", 0, 10}},
         {{QString(89, QLatin1Char('t')) + family, 0, 2}, {QString(90, QLatin1Char('o')), 3, 5}},
         {}},
        {"notes in order: cuts, shortening, overlays",
         {cut("clip-9", 0, 1), cut("clip-3", -5, 40), cut("clip-3", 0.5, 2)},
         {overlay("", 0, 3)},
         30,
         {{"clip-3", 0, 30}},
         {},
         {kUnknown, "Cut 2 ran outside its clip and was trimmed to fit.",
          "Cut 3 repeated footage already used and was removed.",
          "The plan ran longer than 30 seconds and was shortened.",
          "1 text overlay could not be placed and was removed."}},
    };
}

TEST(EditingPlanValidatorTest, RepairsAndNotesFollowThePlan) {
    for (const PlanCase& c : planCases()) {
        SCOPED_TRACE(c.name);
        EditingPlan plan;
        plan.cuts = c.cuts;
        plan.overlays = c.overlays;
        plan.notes = QStringLiteral("ignored");
        if (c.expectedCuts.empty()) {
            try {
                EditingPlanValidator::validatePlan(plan, assets(), c.target);
                ADD_FAILURE() << "expected nothingUsable";
            } catch (const EditingPlanValidator::ValidationError& error) {
                EXPECT_EQ(error.kind(), EditingPlanValidator::ValidationError::Kind::nothingUsable);
            }
            continue;
        }
        const auto result = EditingPlanValidator::validatePlan(plan, assets(), c.target);
        ASSERT_EQ(result.cuts.size(), qsizetype(c.expectedCuts.size()));
        for (size_t i = 0; i < c.expectedCuts.size(); ++i) {
            const VideoSegment& got = result.cuts.at(qsizetype(i));
            EXPECT_EQ(aliasOf(got.assetID), c.expectedCuts[i].label);
            EXPECT_DOUBLE_EQ(got.start, c.expectedCuts[i].start);
            EXPECT_DOUBLE_EQ(got.end, c.expectedCuts[i].end);
            EXPECT_FALSE(got.framing.has_value());
            EXPECT_EQ(got.offsetX, 0);
            EXPECT_EQ(got.offsetY, 0);
            EXPECT_FALSE(got.isMuted);
        }
        ASSERT_EQ(result.overlays.size(), qsizetype(c.expectedOverlays.size()));
        for (size_t i = 0; i < c.expectedOverlays.size(); ++i) {
            const CaptionSegment& got = result.overlays.at(qsizetype(i));
            EXPECT_EQ(got.text, c.expectedOverlays[i].label);
            EXPECT_DOUBLE_EQ(got.start, c.expectedOverlays[i].start);
            EXPECT_DOUBLE_EQ(got.end, c.expectedOverlays[i].end);
            EXPECT_EQ(got.kind, CaptionKind::overlay);
            EXPECT_FALSE(got.position.has_value());
        }
        EXPECT_EQ(result.notes, c.expectedNotes);
    }
}

TEST(EditingPlanValidatorTest, PurposeKeepsEightyWholeCharacters) {
    EditingPlan plan;
    // A thumbs-up with a skin tone: four UTF-16 code units, one character.
    const QString thumbs = QString::fromUtf8("\U0001F44D\U0001F3FD");
    plan.cuts = {cut("clip-3", 0, 5, QString(100, QLatin1Char('p'))),
                 cut("clip-3", 5, 10, QString(79, QLatin1Char('a')) + thumbs + "tail")};
    const auto result = EditingPlanValidator::validatePlan(plan, assets(), 30);
    ASSERT_EQ(result.cuts.size(), 2);
    EXPECT_EQ(result.cuts[0].purpose, QString(80, QLatin1Char('p')));
    EXPECT_EQ(result.cuts[1].purpose, QString(79, QLatin1Char('a')) + thumbs);
}

TEST(EditingPlanValidatorTest, EveryResultGetsItsOwnId) {
    EditingPlan plan;
    plan.cuts = {cut("clip-1", 0, 4), cut("clip-2", 0, 4)};
    plan.overlays = {overlay("One", 0, 2), overlay("Two", 3, 5)};
    const auto first = EditingPlanValidator::validatePlan(plan, assets(), 30);
    const auto second = EditingPlanValidator::validatePlan(plan, assets(), 30);
    EXPECT_NE(first.cuts[0].id, first.cuts[1].id);
    EXPECT_NE(first.cuts[0].id, second.cuts[0].id);
    EXPECT_NE(first.overlays[0].id, second.overlays[0].id);
}

TEST(EditingPlanValidatorTest, ErrorSentence) {
    EXPECT_EQ(EditingPlanValidator::ValidationError().message(),
              QString::fromUtf8("The AI\u2019s editing plan didn\u2019t contain any usable cuts."));
}

} // namespace
} // namespace tavrin
