#pragma once

#include <QWidget>

namespace tavrin {

// The backdrop of a sidebar column: the window colour darkened a little. Callers give it the
// layout of the column's rows.
class SidebarBackground : public QWidget {
    Q_OBJECT
public:
    explicit SidebarBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavrin
