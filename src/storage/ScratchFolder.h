#pragma once

#include <QString>

namespace tavrin {

// The private per-user folder for short-lived work files (extracted audio and the like):
// $XDG_RUNTIME_DIR/Tavrin, else Tavrin in the user's cache folder. It is made with mode
// 0700 and used only while it is a real folder (not a link) owned by this user, so no other
// account can read or plant the files in it.
class ScratchFolder {
public:
    // The folder inside the default parent.
    ScratchFolder();
    // The folder "Tavrin" inside parent; tests pass their own.
    explicit ScratchFolder(const QString& parent);

    // Where the folder is, whether or not it exists yet.
    const QString& path() const { return path_; }

    // Makes the folder when missing, restores mode 0700 and checks it; gives its path.
    // Throws ScratchFolderError when it cannot be made or is not a private folder.
    QString prepare() const;

    // A new file path in the prepared folder: a fresh UUID name with the extension
    // (without the dot; none when empty).
    QString newFilePath(const QString& extension) const;

    // Removes the files and links directly inside the folder, never a folder in it: jobs
    // work in folders of their own, which their sweeps remove once no running job holds
    // them. A folder that is missing, or not a private folder of this user, is not touched.
    void removeLooseFiles() const;

    static QString defaultParent();

private:
    QString path_;
};

} // namespace tavrin
