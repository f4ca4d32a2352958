#pragma once

#include "storage/FileDescriptor.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavrin {

// Folders opened as descriptors, so that what is checked in them and removed from them is
// the folder that was opened, whatever happens to the names along its path meanwhile.

// The folder at the path (a link there is followed); not open when there is no folder.
FileDescriptor openFolder(const QString& path);

// The folder called name in parent itself: a link there is not followed, and gives a
// descriptor that is not open.
FileDescriptor openSubfolder(int parent, const QByteArray& name);

// The names in the open folder, "." and ".." left out, in the file system's order.
QList<QByteArray> folderEntryNames(int folder);

} // namespace tavrin
