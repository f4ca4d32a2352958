#pragma once

#include "model/UserFacingError.h"

#include <QString>

#include <optional>

namespace tavrin {

// A clip whose recording cannot be found. A copied clip has no last known path and gets the
// short sentence; a referenced one names where it was last seen and points to Relink.
class AssetLocatorError : public UserFacingError {
public:
    enum class Kind { missing };

    static AssetLocatorError missing(QString filename, std::optional<QString> lastKnownPath) {
        return AssetLocatorError(std::move(filename), std::move(lastKnownPath));
    }

    Kind kind() const { return Kind::missing; }
    const QString& filename() const { return filename_; }
    const std::optional<QString>& lastKnownPath() const { return lastKnownPath_; }

    QString message() const override {
        if (!lastKnownPath_)
            return QStringLiteral("\u201C%1\u201D is missing from the project folder.")
                .arg(filename_);
        return QStringLiteral("\u201C%1\u201D can\u2019t be found. It was last seen at %2. Move it "
                              "back, or use Relink to choose its new location.")
            .arg(filename_, *lastKnownPath_);
    }

private:
    AssetLocatorError(QString filename, std::optional<QString> lastKnownPath)
        : filename_(std::move(filename)), lastKnownPath_(std::move(lastKnownPath)) {}

    QString filename_;
    std::optional<QString> lastKnownPath_;
};

} // namespace tavrin
