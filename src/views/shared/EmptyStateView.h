#pragma once

#include <QString>
#include <QWidget>

namespace tavrin {

// What a page shows when it has nothing to list: a large faint symbol, a title, a short
// centred message and optional actions (a button, or a widget holding several), all centred
// in the space the page has.
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    EmptyStateView(const QString& icon, const QString& title, const QString& message,
                   QWidget* actions = nullptr, QWidget* parent = nullptr);
};

} // namespace tavrin
