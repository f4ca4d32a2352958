#pragma once

#include <QString>

namespace tavrin {

class ProjectStore;
struct StudioProject;

// What a process killed at the wrong moment leaves in a project's folder, and its removal.

// The temporary files of project file writes that never reached their rename
// (".project.json.partial-<UUID>"); nothing else, such as a user's "project.json.backup".
void removeSaveLeftovers(const QString& projectFolder);

// The files in "source" and "thumbnails" that no record names: copies an import was making
// (".<name>.partial-<UUID>"), copies and thumbnails it made before it could record them, and
// thumbnail writes cut short. Records are the clips of `project` and of the documents kept
// beside its file; when one of those cannot be read, nothing is removed. Only for a project
// that nothing else works on: the caller holds its lock.
void removeImportLeftovers(const ProjectStore& store, const StudioProject& project);

} // namespace tavrin
