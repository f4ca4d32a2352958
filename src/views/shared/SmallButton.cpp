#include "views/shared/SmallButton.h"

#include "views/shared/SystemFont.h"
#include "views/shared/TypeScale.h"

#include <QStyle>
#include <QStyleOptionButton>

namespace tavrin {

namespace {
// Between the symbol and the title, as the style draws them.
constexpr int kIconSpacing = 4;
// Room on each side of the content, inside the frame.
constexpr int kSidePadding = 6;
} // namespace

SmallButton::SmallButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFont(systemFont(TypeScale::smallControl));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAutoDefault(false);
}

QSize SmallButton::sizeHint() const {
    QSize content = fontMetrics().size(Qt::TextShowMnemonic, text());
    content.rwidth() += 2 * kSidePadding;
    if (!icon().isNull())
        content.rwidth() += iconSize().width() + kIconSpacing;
    QStyleOptionButton option;
    initStyleOption(&option);
    // Styles give a button with a title a least width meant for regular buttons; measured
    // without the title, the button keeps only its frame and margins around the content.
    option.text.clear();
    const int width =
        style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this).width();
    return {width, QPushButton::sizeHint().height()};
}

} // namespace tavrin
