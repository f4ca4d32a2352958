#pragma once

#include <QString>

#include <optional>

class QFileDialog;

namespace tavrin {

// Runs a prepared file panel modally and gives the first path the user chose, or nothing
// when the panel was cancelled or chose nothing.
std::optional<QString> runFilePanel(QFileDialog& panel);

} // namespace tavrin
