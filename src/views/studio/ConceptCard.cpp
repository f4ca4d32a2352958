#include "views/studio/ConceptCard.h"

#include "model/VideoConcept.h"
#include "views/shared/CornerRadius.h"
#include "views/shared/LaidOutText.h"
#include "views/shared/Opacity.h"
#include "views/shared/SmallButton.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/SystemColor.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"
#include "views/studio/GrowingTextField.h"
#include "views/studio/VideoTabTexts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr int kHookMinimumLines = 1;
constexpr int kHookMaximumLines = 3;

QString quoted(const QString& text) {
    return QStringLiteral("“") + text + QStringLiteral("”");
}
} // namespace

ConceptCard::ConceptCard(QWidget* parent)
    : QWidget(parent),
      name_(new ToneLabel({}, TypeScale::body, QFont::DemiBold, SystemColor::primary)),
      length_(new ToneLabel({}, TypeScale::note, QFont::Normal, SystemColor::secondary)),
      summary_(new ToneLabel({}, TypeScale::detail, QFont::Normal, SystemColor::secondary)),
      hook_(new ToneLabel({}, TypeScale::detail, QFont::Normal, SystemColor::primary)),
      hookField_(new GrowingTextField(QStringLiteral("Opening hook"), kHookMinimumLines,
                                      kHookMaximumLines)),
      footageNote_(new SymbolLabel(QStringLiteral("exclamationmark.circle"), {}, TypeScale::note,
                                   QFont::Normal, SystemColor::orange)),
      select_(new SmallButton(QStringLiteral("Select"))),
      selected_(new SymbolLabel(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Selected"),
                                TypeScale::detail, QFont::Medium, SystemColor::accent)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Spacing::comfortable, Spacing::comfortable, Spacing::comfortable,
                               Spacing::comfortable);
    column->setSpacing(Spacing::compact);

    auto* heading = new QHBoxLayout;
    name_->setWordWrap(true);
    heading->addWidget(name_, 1);
    heading->addWidget(length_, 0, Qt::AlignTop);
    column->addLayout(heading);
    summary_->setWordWrap(true);
    column->addWidget(summary_);

    hookField_->setFont(systemFont(TypeScale::detail));
    hookField_->setAccessibleName(QStringLiteral("Opening hook"));
    connect(hookField_, &GrowingTextField::textEdited, this, &ConceptCard::hookEdited);
    column->addWidget(hookField_);
    QFont italic = hook_->font();
    italic.setItalic(true);
    hook_->setFont(italic);
    hook_->setWordWrap(true);
    column->addWidget(hook_);
    footageNote_->setWordWrap(true);
    column->addWidget(footageNote_);

    column->addWidget(selected_, 0, Qt::AlignLeft);
    connect(select_, &QPushButton::clicked, this, &ConceptCard::selectRequested);
    column->addWidget(select_, 0, Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    showSelection(false);
}

void ConceptCard::setConcept(const VideoConcept& videoConcept, bool isSelected) {
    conceptID_ = videoConcept.id;
    showSelection(isSelected);
    // The labels show the start of a text too long to lay out, breakable where it has no spaces.
    name_->setText(wrappableText(videoConcept.name));
    // Every card has a Select button: its name says which concept it selects.
    select_->setAccessibleName(QStringLiteral("Select concept: ") + laidOutText(videoConcept.name));
    length_->setText(wholeSecondsText(videoConcept.suggestedDuration) + QStringLiteral(" s"));
    summary_->setText(wrappableText(videoConcept.summary));
    hookField_->setText(videoConcept.hook);
    hook_->setText(quoted(wrappableText(videoConcept.hook)));
    footageNote_->setVisible(videoConcept.footageNote.has_value());
    footageNote_->setText(wrappableText(videoConcept.footageNote.value_or(QString())));
}

void ConceptCard::showSelection(bool isSelected) {
    if (isSelected != isSelected_)
        update(); // the card's fill and outline
    isSelected_ = isSelected;
    hookField_->setVisible(isSelected);
    hook_->setVisible(!isSelected);
    selected_->setVisible(isSelected);
    select_->setVisible(!isSelected);
}

QString ConceptCard::lengthText() const {
    return length_->text();
}

QString ConceptCard::hookText() const {
    return isSelected_ ? hookField_->text() : hook_->text();
}

bool ConceptCard::showsFootageNote() const {
    return !footageNote_->isHidden();
}

void ConceptCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outline, CornerRadius::editorCard, CornerRadius::editorCard);
    const QColor tint =
        systemColor(isSelected_ ? SystemColor::accent : SystemColor::primary, palette());
    painter.fillPath(shape, withOpacity(tint, isSelected_ ? Opacity::selectedCardFill
                                                          : Opacity::editorCardFill));
    painter.setPen(QPen(
        withOpacity(tint, isSelected_ ? Opacity::selectedCardOutline : Opacity::cardOutline), 1));
    painter.drawPath(shape);
}

} // namespace tavrin
