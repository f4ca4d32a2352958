#pragma once

#include "fuzz/BrokenPromise.h"
#include "model/ContainedPath.h"

#include <QDir>
#include <QString>

namespace tavrin::fuzz {

// A name joined to its folder, when it is accepted at all, leads to the folder or inside it.
inline void expectStaysInside(const QString& folder, const QString& name) {
    const std::optional<QString> path = pathInsideFolder(folder, name);
    if (!path)
        return;
    const QString cleaned = QDir::cleanPath(*path);
    expect(cleaned == folder || cleaned.startsWith(folder + u'/'),
           "a name accepted for a folder stays inside it", name + " -> " + cleaned);
}

} // namespace tavrin::fuzz
