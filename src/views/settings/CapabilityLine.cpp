#include "views/settings/CapabilityLine.h"

#include "views/settings/SettingsPageLayout.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolImage.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrin {
namespace {

constexpr int kNoteIndent = 24;

} // namespace

CapabilityLine::CapabilityLine(const QString& title, const QString& note, QWidget* parent)
    : QWidget(parent), title_(title),
      mark_(new SymbolImage(QStringLiteral("xmark"), TypeScale::body, SystemColor::secondary)),
      titleLabel_(new ToneLabel(title, TypeScale::body, QFont::Normal, SystemColor::secondary)),
      note_(makeNote(note, TypeScale::detail)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::tight);
    auto* line = new QHBoxLayout;
    line->setSpacing(Spacing::compact);
    line->addWidget(mark_);
    line->addWidget(titleLabel_, 1);
    column->addLayout(line);
    note_->setContentsMargins(kNoteIndent, 0, 0, 0);
    column->addWidget(note_);
    setAvailable(false);
}

void CapabilityLine::setAvailable(bool available) {
    available_ = available;
    const SystemColor color = available ? SystemColor::primary : SystemColor::secondary;
    mark_->setSymbol(available ? QStringLiteral("checkmark") : QStringLiteral("xmark"));
    mark_->setColor(color);
    titleLabel_->setColor(color);
    titleLabel_->setFont(systemFont(TypeScale::body, available ? QFont::Medium : QFont::Normal));
    note_->setVisible(showsNote());
    setAccessibleName(
        title_ + (available ? QStringLiteral(": available") : QStringLiteral(": not available")));
}

bool CapabilityLine::showsNote() const {
    return !available_ && !note_->text().isEmpty();
}

} // namespace tavrin
