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

// The columns around a widget in its window, innermost first.
QList<QPointer<QScrollArea>> enclosingScrollAreas(const QWidget& widget) {
    QList<QPointer<QScrollArea>> areas;
    if (widget.isWindow())
        return areas;
    for (QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(ancestor))
            areas.append(area);
        if (ancestor->isWindow())
            break;
    }
    return areas;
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
    revealInColumns(target);
}

void revealInColumns(QWidget& target) {
    QList<QPointer<QScrollArea>> columns = enclosingScrollAreas(target);
    if (columns.isEmpty())
        return;
    // The pending layouts run first, so that each column knows where the widget is.
    QTimer::singleShot(0, &target, [&target, columns = std::move(columns)] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!target.isVisible())
            return;
        for (const QPointer<QScrollArea>& column : columns) {
            if (column)
                column->ensureWidgetVisible(&target);
        }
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
