/*
 * Turns FFmpeg's negative return codes into exceptions, and those into sentences for the user.
 * checkAV builds the detail from the call's name and avErrorText, and message() later wraps it
 * according to the kind.
 */
#include "media/ffmpeg/MediaError.h"

extern "C" {
#include <libavutil/error.h>
}

#include <utility>

namespace tavrin {

MediaError::MediaError(Kind kind, QString detail) : kind_(kind), detail_(std::move(detail)) {}

QString MediaError::message() const {
    switch (kind_) {
    case Kind::cannotOpen:
        return QStringLiteral("The media file could not be opened (%1).").arg(detail_);
    case Kind::noVideo:
        return QStringLiteral("The media file has no video (%1).").arg(detail_);
    case Kind::noAudio:
        return QStringLiteral("The media file has no sound (%1).").arg(detail_);
    case Kind::decodeFailed:
        return QStringLiteral("The media file could not be decoded (%1).").arg(detail_);
    case Kind::encodeFailed:
        return QStringLiteral("The media could not be encoded (%1).").arg(detail_);
    case Kind::bookmarkFailed:
        return QString::fromUtf8("\u201C%1\u201D couldn\u2019t be referenced where it lies.")
            .arg(detail_);
    case Kind::copyFailed:
    // These two show the detail unwrapped, so whoever throws them must pass a complete sentence.
    case Kind::writeFailed:
        return detail_;
    }
    return detail_;
}

QString avErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

int checkAV(int result, MediaError::Kind kind, const char* call) {
    if (result < 0)
        throw MediaError(kind,
                         QStringLiteral("%1: %2").arg(QLatin1String(call), avErrorText(result)));
    // Zero and positive results pass through, so a call that returns a count can be wrapped too.
    return result;
}

} // namespace tavrin
