#include "views/library/PageList.h"
#include "views/shared/Spacing.h"

#include <QSet>
#include <QVBoxLayout>

namespace tavrin {

PageList::PageList(QWidget* parent) : QScrollArea(parent) {
    // Not a stop of its own: Tab goes to the rows' buttons and scrolls them into view.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);

    // One holder for the list's whole life: a new one would scroll back to the top.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(Spacing::pageSide, 0, Spacing::pageSide, Spacing::page);
    layout->setSpacing(Spacing::regular);
    layout->addStretch(1);
    setWidget(holder);
}

QList<QWidget*> PageList::shownRows() const {
    QList<QWidget*> rows;
    const QLayout* layout = widget()->layout();
    for (int index = 0; index < layout->count(); ++index)
        if (QWidget* row = layout->itemAt(index)->widget())
            rows.append(row);
    return rows;
}

void PageList::setRows(const QList<QWidget*>& rows) {
    auto* layout = static_cast<QVBoxLayout*>(widget()->layout());
    const QList<QWidget*> previous = shownRows();
    const QSet<QWidget*> kept(rows.cbegin(), rows.cend());
    while (QLayoutItem* item = layout->takeAt(0))
        delete item;
    for (QWidget* row : previous) {
        if (kept.contains(row))
            continue;
        row->hide();
        row->deleteLater();
    }
    for (QWidget* row : rows)
        layout->addWidget(row);
    layout->addStretch(1);
}

} // namespace tavrin
