#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QString>

class QPushButton;

namespace tavrin {

class ToneLabel;

// A small window-modal alert: a bold title over a wrapping message, both plain text, and a
// row of buttons. A button with the accept role accepts the dialog and the first one added is
// the default; a button with the reject role rejects it, as Escape and closing the window do.
class AlertDialog : public QDialog {
    Q_OBJECT
public:
    AlertDialog(const QString& title, const QString& message, QWidget* parent = nullptr);

    QPushButton* addButton(const QString& text, QDialogButtonBox::ButtonRole role);

    void setTitle(const QString& title);
    void setMessage(const QString& message);
    QString title() const;
    QString message() const;
    // The button that closed the alert; null while it is open or when it was closed otherwise.
    QPushButton* clickedButton() const { return clicked_; }

private:
    ToneLabel* title_;
    ToneLabel* message_;
    QDialogButtonBox* buttons_;
    QPushButton* clicked_ = nullptr;
};

} // namespace tavrin
