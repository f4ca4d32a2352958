#pragma once

#include <QString>

namespace tavrin {

// SHA-256 of the text's UTF-8 bytes as 64 lower-case hexadecimal digits.
QString sha256Hex(const QString& text);

} // namespace tavrin
