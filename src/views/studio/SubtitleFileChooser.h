#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavrin {

// Asks the user where to save a subtitle file, modally over `parent`, suggesting
// `suggestedName`. Gives the chosen file's path, or nothing when the user cancelled. The
// Captions tab takes one of these so tests can answer without a dialog.
using SubtitleFileChooser =
    std::function<std::optional<QString>(QWidget* parent, const QString& suggestedName)>;

// The application's save panel for SRT files: only the ".srt" type, which it adds to a name
// typed without it. Runs on the main thread and returns when the panel closes.
std::optional<QString> chooseSubtitleFile(QWidget* parent, const QString& suggestedName);

} // namespace tavrin
