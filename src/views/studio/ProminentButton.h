#pragma once

class QPushButton;

namespace tavrin {

// Gives a push button the look of a screen's main action: white text on the accent colour.
void makeProminent(QPushButton& button);

} // namespace tavrin
