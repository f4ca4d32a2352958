#pragma once

#include <QString>

namespace tavrin {

// Moves a file or folder to the user's Trash. Throws FileOperationError when it stays where
// it was.
void moveToTrash(const QString& path);

} // namespace tavrin
