#include "views/shared/SettingsRow.h"

#include "views/shared/Spacing.h"
#include "views/shared/SymbolTile.h"
#include "views/shared/ToneLabel.h"
#include "views/shared/TypeScale.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr int kVerticalPadding = 5;
// The least room between the texts and the control, on top of the usual gaps.
constexpr int kMinimumGap = Spacing::regular;
} // namespace

SettingsRow::SettingsRow(const QString& icon, SystemColor iconColor, const QString& title,
                         const QString& subtitle, QWidget* trailing, QWidget* parent)
    : QWidget(parent), tile_(new SymbolTile(icon, iconColor)),
      title_(new ToneLabel(title, TypeScale::headline, QFont::Medium, SystemColor::primary)),
      subtitle_(new ToneLabel(QString(), TypeScale::detail, QFont::Normal, SystemColor::secondary)),
      trailing_(trailing) {
    subtitle_->setWordWrap(true);

    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(Spacing::tight);
    lines->addWidget(title_);
    lines->addWidget(subtitle_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, kVerticalPadding, 0, kVerticalPadding);
    row->setSpacing(0);
    row->addWidget(tile_, 0, Qt::AlignVCenter);
    row->addSpacing(Spacing::roomy);
    // The text column takes the free width, so a long subtitle wraps instead of pushing the
    // control away; the gap before the control is then the row's flexible space.
    row->addLayout(lines, 1);
    row->addSpacing(Spacing::roomy + kMinimumGap + Spacing::roomy);
    if (trailing_) {
        row->addWidget(trailing_, 0, Qt::AlignVCenter);
        // A screen reader names a combo box or slider by the label it is the buddy of (a
        // combo box's own name is the choice shown); a button keeps its own title.
        const bool namedByRow =
            trailing_->focusPolicy() != Qt::NoFocus && !qobject_cast<QAbstractButton*>(trailing_);
        if (namedByRow)
            title_->setBuddy(trailing_);
    }

    setSubtitle(subtitle);
}

void SettingsRow::setTitle(const QString& title) {
    title_->setText(title);
}

void SettingsRow::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

QString SettingsRow::title() const {
    return title_->text();
}
QString SettingsRow::subtitle() const {
    return subtitle_->text();
}

} // namespace tavrin
