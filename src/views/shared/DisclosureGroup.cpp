#include "views/shared/DisclosureGroup.h"

#include "views/shared/SystemFont.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

DisclosureGroup::DisclosureGroup(const QString& title, double points, QWidget* content,
                                 QWidget* parent)
    : QWidget(parent), toggle_(new QToolButton), content_(content) {
    toggle_->setText(title);
    toggle_->setFont(systemFont(points));
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle_->setArrowType(Qt::RightArrow);
    toggle_->setAutoRaise(true);
    content_->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toggle_, 0, Qt::AlignLeft);
    layout->addWidget(content_);

    // Not a checkable button: a checked tool button is drawn pressed in.
    connect(toggle_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
}

void DisclosureGroup::setExpanded(bool expanded) {
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    toggle_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    content_->setVisible(expanded);
    emit expandedChanged(expanded);
}

} // namespace tavrin
