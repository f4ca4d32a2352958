#include "views/shared/AlertDialog.h"

#include "views/shared/Spacing.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr int kWidth = 360;
} // namespace

AlertDialog::AlertDialog(const QString& title, const QString& message, QWidget* parent)
    : QDialog(parent),
      title_(new ToneLabel(title, TypeScale::headline, QFont::Bold, SystemColor::primary)),
      message_(new ToneLabel(message, TypeScale::detail, QFont::Normal, SystemColor::primary)),
      buttons_(new QDialogButtonBox(Qt::Horizontal)) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    title_->setWordWrap(true);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Spacing::page, Spacing::page, Spacing::page, Spacing::page);
    layout->setSpacing(Spacing::regular);
    layout->addWidget(title_);
    layout->addWidget(message_);
    // The buttons stand further off than the texts do from each other.
    layout->addSpacing(Spacing::section - Spacing::regular);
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
