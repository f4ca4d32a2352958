#include "views/settings/GeneralSettingsPage.h"

#include "model/PreferenceKey.h"
#include "storage/ProjectStore.h"
#include "storage/support/TemporaryHome.h"
#include "views/settings/SegmentedPicker.h"
#include "views/settings/support/SettingsRig.h"
#include "views/shared/AbbreviatedPath.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLocale>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::choose;
using testing::controlNamed;
using testing::isShown;
using testing::rowSubtitle;

const QString kDurationTitle = QStringLiteral("Default video duration");
const QString kTemplateTitle = QStringLiteral("Default editing template");
const QString kAppearanceTitle = QStringLiteral("App appearance");
const QString kCopyTitle = QStringLiteral("Copy imported videos into the project");
const QString kCacheSuffix = QStringLiteral(
    " of preview and upload scratch files. Projects, recordings, and exports are never removed.");

class GeneralSettingsPageTest : public ::testing::Test {
protected:
    GeneralSettingsPage&
    makePage(const QList<VideoTemplate>& catalogue = VideoTemplate::catalogue()) {
        page = std::make_unique<GeneralSettingsPage>(*rig.preferences, *rig.workspace,
                                                     rig.folders.function(), catalogue);
        return *page;
    }
    QPushButton* button(const QString& text) { return testing::buttonTitled(*page, text); }
    QString workspaceSubtitle() { return rowSubtitle(button(QStringLiteral("Change…"))); }
    QString cacheSubtitle() { return rowSubtitle(button(QStringLiteral("Clean Up"))); }

    testing::TemporaryHome home;
    testing::SettingsRig rig;
    std::unique_ptr<GeneralSettingsPage> page;
};

TEST_F(GeneralSettingsPageTest, EachControlWritesItsKeyAtOnce) {
    makePage();
    const QList<VideoTemplate>& catalogue = VideoTemplate::catalogue();
    ASSERT_GE(catalogue.size(), 2);
    rig.expectChoicesWrite(
        *page,
        {
            {kDurationTitle, "15 seconds", PreferenceKey::defaultDuration, 15.0},
            {kDurationTitle, "59 seconds", PreferenceKey::defaultDuration, 59.0},
            {kTemplateTitle, catalogue[1].name, PreferenceKey::defaultTemplate, catalogue[1].id},
            {kTemplateTitle, catalogue[0].name, PreferenceKey::defaultTemplate, catalogue[0].id},
            {kAppearanceTitle, "Light", PreferenceKey::appearance, "light"},
            {kAppearanceTitle, "System", PreferenceKey::appearance, "system"},
            {kAppearanceTitle, "Dark", PreferenceKey::appearance, "dark"},
        });

    auto* copy = controlNamed<QCheckBox>(*page, kCopyTitle);
    for (const bool on : {true, false}) {
        copy->click();
        EXPECT_EQ(rig.stored(PreferenceKey::copyOnImport), on);
    }
}

TEST_F(GeneralSettingsPageTest, ControlsShowTheStoredValuesOrTheDefaults) {
    makePage();
    auto* duration = controlNamed<QComboBox>(*page, kDurationTitle);
    auto* templates = controlNamed<QComboBox>(*page, kTemplateTitle);
    auto* appearance = controlNamed<SegmentedPicker>(*page, kAppearanceTitle);
    EXPECT_EQ(duration->currentText(), QStringLiteral("30 seconds"));
    EXPECT_EQ(templates->currentData(), QStringLiteral("clean-review"));
    EXPECT_EQ(appearance->currentTag(), QStringLiteral("dark"));
    EXPECT_FALSE(controlNamed<QCheckBox>(*page, kCopyTitle)->isChecked());

    // The settings file gives numbers back as text.
    rig.preferences->setValue(PreferenceKey::defaultDuration, QStringLiteral("45"));
    EXPECT_EQ(duration->currentText(), QStringLiteral("45 seconds"));
    rig.preferences->setValue(PreferenceKey::defaultDuration, 60);
    EXPECT_EQ(duration->currentIndex(), -1);
    rig.preferences->setValue(PreferenceKey::appearance, QStringLiteral("Light"));
    EXPECT_FALSE(appearance->currentTag().isValid());
}

TEST_F(GeneralSettingsPageTest, DurationOffersFourChoicesUnderAMinute) {
    makePage();
    auto* duration = controlNamed<QComboBox>(*page, kDurationTitle);
    EXPECT_EQ(testing::pickerLabels(*duration),
              (QStringList{"15 seconds", "30 seconds", "45 seconds", "59 seconds"}));
    EXPECT_EQ(testing::pickerTags(*duration), (QVariantList{15.0, 30.0, 45.0, 59.0}));
}

TEST_F(GeneralSettingsPageTest, ProjectLocationChangesThroughTheApplication) {
    makePage();
    const QString defaultFolder = abbreviatedPath(ProjectStore::defaultWorkspaceURL());
    ASSERT_TRUE(defaultFolder.startsWith(QStringLiteral("~/")));
    EXPECT_EQ(workspaceSubtitle(), defaultFolder);
    EXPECT_FALSE(isShown(button(QStringLiteral("Use Default"))));

    // A cancelled panel changes nothing.
    button(QStringLiteral("Change…"))->click();
    ASSERT_EQ(rig.folders.questions.size(), 1);
    EXPECT_EQ(
        rig.folders.questions[0].message,
        QStringLiteral("Choose a folder for Tavrin projects. Existing projects are not moved."));
    EXPECT_EQ(rig.folders.questions[0].prompt, QStringLiteral("Choose"));
    EXPECT_TRUE(rig.workspace->workspaces.isEmpty());

    const QString chosen = home.filePath(QStringLiteral("Work/Tavrin"));
    rig.folders.answer = chosen;
    button(QStringLiteral("Change…"))->click();
    EXPECT_EQ(rig.workspace->workspaces, (QList<std::optional<QString>>{chosen}));
    EXPECT_EQ(workspaceSubtitle(), QStringLiteral("~/Work/Tavrin"));
    EXPECT_TRUE(isShown(button(QStringLiteral("Use Default"))));

    button(QStringLiteral("Use Default"))->click();
    EXPECT_EQ(rig.workspace->workspaces.last(), std::nullopt);
    EXPECT_EQ(workspaceSubtitle(), defaultFolder);
    EXPECT_FALSE(isShown(button(QStringLiteral("Use Default"))));
}

TEST_F(GeneralSettingsPageTest, CopySwitchSwapsItsExplanation) {
    makePage();
    auto* copy = controlNamed<QCheckBox>(*page, kCopyTitle);
    const QString off = QStringLiteral(
        "Videos stay where they are and are not duplicated. Keep the originals available.");
    const QString on = QStringLiteral(
        "Uses more disk space; projects keep working if originals are moved or deleted.");
    EXPECT_EQ(rowSubtitle(copy), off);
    copy->click();
    EXPECT_EQ(rowSubtitle(copy), on);
    copy->click();
    EXPECT_EQ(rowSubtitle(copy), off);
}

TEST_F(GeneralSettingsPageTest, TemplateSubtitleIsTheSummaryOfTheTemplateInUse) {
    makePage();
    auto* templates = controlNamed<QComboBox>(*page, kTemplateTitle);
    const QList<VideoTemplate>& catalogue = VideoTemplate::catalogue();
    EXPECT_EQ(testing::pickerLabels(*templates).size(), catalogue.size());
    choose(*templates, catalogue[1].name);
    EXPECT_EQ(rowSubtitle(templates), catalogue[1].summary);

    rig.preferences->setValue(PreferenceKey::defaultTemplate, QStringLiteral("no-such-template"));
    EXPECT_EQ(rowSubtitle(templates),
              VideoTemplate::templateForID(QStringLiteral("clean-review")).summary);
    EXPECT_EQ(templates->currentIndex(), -1);
}

TEST_F(GeneralSettingsPageTest, AnEmptyCatalogueOffersNoTemplateButStillExplainsTheFallback) {
    makePage({});
    auto* templates = controlNamed<QComboBox>(*page, kTemplateTitle);
    EXPECT_EQ(templates->count(), 0);
    EXPECT_EQ(rowSubtitle(templates), VideoTemplate::cleanReview().summary);
}

TEST_F(GeneralSettingsPageTest, CacheSizeIsMeasuredWhenShownAndAfterCleanUp) {
    constexpr qint64 kCached = 5'300'000;
    rig.workspace->cacheBytes = kCached;
    makePage();
    const QString zero = QLocale().formattedDataSize(0, 1, QLocale::DataSizeSIFormat);
    EXPECT_EQ(cacheSubtitle(), zero + kCacheSuffix);

    page->show();
    EXPECT_EQ(page->cacheBytes(), kCached);
    EXPECT_EQ(cacheSubtitle(),
              QLocale().formattedDataSize(kCached, 1, QLocale::DataSizeSIFormat) + kCacheSuffix);

    // Not measured again while the page stays open.
    rig.workspace->cacheBytes = 2 * kCached;
    EXPECT_EQ(page->cacheBytes(), kCached);

    button(QStringLiteral("Clean Up"))->click();
    EXPECT_EQ(rig.workspace->clears, 1);
    EXPECT_EQ(page->cacheBytes(), 0);
    EXPECT_EQ(cacheSubtitle(), zero + kCacheSuffix);
}

} // namespace
} // namespace tavrin
