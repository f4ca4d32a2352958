#pragma once

#include <QString>

namespace tavrin {

// Makes the folder at the path inside a folder that must exist, never the folders above it:
// a project folder that went (deleted, or on a drive no longer there) is not made again. A
// folder already there is fine. Throws FileOperationError (createFolder, with the system's
// error: ENOENT or ENOTDIR when the folder above is gone).
void makeSubfolder(const QString& path);

} // namespace tavrin
