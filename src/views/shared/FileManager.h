#pragma once

#include <QString>

#include <functional>

namespace tavrin {

// The desktop's file manager, as the screens ask it to show a file or folder. Screens take
// one so tests can see what was asked without a window opening.
class FileManager {
public:
    virtual ~FileManager() = default;

    // Runs on the main thread when the desktop could not show the item at all.
    using Refused = std::function<void()>;

    // Opens the folder that holds the item, with the item selected. What the file manager
    // does with it is its own affair; only a desktop that opens nothing calls `refused`,
    // perhaps after this returns.
    virtual void showItem(const QString& path, Refused refused) = 0;
};

} // namespace tavrin
