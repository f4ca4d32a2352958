#pragma once

#include "storage/FileSystemCalls.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace tavrin {

// Replaces a file's content in one step: the bytes go to a hidden file of a unique name in
// the same folder, every write is checked, the file is synced and then renamed over the old
// one, and the folder is synced. On any failure the hidden file is removed and the old file
// stays as it was, byte for byte; a reader sees the old content or the whole new one.
// A link at the file's name is replaced, never followed.
class AtomicFileWriter {
public:
    // Writes through the system's own calls.
    AtomicFileWriter();
    explicit AtomicFileWriter(std::shared_ptr<const FileSystemCalls> calls);

    // Throws FileOperationError (writeFile) with the system's error number.
    void write(const QString& path, QByteArrayView content) const;
    // The same for a file that must be new: when anything stands at the path by the time
    // the file would take its name, nothing is replaced and the error is EEXIST.
    void writeNew(const QString& path, QByteArrayView content) const;

private:
    enum class AtTheName { replace, keep };

    void write(const QString& path, QByteArrayView content, AtTheName existing) const;
    void writeAll(int descriptor, QByteArrayView content, const QString& path) const;
    void syncFolder(const QString& path) const;

    std::shared_ptr<const FileSystemCalls> calls_;
};

} // namespace tavrin
