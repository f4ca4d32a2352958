#pragma once

#include <QString>

#include <optional>

class QFileDialog;

namespace tavrin {

// A panel's title from the sentence that asks the question: a window title ends without a
// full stop.
QString filePanelTitle(const QString& question);

// Runs a prepared file panel modally and gives the first path the user chose, or nothing
// when the panel was cancelled or chose nothing.
std::optional<QString> runFilePanel(QFileDialog& panel);

} // namespace tavrin
