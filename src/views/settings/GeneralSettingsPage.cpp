#include "views/settings/GeneralSettingsPage.h"

#include "model/PreferenceKey.h"
#include "model/Preferences.h"
#include "storage/ProjectStore.h"
#include "views/settings/PreferenceBinding.h"
#include "views/settings/SegmentedPicker.h"
#include "views/settings/SettingsPageLayout.h"
#include "views/settings/WorkspaceActions.h"
#include "views/shared/AbbreviatedPath.h"
#include "views/shared/FileSizeText.h"
#include "views/shared/PickerOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {
namespace {

constexpr int kPickerWidth = 130;
constexpr int kAppearanceWidth = 190;
constexpr double kDefaultDuration = 30;
const QString kDefaultTemplateID = QStringLiteral("clean-review");

const QString kCopyOnSubtitle = QStringLiteral(
    "Uses more disk space; projects keep working if originals are moved or deleted.");
const QString kCopyOffSubtitle = QStringLiteral(
    "Videos stay where they are and are not duplicated. Keep the originals available.");

QString workspaceSubtitle(const PreferenceStore& preferences) {
    return abbreviatedPath(
        Preferences::workspaceURL(preferences, ProjectStore::defaultWorkspaceURL()));
}

} // namespace

const QList<int>& GeneralSettingsPage::durationChoices() {
    // 59, not 60: a new project stays under one minute.
    static const QList<int> seconds{15, 30, 45, 59};
    return seconds;
}

GeneralSettingsPage::GeneralSettingsPage(PreferenceStore& preferences, WorkspaceActions& workspace,
                                         FolderChooser chooseFolder,
                                         const QList<VideoTemplate>& catalogue, QWidget* parent)
    : QWidget(parent), preferences_(preferences), workspace_(workspace),
      chooseFolder_(std::move(chooseFolder)) {
    QVBoxLayout* page = makePageStack(*this);
    addProjectsSection(*page);
    addNewProjectSection(*page, catalogue);
    addAppearanceSection(*page);
    addStorageSection(*page);
}

void GeneralSettingsPage::addProjectsSection(QVBoxLayout& page) {
    SettingsCard* card = addSection(page, QStringLiteral("Projects"));

    QPushButton* change = makeSmallButton(QStringLiteral("Change…"));
    change->setAccessibleName(QStringLiteral("Change the project location"));
    QPushButton* useDefault = makeSmallButton(QStringLiteral("Use Default"));
    connect(change, &QPushButton::clicked, this, &GeneralSettingsPage::chooseWorkspace);
    connect(useDefault, &QPushButton::clicked, this, &GeneralSettingsPage::useDefaultWorkspace);
    SettingsRow* location =
        addRow(*card, new SettingsRow(QStringLiteral("folder"), SystemColor::accent,
                                      QStringLiteral("Project location"), QString(),
                                      makeButtonStack({change, useDefault})));
    followPreferences(
        location, preferences_, {PreferenceKey::workspacePath}, [this, location, useDefault] {
            location->setSubtitle(workspaceSubtitle(preferences_));
            useDefault->setVisible(
                !preferenceText(preferences_, PreferenceKey::workspacePath, {}).isEmpty());
        });

    const QString copyTitle = QStringLiteral("Copy imported videos into the project");
    QCheckBox* copy = makeSwitch(copyTitle);
    bindSwitch(*copy, preferences_, PreferenceKey::copyOnImport);
    SettingsRow* copyRow =
        addRow(*card, new SettingsRow(QStringLiteral("doc.on.doc"), SystemColor::orange, copyTitle,
                                      QString(), copy));
    followPreferences(copyRow, preferences_, {PreferenceKey::copyOnImport}, [this, copyRow] {
        copyRow->setSubtitle(preferences_.boolean(PreferenceKey::copyOnImport) ? kCopyOnSubtitle
                                                                               : kCopyOffSubtitle);
    });
}

void GeneralSettingsPage::addNewProjectSection(QVBoxLayout& page,
                                               const QList<VideoTemplate>& catalogue) {
    SettingsCard* card = addSection(page, QStringLiteral("New project defaults"));

    const QString durationTitle = QStringLiteral("Default video duration");
    QComboBox* duration = makePicker(kPickerWidth, durationTitle);
    for (const int seconds : durationChoices())
        addTaggedChoice(*duration, QStringLiteral("%1 seconds").arg(seconds), double(seconds));
    bindNumberPicker(*duration, preferences_, PreferenceKey::defaultDuration, kDefaultDuration);
    addRow(*card, new SettingsRow(QStringLiteral("timer"), SystemColor::blue, durationTitle,
                                  QStringLiteral("The target length for new projects."), duration));

    const QString templateTitle = QStringLiteral("Default editing template");
    QComboBox* templates = makePicker(kPickerWidth, templateTitle);
    templatePickerOptions(*templates, catalogue);
    fitPopupToChoices(*templates);
    bindTextPicker(*templates, preferences_, PreferenceKey::defaultTemplate, kDefaultTemplateID);
    SettingsRow* templateRow =
        addRow(*card, new SettingsRow(QStringLiteral("paintbrush"), SystemColor::purple,
                                      templateTitle, QString(), templates));
    followPreferences(
        templateRow, preferences_, {PreferenceKey::defaultTemplate},
        [this, templateRow, catalogue] {
            const QString id =
                preferenceText(preferences_, PreferenceKey::defaultTemplate, kDefaultTemplateID);
            templateRow->setSubtitle(VideoTemplate::templateForID(id, catalogue).summary);
        });
}

void GeneralSettingsPage::addAppearanceSection(QVBoxLayout& page) {
    SettingsCard* card = addSection(page, QStringLiteral("Appearance"));
    const QString title = QStringLiteral("App appearance");
    SegmentedPicker* appearance = makeSegmentedPicker(kAppearanceWidth, title);
    for (const Preferences::Appearance value : allAppearances())
        appearance->addChoice(capitalizedLabel(rawValue(value)), rawValue(value));
    bindTextPicker(*appearance, preferences_, PreferenceKey::appearance,
                   rawValue(Preferences::Appearance::dark));
    addRow(*card,
           new SettingsRow(QStringLiteral("circle.lefthalf.filled"), SystemColor::gray, title,
                           QStringLiteral("Dark is recommended for judging video."), appearance));
}

void GeneralSettingsPage::addStorageSection(QVBoxLayout& page) {
    SettingsCard* card = addSection(page, QStringLiteral("Storage"));
    QPushButton* cleanUp = makeSmallButton(QStringLiteral("Clean Up"));
    connect(cleanUp, &QPushButton::clicked, this, &GeneralSettingsPage::cleanUpCaches);
    storageRow_ = addRow(*card, new SettingsRow(QStringLiteral("internaldrive"), SystemColor::teal,
                                                QStringLiteral("Caches and temporary files"),
                                                QString(), cleanUp));
    showCacheBytes();
}

void GeneralSettingsPage::chooseWorkspace() {
    const std::optional<QString> folder = chooseFolder_(
        this,
        QStringLiteral("Choose a folder for Tavrin projects. Existing projects are not moved."),
        QStringLiteral("Choose"));
    if (folder)
        workspace_.setWorkspace(*folder);
}

void GeneralSettingsPage::useDefaultWorkspace() {
    workspace_.setWorkspace(std::nullopt);
}

void GeneralSettingsPage::cleanUpCaches() {
    workspace_.clearPreviewCaches();
    refreshCacheSize();
}

void GeneralSettingsPage::refreshCacheSize() {
    cacheBytes_ = workspace_.previewCacheSize();
    showCacheBytes();
}

void GeneralSettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshCacheSize();
}

void GeneralSettingsPage::showCacheBytes() {
    storageRow_->setSubtitle(
        fileSizeText(cacheBytes_) +
        QStringLiteral(" of preview and upload scratch files. Projects, recordings, and exports "
                       "are never removed."));
}

} // namespace tavrin
