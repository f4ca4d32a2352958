#include "views/studio/ExportSheet.h"

#include "media/export/ExportResult.h"
#include "media/export/VideoExportService.h"
#include "model/ExportPreset.h"
#include "model/Preferences.h"
#include "studio/StudioViewModel.h"
#include "views/shared/AbbreviatedPath.h"
#include "views/shared/DesktopFileManager.h"
#include "views/shared/DisclosureGroup.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/ErrorAlert.h"
#include "views/shared/FileSizeText.h"
#include "views/shared/OpenRefusal.h"
#include "views/shared/PickerOptions.h"
#include "views/shared/ProminentButton.h"
#include "views/shared/SettingsCard.h"
#include "views/shared/SmallButton.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolImage.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

constexpr int kSheetWidth = 440;
constexpr double kCheckmarkPoints = 26;
// The bar's steps: fine enough that every whole percent moves it.
constexpr int kProgressSteps = 1000;
constexpr int kBitsPerMegabit = 1000000;

const QString kDefaultPresetID = QStringLiteral("shopee");
const QString kDefaultFileName = QStringLiteral("video");
const QString kRenderingLabel = QStringLiteral("Rendering video");
const QString kReadyTitle = QStringLiteral("Your video is ready!");
const QString kSeparator = QStringLiteral(" · ");
const QString kTimes = QStringLiteral(" × ");

QString secondsText(double seconds) {
    return QString::asprintf("%.1f s", seconds);
}

// Only spaces and tabs count as blank: that is what the name field can hold.
bool isBlankName(const QString& name) {
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

QString resultDetailText(const ExportResult& result) {
    QString text = QString::number(result.width) + kTimes + QString::number(result.height) +
                   kSeparator + secondsText(result.duration) + kSeparator +
                   fileSizeText(result.fileSizeBytes);
    if (!result.hasAudio)
        text += kSeparator + QStringLiteral("no audio");
    return text;
}

QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* row(int spacing = -1) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        layout->setSpacing(spacing);
    return layout;
}

// A plain button that Return never presses: Return belongs to the sheet's main action.
QPushButton* plainButton(const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    button->setAutoDefault(false);
    button->setObjectName(name);
    return button;
}

ToneLabel* formLabel(const QString& text) {
    return new ToneLabel(text, TypeScale::body, QFont::Normal, SystemColor::primary);
}

// A caption over its value, as the summary under the form shows them.
QWidget* summaryItem(const QString& caption, ToneLabel* value) {
    auto* item = new QWidget;
    QVBoxLayout* layout = column(item, Spacing::tight);
    layout->addWidget(
        new ToneLabel(caption, TypeScale::label, QFont::Normal, SystemColor::secondary));
    layout->addWidget(value);
    return item;
}

ToneLabel* summaryValue(const QString& name, const QString& text = QString()) {
    auto* value = new ToneLabel(text, TypeScale::body, QFont::Medium, SystemColor::primary);
    value->setObjectName(name);
    return value;
}

QComboBox* picker(const QString& title, const QString& name) {
    auto* combo = new QComboBox;
    combo->setAccessibleName(title);
    combo->setObjectName(name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

} // namespace

ExportSheet::ExportSheet(StudioViewModel& studio, QWidget* parent, FolderChooser chooseFolder,
                         UrlOpener openUrl, std::shared_ptr<FileManager> fileManager)
    : QDialog(parent), studio_(studio),
      fileManager_(fileManager ? std::move(fileManager) : std::make_shared<DesktopFileManager>()),
      chooseFolder_(std::move(chooseFolder)), openUrl_(std::move(openUrl)) {
    setWindowTitle(QStringLiteral("Export Video"));
    settings_.presetID = kDefaultPresetID;
    settings_.fileName = kDefaultFileName;
    settings_.destinationFolder = Preferences::exportFolderURL(*studio_.services().preferences);
    refusalAlert_ = new ErrorAlert(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Spacing::sheet, Spacing::sheet, Spacing::sheet, Spacing::sheet);
    layout->setSpacing(0);
    form_ = makeForm();
    progress_ = makeProgress();
    result_ = makeResult();
    layout->addWidget(form_);
    layout->addWidget(progress_);
    layout->addWidget(result_);

    prepareSettings();
    showSettings();
    showEstimate();
    showOverrun();
    showExportEnabled();
    showState();

    connect(&studio_, &StudioViewModel::activityChanged, this, [this] {
        handleActivityChange();
        showExportEnabled();
        showState();
    });
    connect(&studio_, &StudioViewModel::exportResultChanged, this, &ExportSheet::showState);
    connect(&studio_, &StudioViewModel::projectChanged, this, [this] {
        showEstimate();
        showOverrun();
    });
}

ExportSheet::State ExportSheet::state() const {
    if (studio_.exportResult() && didStart_)
        return State::result;
    if (isExporting())
        return State::exporting;
    return State::form;
}

bool ExportSheet::isExporting() const {
    return didStart_ && studio_.activity().has_value();
}

void ExportSheet::prepareSettings() {
    const PreferenceStore& preferences = *studio_.services().preferences;
    settings_.presetID = studio_.previewPresetID();
    settings_.resolution = Preferences::exportResolution(preferences);
    settings_.quality = Preferences::exportQuality(preferences);
    settings_.fileName = Preferences::exportFileName(
        preferences, studio_.project(), settings_.presetID, QDateTime::currentDateTime());
    // A result of an earlier export belongs to that sheet.
    studio_.setExportResult(std::nullopt);
}

void ExportSheet::chooseDestination() {
    const std::optional<QString> folder = chooseFolder_(
        this, QStringLiteral("Choose where to save the exported video."), QStringLiteral("Choose"));
    if (!folder)
        return;
    // For this export only; the default folder stays as the settings have it.
    settings_.destinationFolder = *folder;
    destinationPath_->setFullText(abbreviatedPath(*folder));
}

void ExportSheet::startExport() {
    if (!exportButton_->isEnabled())
        return;
    didStart_ = true;
    // The preview adopts the chosen platform's safe area.
    studio_.setPreviewPresetID(settings_.presetID);
    // The name goes as typed: the export makes it safe and unused.
    studio_.exportVideo(settings_);
    showState();
}

void ExportSheet::showInFolder() {
    const std::optional<ExportResult>& result = studio_.exportResult();
    if (!result)
        return;
    // The answer may come after the sheet is gone.
    fileManager_->showItem(result->filePath,
                           [sheet = QPointer<ExportSheet>(this), path = result->filePath] {
                               if (sheet)
                                   sheet->refusalAlert_->setMessage(showRefusedMessage(path));
                           });
}

void ExportSheet::playVideo() {
    const std::optional<ExportResult>& result = studio_.exportResult();
    // Only the file the export wrote, and only while it is still a file.
    if (!result || !QFileInfo(result->filePath).isFile())
        return;
    if (!openUrl_(QUrl::fromLocalFile(result->filePath)))
        refusalAlert_->setMessage(playRefusedMessage(result->filePath));
}

void ExportSheet::exportAgain() {
    studio_.setExportResult(std::nullopt);
    didStart_ = false;
    showState();
}

void ExportSheet::reject() {
    if (isExporting())
        return;
    QDialog::reject();
}

void ExportSheet::handleActivityChange() {
    // A job that ended without a result (cancelled or failed) brings the form back as it was.
    if (!studio_.activity() && !studio_.exportResult())
        didStart_ = false;
}

QWidget* ExportSheet::makeForm() {
    auto* form = new QWidget;
    QVBoxLayout* layout = column(form, Spacing::section);
    layout->addWidget(new ToneLabel(QStringLiteral("Export Video"), TypeScale::title, QFont::Bold,
                                    SystemColor::primary));
    layout->addWidget(makeSettingsCard());
    layout->addWidget(makeSummary());
    layout->addWidget(makeAdvanced());

    overrunWarning_ = new SymbolLabel(QStringLiteral("exclamationmark.triangle"), QString(),
                                      TypeScale::detail, QFont::Normal, SystemColor::orange);
    overrunWarning_->setWordWrap(true);
    overrunWarning_->setObjectName(QStringLiteral("overrunWarning"));
    layout->addWidget(overrunWarning_);

    layout->addWidget(makeFormButtons());
    return form;
}

QWidget* ExportSheet::makeSettingsCard() {
    auto* content = new QWidget;
    content->setFont(systemFont(TypeScale::body));
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(Spacing::comfortable);
    grid->setHorizontalSpacing(Spacing::comfortable);
    grid->setColumnStretch(1, 1);
    int line = 0;
    const auto addRow = [&](const QString& label, QWidget* field, Qt::Alignment alignment) {
        ToneLabel* title = formLabel(label);
        // Screen readers name a control by the label it is the buddy of.
        if (field->focusPolicy() != Qt::NoFocus)
            title->setBuddy(field);
        grid->addWidget(title, line, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(field, line, 1, alignment | Qt::AlignVCenter);
        ++line;
    };

    platformPicker_ = picker(QStringLiteral("Platform"), QStringLiteral("platformPicker"));
    presetPickerOptions(*platformPicker_);
    connect(platformPicker_, &QComboBox::currentIndexChanged, this, [this] {
        settings_.presetID = platformPicker_->currentData().toString();
        showSettings();
    });
    addRow(QStringLiteral("Platform"), platformPicker_, Qt::AlignLeft);

    platformNote_ =
        new ToneLabel(QString(), TypeScale::note, QFont::Normal, SystemColor::secondary);
    platformNote_->setWordWrap(true);
    platformNote_->setObjectName(QStringLiteral("platformNote"));
    grid->addWidget(platformNote_, line++, 0, 1, 2);

    fileNameField_ = new QLineEdit;
    fileNameField_->setAccessibleName(QStringLiteral("File name"));
    fileNameField_->setPlaceholderText(QStringLiteral("File name"));
    fileNameField_->setObjectName(QStringLiteral("fileNameField"));
    connect(fileNameField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        settings_.fileName = text;
        showExportEnabled();
    });
    addRow(QStringLiteral("File name"), fileNameField_, {});

    auto* destination = new QWidget;
    QHBoxLayout* destinationRow = row();
    destination->setLayout(destinationRow);
    destinationPath_ = new ElidedLabel(QString(), TypeScale::body, QFont::Normal,
                                       SystemColor::secondary, Qt::ElideMiddle);
    destinationPath_->setObjectName(QStringLiteral("destinationPath"));
    auto* change = new SmallButton(QStringLiteral("Change…"));
    change->setAccessibleName(QStringLiteral("Change the folder to save to"));
    change->setObjectName(QStringLiteral("changeFolderButton"));
    connect(change, &QPushButton::clicked, this, &ExportSheet::chooseDestination);
    destinationRow->addWidget(destinationPath_, 1);
    destinationRow->addWidget(change);
    addRow(QStringLiteral("Save to"), destination, {});

    resolutionPicker_ = picker(QStringLiteral("Resolution"), QStringLiteral("resolutionPicker"));
    addTaggedChoice(*resolutionPicker_, QStringLiteral("1080 × 1920"),
                    rawValue(ExportResolution::p1080));
    addTaggedChoice(*resolutionPicker_, QStringLiteral("720 × 1280"),
                    rawValue(ExportResolution::p720));
    connect(resolutionPicker_, &QComboBox::currentIndexChanged, this, [this] {
        const QString raw = resolutionPicker_->currentData().toString();
        settings_.resolution = exportResolutionFromRaw(raw).value_or(ExportResolution::p1080);
        showEstimate();
    });
    addRow(QStringLiteral("Resolution"), resolutionPicker_, Qt::AlignLeft);

    qualityPicker_ = picker(QStringLiteral("Quality"), QStringLiteral("qualityPicker"));
    addTaggedChoice(*qualityPicker_, QStringLiteral("High"), rawValue(ExportQuality::high));
    addTaggedChoice(*qualityPicker_, QStringLiteral("Standard (smaller file)"),
                    rawValue(ExportQuality::standard));
    connect(qualityPicker_, &QComboBox::currentIndexChanged, this, [this] {
        const QString raw = qualityPicker_->currentData().toString();
        settings_.quality = exportQualityFromRaw(raw).value_or(ExportQuality::high);
        showEstimate();
    });
    addRow(QStringLiteral("Quality"), qualityPicker_, Qt::AlignLeft);

    auto* card = new SettingsCard;
    card->addWidget(content);
    return card;
}

QWidget* ExportSheet::makeSummary() {
    auto* summary = new QWidget;
    QHBoxLayout* layout = row(Spacing::section);
    summary->setLayout(layout);
    durationValue_ = summaryValue(QStringLiteral("durationValue"));
    estimateValue_ = summaryValue(QStringLiteral("estimateValue"));
    layout->addWidget(summaryItem(QStringLiteral("Duration"), durationValue_));
    layout->addWidget(summaryItem(QStringLiteral("Estimated size"), estimateValue_));
    layout->addWidget(summaryItem(QStringLiteral("Format"),
                                  summaryValue(QString(), QStringLiteral("MP4 · H.264 · AAC"))));
    layout->addStretch(1);
    return summary;
}

QWidget* ExportSheet::makeAdvanced() {
    auto* content = new QWidget;
    content->setFont(systemFont(TypeScale::detail));
    QVBoxLayout* layout = column(content, Spacing::compact);
    layout->setContentsMargins(0, Spacing::compact, 0, 0);

    srtToggle_ = new QCheckBox(QStringLiteral("Also save captions as a separate .srt file"));
    srtToggle_->setObjectName(QStringLiteral("srtToggle"));
    connect(srtToggle_, &QCheckBox::toggled, this,
            [this](bool checked) { settings_.exportSRT = checked; });
    layout->addWidget(srtToggle_);

    bitRateLine_ =
        new ToneLabel(QString(), TypeScale::detail, QFont::Normal, SystemColor::secondary);
    bitRateLine_->setWordWrap(true);
    bitRateLine_->setObjectName(QStringLiteral("bitRateLine"));
    layout->addWidget(bitRateLine_);

    auto* group = new DisclosureGroup(QStringLiteral("Advanced"), TypeScale::body, content);
    group->setObjectName(QStringLiteral("advancedGroup"));
    connect(group, &DisclosureGroup::expandedChanged, this, &ExportSheet::fitHeight);
    return group;
}

QWidget* ExportSheet::makeFormButtons() {
    auto* buttons = new QWidget;
    QHBoxLayout* layout = row();
    buttons->setLayout(layout);
    QPushButton* cancel = plainButton(QStringLiteral("Cancel"), QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &ExportSheet::reject);
    exportButton_ = new ProminentButton(QStringLiteral("Export"));
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    connect(exportButton_, &QPushButton::clicked, this, &ExportSheet::startExport);
    layout->addStretch(1);
    layout->addWidget(cancel);
    layout->addWidget(exportButton_);
    return buttons;
}

QWidget* ExportSheet::makeProgress() {
    auto* page = new QWidget;
    QVBoxLayout* layout = column(page, Spacing::roomy);

    activityLabel_ =
        new ToneLabel(kRenderingLabel, TypeScale::title, QFont::Bold, SystemColor::primary);
    activityLabel_->setObjectName(QStringLiteral("activityLabel"));
    layout->addWidget(activityLabel_);

    progressBar_ = new QProgressBar;
    progressBar_->setTextVisible(false);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressText_ =
        new ToneLabel(QString(), TypeScale::detail, QFont::Normal, SystemColor::secondary);
    // Digits of one width, so the percentage does not jitter as it counts.
    QFont digits = systemFont(TypeScale::detail);
    digits.setFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    digits.setStyleHint(QFont::Monospace);
    progressText_->setFont(digits);
    progressText_->setObjectName(QStringLiteral("progressText"));
    QHBoxLayout* bar = row();
    bar->addWidget(progressBar_, 1);
    bar->addWidget(progressText_);
    layout->addLayout(bar);

    cancelExportButton_ =
        plainButton(QStringLiteral("Cancel Export"), QStringLiteral("cancelExportButton"));
    connect(cancelExportButton_, &QPushButton::clicked, &studio_, &StudioViewModel::cancelActivity);
    QHBoxLayout* buttons = row();
    buttons->addStretch(1);
    buttons->addWidget(cancelExportButton_);
    layout->addLayout(buttons);
    return page;
}

QWidget* ExportSheet::makeResult() {
    auto* page = new QWidget;
    QVBoxLayout* layout = column(page, Spacing::loose);

    QHBoxLayout* header = row(Spacing::comfortable);
    header->addWidget(new SymbolImage(QStringLiteral("checkmark.circle.fill"), kCheckmarkPoints,
                                      SystemColor::green));
    header->addWidget(
        new ToneLabel(kReadyTitle, TypeScale::title, QFont::Bold, SystemColor::primary));
    header->addStretch(1);
    layout->addLayout(header);

    resultFileName_ = new ElidedLabel(QString(), TypeScale::body, QFont::Medium,
                                      SystemColor::primary, Qt::ElideMiddle);
    resultFileName_->setObjectName(QStringLiteral("resultFileName"));
    layout->addWidget(resultFileName_);
    resultDetails_ =
        new ToneLabel(QString(), TypeScale::detail, QFont::Normal, SystemColor::secondary);
    resultDetails_->setObjectName(QStringLiteral("resultDetails"));
    layout->addWidget(resultDetails_);

    QPushButton* show =
        plainButton(QStringLiteral("Show in Folder"), QStringLiteral("showInFolderButton"));
    connect(show, &QPushButton::clicked, this, &ExportSheet::showInFolder);
    QPushButton* play = plainButton(QStringLiteral("Play Video"), QStringLiteral("playButton"));
    connect(play, &QPushButton::clicked, this, &ExportSheet::playVideo);
    QPushButton* again =
        plainButton(QStringLiteral("Export Again"), QStringLiteral("exportAgainButton"));
    connect(again, &QPushButton::clicked, this, &ExportSheet::exportAgain);
    doneButton_ = new ProminentButton(QStringLiteral("Done"));
    doneButton_->setObjectName(QStringLiteral("doneButton"));
    connect(doneButton_, &QPushButton::clicked, this, &ExportSheet::accept);

    QHBoxLayout* buttons = row();
    buttons->addWidget(show);
    buttons->addWidget(play);
    buttons->addStretch(1);
    buttons->addWidget(again);
    buttons->addWidget(doneButton_);
    layout->addLayout(buttons);
    return page;
}

void ExportSheet::showSettings() {
    // Showing the settings is not choosing them.
    const QSignalBlocker platform(platformPicker_);
    const QSignalBlocker resolution(resolutionPicker_);
    const QSignalBlocker quality(qualityPicker_);
    selectPickerTag(*platformPicker_, settings_.presetID);
    platformNote_->setText(ExportPreset::presetForID(settings_.presetID).note +
                           QStringLiteral(" Every preset exports a portrait MP4; they differ in "
                                          "where text is kept clear. Platform rules change, so "
                                          "check the current limits before posting."));
    if (fileNameField_->text() != settings_.fileName)
        fileNameField_->setText(settings_.fileName);
    destinationPath_->setFullText(abbreviatedPath(settings_.destinationFolder));
    selectPickerTag(*resolutionPicker_, rawValue(settings_.resolution));
    selectPickerTag(*qualityPicker_, rawValue(settings_.quality));
    srtToggle_->setChecked(settings_.exportSRT);
}

void ExportSheet::showEstimate() {
    const double duration = studio_.project().timeline.totalDuration();
    durationValue_->setText(secondsText(duration));
    estimateValue_->setText(QStringLiteral("about ") +
                            fileSizeText(VideoExportService::estimatedExportBytes(
                                duration, settings_.resolution, settings_.quality)));
    const int megabits =
        VideoExportService::videoBitRate(settings_.resolution, settings_.quality) / kBitsPerMegabit;
    bitRateLine_->setText(QStringLiteral("Video: ") + QString::number(megabits) +
                          QStringLiteral(" Mbps H.264 High, 30 fps. Audio: 128 kbps AAC stereo."));
}

void ExportSheet::showOverrun() {
    const std::optional<double> overrun = studio_.voiceoverOverrun();
    if (overrun)
        overrunWarning_->setText(QStringLiteral("The voiceover is ") + secondsText(*overrun) +
                                 QStringLiteral(" longer than the video and will be cut off. Fix "
                                                "this in the Voiceover tab first."));
    if (overrunWarning_->isHidden() == overrun.has_value()) {
        overrunWarning_->setVisible(overrun.has_value());
        fitHeight();
    }
}

void ExportSheet::showExportEnabled() {
    exportButton_->setEnabled(!isBlankName(settings_.fileName) && !studio_.activity());
}

void ExportSheet::showProgress() {
    const std::optional<StudioActivity>& activity = studio_.activity();
    activityLabel_->setText(activity ? activity->label : kRenderingLabel);
    const std::optional<double> progress = activity ? activity->progress : std::nullopt;
    if (progress) {
        progressBar_->setRange(0, kProgressSteps);
        progressBar_->setValue(static_cast<int>(std::clamp(*progress, 0.0, 1.0) * kProgressSteps));
        progressText_->setText(QString::number(static_cast<int>(*progress * 100)) +
                               QStringLiteral("%"));
    } else {
        // No range: the bar runs without measuring.
        progressBar_->setRange(0, 0);
    }
    progressText_->setVisible(progress.has_value());
}

void ExportSheet::showResult() {
    const std::optional<ExportResult>& result = studio_.exportResult();
    if (!result)
        return;
    const QString fileName = QFileInfo(result->filePath).fileName();
    resultFileName_->setFullText(fileName);
    resultDetails_->setText(resultDetailText(*result));
    // Done takes the focus when the result appears: a screen reader says the news with it.
    doneButton_->setAccessibleDescription(kReadyTitle + QLatin1Char(' ') + fileName);
}

void ExportSheet::showState() {
    const State current = state();
    form_->setVisible(current == State::form);
    progress_->setVisible(current == State::exporting);
    result_->setVisible(current == State::result);
    if (current == State::exporting)
        showProgress();
    if (current == State::result)
        showResult();
    // Return presses the main action of what is shown.
    exportButton_->setDefault(current == State::form);
    doneButton_->setDefault(current == State::result);
    fitHeight();
    if (current != shownState_) {
        shownState_ = current;
        focusNextStep(current);
    }
}

void ExportSheet::focusNextStep(State state) {
    switch (state) {
    case State::form:
        if (exportButton_->isEnabled())
            return exportButton_->setFocus(Qt::OtherFocusReason);
        return fileNameField_->setFocus(Qt::OtherFocusReason);
    case State::exporting:
        return cancelExportButton_->setFocus(Qt::OtherFocusReason);
    case State::result:
        return doneButton_->setFocus(Qt::OtherFocusReason);
    }
}

void ExportSheet::fitHeight() {
    // The sheet keeps its width; its height follows what the current state shows.
    QLayout* sheet = layout();
    sheet->invalidate();
    const int height = sheet->hasHeightForWidth() ? sheet->totalHeightForWidth(kSheetWidth)
                                                  : sheet->totalSizeHint().height();
    setFixedSize(kSheetWidth, height);
}

} // namespace tavrin
