#include "views/shared/EmptyStateView.h"

#include "views/shared/Opacity.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolImage.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr int kPadding = 24;
constexpr double kSymbolPoints = 34;
constexpr int kMessageMaxWidth = 360;
} // namespace

EmptyStateView::EmptyStateView(const QString& icon, const QString& title, const QString& message,
                               QWidget* actions, QWidget* parent)
    : QWidget(parent) {
    auto* symbol = new SymbolImage(icon, kSymbolPoints, SystemColor::secondary);
    symbol->setOpacity(Opacity::emptyStateSymbol);
    auto* titleLabel =
        new ToneLabel(title, TypeScale::emptyStateTitle, QFont::DemiBold, SystemColor::primary);
    auto* messageLabel =
        new ToneLabel(message, TypeScale::body, QFont::Normal, SystemColor::secondary);
    messageLabel->setWordWrap(true);
    messageLabel->setAlignment(Qt::AlignHCenter);
    messageLabel->setMaximumWidth(kMessageMaxWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(Spacing::comfortable);
    layout->addStretch(1);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    layout->addWidget(titleLabel, 0, Qt::AlignHCenter);
    // Centred by equal stretches rather than an alignment, so the message gets its full
    // width and the height its wrapped lines need.
    auto* messageRow = new QHBoxLayout;
    messageRow->addStretch(1);
    messageRow->addWidget(messageLabel, kMessageMaxWidth);
    messageRow->addStretch(1);
    layout->addLayout(messageRow);
    if (actions) {
        layout->addSpacing(Spacing::compact);
        layout->addWidget(actions, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

} // namespace tavrin
