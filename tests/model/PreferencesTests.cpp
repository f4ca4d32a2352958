#include "model/InMemoryPreferenceStore.h"
#include "model/PreferenceKey.h"
#include "model/Preferences.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

namespace key = PreferenceKey;

class PreferencesTest : public testing::Test {
protected:
    InMemoryPreferenceStore bare;
    InMemoryPreferenceStore registered;

    void SetUp() override { Preferences::registerDefaults(registered); }
};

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
        {key::aiTranscriptionModel, QStringLiteral("whisper-1")},
        {key::aiSpeechModel, QStringLiteral("gpt-4o-mini-tts")},
    };
    for (const auto& entry : expected) {
        const std::optional<QVariant> value = registered.value(entry.key);
        ASSERT_TRUE(value) << entry.key.toStdString();
        EXPECT_EQ(value->typeId(), entry.value.typeId()) << entry.key.toStdString();
        EXPECT_EQ(*value, entry.value) << entry.key.toStdString();
    }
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
    EXPECT_EQ(Preferences::costWarningUSD(bare), 0);
    EXPECT_EQ(Preferences::costWarningUSD(registered), 1.0);
    EXPECT_FALSE(Preferences::copyOnImport(bare));
    EXPECT_EQ(Preferences::aiLanguage(bare), "Taglish");
    EXPECT_EQ(Preferences::transcriptionModel(bare), "whisper-1");
    EXPECT_EQ(Preferences::speechModel(bare), "gpt-4o-mini-tts");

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
        {key::exportPreset, "tiktok", [this] { return Preferences::exportPresetID(bare); },
         "tiktok"},
    };
    for (const auto& c : cases) {
        bare.setValue(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key.toStdString() << " = " << c.stored.toStdString();
        bare.remove(c.key);
    }
}

TEST_F(PreferencesTest, WorkspaceIsTheChosenFolderUnlessEmpty) {
    const QString fallback = QStringLiteral("/default/Tavrin/Projects");
    EXPECT_EQ(Preferences::workspaceURL(registered, fallback), fallback);
    registered.setValue(key::workspacePath, QString());
    EXPECT_EQ(Preferences::workspaceURL(registered, fallback), fallback);
    registered.setValue(key::workspacePath, QStringLiteral("/data/My Projects"));
    EXPECT_EQ(Preferences::workspaceURL(registered, fallback), "/data/My Projects");
}

TEST_F(PreferencesTest, ExportFolderIsTheChosenFolderElseTavrinInTheVideosFolder) {
    EXPECT_EQ(Preferences::exportFolderURL(registered, QStringLiteral("/home/u/Videos")),
              "/home/u/Videos/Tavrin");
    EXPECT_EQ(Preferences::exportFolderURL(registered, QString()),
              QDir::homePath() + QStringLiteral("/Movies/Tavrin"));
    EXPECT_EQ(Preferences::exportFolderURL(registered),
              QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) +
                  QStringLiteral("/Tavrin"));

    registered.setValue(key::exportFolderPath, QString());
    EXPECT_EQ(Preferences::exportFolderURL(registered, QStringLiteral("/v")), "/v/Tavrin");
    registered.setValue(key::exportFolderPath, QStringLiteral("/exports"));
    EXPECT_EQ(Preferences::exportFolderURL(registered, QStringLiteral("/v")), "/exports");
}

TEST(PreferencesEnumerationTest, RawValuesMatchExactly) {
    EXPECT_EQ(appearanceFromRaw(QStringLiteral("system")), Preferences::Appearance::system);
    EXPECT_FALSE(appearanceFromRaw(QStringLiteral("Dark")));
    EXPECT_EQ(allAppearances().size(), 3);
    EXPECT_EQ(namingFormatFromRaw(QStringLiteral("productAndPlatform")),
              Preferences::NamingFormat::productAndPlatform);
    EXPECT_FALSE(namingFormatFromRaw(QStringLiteral("projectname")));
    EXPECT_EQ(allNamingFormats().first(), Preferences::NamingFormat::projectName);
}

} // namespace
} // namespace tavrin
