#pragma once

#include <QIcon>

namespace tavrin {

// The program's own icon for its windows, compiled in so it shows before (and without) an
// install; the installed copy in the icon theme serves the desktop's launcher.
QIcon applicationIcon();

} // namespace tavrin
