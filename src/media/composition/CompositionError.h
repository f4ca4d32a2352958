#pragma once

#include "model/UserFacingError.h"

#include <QString>

namespace tavrin {

// Failures of turning a timeline into a composition and of rendering a project.
class CompositionError : public UserFacingError {
public:
    enum class Kind { unreadableTrack, emptyTimeline, missingAsset, cannotCreateTrack };

    static CompositionError unreadableTrack(const QString& filename) {
        return CompositionError(Kind::unreadableTrack, filename);
    }
    static CompositionError emptyTimeline() { return CompositionError(Kind::emptyTimeline); }
    static CompositionError missingAsset() { return CompositionError(Kind::missingAsset); }
    static CompositionError cannotCreateTrack() {
        return CompositionError(Kind::cannotCreateTrack);
    }

    Kind kind() const { return kind_; }
    // The recording's original file name for unreadableTrack; empty otherwise.
    const QString& filename() const { return filename_; }

    QString message() const override;

private:
    explicit CompositionError(Kind kind, QString filename = {})
        : kind_(kind), filename_(std::move(filename)) {}

    Kind kind_;
    QString filename_;
};

} // namespace tavrin
