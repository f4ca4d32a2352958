#include "views/settings/ExportSettingsPage.h"

#include "model/ExportPreset.h"
#include "model/ExportQuality.h"
#include "model/ExportResolution.h"
#include "model/PreferenceKey.h"
#include "model/Preferences.h"
#include "views/settings/PreferenceBinding.h"
#include "views/settings/SettingsPageLayout.h"
#include "views/shared/AbbreviatedPath.h"
#include "views/shared/PickerOptions.h"
#include "views/shared/TypeScale.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {
namespace {

constexpr int kWidePickerWidth = 190;
constexpr int kResolutionPickerWidth = 130;
const QString kDefaultPresetID = QStringLiteral("shopee");

} // namespace

ExportSettingsPage::ExportSettingsPage(PreferenceStore& preferences, FolderChooser chooseFolder,
                                       QWidget* parent)
    : QWidget(parent), preferences_(preferences), chooseFolder_(std::move(chooseFolder)) {
    QVBoxLayout* page = makePageStack(*this);
    addDestinationSection(*page);
    addVideoSection(*page);
    page->addWidget(makeNote(
        QStringLiteral("All platforms receive an MP4 with H.264 video and AAC audio. Presets "
                       "differ only in where text is kept clear of the platform’s own controls. "
                       "Platform requirements change, so confirm current limits before posting."),
        TypeScale::detail));
}

void ExportSettingsPage::addDestinationSection(QVBoxLayout& page) {
    SettingsCard* card = addSection(page, QStringLiteral("Destination"));

    QPushButton* change = makeSmallButton(QStringLiteral("Change…"));
    change->setAccessibleName(QStringLiteral("Change the default export folder"));
    QPushButton* useDefault = makeSmallButton(QStringLiteral("Use Default"));
    connect(change, &QPushButton::clicked, this, &ExportSettingsPage::chooseExportFolder);
    connect(useDefault, &QPushButton::clicked, this, &ExportSettingsPage::useDefaultFolder);
    SettingsRow* folder =
        addRow(*card, new SettingsRow(QStringLiteral("folder"), SystemColor::accent,
                                      QStringLiteral("Default export folder"), QString(),
                                      makeButtonStack({change, useDefault})));
    followPreferences(
        folder, preferences_, {PreferenceKey::exportFolderPath}, [this, folder, useDefault] {
            folder->setSubtitle(abbreviatedPath(Preferences::exportFolderURL(preferences_)));
            useDefault->setVisible(
                !preferenceText(preferences_, PreferenceKey::exportFolderPath, {}).isEmpty());
        });

    const QString namingTitle = QStringLiteral("File naming format");
    QComboBox* naming = makePicker(kWidePickerWidth, namingTitle);
    addTaggedChoice(*naming, QStringLiteral("Project name"),
                    rawValue(Preferences::NamingFormat::projectName));
    addTaggedChoice(*naming, QStringLiteral("Project name + date"),
                    rawValue(Preferences::NamingFormat::projectAndDate));
    addTaggedChoice(*naming, QStringLiteral("Product name + platform"),
                    rawValue(Preferences::NamingFormat::productAndPlatform));
    bindTextPicker(*naming, preferences_, PreferenceKey::exportNaming,
                   rawValue(Preferences::NamingFormat::projectName));
    addRow(*card, new SettingsRow(QStringLiteral("character.cursor.ibeam"), SystemColor::purple,
                                  namingTitle,
                                  QStringLiteral("A number is added automatically so earlier "
                                                 "exports are never overwritten."),
                                  naming));
}

void ExportSettingsPage::addVideoSection(QVBoxLayout& page) {
    SettingsCard* card = addSection(page, QStringLiteral("Video"));

    const QString platformTitle = QStringLiteral("Default platform");
    QComboBox* platform = makePicker(kWidePickerWidth, platformTitle);
    presetPickerOptions(*platform);
    fitPopupToChoices(*platform);
    bindTextPicker(*platform, preferences_, PreferenceKey::exportPreset, kDefaultPresetID);
    SettingsRow* platformRow =
        addRow(*card, new SettingsRow(QStringLiteral("iphone"), SystemColor::orange, platformTitle,
                                      QString(), platform));
    followPreferences(
        platformRow, preferences_, {PreferenceKey::exportPreset}, [this, platformRow] {
            const QString id =
                preferenceText(preferences_, PreferenceKey::exportPreset, kDefaultPresetID);
            platformRow->setSubtitle(ExportPreset::presetForID(id).note);
        });

    const QString resolutionTitle = QStringLiteral("Default resolution");
    QComboBox* resolution = makePicker(kResolutionPickerWidth, resolutionTitle);
    addTaggedChoice(*resolution, QStringLiteral("1080 × 1920"), rawValue(ExportResolution::p1080));
    addTaggedChoice(*resolution, QStringLiteral("720 × 1280"), rawValue(ExportResolution::p720));
    bindTextPicker(*resolution, preferences_, PreferenceKey::exportResolution,
                   rawValue(ExportResolution::p1080));
    addRow(*card, new SettingsRow(QStringLiteral("rectangle.portrait"), SystemColor::blue,
                                  resolutionTitle, QStringLiteral("Portrait 9:16."), resolution));

    const QString qualityTitle = QStringLiteral("Default quality");
    QComboBox* quality = makePicker(kWidePickerWidth, qualityTitle);
    addTaggedChoice(*quality, QStringLiteral("High"), rawValue(ExportQuality::high));
    addTaggedChoice(*quality, QStringLiteral("Standard (smaller file)"),
                    rawValue(ExportQuality::standard));
    bindTextPicker(*quality, preferences_, PreferenceKey::exportQuality,
                   rawValue(ExportQuality::high));
    addRow(*card,
           new SettingsRow(QStringLiteral("dial.medium"), SystemColor::green, qualityTitle,
                           QStringLiteral("Standard makes a file about half the size."), quality));
}

void ExportSettingsPage::chooseExportFolder() {
    const std::optional<QString> folder = chooseFolder_(
        this, QStringLiteral("Choose where exported videos are saved."), QStringLiteral("Choose"));
    if (folder)
        preferences_.setValue(PreferenceKey::exportFolderPath, *folder);
}

void ExportSettingsPage::useDefaultFolder() {
    preferences_.setValue(PreferenceKey::exportFolderPath, QString());
}

} // namespace tavrin
