#pragma once

#include <QWidget>

class QToolButton;

namespace tavrin {

// A titled group whose content shows only while it is expanded: a small arrow and the
// title, then the content below. Starts collapsed.
class DisclosureGroup : public QWidget {
    Q_OBJECT
public:
    DisclosureGroup(const QString& title, double points, QWidget* content,
                    QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    QToolButton* toggle() const { return toggle_; }

signals:
    void expandedChanged(bool expanded);

private:
    QToolButton* toggle_;
    QWidget* content_;
    bool expanded_ = false;
};

} // namespace tavrin
