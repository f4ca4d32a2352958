#pragma once

#include <QString>

namespace tavrin {

// The length of an audio file in seconds; 0 when it cannot be read or states no finite
// length. Never throws.
double audioFileDuration(const QString& path);

} // namespace tavrin
