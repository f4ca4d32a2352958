#include "views/settings/StandInComponents.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrin::settingsstandin {
namespace {

constexpr int kTileSide = 28;
constexpr double kTileRadius = 7;
constexpr double kCardRadius = 10;

} // namespace

QColor systemColor(SystemColor color, const QPalette& palette) {
    switch (color) {
    case SystemColor::accent:
        return palette.color(QPalette::Highlight);
    case SystemColor::primary:
        return palette.color(QPalette::WindowText);
    case SystemColor::secondary: {
        QColor text = palette.color(QPalette::WindowText);
        text.setAlphaF(0.55f);
        return text;
    }
    case SystemColor::gray:
        return QColor(152, 152, 157);
    case SystemColor::blue:
        return QColor(10, 132, 255);
    case SystemColor::green:
        return QColor(48, 209, 88);
    case SystemColor::orange:
        return QColor(255, 159, 10);
    case SystemColor::purple:
        return QColor(191, 90, 242);
    case SystemColor::teal:
        return QColor(64, 200, 224);
    case SystemColor::red:
        return QColor(255, 69, 58);
    }
    return {};
}

QFont systemFont(double points, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(int(points));
    font.setWeight(weight);
    return font;
}

SymbolTile::SymbolTile(QString symbol, SystemColor color, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), color_(color) {
    setFixedSize(kTileSide, kTileSide);
}

void SymbolTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = systemColor(color_, palette());
    QColor back = tint;
    back.setAlphaF(0.12f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(back);
    painter.drawRoundedRect(rect(), kTileRadius, kTileRadius);
    painter.setPen(tint);
    painter.setFont(systemFont(14, QFont::DemiBold));
    painter.drawText(rect(), Qt::AlignCenter, symbol_.left(1).toUpper());
}

namespace {

QString glyphFor(const QString& symbol) {
    if (symbol.startsWith(QStringLiteral("checkmark")))
        return QStringLiteral("✓");
    if (symbol.startsWith(QStringLiteral("xmark")))
        return QStringLiteral("✗");
    if (symbol == QStringLiteral("minus.circle"))
        return QStringLiteral("⊖");
    return symbol.left(1).toUpper();
}

} // namespace

SymbolIcon::SymbolIcon(QString symbol, SystemColor color, double points, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), color_(color), points_(points) {
    setFixedSize(int(points * 1.3), int(points * 1.3));
}

void SymbolIcon::setSymbol(const QString& symbol, SystemColor color) {
    symbol_ = symbol;
    color_ = color;
    update();
}

void SymbolIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(systemColor(color_, palette()));
    painter.setFont(systemFont(points_, QFont::DemiBold));
    painter.drawText(rect(), Qt::AlignCenter, glyphFor(symbol_));
}

SectionLabel::SectionLabel(const QString& text, QWidget* parent) : QLabel(text.toUpper(), parent) {
    QFont font = systemFont(10, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    setFont(font);
    setTextFormat(Qt::PlainText);
    QPalette tinted = palette();
    tinted.setColor(QPalette::WindowText, systemColor(SystemColor::secondary, palette()));
    setPalette(tinted);
}

SettingsCard::SettingsCard(QWidget* parent) : QFrame(parent), content_(new QVBoxLayout(this)) {
    content_->setContentsMargins(14, 14, 14, 14);
    content_->setSpacing(0);
}

void SettingsCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Button);
    fill.setAlphaF(0.5f);
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.08f);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius,
                            kCardRadius);
}

CardDivider::CardDivider(int inset, QWidget* parent) : QWidget(parent), inset_(inset) {
    setFixedHeight(9);
}

void CardDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.15f);
    painter.setPen(line);
    painter.drawLine(inset_, 4, width(), 4);
}

SettingsRow::SettingsRow(const QString& icon, SystemColor iconColor, const QString& title,
                         const QString& subtitle, QWidget* trailing, QWidget* parent)
    : QWidget(parent), subtitle_(new QLabel(subtitle, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 5, 0, 5);
    row->setSpacing(12);
    row->addWidget(new SymbolTile(icon, iconColor, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(systemFont(13, QFont::Medium));
    texts->addWidget(titleLabel);
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setWordWrap(true);
    subtitle_->setFont(systemFont(11));
    QPalette tinted = subtitle_->palette();
    tinted.setColor(QPalette::WindowText, systemColor(SystemColor::secondary, palette()));
    subtitle_->setPalette(tinted);
    subtitle_->setVisible(!subtitle.isEmpty());
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
}

void SettingsRow::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

QString SettingsRow::subtitle() const {
    return subtitle_->text();
}

SidebarButton::SidebarButton(const QString& title, const QString& icon, QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
}

void SidebarButton::setSelected(bool selected) {
    selected_ = selected;
    update();
}

QSize SidebarButton::sizeHint() const {
    return {160, 16 + QFontMetrics(systemFont(13)).height()};
}

void SidebarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        QColor back = systemColor(SystemColor::accent, palette());
        back.setAlphaF(0.85f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(back);
        painter.drawRoundedRect(rect(), 8, 8);
    }
    const QColor ink = selected_ ? QColor(Qt::white) : systemColor(SystemColor::primary, palette());
    painter.setPen(ink);
    painter.setFont(systemFont(13, selected_ ? QFont::DemiBold : QFont::Normal));
    painter.drawText(rect().adjusted(38, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

SidebarBackground::SidebarBackground(QWidget* parent) : QWidget(parent) {}

void SidebarBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(rect(), QColor(0, 0, 0, 36));
}

} // namespace tavrin::settingsstandin
