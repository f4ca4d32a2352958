/*
 * Checks the JSON form of a StudioProject in both directions, along with the smaller EditingPlan
 * answer. A fixture file and a sample built in code describe the same project, and most tests
 * change a single member of one of them and then decode or encode the result. This pins down what
 * the reader rejects, what it tolerates and what the writer produces or refuses. Decoding failures
 * and values that can't be written both surface as DocumentCodingError, told apart by its kind.
 */
#include "model/JSONCoding.h"
#include "model/StudioProject.h"
#include "model/support/DocumentPrinters.h"
#include "model/support/QtPrinters.h"
#include "model/support/SampleProjects.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrin {
namespace {

// The folder is a compile-time definition supplied by the build. If the file can't be opened, the
// failure is recorded but the function still returns, with empty bytes, so further failures in the
// same test may only be a consequence.
QByteArray fixture(const char* name) {
    QFile file(QDir(QStringLiteral(TAVRIN_TEST_FIXTURES)).filePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

QJsonObject fixtureObject() {
    return QJsonDocument::fromJson(fixture("full-project.json")).object();
}

// Replaces (or, with no value, removes) the member at a slash-separated path such as
// "timeline/segments/0/offsetX"; numbers step into arrays.
QJsonValue withMember(QJsonValue node, QStringList path, const std::optional<QJsonValue>& value) {
    // The path is passed by value, so taking its first step leaves the caller's list alone. For
    // "timeline/segments/0/offsetX" the calls go through two objects, then array element 0, then
    // the last object. Each level returns a changed copy, which the level above puts back in
    // place.
    const QString step = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        // Text that is no number converts to 0, so a step into an array must be a valid index or
        // the first element is changed instead.
        const int index = step.toInt();
        if (path.isEmpty())
            value ? array.replace(index, *value) : array.removeAt(index);
        else
            array.replace(index, withMember(array.at(index), path, value));
        return array;
    }
    // A step that names no member reads as an empty object, so missing parents are created along
    // the way. A misspelt path therefore adds a member instead of failing.
    QJsonObject object = node.toObject();
    if (path.isEmpty())
        value ? void(object.insert(step, *value)) : object.remove(step);
    else
        object.insert(step, withMember(object.value(step), path, value));
    return object;
}

// The path is split at each slash, so a member whose name contains a slash can't be reached this
// way.
QByteArray fixtureWith(const QString& path, const std::optional<QJsonValue>& value) {
    const QJsonValue changed = withMember(fixtureObject(), path.split(u'/'), value);
    return QJsonDocument(changed.toObject()).toJson();
}

StudioProject decodeProject(const QByteArray& data) {
    return decodeJSONDocument<StudioProject>(data);
}

TEST(ProjectDocumentJSON, FixtureReadsAsTheSampleAndTheSampleWritesAsTheFixture) {
    const QByteArray golden = fixture("full-project.json");
    EXPECT_EQ(decodeProject(golden), testing::fullSampleProject());
    // Compared as text and not as parsed JSON, so member order, indentation and number format
    // count as well. Converting to QString lets a failure print readable text.
    EXPECT_EQ(QString::fromUtf8(encodeJSONDocument(testing::fullSampleProject())),
              QString::fromUtf8(golden));
}

TEST(ProjectDocumentJSON, NewDocumentLeavesEveryEmptyOptionalOutAndCutsDatesToTheSecond) {
    StudioProject project(QStringLiteral("Fresh"), ProductDetails{});
    project.createdAt = testing::utcDate(2025, 1, 2, 3, 4, 5, 987);
    // Half a second before the epoch, that is -500 ms. Dividing by 1000 with truncation toward
    // zero would give second 0 and write 1970-01-01T00:00:00Z, whereas the expected text is
    // 1969-12-31T23:59:59Z.
    project.modifiedAt = testing::utcDate(1969, 12, 31, 23, 59, 59, 500);
    // One default-built element goes into each list, so that the optional members of the nested
    // types are covered too.
    project.timeline.segments = {VideoSegment{}};
    project.timeline.captions = {CaptionSegment{}};
    project.concepts = {VideoConcept{}};
    project.transcripts.insert(QStringLiteral("K"), Transcript{});

    const QByteArray written = encodeJSONDocument(project);
    const QJsonObject object = QJsonDocument::fromJson(written).object();

    // Searches the whole text, so an empty optional written as null is caught at any depth,
    // including in members not listed below.
    EXPECT_FALSE(written.contains("null"));
    for (const char* key :
         {"aiProviderID", "analysis", "selectedConceptID", "planCache", "lastErrorMessage"})
        EXPECT_FALSE(object.contains(QLatin1String(key))) << key;
    const QJsonObject timeline = object["timeline"].toObject();
    EXPECT_FALSE(timeline["segments"][0].toObject().contains(QStringLiteral("framing")));
    EXPECT_FALSE(timeline["captions"][0].toObject().contains(QStringLiteral("position")));
    EXPECT_FALSE(timeline["captionStyle"].toObject().contains(QStringLiteral("colorHex")));
    EXPECT_FALSE(object["voiceover"].toObject().contains(QStringLiteral("audioFile")));
    EXPECT_FALSE(object["concepts"][0].toObject().contains(QStringLiteral("footageNote")));
    EXPECT_FALSE(object["transcripts"]["K"].toObject().contains(QStringLiteral("language")));
    EXPECT_EQ(object["createdAt"].toString(), QStringLiteral("2025-01-02T03:04:05Z"));
    EXPECT_EQ(object["modifiedAt"].toString(), QStringLiteral("1969-12-31T23:59:59Z"));
    // QUuid prints lower-case letters, while the document holds ids in upper case without braces.
    EXPECT_EQ(object["id"].toString(), project.id.toString(QUuid::WithoutBraces).toUpper());

    const StudioProject reread = decodeProject(written);
    // The copy read back differs only by the lost milliseconds. Once the original's dates are cut
    // to the second, everything else must match.
    EXPECT_NE(reread, project);
    project.createdAt = testing::utcDate(2025, 1, 2, 3, 4, 5);
    project.modifiedAt = testing::utcDate(1969, 12, 31, 23, 59, 59);
    EXPECT_EQ(reread, project);
}

// One way to spoil the valid fixture. The path uses the slash form that withMember understands.
struct BrokenCase {
    const char* name;
    const char* path;
    std::optional<QJsonValue> value; // none removes the member
};

void PrintTo(const BrokenCase& broken, std::ostream* out) {
    *out << broken.name;
}

class BrokenDocument : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenDocument, IsUnreadable) {
    const BrokenCase& broken = GetParam();
    try {
        // Decoding should throw here, so the FAIL below is reached only if the broken document was
        // accepted. Catching by hand instead of using EXPECT_THROW allows the error's kind to be
        // checked.
        decodeProject(fixtureWith(QLatin1String(broken.path), broken.value));
        FAIL() << "read a document with " << broken.name;
    } catch (const DocumentCodingError& error) {
        EXPECT_EQ(error.kind(), DocumentCodingError::Kind::unreadable);
    }
}

// An explicit JSON null, as opposed to std::nullopt, which removes the member. A required member
// must be refused in both situations, as the two "script" rows show.
const QJsonValue kNull(QJsonValue::Null);
// Each half would be a valid storage by itself. Together they are ambiguous, and the reader must
// refuse them instead of picking one.
const QJsonObject kBothStorages{
    {"managed", QJsonObject{{"relativePath", "a.mov"}}},
    {"reference", QJsonObject{{"bookmark", ""}, {"lastKnownPath", "/a"}}}};

// Each row breaks one member of a document that otherwise reads correctly, so that member is the
// cause of the error. Dates are judged after conversion to UTC: 0001-01-01T00:30:00+01:00 is 23:30
// on the day before year 1 begins, and 9999-12-31T23:59:59-00:01 is 00:00:59 in year 10000. The
// bookmark rows demand strict Base64: "AQID/v8" has seven characters and lacks the "=" that
// completes the group of four.
INSTANTIATE_TEST_SUITE_P(
    ProjectDocumentJSON, BrokenDocument,
    ::testing::Values(
        BrokenCase{"no script", "script", std::nullopt}, BrokenCase{"null script", "script", kNull},
        BrokenCase{"no audio settings", "timeline/audio", std::nullopt},
        BrokenCase{"cut without offsetX", "timeline/segments/0/offsetX", std::nullopt},
        BrokenCase{"concept without hook", "concepts/0/hook", std::nullopt},
        BrokenCase{"transcript without timing flag",
                   "transcripts/11111111-2222-4333-8444-555555555555/timingIsApproximate",
                   std::nullopt},
        BrokenCase{"null transcript", "transcripts/11111111-2222-4333-8444-555555555555", kNull},
        BrokenCase{"capitalised status", "status", QJsonValue("Draft")},
        BrokenCase{"unknown status", "status", QJsonValue("archived")},
        BrokenCase{"upper-case caption position", "timeline/captions/0/position",
                   QJsonValue("BOTTOM")},
        BrokenCase{"capitalised quality", "analysis/moments/0/quality", QJsonValue("Usable")},
        BrokenCase{"fractional schema version", "schemaVersion", QJsonValue(1.5)},
        BrokenCase{"schema version as text", "schemaVersion", QJsonValue("1")},
        BrokenCase{"fractional width", "assets/0/width", QJsonValue(1080.5)},
        BrokenCase{"file size as text", "exports/0/fileSizeBytes", QJsonValue("12")},
        BrokenCase{"number for a truth value", "assets/0/hasAudio", QJsonValue(1)},
        BrokenCase{"text for a real", "timeline/segments/0/start", QJsonValue("1.5")},
        BrokenCase{"object for a list", "concepts", QJsonObject{}},
        BrokenCase{"braced id", "id", QJsonValue("{6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8}")},
        BrokenCase{"id without hyphens", "id", QJsonValue("6F1C2A3B4D5E4F60817293A4B5C6D7E8")},
        BrokenCase{"id with a letter past F", "assets/0/id",
                   QJsonValue("G1111111-2222-4333-8444-555555555555")},
        BrokenCase{"date only", "createdAt", QJsonValue("2025-03-01")},
        BrokenCase{"date without zone", "createdAt", QJsonValue("2025-03-01T08:30:00")},
        BrokenCase{"date with a space", "createdAt", QJsonValue("2025-03-01 08:30:00Z")},
        BrokenCase{"impossible date", "exports/0/date", QJsonValue("2025-02-30T08:30:00Z")},
        BrokenCase{"date as a number", "analysis/date", QJsonValue(1740000000)},
        BrokenCase{"date whose offset leads before year 1", "createdAt",
                   QJsonValue("0001-01-01T00:30:00+01:00")},
        BrokenCase{"date whose offset leads past year 9999", "modifiedAt",
                   QJsonValue("9999-12-31T23:59:59-00:01")},
        BrokenCase{"storage with both cases", "assets/0/storage", kBothStorages},
        BrokenCase{"storage with neither case", "assets/0/storage",
                   QJsonObject{{"copied", QJsonObject{{"relativePath", "a.mov"}}}}},
        BrokenCase{"storage case holding null", "assets/0/storage",
                   QJsonObject{{"managed", kNull}}},
        BrokenCase{"bookmark with a bad character", "assets/1/storage/reference/bookmark",
                   QJsonValue("AQID*v8=")},
        BrokenCase{"bookmark without padding", "assets/1/storage/reference/bookmark",
                   QJsonValue("AQID/v8")},
        BrokenCase{"bookmark with a line break", "assets/1/storage/reference/bookmark",
                   QJsonValue("AQID\n/v8=")},
        BrokenCase{"plan answer without notes",
                   "planCache/C0C0C0C0-1111-4222-8333-444455556666/plan/notes", std::nullopt}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and requires them
        // to be unique. "cut without offsetX" becomes "cut_without_offsetX", so two cases must not
        // differ in punctuation alone.
        std::string name = info.param.name;
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ProjectDocumentJSON, TextThatIsNotAJSONObjectIsUnreadable) {
    // "[]", "null" and "\"text\"" are well-formed JSON but not objects; the others don't parse at
    // all, "{\"a\":1,}" because of its trailing comma.
    for (const char* text : {"", "[]", "{", "{\"a\":1,}", "null", "\"text\""})
        EXPECT_THROW(decodeProject(QByteArray(text)), DocumentCodingError) << text;
}

TEST(ProjectDocumentJSON, ReadsTheLenientFormsTheRulesAllow) {
    StudioProject expected = testing::fullSampleProject();

    // A null optional reads as missing; unknown members anywhere are ignored.
    QJsonValue document = withMember(fixtureObject(), {"lastErrorMessage"}, kNull);
    document = withMember(document, {"timeline", "segments", "0", "framing"}, kNull);
    document = withMember(document, {"timeline", "futureSetting"}, QJsonValue(true));
    // The extra member sits beside the storage case and must not be counted as a second one.
    document = withMember(document, {"assets", "0", "storage", "note"}, QJsonValue("x"));
    // Either letter case of an id, a whole number written with a fraction, a zone offset.
    document = withMember(document, {"id"}, QJsonValue("6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8"));
    document = withMember(document, {"assets", "0", "width"}, QJsonValue(1080.0));
    // 16:30 at +08:00 is 08:30 UTC, the moment the sample already holds, so the expected project
    // needs no change for it.
    document = withMember(document, {"createdAt"}, QJsonValue("2025-03-01T16:30:00+08:00"));
    const QByteArray text = QJsonDocument(document.toObject()).toJson();

    // Only the two nulls alter the project. The other edits must read as the sample's own values,
    // so they have no counterpart here.
    expected.lastErrorMessage.reset();
    expected.timeline.segments[0].framing.reset();
    const StudioProject read = decodeProject(text);
    EXPECT_EQ(read, expected);

    // The next save writes only the known fields.
    const QByteArray rewritten = encodeJSONDocument(read);
    // Unknown members are dropped on reading, so saving loses them. In the second search the
    // quotes belong to the pattern, since a bare note would also match the known member "notes".
    EXPECT_FALSE(rewritten.contains("futureSetting"));
    EXPECT_FALSE(rewritten.contains("\"note\""));
}

TEST(ProjectDocumentJSON, DatesAtEitherEndOfTheFourDigitYearsReadAndSaveAgain) {
    const struct {
        const char* read;
        const char* written;
    } cases[] = {
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
        {"0001-01-01T01:30:00+01:00", "0001-01-01T00:30:00Z"},
        {"9999-12-31T23:59:59Z", "9999-12-31T23:59:59Z"},
        {"9999-12-31T23:58:59-00:01", "9999-12-31T23:59:59Z"},
    };
    // These dates lie just inside the limits that the broken cases cross. 01:30 at +01:00 is 00:30
    // UTC, still in year 1, and 23:58:59 at -00:01 is 23:59:59 UTC, the last second of year 9999.
    for (const auto& testCase : cases) {
        const StudioProject read =
            decodeProject(fixtureWith(QStringLiteral("createdAt"), QJsonValue(testCase.read)));
        // Saving again shows that a date accepted by the reader can also be written, in UTC with a
        // "Z".
        const QJsonObject saved = QJsonDocument::fromJson(encodeJSONDocument(read)).object();
        EXPECT_EQ(saved.value("createdAt").toString(), QLatin1String(testCase.written))
            << testCase.read;
    }
}

struct NonFiniteCase {
    const char* name;
    std::function<void(StudioProject&)> spoil;
    // The path the error should report. It uses dots and bracketed indexes, unlike the slash form
    // of the fixture helpers.
    const char* path;
};

// JSON has no notation for NaN or infinity, and Qt would turn them into null. The encoder has to
// refuse them, or a save would produce a document that can't be read back.
TEST(ProjectDocumentJSON, ARealThatIsNotFiniteCannotBeWritten) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The functions capture nan and inf by reference, so both must stay alive until the loop below
    // has run.
    const NonFiniteCase cases[] = {
        {"NaN cost", [&](StudioProject& p) { p.estimatedAICostUSD = nan; }, "estimatedAICostUSD"},
        {"infinite crop", [&](StudioProject& p) { p.timeline.segments[1].offsetX = inf; },
         "timeline.segments[1].offsetX"},
        {"negative infinite transcript time",
         [&](StudioProject& p) { p.transcripts.first().segments[0].end = -inf; },
         "transcripts.11111111-2222-4333-8444-555555555555.segments[0].end"},
    };
    for (const NonFiniteCase& testCase : cases) {
        // A fresh sample for each case, so the error path can't come from a value spoilt earlier.
        StudioProject project = testing::fullSampleProject();
        testCase.spoil(project);
        try {
            encodeJSONDocument(project);
            ADD_FAILURE() << testCase.name << " was written";
        } catch (const DocumentCodingError& error) {
            EXPECT_EQ(error.kind(), DocumentCodingError::Kind::invalidValue) << testCase.name;
            // The path leads to the exact value, including the list index and, for a transcript,
            // its key.
            EXPECT_EQ(error.path(), QLatin1String(testCase.path)) << testCase.name;
        }
    }
}

TEST(EditingPlanAnswer, ReadsOnlyAnswersHoldingEveryKeyWithTheRightTypes) {
    // Also covers what is tolerated: whole numbers for real values, an empty "notes" and the
    // unknown member "extra".
    const char* complete = R"({"cuts":[{"clip":"clip-1","start":0,"end":2.5,"purpose":"Hook"}],
        "overlays":[{"text":"Sulit!","start":0,"end":1}],"notes":"","extra":42})";
    const EditingPlan plan = decodeJSONDocument<EditingPlan>(complete);
    // Stops the test before cuts[0] is read if the list came out empty.
    ASSERT_EQ(plan.cuts.size(), 1);
    EXPECT_EQ(plan.cuts[0].clip, QStringLiteral("clip-1"));
    EXPECT_EQ(plan.cuts[0].end, 2.5);
    EXPECT_EQ(plan.overlays[0].text, QStringLiteral("Sulit!"));

    // In order: no "notes", a start time given as text, a cut without "purpose" and an overlay
    // without "end". Nothing is filled in with a default, so an incomplete answer is refused as a
    // whole.
    for (
        const char* broken : {
            R"({"cuts":[],"overlays":[]})",
            R"({"cuts":[{"clip":"clip-1","start":"0","end":2,"purpose":""}],"overlays":[],"notes":""})",
            R"({"cuts":[{"clip":"clip-1","start":0,"end":2}],"overlays":[],"notes":""})",
            R"({"cuts":[],"overlays":[{"text":"x","start":0}],"notes":""})",
        })
        EXPECT_THROW(decodeJSONDocument<EditingPlan>(broken), DocumentCodingError) << broken;
}

} // namespace
} // namespace tavrin
