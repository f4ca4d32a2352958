#pragma once

#include <QList>
#include <QScrollArea>

namespace tavrin {

// The scrolling list of rows under a page's title, inset like the title, rows 8 apart.
class PageList : public QScrollArea {
    Q_OBJECT
public:
    explicit PageList(QWidget* parent = nullptr);

    // Replaces the rows. The old rows go once control is back in the event loop, as the list
    // is often remade from inside one of their own actions.
    void setRows(const QList<QWidget*>& rows);

    template <typename Row> QList<Row*> rows() const {
        return widget() ? widget()->findChildren<Row*>(Qt::FindDirectChildrenOnly) : QList<Row*>();
    }
};

} // namespace tavrin
