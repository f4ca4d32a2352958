#include "views/shared/SidebarButton.h"

#include "views/shared/CornerRadius.h"
#include "views/shared/Opacity.h"
#include "views/shared/SelectableButtonAccessible.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolIcon.h"
#include "views/shared/SystemColor.h"
#include "views/shared/SystemFont.h"
#include "views/shared/TypeScale.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrin {

namespace {
constexpr int kSymbolFrameWidth = 18;
constexpr int kSpacing = 10;
constexpr int kVerticalPadding = 8;

QFont titleFont(bool selected) {
    return systemFont(TypeScale::headline, selected ? QFont::DemiBold : QFont::Normal);
}
} // namespace

SidebarButton::SidebarButton(const QString& title, const QString& icon, QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
    // First: setting the title announces it, and that makes and keeps the row's interface.
    SelectableButtonAccessible::install();
    setText(title);
    // A title such as "Voice & Captions" is no mnemonic: it would make Alt+Space press it.
    setShortcut(QKeySequence());
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarButton::setSelected(bool selected) {
    setChecked(selected);
}

QSize SidebarButton::sizeHint() const {
    // Measured in the selected weight so the row does not change width when selected.
    const QFontMetrics metrics(titleFont(true));
    const int content = std::max(metrics.height(), symbolPixelSize(TypeScale::headline));
    return QSize(Spacing::sidebarInset + kSymbolFrameWidth + kSpacing +
                     metrics.horizontalAdvance(text()) + Spacing::sidebarInset,
                 kVerticalPadding + content + kVerticalPadding);
}

QSize SidebarButton::minimumSizeHint() const {
    return QSize(Spacing::sidebarInset + kSymbolFrameWidth + Spacing::sidebarInset,
                 sizeHint().height());
}

void SidebarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(Opacity::pressed);
    const bool selected = isSelected();
    QPainterPath row;
    row.addRoundedRect(QRectF(rect()), CornerRadius::sidebarRow, CornerRadius::sidebarRow);
    if (selected)
        painter.fillPath(row, withOpacity(systemColor(SystemColor::accent, palette()),
                                          Opacity::sidebarSelection));
    if (hasFocus()) {
        painter.setPen(QPen(
            withOpacity(systemColor(SystemColor::accent, palette()), Opacity::sidebarFocusRing),
            2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), CornerRadius::sidebarRow - 1,
                                CornerRadius::sidebarRow - 1);
    }

    const QColor symbolColor =
        selected ? Qt::white : systemColor(SystemColor::secondary, palette());
    const QColor titleColor = selected ? Qt::white : systemColor(SystemColor::primary, palette());
    const QRect symbolFrame(Spacing::sidebarInset, 0, kSymbolFrameWidth, height());
    paintSymbol(painter, symbolFrame, icon_, symbolColor, TypeScale::headline,
                isEnabled() ? QIcon::Normal : QIcon::Disabled);

    const int textLeft = symbolFrame.right() + 1 + kSpacing;
    const QRect textRect(textLeft, 0, width() - textLeft - Spacing::sidebarInset, height());
    painter.setFont(titleFont(selected));
    painter.setPen(titleColor);
    const QString shown =
        painter.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace tavrin
