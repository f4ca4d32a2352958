#pragma once

#include <QDateTime>

namespace tavrin {

// The current time as the project file keeps a date: UTC, cut to the whole second. Every
// date put into a document is made here, so a document read back equals the one in memory.
QDateTime currentStoredDate();

} // namespace tavrin
