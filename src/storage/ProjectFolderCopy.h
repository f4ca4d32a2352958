#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

struct StudioProject;

// Copies a project's folder (a link there is followed) to a path that does not exist yet, so
// that nothing done in the copy reaches the original's files. Everything in it is copied as
// it is, links inside as links, but for two things:
// - One of the project's media folders that is a link would share the original's files: what
//   the copy replaced or removed there would go from the original. It becomes a folder of the
//   copy's own holding copies of the files the document names in it, and nothing else of what
//   the link leads to, however much that is.
// - A file the document names that the original reads but the copy would not read as its own
//   (a link into the original, or in a linked folder) is copied as a file.
// Files are read as the application reads them: a name whose links lead out of its folder
// names nothing, and nothing is copied for it. Throws FileOperationError; what it made stays,
// for the caller to remove.
void copyProjectFolder(const QString& from, const QString& to, const StudioProject& document,
                       const QStringList& mediaFolders);

} // namespace tavrin
