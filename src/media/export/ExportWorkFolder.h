#pragma once

#include "storage/LockedWorkFolder.h"

#include <QString>

namespace tavrin {

// The hidden folder ".tavrin-<UUID>" an export writes its file in, inside the destination
// folder so the finished file moves into place by rename. It stays locked while its owner
// lives; an export starting later removes those that killed exports left behind.
class ExportWorkFolder : public LockedWorkFolder {
public:
    static constexpr char kNamePrefix[] = ".tavrin-";

    explicit ExportWorkFolder(const QString& destinationFolder)
        : LockedWorkFolder(destinationFolder, kNamePrefix) {}

    // Removes the work folders in destinationFolder that no live export holds.
    static void removeAbandoned(const QString& destinationFolder) {
        LockedWorkFolder::removeAbandoned(destinationFolder, kNamePrefix);
    }
};

} // namespace tavrin
