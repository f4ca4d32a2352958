#pragma once

#include <QString>

namespace tavrin {

// The hidden name a file is written under before it takes its own: ".<name>.partial-<UUID>"
// in the same folder. Unique, so two writes never share it, and of a form no user gives a
// copy of their own, so what a write cut short leaves can be told apart and removed. A name
// too long for that form within the file system's name limit is cut (between characters)
// to the part that fits, so any name a file can have can be written.
QString partialFilePath(const QString& target);

// Whether `fileName`, in the folder of `target`, is such a name for the file at `target`.
bool isPartialFileNameOf(const QString& fileName, const QString& target);

} // namespace tavrin
