#include "views/studio/TabControls.h"

#include "views/shared/PickerOptions.h"
#include "views/shared/SettingsCard.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

QVBoxLayout* makeTabColumn(QWidget& tab) {
    auto* column = new QVBoxLayout(&tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::section);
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
    layout->setSpacing(Spacing::regular);
    auto* label = new ToneLabel(title, points, QFont::Normal, SystemColor::primary);
    label->setBuddy(picker);
    layout->addWidget(label);
    picker->setFont(systemFont(points));
    picker->setAccessibleName(title);
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    letPickerShrink(*picker);
    fitPopupToChoices(*picker);
    layout->addWidget(picker, 1);
    return row;
}

void alignPickerTitles(const QList<QWidget*>& titledPickers) {
    QList<ToneLabel*> titles;
    int width = 0;
    for (QWidget* row : titledPickers) {
        if (auto* title = row->findChild<ToneLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            titles.append(title);
            width = std::max(width, title->sizeHint().width());
        }
    }
    for (ToneLabel* title : titles)
        title->setFixedWidth(width);
}

ToneLabel* makeWrappingNote(const QString& text, double points, SystemColor color) {
    auto* note = new ToneLabel(text, points, QFont::Normal, color);
    note->setWordWrap(true);
    return note;
}

SymbolLabel* makeSymbolNote(const QString& symbol, const QString& text, SystemColor color) {
    auto* note = new SymbolLabel(symbol, text, TypeScale::note, QFont::Normal, color);
    note->setWordWrap(true);
    return note;
}

} // namespace tavrin
