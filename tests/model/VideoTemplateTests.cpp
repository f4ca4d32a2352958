/*
 * Covers the life of a video template: the built-in one, decoding a catalogue from JSON, loading
 * it from a resource, and looking up an entry by id. Most inputs start as the built-in template,
 * which is encoded to JSON, edited in one place and decoded again, so a failure points at that
 * edit. Decoding is all or nothing, and a failed decode or load gives an empty catalogue. Lookup
 * then still yields a usable template, because it falls back to the clean-review entry and finally
 * to the built-in one. The last test applies these rules to the shipped catalogue and its fonts.
 */
#include "model/JSONCoding.h"
#include "model/VideoTemplate.h"
#include "resources/TemplateFonts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace tavrin {
namespace {

// Differs from the built-in template in id and name alone, so comparing two results shows which
// entry was picked.
VideoTemplate namedTemplate(const QString& id, const QString& name) {
    VideoTemplate result = VideoTemplate::cleanReview();
    result.id = id;
    result.name = name;
    return result;
}

QJsonObject templateJSON(const VideoTemplate& value) {
    return encodeJSON(value).toObject();
}

// Keeps the entries in the given order and does not merge repeated ones, which the order and
// duplicate checks rely on.
QByteArray catalogueJSON(const QList<QJsonObject>& entries) {
    QJsonArray array;
    for (const QJsonObject& entry : entries)
        array.append(entry);
    return QJsonDocument(array).toJson();
}

using Edit = std::function<void(QJsonObject&)>;

// Starts from a complete, valid entry, so whatever the edit breaks is the only reason for decoding
// to fail.
QJsonObject editedEntry(const Edit& edit) {
    QJsonObject entry = templateJSON(VideoTemplate::cleanReview());
    edit(entry);
    return entry;
}

// Changes one key of the nested caption style. An undefined value removes the key, whereas a null
// value is stored as an explicit JSON null, so callers can test both forms.
void editCaptionStyle(QJsonObject& entry, const QString& key, const QJsonValue& value) {
    QJsonObject style = entry.value(QStringLiteral("captionStyle")).toObject();
    if (value.isUndefined())
        style.remove(key);
    else
        style.insert(key, value);
    // toObject() returned a copy, so the changed style has to be put back into the entry.
    entry.insert(QStringLiteral("captionStyle"), style);
}

TEST(VideoTemplateTest, BuiltInCleanReviewHasItsPublishedValues) {
    const VideoTemplate builtIn = VideoTemplate::cleanReview();
    EXPECT_EQ(builtIn.id, "clean-review");
    EXPECT_EQ(builtIn.name, "Clean Review");
    EXPECT_EQ(builtIn.summary, "Simple white captions, straight cuts.");
    // Caption and title styles share everything except font and size, so one check serves both.
    const auto expectStyle = [](const VideoTemplate::TextStyle& style, const char* font,
                                double size) {
        EXPECT_EQ(style.fontName, font);
        EXPECT_DOUBLE_EQ(style.sizeFraction, size);
        EXPECT_EQ(style.colorHex, "#FFFFFF");
        EXPECT_FALSE(style.strokeHex.has_value());
        EXPECT_EQ(style.strokeFraction, 0);
        EXPECT_EQ(style.backgroundHex, QStringLiteral("#000000"));
        EXPECT_DOUBLE_EQ(style.backgroundOpacity, 0.55);
        EXPECT_FALSE(style.uppercase);
        EXPECT_FALSE(style.shadow);
    };
    expectStyle(builtIn.captionStyle, "HelveticaNeue-Medium", 0.034);
    expectStyle(builtIn.titleStyle, "HelveticaNeue-Bold", 0.046);
    EXPECT_EQ(builtIn.captionPosition, CaptionPosition::bottom);
    EXPECT_EQ(builtIn.titlePosition, CaptionPosition::top);
    EXPECT_EQ(builtIn.titleDuration, 3.0);
    EXPECT_EQ(builtIn.defaultFraming, FramingMode::fitWithBackground);
    EXPECT_EQ(builtIn.transition, TransitionStyle::cut);
    EXPECT_EQ(builtIn.maxCutLength, 8.0);
    EXPECT_EQ(builtIn.minCutLength, 2.0);
    EXPECT_TRUE(builtIn.endCardText.isEmpty());
    EXPECT_EQ(builtIn.endCardDuration, 0);
    // Two separate calls give equal values, which the later comparisons against a fresh built-in
    // template depend on.
    EXPECT_EQ(builtIn, VideoTemplate::cleanReview());
}

TEST(VideoTemplateTest, CatalogueThatCannotBeDecodedIsEmpty) {
    const QJsonObject good = templateJSON(VideoTemplate::cleanReview());
    struct Case {
        const char* what;
        QByteArray json;
    };
    const Case cases[] = {
        {"not JSON", "[{"},
        {"empty text", ""},
        {"object instead of array", QJsonDocument(good).toJson()},
        {"empty array", "[]"},
        {"entry that is not an object", catalogueJSON({good}).replace("[", "[1, ")},
        {"missing endCardText", catalogueJSON({good, editedEntry([](QJsonObject& entry) {
                                                   // A valid entry stands before the broken one here,
                                                   // so an empty result shows that one bad entry
                                                   // discards the whole catalogue and is not merely
                                                   // skipped.
                                                   entry.remove(QStringLiteral("endCardText"));
                                               })})},
        {"null required key", catalogueJSON({editedEntry([](QJsonObject& entry) {
             entry.insert(QStringLiteral("name"), QJsonValue::Null);
         })})},
        {"transition that is no case", catalogueJSON({good, editedEntry([](QJsonObject& entry) {
                                                          entry.insert(QStringLiteral("transition"),
                                                                       QStringLiteral("fade"));
                                                      })})},
        {"position in the wrong case", catalogueJSON({editedEntry([](QJsonObject& entry) {
             // Enum texts are matched by exact case: "bottom" is accepted, "Bottom" is not.
             entry.insert(QStringLiteral("captionPosition"), QStringLiteral("Bottom"));
         })})},
        {"framing that is no case", catalogueJSON({editedEntry([](QJsonObject& entry) {
             entry.insert(QStringLiteral("defaultFraming"), QStringLiteral("crop"));
         })})},
        {"number written as text", catalogueJSON({editedEntry([](QJsonObject& entry) {
             entry.insert(QStringLiteral("maxCutLength"), QStringLiteral("8"));
         })})},
        {"truth value written as number", catalogueJSON({editedEntry([](QJsonObject& entry) {
             // No conversion between JSON types takes place: 0 does not pass for false, just as
             // the text "8" above does not pass for a number.
             editCaptionStyle(entry, QStringLiteral("shadow"), 0);
         })})},
        {"outline colour that is not text", catalogueJSON({editedEntry([](QJsonObject& entry) {
             // This key may be absent or null, but a value of another type still fails.
             editCaptionStyle(entry, QStringLiteral("strokeHex"), 0);
         })})},
        {"text style missing its font", catalogueJSON({editedEntry([](QJsonObject& entry) {
             editCaptionStyle(entry, QStringLiteral("fontName"), QJsonValue::Undefined);
         })})},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(VideoTemplate::catalogueFromJSON(c.json).isEmpty()) << c.what;
}

TEST(VideoTemplateTest, CatalogueKeepsFileOrderDuplicatesAndOptionalColours) {
    VideoTemplate outlined = namedTemplate(QStringLiteral("outlined"), QStringLiteral("Outlined"));
    outlined.captionStyle.strokeHex = QStringLiteral("#000000");
    // The built-in title has a background colour, so clearing it shows that a missing colour
    // decodes to no value and is not refilled from the built-in template.
    outlined.titleStyle.backgroundHex.reset();

    const QJsonObject nullStroke = editedEntry([](QJsonObject& entry) {
        entry.insert(QStringLiteral("id"), QStringLiteral("null-stroke"));
        // Unknown keys are ignored and do not make the entry fail.
        entry.insert(QStringLiteral("unknownKey"), true);
        editCaptionStyle(entry, QStringLiteral("strokeHex"), QJsonValue::Null);
    });
    const QList<VideoTemplate> catalogue = VideoTemplate::catalogueFromJSON(
        catalogueJSON({templateJSON(outlined), nullStroke, templateJSON(outlined)}));

    ASSERT_EQ(catalogue.size(), 3);
    EXPECT_EQ(catalogue[0], outlined);
    // The name stays "Clean Review" because the edit replaced only the id. Full equality also
    // shows that the unknown key and the null outline left no trace.
    EXPECT_EQ(catalogue[1], namedTemplate(QStringLiteral("null-stroke"), "Clean Review"));
    EXPECT_FALSE(catalogue[1].captionStyle.strokeHex.has_value());
    // Both entries with the id "outlined" survive; duplicates are settled at lookup, not while
    // decoding.
    EXPECT_EQ(catalogue[2], outlined);
    // An unset colour is left out of the encoded object altogether, not written as null.
    EXPECT_FALSE(templateJSON(outlined)
                     .value(QStringLiteral("titleStyle"))
                     .toObject()
                     .contains(QStringLiteral("backgroundHex")));
}

TEST(VideoTemplateTest, MissingOrUnreadableResourceGivesEmptyCatalogue) {
    EXPECT_TRUE(VideoTemplate::loadCatalogue(QStringLiteral(":/no-such-templates.json")).isEmpty());
    EXPECT_TRUE(
        VideoTemplate::loadCatalogue(QStringLiteral("/nonexistent/templates.json")).isEmpty());
    // A folder opens but cannot be read as a file.
    EXPECT_TRUE(VideoTemplate::loadCatalogue(QStringLiteral("/")).isEmpty());
}

TEST(VideoTemplateTest, LookupFallsBackToCatalogueCleanReviewThenBuiltIn) {
    const VideoTemplate builtIn = VideoTemplate::cleanReview();
    // Shares its id with the built-in template but has another name, so the cases can tell the
    // catalogue's own clean-review from the built-in one.
    const VideoTemplate ownClean =
        namedTemplate(QStringLiteral("clean-review"), QStringLiteral("Catalogue Clean"));
    const VideoTemplate other = namedTemplate(QStringLiteral("other"), QStringLiteral("Other"));
    const VideoTemplate firstDup = namedTemplate(QStringLiteral("dup"), QStringLiteral("First"));
    const VideoTemplate secondDup = namedTemplate(QStringLiteral("dup"), QStringLiteral("Second"));

    struct Case {
        const char* what;
        QList<VideoTemplate> catalogue;
        QString id;
        VideoTemplate expected;
    };
    // The steps are an exact id match, then the catalogue's clean-review, then the built-in
    // template. For example, "Other" does not match "other" and gives ownClean when that is
    // listed; with only `other` in the list, "nope" gives the built-in one.
    const Case cases[] = {
        {"empty catalogue, clean-review", {}, QStringLiteral("clean-review"), builtIn},
        {"empty catalogue, any id", {}, QStringLiteral("other"), builtIn},
        {"listed id", {ownClean, other}, QStringLiteral("other"), other},
        {"unknown id, catalogue's own", {other, ownClean}, QStringLiteral("nope"), ownClean},
        {"wrong case, catalogue's own", {ownClean, other}, QStringLiteral("Other"), ownClean},
        {"wrong-case clean-review", {ownClean}, QStringLiteral("Clean-Review"), ownClean},
        {"no clean-review listed", {other}, QStringLiteral("nope"), builtIn},
        {"wrong case, none listed", {other}, QStringLiteral("CLEAN-REVIEW"), builtIn},
        {"empty id", {other}, QString(), builtIn},
        {"duplicates, earlier wins", {firstDup, secondDup}, QStringLiteral("dup"), firstDup},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoTemplate::templateForID(c.id, c.catalogue), c.expected) << c.what;
}

TEST(VideoTemplateTest, ShippedCatalogueIsCompleteAndDrawnWithBundledFonts) {
    const QList<VideoTemplate>& catalogue = VideoTemplate::catalogue();
    ASSERT_GE(catalogue.size(), 3);
    // The same address both times means the catalogue is kept and shared, not built again for each
    // call.
    EXPECT_EQ(&catalogue, &VideoTemplate::catalogue());

    QSet<QString> ids;
    for (const VideoTemplate& entry : catalogue) {
        SCOPED_TRACE(entry.id.toStdString());
        EXPECT_FALSE(ids.contains(entry.id));
        ids.insert(entry.id);
        EXPECT_FALSE(entry.name.isEmpty());
        EXPECT_FALSE(entry.summary.isEmpty());
        // Holds only while ids are unique, since a repeated id would return the earlier entry.
        EXPECT_EQ(VideoTemplate::templateForID(entry.id), entry);
        EXPECT_LE(entry.minCutLength, entry.maxCutLength);
        EXPECT_GT(entry.minCutLength, 0);
        // End card text and duration go together: either both are set or the text is empty and the
        // duration is 0.
        EXPECT_EQ(entry.endCardText.isEmpty(), entry.endCardDuration == 0);
        for (const VideoTemplate::TextStyle& style : {entry.captionStyle, entry.titleStyle}) {
            // Asks for the exact bundled name, because fontForTemplateFontName would hide an
            // unknown name behind its fallback family.
            EXPECT_TRUE(bundledFontNamed(style.fontName).has_value())
                << style.fontName.toStdString();
            EXPECT_GT(style.sizeFraction, 0);
            EXPECT_LE(style.backgroundOpacity, 1.0);
        }
    }
    // The shipped clean-review entry has to stay identical to the built-in template, so a change
    // to one needs the same change in the other.
    EXPECT_EQ(VideoTemplate::templateForID(QStringLiteral("clean-review")),
              VideoTemplate::cleanReview());
    EXPECT_EQ(VideoTemplate::templateForID(QStringLiteral("no-such-template")).id, "clean-review");
}

} // namespace
} // namespace tavrin
