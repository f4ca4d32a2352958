#pragma once

#include "ai/vendors/AIError.h"

#include <ostream>

namespace tavrin {

// Readable AIError values in test failure messages.
inline void PrintTo(const AIError& error, std::ostream* out) {
    *out << "AIError(kind " << static_cast<int>(error.kind()) << ", model \""
         << error.model().toStdString() << "\", status " << error.status() << ")";
}

} // namespace tavrin
