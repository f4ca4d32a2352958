#include "views/settings/SettingsPageLayout.h"

#include "views/settings/SegmentedPicker.h"
#include "views/shared/SectionLabel.h"
#include "views/shared/Spacing.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {
namespace {

constexpr int kRowDividerInset = 42;

} // namespace

QVBoxLayout* makePageStack(QWidget& page) {
    auto* stack = new QVBoxLayout(&page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(Spacing::page);
    return stack;
}

SettingsCard* addSection(QVBoxLayout& page, const QString& heading) {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::compact);
    column->addWidget(new SectionLabel(heading));
    auto* card = new SettingsCard;
    column->addWidget(card);
    page.addWidget(block);
    return card;
}

SettingsRow* addRow(SettingsCard& card, SettingsRow* row) {
    QVBoxLayout* rows = card.contentLayout();
    if (rows->count() > 0)
        rows->addWidget(new CardDivider(kRowDividerInset));
    rows->addWidget(row);
    return row;
}

QComboBox* makePicker(int width, const QString& accessibleName) {
    auto* picker = new QComboBox;
    picker->setFixedWidth(width);
    picker->setAccessibleName(accessibleName);
    return picker;
}

SegmentedPicker* makeSegmentedPicker(int width, const QString& accessibleName) {
    auto* picker = new SegmentedPicker;
    picker->setFixedWidth(width);
    picker->setAccessibleName(accessibleName);
    return picker;
}

QCheckBox* makeSwitch(const QString& accessibleName) {
    auto* toggle = new QCheckBox;
    toggle->setAccessibleName(accessibleName);
    return toggle;
}

QPushButton* makeSmallButton(const QString& title) {
    auto* button = new QPushButton(title);
    button->setFont(systemFont(TypeScale::smallControl));
    button->setAutoDefault(false);
    return button;
}

QWidget* makeButtonStack(const QList<QPushButton*>& buttons) {
    auto* stack = new QWidget;
    auto* row = new QHBoxLayout(stack);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::compact);
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return stack;
}

QLabel* makeNote(const QString& text, double points, bool secondary) {
    auto* note = new ToneLabel(text, points, QFont::Normal,
                               secondary ? SystemColor::secondary : SystemColor::primary);
    note->setWordWrap(true);
    return note;
}

} // namespace tavrin
