/*
 * Pairs a SymbolImage with a ToneLabel in a row without margins and forwards each setter to the
 * child concerned, keeping no copy of the text, symbol or colour.
 */
#include "views/shared/SymbolLabel.h"

#include "views/shared/SymbolImage.h"
#include "views/shared/ToneLabel.h"

#include <QHBoxLayout>

namespace tavrin {

namespace {
constexpr int kSymbolTextSpacing = 5;
}

SymbolLabel::SymbolLabel(const QString& symbol, const QString& text, double points,
                         QFont::Weight weight, SystemColor color, QWidget* parent)
    : QWidget(parent), image_(new SymbolImage(symbol, points, color)),
      label_(new ToneLabel(text, points, weight, color)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSymbolTextSpacing);
    // Adding the children to the layout makes this widget their parent, which then deletes them.
    // Stretch 0 against 1 gives spare width to the text.
    layout->addWidget(image_, 0, Qt::AlignVCenter);
    layout->addWidget(label_, 1);
}

void SymbolLabel::setText(const QString& text) {
    label_->setText(text);
}

void SymbolLabel::setSymbol(const QString& symbol) {
    image_->setSymbol(symbol);
}

void SymbolLabel::setColor(SystemColor color) {
    image_->setColor(color);
    label_->setColor(color);
}

void SymbolLabel::setWordWrap(bool wrap) {
    label_->setWordWrap(wrap);
    layout()->setAlignment(image_, wrap ? Qt::AlignTop : Qt::AlignVCenter);
}

QString SymbolLabel::text() const {
    return label_->text();
}
QString SymbolLabel::symbol() const {
    return image_->symbol();
}
SystemColor SymbolLabel::color() const {
    // Either child could answer, since the constructor and setColor give both the same colour.
    return label_->color();
}

} // namespace tavrin
