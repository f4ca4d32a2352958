#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavrin {

// Asks the user for one folder, modally over `parent`, showing `message` and using
// `prompt` as the confirm button's title. Gives the chosen folder's path, or nothing when
// the user cancelled. Screens take one of these so tests can answer without a dialog.
using FolderChooser = std::function<std::optional<QString>(QWidget* parent, const QString& message,
                                                           const QString& prompt)>;

// The folder chooser of the application: the platform's folder panel, which may create
// new folders. Runs on the main thread and returns when the panel closes.
std::optional<QString> chooseFolder(QWidget* parent, const QString& message, const QString& prompt);

} // namespace tavrin
