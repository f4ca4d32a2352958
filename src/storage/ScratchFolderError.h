#pragma once

#include "model/UserFacingError.h"

#include <QString>

namespace tavrin {

// The scratch folder could not be made, or what stands at its path is not a private
// folder of this user.
class ScratchFolderError final : public UserFacingError {
public:
    explicit ScratchFolderError(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    QString message() const override {
        return QStringLiteral("The temporary folder \u201C%1\u201D could not be prepared.")
            .arg(path_);
    }

private:
    QString path_;
};

} // namespace tavrin
