#pragma once

#include "model/UserFacingError.h"
#include "storage/FileFailureCause.h"

#include <QFileInfo>
#include <QString>

namespace tavrin {

// A file-system operation that failed (making a folder, reading or writing a file, copying
// a project folder, moving one to the Trash). The reason is the system's, for the log; the
// system's error number, where one was recorded, gives the cause callers can name.
// Callers that have a sentence of their own show that instead.
class FileOperationError : public UserFacingError {
public:
    enum class Kind { createFolder, readFile, writeFile, copyFolder, moveToTrash };

    FileOperationError(Kind kind, QString path, QString reason, int systemError = 0)
        : kind_(kind), path_(std::move(path)), reason_(std::move(reason)),
          systemError_(systemError) {}

    Kind kind() const { return kind_; }
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }
    // errno of the failed call; 0 when none was recorded.
    int systemError() const { return systemError_; }
    FileFailureCause cause() const { return fileFailureCause(systemError_); }

    QString message() const override {
        const QString name = QFileInfo(path_).fileName();
        switch (kind_) {
        case Kind::createFolder:
            return QStringLiteral("The folder \u201C%1\u201D could not be created.").arg(name);
        case Kind::readFile:
            return QStringLiteral("The file \u201C%1\u201D could not be read.").arg(name);
        case Kind::writeFile:
            return QStringLiteral("The file \u201C%1\u201D could not be saved.").arg(name);
        case Kind::copyFolder:
            return QStringLiteral("The folder \u201C%1\u201D could not be copied.").arg(name);
        case Kind::moveToTrash:
            return QStringLiteral("\u201C%1\u201D could not be moved to the Trash.").arg(name);
        }
        return {};
    }

private:
    Kind kind_;
    QString path_;
    QString reason_;
    int systemError_;
};

} // namespace tavrin
