#pragma once

#include <QColor>
#include <QString>

namespace tavrin {

// The colour of a text of six hexadecimal digits ("#FF8000", "ff8000"), in sRGB with the
// given alpha (clamped to 0 ... 1). "#", spaces and tabs around the digits are ignored;
// anything else that is not six digits (with at most one leading sign) gives white.
QColor hexColor(const QString& text, double alpha);

} // namespace tavrin
