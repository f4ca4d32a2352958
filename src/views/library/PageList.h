#pragma once

#include <QHash>
#include <QList>
#include <QScrollArea>
#include <QUuid>

namespace tavrin {

// The scrolling list of rows under a page's title, inset like the title, rows 8 apart.
class PageList : public QScrollArea {
    Q_OBJECT
public:
    explicit PageList(QWidget* parent = nullptr);

    // Shows one row per item, in the items' order. A row already shown for an item with the
    // same id (Row::idOf) is kept and brought up to date (Row::showItem); other items get a
    // row from `make`. Keeping rows keeps the reader's place in the list when the library
    // is read again after every save.
    template <typename Row, typename Item, typename Make>
    void showItems(const QList<Item>& items, const Make& make) {
        QHash<QUuid, Row*> shown;
        for (Row* row : rows<Row>())
            shown.insert(row->id(), row);
        QList<QWidget*> next;
        for (const Item& item : items) {
            Row* row = shown.take(Row::idOf(item));
            if (row)
                row->showItem(item);
            else
                row = make(item);
            next.append(row);
        }
        setRows(next);
    }

    // The rows in the order they are shown.
    template <typename Row> QList<Row*> rows() const {
        QList<Row*> found;
        for (QWidget* row : shownRows())
            if (auto* typed = qobject_cast<Row*>(row))
                found.append(typed);
        return found;
    }

private:
    // Lays out exactly these rows. Rows no longer listed go once control is back in the event
    // loop, as the list is often remade from inside one of their own actions. The scroll
    // position stays where it was.
    void setRows(const QList<QWidget*>& rows);
    QList<QWidget*> shownRows() const;
};

} // namespace tavrin
