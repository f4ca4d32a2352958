#pragma once

#include <QString>

namespace tavrin {

// The path with the user's home folder written as "~" when it lies inside it, for
// showing folders the way the user knows them.
QString abbreviatedPath(const QString& path);

} // namespace tavrin
