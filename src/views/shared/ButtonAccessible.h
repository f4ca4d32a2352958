#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

namespace tavrin {

// What a screen reader hears of a button whose interface is our own: its title as it is
// written, "&" included, unless it was given another name, and a press action.
class ButtonAccessible : public QAccessibleWidget {
public:
    ButtonAccessible(QAbstractButton* button, QAccessible::Role role);

    QString text(QAccessible::Text kind) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

protected:
    QAbstractButton* button() const;
};

} // namespace tavrin
