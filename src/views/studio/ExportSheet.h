#pragma once

#include "model/ExportSettings.h"
#include "views/shared/FileManager.h"
#include "views/shared/FolderChooser.h"
#include "views/shared/UrlOpener.h"

#include <QDesktopServices>
#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tavrin {

class ElidedLabel;
class ErrorAlert;
class StudioViewModel;
class SymbolLabel;
class ToneLabel;

// The studio's export dialog, modal over the studio window. It shows one of three states:
// the form that collects the export's settings, the progress of the export job, and the
// finished file. The export itself is the controller's job; the sheet starts it, follows the
// controller's activity and export result, and can cancel it. Each presentation is a new
// sheet: it reads its defaults when it is made. It cannot be dismissed while its export runs.
// When the desktop will not show or play the finished file, an alert over the sheet says so
// and names the file's folder.
class ExportSheet : public QDialog {
    Q_OBJECT
public:
    enum class State { form, exporting, result };

    // Without a file manager, the desktop's own shows the finished file.
    explicit ExportSheet(StudioViewModel& studio, QWidget* parent = nullptr,
                         FolderChooser chooseFolder = tavrin::chooseFolder,
                         UrlOpener openUrl = &QDesktopServices::openUrl,
                         std::shared_ptr<FileManager> fileManager = nullptr);

    const ExportSettings& settings() const { return settings_; }
    State state() const;
    // The user pressed Export here and the job is still running.
    bool isExporting() const;

    // The form's actions.
    void chooseDestination();
    void startExport();
    // The result's actions.
    void showInFolder();
    void playVideo();
    void exportAgain();

    ErrorAlert* refusalAlert() const { return refusalAlert_; }

    // Escape, Cancel and the window's close button; refused while the export runs.
    void reject() override;

private:
    void prepareSettings();
    void handleActivityChange();

    QWidget* makeForm();
    QWidget* makeSettingsCard();
    QWidget* makeSummary();
    QWidget* makeAdvanced();
    QWidget* makeFormButtons();
    QWidget* makeProgress();
    QWidget* makeResult();

    void showSettings();
    void showEstimate();
    void showOverrun();
    void showExportEnabled();
    void showProgress();
    void showResult();
    void showState();
    // The state just shown opens on its next step: the control that had the focus went with
    // the state before.
    void focusNextStep(State state);
    void fitHeight();

    StudioViewModel& studio_;
    std::shared_ptr<FileManager> fileManager_;
    FolderChooser chooseFolder_;
    UrlOpener openUrl_;
    ExportSettings settings_;
    bool didStart_ = false;
    State shownState_ = State::form;

    QWidget* form_ = nullptr;
    QWidget* progress_ = nullptr;
    QWidget* result_ = nullptr;

    QComboBox* platformPicker_ = nullptr;
    ToneLabel* platformNote_ = nullptr;
    QLineEdit* fileNameField_ = nullptr;
    ElidedLabel* destinationPath_ = nullptr;
    QComboBox* resolutionPicker_ = nullptr;
    QComboBox* qualityPicker_ = nullptr;
    ToneLabel* durationValue_ = nullptr;
    ToneLabel* estimateValue_ = nullptr;
    QCheckBox* srtToggle_ = nullptr;
    ToneLabel* bitRateLine_ = nullptr;
    SymbolLabel* overrunWarning_ = nullptr;
    QPushButton* exportButton_ = nullptr;

    ToneLabel* activityLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    ToneLabel* progressText_ = nullptr;
    QPushButton* cancelExportButton_ = nullptr;

    ErrorAlert* refusalAlert_ = nullptr;
    ElidedLabel* resultFileName_ = nullptr;
    ToneLabel* resultDetails_ = nullptr;
    QPushButton* doneButton_ = nullptr;
};

} // namespace tavrin
