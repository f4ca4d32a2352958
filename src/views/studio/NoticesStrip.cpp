#include "views/studio/NoticesStrip.h"

#include "studio/StudioViewModel.h"
#include "views/shared/CornerRadius.h"
#include "views/shared/LaidOutText.h"
#include "views/shared/Opacity.h"
#include "views/shared/Spacing.h"
#include "views/shared/SymbolImage.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"
#include "views/studio/SymbolButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

NoticesStrip::NoticesStrip(StudioViewModel& studio, QWidget* parent)
    : QWidget(parent), studio_(studio), lineStack_(new QVBoxLayout),
      dismiss_(
          new SymbolButton(QStringLiteral("xmark"), SystemColor::secondary, TypeScale::detail)) {
    lineStack_->setSpacing(Spacing::tight);
    dismiss_->setAccessibleName(tr("Dismiss notes"));
    dismiss_->setToolTip(tr("Dismiss notes"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(Spacing::section + Spacing::regular, Spacing::regular,
                               Spacing::section + Spacing::regular, Spacing::regular);
    layout->setSpacing(Spacing::regular);
    layout->addWidget(
        new SymbolImage(QStringLiteral("info.circle"), TypeScale::detail, SystemColor::secondary),
        0, Qt::AlignTop);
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
        // A notice names clips: the start of a name too long to lay out, breakable.
        auto* line = new ToneLabel(wrappableText(notice), TypeScale::detail, QFont::Normal,
                                   SystemColor::primary);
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
    box.addRoundedRect(QRectF(rect()).adjusted(Spacing::section, 0, -Spacing::section, 0),
                       CornerRadius::notice, CornerRadius::notice);
    painter.fillPath(box,
                     withOpacity(systemColor(SystemColor::accent, palette()), Opacity::noticeFill));
}

} // namespace tavrin
