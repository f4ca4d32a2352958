#include "views/shared/StatusBadge.h"

#include "views/shared/Opacity.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/TypeScale.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace tavrin {

namespace {

constexpr int kHorizontalPadding = 7;
constexpr int kVerticalPadding = 3;

struct BadgeLook {
    const char* text;
    const char* symbol;
    SystemColor color;
};

BadgeLook lookOf(ProjectStatus status) {
    switch (status) {
    case ProjectStatus::draft:
        return {QT_TRANSLATE_NOOP("StatusBadge", "Draft"), "pencil.circle", SystemColor::secondary};
    case ProjectStatus::readyForAnalysis:
        return {QT_TRANSLATE_NOOP("StatusBadge", "Ready for Analysis"), "sparkle.magnifyingglass",
                SystemColor::accent};
    case ProjectStatus::analyzing:
        return {QT_TRANSLATE_NOOP("StatusBadge", "Analyzing"), "hourglass", SystemColor::orange};
    case ProjectStatus::readyForEditing:
        return {QT_TRANSLATE_NOOP("StatusBadge", "Ready for Editing"), "scissors",
                SystemColor::accent};
    case ProjectStatus::exporting:
        return {QT_TRANSLATE_NOOP("StatusBadge", "Exporting"), "square.and.arrow.up",
                SystemColor::orange};
    case ProjectStatus::completed:
        return {QT_TRANSLATE_NOOP("StatusBadge", "Completed"), "checkmark.circle",
                SystemColor::green};
    case ProjectStatus::failed:
        return {QT_TRANSLATE_NOOP("StatusBadge", "Failed"), "exclamationmark.triangle",
                SystemColor::red};
    }
    return {"", "", SystemColor::secondary};
}

} // namespace

StatusBadge::StatusBadge(ProjectStatus status, QWidget* parent)
    : QWidget(parent), status_(status),
      label_(new SymbolLabel(QString(), QString(), TypeScale::label, QFont::Medium,
                             SystemColor::secondary)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding,
                               kVerticalPadding);
    layout->addWidget(label_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStatus(status);
}

void StatusBadge::setStatus(ProjectStatus status) {
    status_ = status;
    const BadgeLook look = lookOf(status);
    label_->setText(text());
    label_->setSymbol(QString::fromLatin1(look.symbol));
    label_->setColor(look.color);
    setAccessibleName(text());
    update();
}

QString StatusBadge::text() const {
    return statusText(status_);
}
QString StatusBadge::statusText(ProjectStatus status) {
    return tr(lookOf(status).text);
}
QString StatusBadge::symbol() const {
    return QString::fromLatin1(lookOf(status_).symbol);
}
SystemColor StatusBadge::color() const {
    return lookOf(status_).color;
}

void StatusBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, withOpacity(systemColor(color(), palette()), Opacity::tint));
}

} // namespace tavrin
