#include "storage/ProjectFileVersion.h"

#include <QCryptographicHash>

namespace tavrin {

ProjectFileVersion::ProjectFileVersion(State state, QByteArray digest)
    : state_(state), digest_(std::move(digest)) {}

ProjectFileVersion ProjectFileVersion::absent() {
    return {State::absent, {}};
}

ProjectFileVersion ProjectFileVersion::unreadable() {
    return {State::unreadable, {}};
}

ProjectFileVersion ProjectFileVersion::of(const QByteArray& contents) {
    return {State::read, QCryptographicHash::hash(contents, QCryptographicHash::Sha256)};
}

bool ProjectFileVersion::operator==(const ProjectFileVersion& other) const {
    return state_ != State::unreadable && state_ == other.state_ && digest_ == other.digest_;
}

} // namespace tavrin
