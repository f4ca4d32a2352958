#pragma once

#include <QString>

namespace tavrin {

class ProjectStore;
struct StudioProject;

// What a process killed at the wrong moment leaves in a project's folder, and its removal.

// The temporary files of project file writes that never reached their rename
// (".project.json.partial-<UUID>"); nothing else, such as a user's "project.json.backup".
void removeSaveLeftovers(const QString& projectFolder);

// The files of an import's making in "source" and "thumbnails" that no record names: copies
// it was making (".<name>.partial-<UUID>"), copies ("<UUID>.<extension>") and thumbnails
// ("<UUID>.jpg") it made before it could record them, and thumbnail writes cut short. Records
// are the clips of `project` and of the documents kept beside its file; when one of those
// cannot be read, nothing is removed. A file that a recorded path opens is named, however the
// record spells it (a file system that ignores letter case, a link). Files of other names
// stay, and a folder that is a link is not entered. Only for a project that nothing else
// works on: the caller holds its lock.
void removeImportLeftovers(const ProjectStore& store, const StudioProject& project);

// The same for the voiceovers in "audio": files of a voiceover's making ("voiceover-" and
// eight hexadecimal digits, and the names they are staged under) that no record names.
void removeVoiceoverLeftovers(const ProjectStore& store, const StudioProject& project);

} // namespace tavrin
