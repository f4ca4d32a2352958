#pragma once

#include <QString>
#include <QtGlobal>

namespace tavrin {

// A size in bytes as the desktop writes file sizes: decimal units (1 kB = 1000 bytes), one
// decimal, in the user's locale ("11.7 MB").
QString fileSizeText(qint64 bytes);

} // namespace tavrin
