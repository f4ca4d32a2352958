#pragma once

#include <QWidget>

class QProgressBar;
class QPushButton;

namespace tavrin {

class ActivitySpinner;
class ElidedLabel;
class StudioViewModel;
class ToneLabel;

// The top of the studio: the project's name and status on the left; on the right, while a
// long job runs, its progress, label and Cancel button, then the Export button.
class StudioTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit StudioTitleBar(StudioViewModel& studio, QWidget* parent = nullptr);

    ElidedLabel* nameLabel() const { return name_; }
    ToneLabel* statusLabel() const { return status_; }
    QWidget* activityRow() const { return activityRow_; }
    ActivitySpinner* spinner() const { return spinner_; }
    QProgressBar* progressBar() const { return progress_; }
    ToneLabel* activityLabel() const { return activityLabel_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* exportButton() const { return export_; }

signals:
    void exportRequested();

private:
    void showProject();
    void showActivity();
    void updateExportButton();

    StudioViewModel& studio_;
    ElidedLabel* name_;
    ToneLabel* status_;
    QWidget* activityRow_;
    ActivitySpinner* spinner_;
    QProgressBar* progress_;
    ToneLabel* activityLabel_;
    QPushButton* cancel_;
    QPushButton* export_;
};

} // namespace tavrin
