#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace tavrin {

// Asks the user for recordings to import, modally over `parent`: several files when
// `allowsMultiple` is true, else one. Gives the chosen paths in the panel's order, or nothing
// when the user cancelled. Screens take one of these so tests can answer without a dialog.
using RecordingsChooser =
    std::function<std::optional<QStringList>(QWidget* parent, bool allowsMultiple)>;

// The recordings chooser of the application: the platform's file panel showing only movie
// files. Runs on the main thread and returns when the panel closes.
std::optional<QStringList> chooseRecordings(QWidget* parent, bool allowsMultiple);

// Whether a file holds a movie, judged by its content (a renamed text file is not one).
bool isRecordingFile(const QString& path);

} // namespace tavrin
