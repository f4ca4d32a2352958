#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrin {

// Our stand-in for a file bookmark of a referenced recording: opaque, versioned bytes holding
// the file's path and identity (device, inode, size, modification time). Resolving finds the
// file at its path when the identity still matches there, else searches nearby (its folder,
// the parent folder, the Videos, Downloads and Desktop folders) within a fixed budget.
class FileBookmark {
public:
    struct Resolved {
        QString path;
        // The file was found elsewhere than its stored path: the bookmark should be made again.
        bool isStale = false;
    };

    // None when the path is not an existing regular file.
    static std::optional<QByteArray> make(const QString& path);

    // None when the bytes are not a bookmark or the file cannot be found through it.
    static std::optional<Resolved> resolve(const QByteArray& bookmark);
};

} // namespace tavrin
