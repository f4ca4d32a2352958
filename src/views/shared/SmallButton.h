#pragma once

#include <QPushButton>

namespace tavrin {

// A push button in the small control size, for actions at the end of a list row: small text,
// and only as wide as its title and symbol need, so several fit in a narrow row.
class SmallButton : public QPushButton {
    Q_OBJECT
public:
    explicit SmallButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace tavrin
