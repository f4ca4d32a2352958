#include "views/shared/DisclosureGroup.h"

#include "views/shared/DisclosureToggleAccessible.h"
#include "views/shared/SystemFont.h"

#include <QAccessible>

#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

DisclosureGroup::DisclosureGroup(const QString& title, double points, QWidget* content,
                                 QWidget* parent)
    : QWidget(parent), toggle_(new QToolButton), content_(content) {
    // Qt keeps the first accessible interface it makes for a widget, and setting the title
    // makes one: the button joins its group first, so that this one is a disclosure's.
    DisclosureToggleAccessible::install();
    content_->setVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toggle_, 0, Qt::AlignLeft);
    layout->addWidget(content_);

    toggle_->setText(title);
    toggle_->setFont(systemFont(points));
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle_->setArrowType(Qt::RightArrow);
    toggle_->setAutoRaise(true);

    // Not a checkable button: a checked tool button is drawn pressed in.
    connect(toggle_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
}

void DisclosureGroup::setExpanded(bool expanded) {
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    toggle_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    content_->setVisible(expanded);
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent announce(toggle_, changed);
    QAccessible::updateAccessibility(&announce);
    emit expandedChanged(expanded);
}

} // namespace tavrin
