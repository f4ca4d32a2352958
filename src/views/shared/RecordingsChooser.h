#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tavrin {

class PreferenceStore;

// Asks the user for recordings to import, modally over `parent`: several files when
// `allowsMultiple` is true, else one. Gives the chosen paths in the panel's order, or nothing
// when the user cancelled. Screens take one of these so tests can answer without a dialog.
using RecordingsChooser =
    std::function<std::optional<QStringList>(QWidget* parent, bool allowsMultiple)>;

// The recordings chooser of the application: the platform's file panel showing only movie
// files, opening where recordings were last chosen (kept in the preferences). It runs on the
// main thread and returns when the panel closes.
RecordingsChooser recordingsChooser(std::shared_ptr<PreferenceStore> preferences);

// Where the panel opens: the folder of the last recordings chosen while it still exists,
// else the user's Videos folder while that exists, else the home folder.
QString recordingsStartFolder(const PreferenceStore& preferences, const QString& videosFolder);
// Keeps the folder of the chosen recordings for the next panel.
void rememberRecordingsFolder(PreferenceStore& preferences, const QStringList& chosen);

// Whether a file holds a movie, judged by its content (a renamed text file is not one).
bool isRecordingFile(const QString& path);

} // namespace tavrin
