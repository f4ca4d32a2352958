/*
 * Pins down what equality means for a whole project document. A table of cases drives the first
 * test: two fresh sample projects each get one change, then are compared in both directions. Texts
 * are equal when canonically equivalent, so U+00E9 matches e followed by U+0301, while numbers
 * follow floating-point rules, so 0.0 equals -0.0 and NaN differs even from itself. Ids, list
 * order and the difference between an absent and an empty value all count. The second test checks
 * the list helpers directly.
 */
#include "model/StudioProject.h"
#include "model/support/DocumentPrinters.h"
#include "model/support/QtPrinters.h"
#include "model/support/SampleProjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace tavrin {
namespace {

using Change = std::function<void(StudioProject&)>;

struct EqualityCase {
    const char* name;
    Change changeFirst;
    Change changeSecond;
    bool equal;
};

// Leaves its copy alone, so the change in the other column is the only difference. It must stay
// defined above kCases, which copies it while the table is initialised in order of definition.
const Change kUnchanged = [](StudioProject&) {};

// Each case changes two copies of the same sample and says whether they still compare equal.
const EqualityCase kCases[] = {
    {"untouched copies", kUnchanged, kUnchanged, true},
    {"precomposed and decomposed letters",
     [](StudioProject& p) { p.name = QString::fromUtf8("Caf\u00E9"); },
     [](StudioProject& p) { p.name = QString::fromUtf8("Cafe\u0301"); }, true},
    {"canonically equivalent map keys",
     [](StudioProject& p) { p.transcripts.insert(QString::fromUtf8("\u00C5"), Transcript{}); },
     [](StudioProject& p) { p.transcripts.insert(QString::fromUtf8("A\u030A"), Transcript{}); },
     true},
    {"different letters", [](StudioProject& p) { p.name = QStringLiteral("a"); },
     [](StudioProject& p) { p.name = QStringLiteral("A"); }, false},
    {"zero and negative zero", [](StudioProject& p) { p.estimatedAICostUSD = 0.0; },
     [](StudioProject& p) { p.estimatedAICostUSD = -0.0; }, true},
    {"not a number in both",
     [](StudioProject& p) { p.estimatedAICostUSD = std::numeric_limits<double>::quiet_NaN(); },
     [](StudioProject& p) { p.estimatedAICostUSD = std::numeric_limits<double>::quiet_NaN(); },
     false},
    {"not a number deep in a cut",
     [](StudioProject& p) { p.timeline.segments[0].offsetY = std::nanf(""); },
     [](StudioProject& p) { p.timeline.segments[0].offsetY = std::nanf(""); }, false},
    {"dates a millisecond apart",
     [](StudioProject& p) { p.modifiedAt = testing::utcDate(2025, 1, 1, 0, 0, 0, 1); },
     [](StudioProject& p) { p.modifiedAt = testing::utcDate(2025, 1, 1, 0, 0, 0, 0); }, false},
    {"cuts that differ only in id", kUnchanged,
     [](StudioProject& p) { p.timeline.segments[0].id = QUuid::createUuid(); }, false},
    {"same cuts in swapped order", kUnchanged,
     [](StudioProject& p) { p.timeline.segments.swapItemsAt(0, 1); }, false},
    {"caption without position against one at the bottom",
     [](StudioProject& p) { p.timeline.captions[0].position.reset(); },
     [](StudioProject& p) { p.timeline.captions[0].position = CaptionPosition::bottom; }, false},
    {"no plan cache against an empty one", [](StudioProject& p) { p.planCache.reset(); },
     [](StudioProject& p) { p.planCache = QMap<QString, CachedEditingPlan>{}; }, false},
    {"plan notes differ", kUnchanged,
     [](StudioProject& p) { p.planCache->first().plan.notes += u'.'; }, false},
    {"moments that differ only in id", kUnchanged,
     [](StudioProject& p) { p.analysis->moments[0].id = QUuid::createUuid(); }, false},
    {"transcript segments in another order", kUnchanged,
     [](StudioProject& p) { p.transcripts.first().segments.swapItemsAt(0, 1); }, false},
    {"managed against referenced storage", kUnchanged,
     [](StudioProject& p) { p.assets[0].storage = AssetStorage::reference({}, {}); }, false},
    {"bookmarks that differ", kUnchanged,
     [](StudioProject& p) {
         // Reuses the sample's own path so that only the bookmark bytes differ. This relies on the
         // second sample asset having reference storage, since asReference() is dereferenced
         // unchecked.
         p.assets[1].storage =
             AssetStorage::reference("other", p.assets[1].storage.asReference()->lastKnownPath);
     },
     false},
    {"one more export", kUnchanged, [](StudioProject& p) { p.exports.append(p.exports[0]); },
     false},
    {"export size", kUnchanged, [](StudioProject& p) { p.exports[0].fileSizeBytes += 1; }, false},
    {"status", kUnchanged, [](StudioProject& p) { p.status = ProjectStatus::failed; }, false},
};

TEST(ValueEquality, ComparesDocumentsFieldByFieldUnderTheValueRules) {
    for (const EqualityCase& testCase : kCases) {
        // Both projects are built anew for each case, so no change carries over into the next one.
        // The changes index straight into the lists, so the sample has to keep at least two cuts
        // and two assets, and a first entry in the captions, moments, exports, transcripts and
        // plan cache.
        StudioProject first = testing::fullSampleProject();
        StudioProject second = testing::fullSampleProject();
        testCase.changeFirst(first);
        testCase.changeSecond(second);
        EXPECT_EQ(first == second, testCase.equal) << testCase.name;
        // The swapped comparison catches an equality that depends on which operand comes first.
        EXPECT_EQ(second == first, testCase.equal) << testCase.name;
    }
}

TEST(ValueEquality, ListHelpersCompareInOrder) {
    const StudioProject sample = testing::fullSampleProject();
    QList<VideoSegment> swapped = sample.timeline.segments;
    swapped.swapItemsAt(0, 1);
    EXPECT_TRUE(videoSegmentsEqual(sample.timeline.segments, sample.timeline.segments));
    EXPECT_FALSE(videoSegmentsEqual(sample.timeline.segments, swapped));
    // Lists of different length are unequal: the sample has two captions, the other side none.
    EXPECT_FALSE(captionSegmentsEqual(sample.timeline.captions, {}));

    const QList<AssetStorage> storages{sample.assets[0].storage, sample.assets[1].storage};
    EXPECT_TRUE(assetStoragesEqual(storages, storages));
    // The same two storages in reverse order must not match, so the helper compares position by
    // position and not as a set.
    EXPECT_FALSE(assetStoragesEqual(storages, {storages[1], storages[0]}));
}

} // namespace
} // namespace tavrin
