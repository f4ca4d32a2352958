#pragma once

#include <QString>
#include <QTemporaryFile>

namespace tavrin {

// A hidden file beside its destination (".<name>-XXXXXX.part") for a writer to fill, moved
// into place whole by commit(). Until then the destination stays as it was, and a process
// killed meanwhile leaves nothing under the destination's name; a file never committed is
// removed when this is destroyed.
class StagedFile {
public:
    // Throws FileOperationError when the file cannot be made in the destination's folder.
    explicit StagedFile(QString destination);
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Where the writer writes, until commit().
    QString path() const { return staged_.fileName(); }
    const QString& destination() const { return destination_; }

    // Puts the file at the destination in one step, replacing what is there. Throws
    // FileOperationError.
    void commit();

private:
    [[noreturn]] void fail() const;

    QString destination_;
    QTemporaryFile staged_;
};

} // namespace tavrin
