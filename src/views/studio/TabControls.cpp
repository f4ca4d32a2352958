#include "views/studio/TabControls.h"

#include "views/shared/SettingsCard.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr double kSmallControlPoints = 11;
constexpr double kNotePoints = 10;
} // namespace

QVBoxLayout* makeTabColumn(QWidget& tab) {
    auto* column = new QVBoxLayout(&tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kTabSpacing);
    return column;
}

SettingsCard* makeSpacedCard(int spacing, double points) {
    auto* card = new SettingsCard;
    card->contentLayout()->setSpacing(spacing);
    card->setFont(systemFont(points));
    return card;
}

QWidget* makeTitledPicker(const QString& title, QComboBox* picker, double points) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ToneLabel(title, points, QFont::Normal, SystemColor::primary));
    picker->setFont(systemFont(points));
    picker->setAccessibleName(title);
    layout->addWidget(picker, 1);
    return row;
}

QPushButton* makeSmallButton(const QString& title) {
    auto* button = new QPushButton(title);
    button->setFont(systemFont(kSmallControlPoints));
    button->setAutoDefault(false);
    return button;
}

ToneLabel* makeWrappingNote(const QString& text, double points, SystemColor color) {
    auto* note = new ToneLabel(text, points, QFont::Normal, color);
    note->setWordWrap(true);
    return note;
}

SymbolLabel* makeSymbolNote(const QString& symbol, const QString& text, SystemColor color) {
    auto* note = new SymbolLabel(symbol, text, kNotePoints, QFont::Normal, color);
    note->setWordWrap(true);
    return note;
}

} // namespace tavrin
