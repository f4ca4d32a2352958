#include "views/shared/DisclosureToggleAccessible.h"

#include "views/shared/DisclosureGroup.h"

#include <QAccessible>
#include <QToolButton>

namespace tavrin {

namespace {

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("QToolButton"))
        return nullptr;
    auto* toggle = qobject_cast<QToolButton*>(object);
    const auto* group = toggle ? qobject_cast<const DisclosureGroup*>(toggle->parent()) : nullptr;
    if (!group || group->toggle() != toggle)
        return nullptr;
    return new DisclosureToggleAccessible(toggle, *group);
}

} // namespace

DisclosureToggleAccessible::DisclosureToggleAccessible(QToolButton* toggle,
                                                       const DisclosureGroup& group)
    : ButtonAccessible(toggle, QAccessible::Button), group_(group) {}

void DisclosureToggleAccessible::install() {
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(&makeInterface);
}

QAccessible::State DisclosureToggleAccessible::state() const {
    QAccessible::State state = ButtonAccessible::state();
    state.expandable = true;
    state.expanded = group_.isExpanded();
    state.collapsed = !group_.isExpanded();
    return state;
}

} // namespace tavrin
