#pragma once

#include <QString>

namespace tavrin {

// The desktop's file manager, as the screens ask it to show a file or folder. Screens take
// one so tests can see what was asked without a window opening.
class FileManager {
public:
    virtual ~FileManager() = default;

    // Opens the folder that holds the item, with the item selected. Failures are not
    // reported: the file manager is the user's own.
    virtual void showItem(const QString& path) = 0;
};

} // namespace tavrin
