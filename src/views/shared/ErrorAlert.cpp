#include "views/shared/ErrorAlert.h"

#include "model/AppIdentity.h"
#include "views/shared/HomeFolderWrap.h"
#include "views/shared/PlainText.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace tavrin {

QPushButton* addAlertOKButton(QMessageBox& box) {
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    return ok;
}

ErrorAlert::ErrorAlert(QWidget* window) : QObject(window), window_(window) {}

ErrorAlert::~ErrorAlert() {
    if (box_)
        box_->disconnect(this);
}

void ErrorAlert::setMessage(const std::optional<QString>& message) {
    if (message) {
        present(*message);
        return;
    }
    if (QMessageBox* box = box_) {
        // Closed by the owner, who has already cleared its message.
        box_ = nullptr;
        box->disconnect(this);
        box->close();
    }
}

void ErrorAlert::present(const QString& message) {
    if (box_) {
        showPlainText(*box_, message);
        return;
    }
    auto* box = new QMessageBox(window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(QString::fromLatin1(kAppName));
    box->setIcon(QMessageBox::Warning);
    showPlainText(*box, message);
    // A message may say where a file is: its "~/" stays on the line of the folder after it.
    if (auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        HomeFolderWrap::attach(*text);
    addAlertOKButton(*box);
    connect(box, &QDialog::finished, this, [this] {
        box_ = nullptr;
        emit dismissed();
    });
    box_ = box;
    box->open();
}

} // namespace tavrin
