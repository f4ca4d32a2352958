#pragma once

#include <QString>

namespace tavrin {

// Opens the folder that holds the file in the desktop's file manager. Failures are not
// reported: the file manager is the user's own.
void showInFolder(const QString& filePath);

} // namespace tavrin
