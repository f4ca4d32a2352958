#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QPushButton;
class QWidget;

namespace tavrin {

// A window's error alert: titled with the product name, the message as plain text and one
// OK button. It is shown exactly while its owner's message is set: setMessage(text) presents
// it, or replaces the text of the one already shown (messages are not queued), and
// setMessage(nothing) closes it. When the user dismisses it, dismissed() is emitted so the
// owner can clear its message.
class ErrorAlert : public QObject {
    Q_OBJECT
public:
    // The alert is window-modal over `window`.
    explicit ErrorAlert(QWidget* window);
    ~ErrorAlert() override;

    void setMessage(const std::optional<QString>& message);

    // The alert while it is shown, else null.
    QMessageBox* box() const { return box_; }

signals:
    void dismissed();

private:
    void present(const QString& message);

    QWidget* window_;
    QPointer<QMessageBox> box_;
};

// The "OK" button of an error alert: it only dismisses (Escape and Return both press it).
QPushButton* addAlertOKButton(QMessageBox& box);

} // namespace tavrin
