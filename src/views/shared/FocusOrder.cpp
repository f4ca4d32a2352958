#include "views/shared/FocusOrder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

namespace tavrin {

namespace {

QScrollArea* enclosingScrollArea(const QWidget& widget) {
    for (QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(ancestor))
            return area;
    }
    return nullptr;
}

void collectInLayoutOrder(QWidget& widget, QList<QWidget*>& found);

void collectLayout(QLayout& layout, QList<QWidget*>& found) {
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem* item = layout.itemAt(index);
        if (QWidget* child = item->widget())
            collectInLayoutOrder(*child, found);
        else if (QLayout* inner = item->layout())
            collectLayout(*inner, found);
    }
}

// A widget that takes Tab focus stands for everything inside it (a spin box and its field);
// a scroll area that takes none stands for what it scrolls.
void collectInLayoutOrder(QWidget& widget, QList<QWidget*>& found) {
    if (widget.focusPolicy() & Qt::TabFocus) {
        found.append(&widget);
        return;
    }
    if (QLayout* layout = widget.layout())
        collectLayout(*layout, found);
    else if (auto* area = qobject_cast<QScrollArea*>(&widget); area && area->widget())
        collectInLayoutOrder(*area->widget(), found);
}

} // namespace

void focusAndReveal(QWidget& target) {
    target.setFocus(Qt::OtherFocusReason);
    QScrollArea* area = enclosingScrollArea(target);
    if (!area)
        return;
    // A widget just added is shown by the event loop, and laid out after that: the column
    // scrolls once it is shown, with the pending layouts run first so it knows where it is.
    QTimer::singleShot(0, &target, [&target, column = QPointer<QScrollArea>(area)] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (column)
            column->ensureWidgetVisible(&target);
    });
}

void focusFirstControl(QWidget& root) {
    for (QWidget* next = root.nextInFocusChain(); next != &root && root.isAncestorOf(next);
         next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(&root))
            return next->setFocus(Qt::OtherFocusReason);
    }
}

void orderTabFocusByLayout(QWidget& root) {
    QList<QWidget*> widgets;
    if (QLayout* layout = root.layout())
        collectLayout(*layout, widgets);
    for (qsizetype index = 1; index < widgets.size(); ++index)
        QWidget::setTabOrder(widgets[index - 1], widgets[index]);
}

} // namespace tavrin
