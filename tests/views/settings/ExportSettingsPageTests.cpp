#include "views/settings/ExportSettingsPage.h"

#include "model/ExportPreset.h"
#include "model/PreferenceKey.h"
#include "model/Preferences.h"
#include "storage/support/TemporaryHome.h"
#include "views/settings/support/SettingsRig.h"
#include "views/shared/AbbreviatedPath.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::choose;
using testing::controlNamed;
using testing::isShown;
using testing::rowSubtitle;

const QString kPlatformTitle = QStringLiteral("Default platform");

class ExportSettingsPageTest : public ::testing::Test {
protected:
    QPushButton* button(const QString& text) { return testing::buttonTitled(page, text); }
    QString folderSubtitle() { return rowSubtitle(button(QStringLiteral("Change…"))); }

    testing::TemporaryHome home;
    testing::SettingsRig rig;
    ExportSettingsPage page{*rig.preferences, rig.folders.function()};
};

TEST_F(ExportSettingsPageTest, EachPickerWritesItsKeyAtOnce) {
    rig.expectChoicesWrite(
        page,
        {
            {"File naming format", "Project name + date", PreferenceKey::exportNaming,
             "projectAndDate"},
            {"File naming format", "Product name + platform", PreferenceKey::exportNaming,
             "productAndPlatform"},
            {"File naming format", "Project name", PreferenceKey::exportNaming, "projectName"},
            {kPlatformTitle, "TikTok / TikTok Shop", PreferenceKey::exportPreset, "tiktok"},
            {kPlatformTitle, "Facebook / Instagram Reels", PreferenceKey::exportPreset, "reels"},
            {"Default resolution", "720 × 1280", PreferenceKey::exportResolution, "p720"},
            {"Default resolution", "1080 × 1920", PreferenceKey::exportResolution, "p1080"},
            {"Default quality", "Standard (smaller file)", PreferenceKey::exportQuality,
             "standard"},
            {"Default quality", "High", PreferenceKey::exportQuality, "high"},
        });
}

TEST_F(ExportSettingsPageTest, PlatformsAreThePresetsAndTheSubtitleIsTheChosenOnesNote) {
    auto* platform = controlNamed<QComboBox>(page, kPlatformTitle);
    QStringList names;
    for (const ExportPreset& preset : ExportPreset::all())
        names.append(preset.name);
    EXPECT_EQ(testing::pickerLabels(*platform), names);
    EXPECT_EQ(platform->currentData(), QStringLiteral("shopee"));
    EXPECT_EQ(rowSubtitle(platform), ExportPreset::presetForID(QStringLiteral("shopee")).note);

    choose(*platform, QStringLiteral("Lazada"));
    EXPECT_EQ(rowSubtitle(platform), ExportPreset::presetForID(QStringLiteral("lazada")).note);

    rig.preferences->setValue(PreferenceKey::exportPreset, QStringLiteral("youtube"));
    EXPECT_EQ(rowSubtitle(platform), ExportPreset::presetForID(QStringLiteral("custom")).note);
    EXPECT_EQ(platform->currentIndex(), -1);
}

TEST_F(ExportSettingsPageTest, ExportFolderIsChosenOrReturnedToTheDefault) {
    const QString defaultFolder = abbreviatedPath(Preferences::exportFolderURL(*rig.preferences));
    ASSERT_TRUE(defaultFolder.startsWith(QStringLiteral("~/")));
    EXPECT_EQ(folderSubtitle(), defaultFolder);
    EXPECT_FALSE(isShown(button(QStringLiteral("Use Default"))));

    button(QStringLiteral("Change…"))->click();
    ASSERT_EQ(rig.folders.questions.size(), 1);
    EXPECT_EQ(rig.folders.questions[0].message,
              QStringLiteral("Choose where exported videos are saved."));
    EXPECT_EQ(rig.folders.questions[0].prompt, QStringLiteral("Choose"));
    EXPECT_FALSE(rig.preferences->value(PreferenceKey::exportFolderPath));

    rig.folders.answer = QStringLiteral("/media/card/Exports");
    button(QStringLiteral("Change…"))->click();
    EXPECT_EQ(rig.stored(PreferenceKey::exportFolderPath), QStringLiteral("/media/card/Exports"));
    EXPECT_EQ(folderSubtitle(), QStringLiteral("/media/card/Exports"));
    EXPECT_TRUE(isShown(button(QStringLiteral("Use Default"))));

    button(QStringLiteral("Use Default"))->click();
    EXPECT_EQ(rig.stored(PreferenceKey::exportFolderPath), QString());
    EXPECT_EQ(folderSubtitle(), defaultFolder);
    EXPECT_FALSE(isShown(button(QStringLiteral("Use Default"))));
}

} // namespace
} // namespace tavrin
