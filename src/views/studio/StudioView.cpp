#include "views/studio/StudioView.h"

#include "studio/StudioViewModel.h"
#include "views/shared/AlertDialog.h"
#include "views/shared/ErrorAlert.h"
#include "views/shared/FocusOrder.h"
#include "views/shared/Opacity.h"
#include "views/shared/Spacing.h"
#include "views/shared/SystemColor.h"
#include "views/studio/CaptionsTab.h"
#include "views/studio/ExportSheet.h"
#include "views/studio/InspectorView.h"
#include "views/studio/NoticesStrip.h"
#include "views/studio/PreviewPane.h"
#include "views/studio/StudioTitleBar.h"
#include "views/studio/SymbolButton.h"
#include "views/studio/TimelineStrip.h"
#include "views/studio/TransportBar.h"
#include "views/studio/VoiceoverTab.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tavrin {

namespace {

// A faint one-pixel line between the screen's parts, in the current palette's colour.
class Divider : public QWidget {
public:
    explicit Divider(Qt::Orientation orientation) {
        if (orientation == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), withOpacity(systemColor(SystemColor::primary, palette()),
                                                    Opacity::paneDivider));
    }
};

QWidget* padded(QWidget* content, int left, int top, int right, int bottom) {
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(left, top, right, bottom);
    layout->addWidget(content);
    return frame;
}

} // namespace

StudioView::StudioView(StudioViewModel& studio, QWidget* parent)
    : QWidget(parent), studio_(studio), titleBar_(new StudioTitleBar(studio)),
      notices_(new NoticesStrip(studio)), preview_(new PreviewPane(studio)),
      transport_(new TransportBar(studio)), timeline_(new TimelineStrip(studio)),
      inspector_(makeInspector()), errorAlert_(new ErrorAlert(this)) {
    inspector_->setFixedWidth(kInspectorWidth);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeLeftColumn(), 1);
    layout->addWidget(new Divider(Qt::Vertical));
    layout->addWidget(inspector_);

    // Tab follows the screen's reading order, also through cuts made after the screen.
    orderTabFocusByLayout(*this);
    connect(timeline_, &TimelineStrip::cardsAdded, this, [this] { orderTabFocusByLayout(*this); });
    connect(titleBar_, &StudioTitleBar::exportRequested, this, &StudioView::showExportSheet);
    // The alert is shown while the message is set; dismissing it clears the message.
    connect(&studio_, &StudioViewModel::errorMessageChanged, this,
            [this] { errorAlert_->setMessage(studio_.errorMessage()); });
    connect(errorAlert_, &ErrorAlert::dismissed, this,
            [this] { studio_.setErrorMessage(std::nullopt); });
    connect(&studio_, &StudioViewModel::confirmationChanged, this, &StudioView::showConfirmation);
    errorAlert_->setMessage(studio_.errorMessage());
    showConfirmation();
}

StudioView::~StudioView() = default;

QWidget* StudioView::makeInspector() {
    auto* inspector = new InspectorView(studio_);
    inspector->setCaptionsTab(new CaptionsTab(studio_));
    inspector->setVoiceoverTab(new VoiceoverTab(studio_));
    return inspector;
}

void StudioView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // Only what takes no space bar of its own gets here: the slider, a cut, the preview.
        SymbolButton* play = transport_->playButton();
        if (!event->isAutoRepeat() && play->isEnabled())
            play->animateClick();
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

QDialog* StudioView::makeExportSheet() {
    return new ExportSheet(studio_, this);
}

QWidget* StudioView::makeLeftColumn() {
    auto* column = new QWidget;
    column->setMinimumWidth(kLeftColumnMinimumWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar_);
    layout->addWidget(notices_);
    layout->addWidget(padded(preview_, Spacing::section, Spacing::comfortable, Spacing::section, 0),
                      1);
    layout->addWidget(
        padded(transport_, Spacing::section, Spacing::regular, Spacing::section, Spacing::regular));
    layout->addWidget(new Divider(Qt::Horizontal));
    layout->addWidget(timeline_);
    return column;
}

void StudioView::showExportSheet() {
    if (exportSheet_)
        return;
    QDialog* sheet = makeExportSheet();
    sheet->setWindowModality(Qt::WindowModal);
    exportSheet_ = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (exportSheet_ == sheet)
            exportSheet_ = nullptr;
        sheet->deleteLater();
    });
    sheet->open();
}

void StudioView::showConfirmation() {
    const std::optional<UploadConfirmation>& confirmation = studio_.confirmation();
    if (!confirmation) {
        closeAlert(confirmationAlert_);
        return;
    }
    if (confirmationAlert_ && shownConfirmation_ == confirmation->id)
        return;
    closeAlert(confirmationAlert_);
    auto* alert = new AlertDialog(confirmation->title, confirmation->message, this);
    alert->setObjectName(QStringLiteral("confirmationAlert"));
    alert->addButton(confirmation->confirmLabel, QDialogButtonBox::AcceptRole);
    alert->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    confirmationAlert_ = alert;
    shownConfirmation_ = confirmation->id;
    connect(alert, &QDialog::finished, this,
            [this, alert, action = confirmation->action](int result) {
                if (alert != confirmationAlert_)
                    return; // closed because the question went away or was replaced
                confirmationAlert_ = nullptr;
                shownConfirmation_.reset();
                alert->deleteLater();
                // Cleared before the action runs, so a question the action asks is kept.
                studio_.setConfirmation(std::nullopt);
                if (result == QDialog::Accepted && action)
                    action();
            });
    alert->open();
}

void StudioView::closeAlert(AlertDialog*& alert) {
    if (!alert)
        return;
    AlertDialog* closing = std::exchange(alert, nullptr);
    closing->reject();
    closing->deleteLater();
}

} // namespace tavrin
