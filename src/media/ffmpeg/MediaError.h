#pragma once

#include "model/UserFacingError.h"

#include <QString>

namespace tavrin {

// A failure of the media engine itself: a file FFmpeg cannot open or decode, an encoder
// that refuses its settings, a copy or write that fails. Callers above turn these into
// their own area's errors where the user needs a specific sentence.
class MediaError : public UserFacingError {
public:
    enum class Kind {
        cannotOpen,
        noVideo,
        noAudio,
        decodeFailed,
        encodeFailed,
        copyFailed,
        writeFailed,
        bookmarkFailed
    };

    MediaError(Kind kind, QString detail);

    Kind kind() const { return kind_; }
    const QString& detail() const { return detail_; }
    QString message() const override;

private:
    Kind kind_;
    QString detail_;
};

// Throws MediaError of the given kind when an FFmpeg call returned a negative code; the
// detail names the call and FFmpeg's own text for the code.
int checkAV(int result, MediaError::Kind kind, const char* call);

// FFmpeg's text for an error code.
QString avErrorText(int code);

} // namespace tavrin
