#include "media/import/VideoImportError.h"

#include <utility>

namespace tavrin {

VideoImportError::VideoImportError(Kind kind, QString filename)
    : kind_(kind), filename_(std::move(filename)) {}

QString VideoImportError::message() const {
    const QString quoted = QString::fromUtf8("\u201C") + filename_ + QString::fromUtf8("\u201D");
    switch (kind_) {
    case Kind::unsupported:
        return quoted +
               QStringLiteral(" could not be opened. Try exporting the recording as MP4 or MOV.");
    case Kind::noVideoTrack:
        return quoted + QStringLiteral(" has no video. Choose a video recording.");
    case Kind::tooShort:
        return quoted + QStringLiteral(" is too short to edit.");
    }
    return quoted;
}

} // namespace tavrin
