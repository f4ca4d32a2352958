/*
 * Checks how Preferences turns raw stored values into typed settings, new timelines, new
 * voiceovers, folders and export file names. Two in-memory stores set the scene: one holds
 * nothing, the other holds the registered defaults, which separates a reader's own fallback from a
 * registered value. Most tables store one odd value, read it through Preferences and compare the
 * result with a literal or with an edited baseline. Rows that share a store usually remove their
 * key afterwards, so that the next row starts from the same state.
 */
#include "model/InMemoryPreferenceStore.h"
#include "model/PreferenceKey.h"
#include "model/Preferences.h"
#include "model/VideoTemplate.h"
#include "model/support/QtPrinters.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tavrin {
namespace {

namespace key = PreferenceKey;

class PreferencesTest : public testing::Test {
protected:
    InMemoryPreferenceStore bare;
    InMemoryPreferenceStore registered;

    // Only one store gets the defaults. With the other, a reader finds nothing and has to supply
    // its own fallback.
    void SetUp() override { Preferences::registerDefaults(registered); }
};

// The expected values are written out as literals, so changing a registered default means changing
// this table too.
TEST_F(PreferencesTest, RegistersEighteenTypedDefaults) {
    const struct {
        QString key;
        QVariant value;
    } expected[] = {
        {key::defaultDuration, 30.0},
        {key::defaultTemplate, QStringLiteral("clean-review")},
        {key::appearance, QStringLiteral("dark")},
        {key::copyOnImport, false},
        {key::voiceProvider, QStringLiteral("openai")},
        {key::voiceLanguage, QStringLiteral("fil")},
        {key::captionPreset, QStringLiteral("clean")},
        {key::captionSizeScale, 1.0},
        {key::captionPosition, QStringLiteral("bottom")},
        {key::audioDefaultMode, QStringLiteral("original")},
        {key::exportPreset, QStringLiteral("shopee")},
        {key::exportResolution, QStringLiteral("p1080")},
        {key::exportQuality, QStringLiteral("high")},
        {key::exportNaming, QStringLiteral("projectName")},
        {key::aiCostWarningUSD, 1.0},
        {key::aiLanguage, QStringLiteral("Taglish")},
        {key::aiTranscriptionModel, QStringLiteral("gpt-transcribe")},
        {key::aiSpeechModel, QStringLiteral("gpt-realtime-2.1-mini")},
    };
    for (const auto& entry : expected) {
        const std::optional<QVariant> value = registered.value(entry.key);
        // An assertion rather than an expectation, because the next lines dereference the
        // optional.
        ASSERT_TRUE(value) << entry.key.toStdString();
        // The type is compared separately because QVariant equality converts between numeric
        // types: an int 30 would equal the double 30.0 and slip through.
        EXPECT_EQ(value->typeId(), entry.value.typeId()) << entry.key.toStdString();
        EXPECT_EQ(*value, entry.value) << entry.key.toStdString();
    }
    // These keys must stay without a default. A value registered for a folder path, for example,
    // would look like a folder the user chose.
    for (const QString& unregistered :
         {key::workspacePath, key::exportFolderPath, key::voiceID, key::aiProviderID,
          key::aiModel(QStringLiteral("openai")), key::aiVerified(QStringLiteral("openai"))})
        EXPECT_FALSE(registered.value(unregistered)) << unregistered.toStdString();
}

TEST_F(PreferencesTest, KeyReadersFallBackOnMissingOrUnexpectedValues) {
    EXPECT_EQ(Preferences::appearance(registered), Preferences::Appearance::dark);
    EXPECT_EQ(Preferences::appearance(bare), Preferences::Appearance::dark);
    EXPECT_EQ(Preferences::exportPresetID(bare), "shopee");
    EXPECT_EQ(Preferences::exportResolution(bare), ExportResolution::p1080);
    EXPECT_EQ(Preferences::exportQuality(bare), ExportQuality::high);
    // Here the two stores differ: an unset warning limit reads as 0, not as the registered 1.0.
    // The other readers checked on the bare store return the same values as the registered
    // defaults.
    EXPECT_EQ(Preferences::costWarningUSD(bare), 0);
    EXPECT_EQ(Preferences::costWarningUSD(registered), 1.0);
    EXPECT_FALSE(Preferences::copyOnImport(bare));
    EXPECT_EQ(Preferences::aiLanguage(bare), "Taglish");
    EXPECT_EQ(Preferences::transcriptionModel(bare), "gpt-transcribe");
    EXPECT_EQ(Preferences::speechModel(bare), "gpt-realtime-2.1-mini");

    // Each row stores one text and reads it back through the matching reader. The enum readers are
    // turned back into raw text so that one column type serves all rows.
    const struct {
        QString key;
        QString stored;
        std::function<QString()> read;
        QString expected;
    } cases[] = {
        {key::appearance, "light", [this] { return rawValue(Preferences::appearance(bare)); },
         "light"},
        {key::appearance, "system", [this] { return rawValue(Preferences::appearance(bare)); },
         "system"},
        {key::appearance, "Light", [this] { return rawValue(Preferences::appearance(bare)); },
         "dark"},
        {key::exportResolution, "p720",
         [this] { return rawValue(Preferences::exportResolution(bare)); }, "p720"},
        {key::exportResolution, "P720",
         [this] { return rawValue(Preferences::exportResolution(bare)); }, "p1080"},
        {key::exportQuality, "standard",
         [this] { return rawValue(Preferences::exportQuality(bare)); }, "standard"},
        {key::exportQuality, "low", [this] { return rawValue(Preferences::exportQuality(bare)); },
         "high"},
        {key::aiLanguage, "", [this] { return Preferences::aiLanguage(bare); }, ""},
        {key::aiSpeechModel, "tts-1-hd", [this] { return Preferences::speechModel(bare); },
         "tts-1-hd"},
        {key::aiSpeechModel, "", [this] { return Preferences::speechModel(bare); },
         "gpt-realtime-2.1-mini"},
        {key::aiSpeechModel, " \n", [this] { return Preferences::speechModel(bare); },
         "gpt-realtime-2.1-mini"},
        {key::aiTranscriptionModel, "whisper-1",
         [this] { return Preferences::transcriptionModel(bare); }, "whisper-1"},
        {key::aiTranscriptionModel, "", [this] { return Preferences::transcriptionModel(bare); },
         "gpt-transcribe"},
        {key::aiTranscriptionModel, " \t", [this] { return Preferences::transcriptionModel(bare); },
         "gpt-transcribe"},
        {key::aiTranscriptionModel, "whisper-1 ",
         [this] { return Preferences::transcriptionModel(bare); }, "whisper-1"},
        {key::aiTranscriptionModel, "\t gpt-transcribe\n",
         [this] { return Preferences::transcriptionModel(bare); }, "gpt-transcribe"},
        {key::aiSpeechModel, " gpt-realtime-mini ",
         [this] { return Preferences::speechModel(bare); }, "gpt-realtime-mini"},
        {key::exportPreset, "tiktok", [this] { return Preferences::exportPresetID(bare); },
         "tiktok"},
    };
    // Enum texts must match exactly, so "Light" gives "dark" and "P720" gives "p1080". Model names
    // are trimmed first, so "whisper-1 " gives "whisper-1" and " \n" counts as empty and gives the
    // fallback model. The AI language differs: a stored empty text is kept and does not become
    // "Taglish".
    for (const auto& c : cases) {
        bare.setValue(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key.toStdString() << " = " << c.stored.toStdString();
        // Empties the store again, so no row depends on the one before it.
        bare.remove(c.key);
    }
}

TEST_F(PreferencesTest, WorkspaceIsTheChosenFolderUnlessEmpty) {
    const QString fallback = QStringLiteral("/default/Tavrin/Projects");
    EXPECT_EQ(Preferences::workspaceURL(registered, fallback), fallback);
    // An empty path counts as no choice. Taken literally, it would point the workspace at no
    // folder at all.
    registered.setValue(key::workspacePath, QString());
    EXPECT_EQ(Preferences::workspaceURL(registered, fallback), fallback);
    registered.setValue(key::workspacePath, QStringLiteral("/data/My Projects"));
    EXPECT_EQ(Preferences::workspaceURL(registered, fallback), "/data/My Projects");
}

// The "/Tavrin" subfolder is added only to the videos folder. A folder the user chose is used
// exactly as stored, so "/exports" stays "/exports".
TEST_F(PreferencesTest, ExportFolderIsTheChosenFolderElseTavrinInTheVideosFolder) {
    EXPECT_EQ(Preferences::exportFolderURL(registered, QStringLiteral("/home/u/Videos")),
              "/home/u/Videos/Tavrin");
    // An empty videos folder means the platform reports none, and the path is then built from
    // "Movies" in the home folder.
    EXPECT_EQ(Preferences::exportFolderURL(registered, QString()),
              QDir::homePath() + QStringLiteral("/Movies/Tavrin"));
    // Without a second argument the videos folder comes from QStandardPaths, so the expected path
    // is computed the same way to hold on any machine.
    EXPECT_EQ(Preferences::exportFolderURL(registered),
              QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) +
                  QStringLiteral("/Tavrin"));

    // A stored empty path is treated like an unset one and leads back to the videos folder.
    registered.setValue(key::exportFolderPath, QString());
    EXPECT_EQ(Preferences::exportFolderURL(registered, QStringLiteral("/v")), "/v/Tavrin");
    registered.setValue(key::exportFolderPath, QStringLiteral("/exports"));
    EXPECT_EQ(Preferences::exportFolderURL(registered, QStringLiteral("/v")), "/exports");
}

// The baseline for the timeline tests. It is spelled out by hand instead of being built through
// Preferences, since otherwise the comparison would test the code against itself. It must follow
// any change to the registered defaults.
EditingTimeline timelineOfRegisteredDefaults() {
    EditingTimeline expected;
    expected.targetDuration = 30;
    expected.templateID = QStringLiteral("clean-review");
    // No preference holds the framing; it follows from the template. The "bold-hype" row further
    // down expects FramingMode::fill for that reason.
    expected.defaultFraming = FramingMode::fitWithBackground;
    expected.captionStyle = {true, CaptionPreset::clean, 1.0, std::nullopt,
                             CaptionPosition::bottom};
    expected.audio = {AudioMode::original, 1.0, 1.0, 0.2};
    return expected;
}

TEST_F(PreferencesTest, NewTimelineFromRegisteredDefaults) {
    EXPECT_EQ(Preferences::newTimeline(registered), timelineOfRegisteredDefaults());
}

// Each row names the one change its stored value should make to the baseline. Comparing whole
// timelines also catches a value that leaks into a field it should not touch.
TEST_F(PreferencesTest, NewTimelineFromOddStoredValues) {
    using Edit = std::function<void(EditingTimeline&)>;
    // The returned function captures its value by copy, because it is called long after this
    // helper's parameter is gone.
    const auto target = [](double seconds) -> Edit {
        return [seconds](EditingTimeline& t) { t.targetDuration = seconds; };
    };
    const auto size = [](double scale) -> Edit {
        return [scale](EditingTimeline& t) { t.captionStyle.sizeScale = scale; };
    };
    const auto position = [](CaptionPosition p) -> Edit {
        return [p](EditingTimeline& t) { t.captionStyle.position = p; };
    };
    // The expectation for a rejected value: the timeline looks as if nothing had been stored.
    const Edit unchanged = [](EditingTimeline&) {};
    struct Case {
        QString key;
        QVariant stored;
        Edit expectedChange;
    };
    // A duration counts from 5 to 180 inclusive. Outside that range it is dropped, not clamped:
    // 4.9 and 180.5 both give 30, not 5 or 180. Numeric text such as "45" is converted. NaN needs
    // its own row because every ordered comparison with it is false, so a test for "below 5 or
    // above 180" would let it pass. A caption scale must be above 0, and names must match in
    // letter case, so "Bold" and "Clean-Review" change nothing.
    const Case cases[] = {
        {key::defaultDuration, 4.9, unchanged},
        {key::defaultDuration, 5, target(5)},
        {key::defaultDuration, 180, target(180)},
        {key::defaultDuration, 180.5, unchanged},
        {key::defaultDuration, QStringLiteral("45"), target(45)},
        {key::defaultDuration, QStringLiteral("long"), unchanged},
        {key::defaultDuration, std::nan(""), unchanged},
        {key::captionSizeScale, 0, unchanged},
        {key::captionSizeScale, -1, unchanged},
        {key::captionSizeScale, 2.5, size(2.5)},
        {key::captionPosition, QStringLiteral("center"), unchanged},
        {key::captionPosition, QString(), unchanged},
        {key::captionPosition, QStringLiteral("top"), position(CaptionPosition::top)},
        {key::captionPreset, QStringLiteral("Bold"), unchanged},
        {key::captionPreset, QStringLiteral("minimal"),
         [](EditingTimeline& t) { t.captionStyle.preset = CaptionPreset::minimal; }},
        {key::audioDefaultMode, QStringLiteral("voiceoverWithOriginal"),
         [](EditingTimeline& t) { t.audio.mode = AudioMode::voiceoverWithOriginal; }},
        {key::audioDefaultMode, QStringLiteral("Muted"), unchanged},
        {key::defaultTemplate, QStringLiteral("no-such-template"), unchanged},
        {key::defaultTemplate, QStringLiteral("Clean-Review"), unchanged},
        {key::defaultTemplate, QStringLiteral("bold-hype"),
         [](EditingTimeline& t) {
             t.templateID = QStringLiteral("bold-hype");
             // Choosing a template also changes the framing, but the caption position stays at the
             // registered "bottom", which takes precedence over the template's own.
             t.defaultFraming = FramingMode::fill;
         }},
    };
    for (const Case& c : cases) {
        registered.setValue(c.key, c.stored);
        // Built anew for each row, since the edit changes it in place.
        EditingTimeline expected = timelineOfRegisteredDefaults();
        c.expectedChange(expected);
        EXPECT_EQ(Preferences::newTimeline(registered), expected)
            << c.key.toStdString() << " = " << c.stored.toString().toStdString();
        // Uncovers the registered default again. Without this, a stored duration of 45 would still
        // be there when the caption rows run.
        registered.remove(c.key);
    }
}

// With nothing stored or registered, the result must still be a complete project. These fallbacks
// are separate from the registered defaults and have to agree with them.
TEST_F(PreferencesTest, NewProjectFromABareStore) {
    const EditingTimeline timeline = Preferences::newTimeline(bare);
    EXPECT_EQ(timeline.targetDuration, 30);
    EXPECT_EQ(timeline.templateID, "clean-review");
    EXPECT_EQ(timeline.captionStyle.sizeScale, 1.0);
    EXPECT_EQ(timeline.captionStyle.preset, CaptionPreset::clean);
    EXPECT_EQ(timeline.captionStyle.position, VideoTemplate::cleanReview().captionPosition);
    EXPECT_EQ(timeline.audio.mode, AudioMode::original);

    // Without a stored caption position the template's own one stands.
    bare.setValue(key::defaultTemplate, QStringLiteral("bold-hype"));
    // This needs the bare store: in the other one the registered "bottom" would hide the
    // template's position.
    EXPECT_EQ(Preferences::newTimeline(bare).captionStyle.position,
              VideoTemplate::templateForID(QStringLiteral("bold-hype")).captionPosition);

    // The first check ties the result to a default-built VoiceoverSettings. The literals after it
    // catch a change to those struct defaults, which the first check alone would follow unnoticed.
    EXPECT_EQ(Preferences::newVoiceover(bare), VoiceoverSettings{});
    EXPECT_EQ(Preferences::newVoiceover(bare).providerID, "openai");
    EXPECT_EQ(Preferences::newVoiceover(bare).voiceID, "");
    EXPECT_EQ(Preferences::newVoiceover(bare).languageCode, "fil");
}

TEST_F(PreferencesTest, NewVoiceoverTakesStoredTextsUnchanged) {
    registered.setValue(key::voiceProvider, QStringLiteral("system"));
    registered.setValue(key::voiceID, QStringLiteral("en-us+f3"));
    // An empty language is stored on purpose. It must arrive as empty and not be replaced by the
    // registered "fil", unlike the model names, where empty text means the fallback.
    registered.setValue(key::voiceLanguage, QString());

    VoiceoverSettings expected;
    expected.providerID = QStringLiteral("system");
    expected.voiceID = QStringLiteral("en-us+f3");
    expected.languageCode = QString();
    EXPECT_EQ(Preferences::newVoiceover(registered), expected);
}

TEST_F(PreferencesTest, ExportFileNameByNamingFormat) {
    // The product name differs from the project name, so a mix-up between the two would show in
    // the result.
    StudioProject project(QStringLiteral("Blender Review"),
                          {QStringLiteral("Mini Blender"), {}, {}});
    // With no product name the project's own name takes its place, which gives "Desk Lamp - ..."
    // in the rows below.
    StudioProject unnamedProduct(QStringLiteral("Desk Lamp"), {});
    // A local time: the name carries the user's own calendar day.
    const QDateTime date(QDate(2025, 3, 7), QTime(12, 0), Qt::LocalTime);
    struct Case {
        QVariant naming;
        // A reference, so both projects must be declared before the table and outlive it.
        const StudioProject& project;
        QString presetID;
        QString expected;
    };
    // The preset ID is turned into a display name, and an ID that is not known, such as "youtube",
    // becomes "Custom". A naming text that does not match exactly, such as "ProjectAndDate" or
    // "byDate", falls back to the plain project name.
    const Case cases[] = {
        {QVariant(), project, "shopee", "Blender Review"},
        {"projectName", project, "shopee", "Blender Review"},
        {"projectAndDate", project, "shopee", "Blender Review 2025-03-07"},
        {"productAndPlatform", project, "shopee", "Mini Blender - Shopee Video"},
        {"productAndPlatform", unnamedProduct, "tiktok", "Desk Lamp - TikTok - TikTok Shop"},
        {"productAndPlatform", unnamedProduct, "reels", "Desk Lamp - Facebook - Instagram Reels"},
        {"productAndPlatform", project, "youtube", "Mini Blender - Custom"},
        {"ProjectAndDate", project, "shopee", "Blender Review"},
        {"byDate", project, "shopee", "Blender Review"},
    };
    for (const Case& c : cases) {
        // The first row has no value and so tests the registered default. It must stay first,
        // because the naming key is never removed and later rows only overwrite it.
        if (c.naming.isValid())
            registered.setValue(key::exportNaming, c.naming);
        EXPECT_EQ(Preferences::exportFileName(registered, c.project, c.presetID, date), c.expected)
            << c.naming.toString().toStdString() << " / " << c.presetID.toStdString();
    }
}

TEST(PreferencesEnumerationTest, RawValuesMatchExactly) {
    EXPECT_EQ(appearanceFromRaw(QStringLiteral("system")), Preferences::Appearance::system);
    // Raw texts are matched by letter case: "dark" is valid, "Dark" gives an empty optional.
    EXPECT_FALSE(appearanceFromRaw(QStringLiteral("Dark")));
    EXPECT_EQ(allAppearances().size(), 3);
    EXPECT_EQ(namingFormatFromRaw(QStringLiteral("productAndPlatform")),
              Preferences::NamingFormat::productAndPlatform);
    EXPECT_FALSE(namingFormatFromRaw(QStringLiteral("projectname")));
    EXPECT_EQ(allNamingFormats().first(), Preferences::NamingFormat::projectName);
}

} // namespace
} // namespace tavrin
