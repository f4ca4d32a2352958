#include "views/settings/CapabilityLine.h"

#include "views/settings/SettingsPageLayout.h"
#include "views/shared/SymbolImage.h"
#include "views/shared/ToneLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrin {
namespace {

constexpr double kTitlePoints = 12;
constexpr double kNotePoints = 11;
constexpr int kNoteIndent = 24;
constexpr int kMarkSpacing = 6;

} // namespace

CapabilityLine::CapabilityLine(const QString& title, const QString& note, QWidget* parent)
    : QWidget(parent), title_(title),
      mark_(new SymbolImage(QStringLiteral("xmark"), kTitlePoints, SystemColor::secondary)),
      titleLabel_(new ToneLabel(title, kTitlePoints, QFont::Normal, SystemColor::secondary)),
      note_(makeNote(note, kNotePoints)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->setSpacing(kMarkSpacing);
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
    titleLabel_->setFont(systemFont(kTitlePoints, available ? QFont::Medium : QFont::Normal));
    note_->setVisible(showsNote());
    setAccessibleName(
        title_ + (available ? QStringLiteral(": available") : QStringLiteral(": not available")));
}

bool CapabilityLine::showsNote() const {
    return !available_ && !note_->text().isEmpty();
}

} // namespace tavrin
