#pragma once

#include <QString>

namespace tavrin {

// The hidden name a file is written under before it takes its own: ".<name>.partial-<UUID>"
// in the same folder. Unique, so two writes never share it, and of a form no user gives a
// copy of their own, so what a write cut short leaves can be told apart and removed.
QString partialFilePath(const QString& target);

// Whether `fileName` is such a name for a file called `targetName`.
bool isPartialFileNameOf(const QString& fileName, const QString& targetName);

} // namespace tavrin
