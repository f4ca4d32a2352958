#pragma once

#include <QString>

#include <optional>

namespace tavrin {

// Names read from a project file (a copied recording's relative path, a thumbnail's or a
// voiceover's file name) come from outside and must not lead out of their folder: they are
// accepted only when not empty, not absolute (a leading '/' or ':') and without a ".."
// component.
bool isContainedRelativePath(const QString& name);

// The name joined to its folder when it is accepted; none otherwise, which callers treat as
// a missing file.
std::optional<QString> pathInsideFolder(const QString& folder, const QString& name);

// The same, for reading what the name leads to. Something standing at the path must be a
// regular file inside the folder once every link is resolved (the folder's own links too);
// its resolved path is given then. A link that leads out of the folder, or anything but a
// file, gives none, as a missing file would. Where nothing stands the plain path is given.
std::optional<QString> readablePathInsideFolder(const QString& folder, const QString& name);

} // namespace tavrin
