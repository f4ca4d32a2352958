#pragma once

#include <QString>

namespace tavrin {

// Copies a file to a path that must not exist yet. A file larger than the free space of
// the target's volume is refused before anything is written. The data goes to a hidden
// temporary file beside the target first and is renamed into place only when complete,
// never over an existing file; on any failure (a full disk, say) the temporary file is
// deleted and nothing is left at the target. Throws MediaError (copyFailed) with the
// system's reason.
void copyFileWithoutReplacing(const QString& from, const QString& to);

} // namespace tavrin
