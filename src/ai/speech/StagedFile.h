#pragma once

#include <QString>

namespace tavrin {

// A hidden file beside its destination (".<name>-XXXXXX.part") for a writer to fill, moved
// into place whole by commit(). Until then the destination stays as it was, and a process
// killed meanwhile leaves nothing under the destination's name; a file never committed is
// removed when this is destroyed. It is made with the mode any new file of the user gets,
// as the project's other files are.
class StagedFile {
public:
    // Throws FileOperationError when the file cannot be made in the destination's folder.
    explicit StagedFile(QString destination);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Where the writer writes, until commit().
    const QString& path() const { return path_; }
    const QString& destination() const { return destination_; }

    // Puts the file at the destination in one step, replacing what is there. Throws
    // FileOperationError.
    void commit();

private:
    [[noreturn]] void fail() const;

    QString destination_;
    QString path_;
    bool committed_ = false;
};

} // namespace tavrin
