#include "views/shared/SmallButton.h"

#include "views/shared/SystemFont.h"

namespace tavrin {

namespace {
constexpr double kPoints = 11;
}

SmallButton::SmallButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFont(systemFont(kPoints));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAutoDefault(false);
}

} // namespace tavrin
