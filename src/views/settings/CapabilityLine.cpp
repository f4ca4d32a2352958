#include "views/settings/CapabilityLine.h"

#include "views/settings/SettingsPageLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrin {
namespace {

constexpr double kTitlePoints = 12;
constexpr double kNotePoints = 11;
constexpr int kNoteIndent = 24;

} // namespace

CapabilityLine::CapabilityLine(const QString& title, const QString& note, QWidget* parent)
    : QWidget(parent), title_(title),
      mark_(new SymbolIcon(QStringLiteral("xmark"), SystemColor::secondary, kTitlePoints)),
      titleLabel_(new QLabel(title)), note_(makeNote(note, kNotePoints)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(mark_);
    titleLabel_->setTextFormat(Qt::PlainText);
    line->addWidget(titleLabel_, 1);
    column->addLayout(line);
    note_->setContentsMargins(kNoteIndent, 0, 0, 0);
    column->addWidget(note_);
    setAvailable(false);
}

void CapabilityLine::setAvailable(bool available) {
    available_ = available;
    const SystemColor color = available ? SystemColor::primary : SystemColor::secondary;
    mark_->setSymbol(available ? QStringLiteral("checkmark") : QStringLiteral("xmark"), color);
    titleLabel_->setFont(systemFont(kTitlePoints, available ? QFont::Medium : QFont::Normal));
    QPalette tinted = titleLabel_->palette();
    tinted.setColor(QPalette::WindowText, systemColor(color, palette()));
    titleLabel_->setPalette(tinted);
    note_->setVisible(showsNote());
    setAccessibleName(
        title_ + (available ? QStringLiteral(": available") : QStringLiteral(": not available")));
}

bool CapabilityLine::showsNote() const {
    return !available_ && !note_->text().isEmpty();
}

} // namespace tavrin
