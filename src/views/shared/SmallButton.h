#pragma once

#include <QPushButton>

namespace tavrin {

// A push button in the small control size, for actions at the end of a list row.
class SmallButton : public QPushButton {
    Q_OBJECT
public:
    explicit SmallButton(const QString& text, QWidget* parent = nullptr);
};

} // namespace tavrin
