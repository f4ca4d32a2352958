#pragma once

#include "model/UserFacingError.h"

#include <QString>

namespace tavrin {

// Why a picked recording was refused; the sentence names the file in curly quotes.
class VideoImportError : public UserFacingError {
public:
    enum class Kind { unsupported, noVideoTrack, tooShort };

    VideoImportError(Kind kind, QString filename);

    Kind kind() const { return kind_; }
    const QString& filename() const { return filename_; }
    QString message() const override;

private:
    Kind kind_;
    QString filename_;
};

} // namespace tavrin
