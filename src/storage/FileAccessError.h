#pragma once

#include "model/UserFacingError.h"

#include <QFileInfo>
#include <QString>

namespace tavrin {

// A file that could not be read or written, with the system's reason.
class FileAccessError final : public UserFacingError {
public:
    enum class Kind { read, write };

    FileAccessError(Kind kind, QString path, QString reason)
        : kind_(kind), path_(std::move(path)), reason_(std::move(reason)) {}

    Kind kind() const { return kind_; }
    const QString& path() const { return path_; }

    QString message() const override {
        const QString name = QFileInfo(path_).fileName();
        const QString verb = kind_ == Kind::read ? QStringLiteral("read") : QStringLiteral("saved");
        return QStringLiteral("The file \u201C%1\u201D couldn\u2019t be %2: %3.")
            .arg(name, verb, reason_);
    }

private:
    Kind kind_;
    QString path_;
    QString reason_;
};

} // namespace tavrin
