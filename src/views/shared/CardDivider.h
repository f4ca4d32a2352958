#pragma once

#include <QWidget>

namespace tavrin {

// The thin line between two rows of a card, starting inset from the leading edge.
class CardDivider : public QWidget {
    Q_OBJECT
public:
    explicit CardDivider(double inset, QWidget* parent = nullptr);

    double inset() const { return inset_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double inset_;
};

} // namespace tavrin
