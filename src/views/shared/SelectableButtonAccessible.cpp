#include "views/shared/SelectableButtonAccessible.h"

#include <QAbstractButton>
#include <QAccessible>

namespace tavrin {

namespace {

// Qt names an interface's class by its meta-object, namespace included.
QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button)
        return nullptr;
    if (className == QLatin1String("tavrin::SidebarButton"))
        return new SelectableButtonAccessible(button, QAccessible::Button);
    if (className == QLatin1String("tavrin::ColorSwatch"))
        return new SelectableButtonAccessible(button, QAccessible::RadioButton);
    return nullptr;
}

} // namespace

SelectableButtonAccessible::SelectableButtonAccessible(QAbstractButton* button,
                                                       QAccessible::Role role)
    : ButtonAccessible(button, role) {}

void SelectableButtonAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessible::State SelectableButtonAccessible::state() const {
    QAccessible::State state = ButtonAccessible::state();
    if (role() == QAccessible::RadioButton) {
        state.checkable = true;
        state.checked = button()->isChecked();
    } else {
        state.selectable = true;
        state.selected = button()->isChecked();
    }
    return state;
}

} // namespace tavrin
