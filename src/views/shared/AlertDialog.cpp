#include "views/shared/AlertDialog.h"

#include "views/shared/ToneLabel.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr int kPadding = 20;
constexpr int kSpacing = 8;
constexpr int kButtonsSpacing = 16;
constexpr int kWidth = 360;
constexpr double kTitlePoints = 13;
constexpr double kMessagePoints = 11;
} // namespace

AlertDialog::AlertDialog(const QString& title, const QString& message, QWidget* parent)
    : QDialog(parent),
      title_(new ToneLabel(title, kTitlePoints, QFont::Bold, SystemColor::primary)),
      message_(new ToneLabel(message, kMessagePoints, QFont::Normal, SystemColor::primary)),
      buttons_(new QDialogButtonBox(Qt::Horizontal)) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    title_->setWordWrap(true);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(kSpacing);
    layout->addWidget(title_);
    layout->addWidget(message_);
    layout->addSpacing(kButtonsSpacing - kSpacing);
    layout->addWidget(buttons_);
    setFixedWidth(kWidth);

    connect(buttons_, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
        clicked_ = qobject_cast<QPushButton*>(button);
        if (buttons_->buttonRole(button) == QDialogButtonBox::AcceptRole)
            accept();
        else
            reject();
    });
}

QPushButton* AlertDialog::addButton(const QString& text, QDialogButtonBox::ButtonRole role) {
    // Button texts are plain: an ampersand is shown, not taken as a mnemonic.
    QString shown = text;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QPushButton* button = buttons_->addButton(shown, role);
    const bool first = buttons_->buttons().size() == 1;
    if (role == QDialogButtonBox::AcceptRole && first)
        button->setDefault(true);
    return button;
}

void AlertDialog::setTitle(const QString& title) {
    setWindowTitle(title);
    title_->setText(title);
}

void AlertDialog::setMessage(const QString& message) {
    message_->setText(message);
}

QString AlertDialog::title() const {
    return title_->text();
}

QString AlertDialog::message() const {
    return message_->text();
}

} // namespace tavrin
