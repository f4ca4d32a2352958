#include "views/studio/NoticesStrip.h"

#include "studio/StudioViewModel.h"
#include "views/shared/SymbolImage.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/studio/SymbolButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr int kOuterPadding = 16;
constexpr int kInnerPadding = 8;
constexpr int kSpacing = 8;
constexpr int kLineSpacing = 2;
constexpr double kPoints = 11;
constexpr double kFillOpacity = 0.1;
constexpr double kCornerRadius = 8;
} // namespace

NoticesStrip::NoticesStrip(StudioViewModel& studio, QWidget* parent)
    : QWidget(parent), studio_(studio), lineStack_(new QVBoxLayout),
      dismiss_(new SymbolButton(QStringLiteral("xmark"), SystemColor::secondary, kPoints)) {
    lineStack_->setSpacing(kLineSpacing);
    dismiss_->setAccessibleName(tr("Dismiss notes"));
    dismiss_->setToolTip(tr("Dismiss notes"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kOuterPadding + kInnerPadding, kInnerPadding,
                               kOuterPadding + kInnerPadding, kInnerPadding);
    layout->setSpacing(kSpacing);
    layout->addWidget(
        new SymbolImage(QStringLiteral("info.circle"), kPoints, SystemColor::secondary), 0,
        Qt::AlignTop);
    layout->addLayout(lineStack_, 1);
    layout->addWidget(dismiss_, 0, Qt::AlignTop);

    connect(dismiss_, &QToolButton::clicked, this, [this] { studio_.setNotices({}); });
    connect(&studio_, &StudioViewModel::noticesChanged, this, &NoticesStrip::showNotices);
    showNotices();
}

void NoticesStrip::showNotices() {
    qDeleteAll(lines_);
    lines_.clear();
    for (const QString& notice : studio_.notices()) {
        auto* line = new ToneLabel(notice, kPoints, QFont::Normal, SystemColor::primary);
        line->setWordWrap(true);
        lineStack_->addWidget(line);
        lines_.append(line);
    }
    setVisible(!lines_.isEmpty());
}

void NoticesStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(kOuterPadding, 0, -kOuterPadding, 0), kCornerRadius,
                       kCornerRadius);
    painter.fillPath(box, withOpacity(systemColor(SystemColor::accent, palette()), kFillOpacity));
}

} // namespace tavrin
