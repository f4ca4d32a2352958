#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

class QDialog;
class QKeyEvent;

namespace tavrin {

class AlertDialog;
class ErrorAlert;
class NoticesStrip;
class PreviewPane;
class StudioTitleBar;
class StudioViewModel;
class TimelineStrip;
class TransportBar;

// The editing screen of the open project: on the left the title bar, the notices, the preview
// with its transport and the timeline; on the right the inspector. It presents the export
// sheet, the studio's error alert and the question asked before footage is uploaded. It keeps
// no project data: everything shown is the controller's published state and everything done
// is a controller operation. The controller must outlive the view.
class StudioView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLeftColumnMinimumWidth = 380;
    static constexpr int kInspectorWidth = 318;

    explicit StudioView(StudioViewModel& studio, QWidget* parent = nullptr);
    ~StudioView() override;

    StudioViewModel& studio() const { return studio_; }

    StudioTitleBar* titleBar() const { return titleBar_; }
    NoticesStrip* noticesStrip() const { return notices_; }
    PreviewPane* previewPane() const { return preview_; }
    TransportBar* transportBar() const { return transport_; }
    TimelineStrip* timelineStrip() const { return timeline_; }
    QWidget* inspector() const { return inspector_; }

    // True while the export sheet is shown.
    bool isExportSheetShown() const { return exportSheet_ != nullptr; }
    QDialog* exportSheet() const { return exportSheet_; }
    // Presents the export sheet, made afresh; does nothing while it is already shown.
    void showExportSheet();

    // The alerts, each present exactly while the controller's value is set.
    ErrorAlert* errorAlert() const { return errorAlert_; }
    AlertDialog* confirmationAlert() const { return confirmationAlert_; }

protected:
    // The space bar, where the focused control leaves it alone, plays and pauses.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The right-hand column, fixed to the inspector's width by the frame.
    QWidget* makeInspector();
    // The export sheet for this studio; the frame presents it window-modal and deletes it
    // once it is closed.
    QDialog* makeExportSheet();

    QWidget* makeLeftColumn();
    void showConfirmation();
    void closeAlert(AlertDialog*& alert);

    StudioViewModel& studio_;
    StudioTitleBar* titleBar_;
    NoticesStrip* notices_;
    PreviewPane* preview_;
    TransportBar* transport_;
    TimelineStrip* timeline_;
    QWidget* inspector_;
    QDialog* exportSheet_ = nullptr;
    ErrorAlert* errorAlert_;
    AlertDialog* confirmationAlert_ = nullptr;
    // The question the confirmation alert shows.
    std::optional<QUuid> shownConfirmation_;
};

} // namespace tavrin
