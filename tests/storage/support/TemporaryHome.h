#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <utility>

namespace tavrin::testing {

// A throwaway home folder for one test: HOME and the XDG data, config, cache and runtime
// variables point into it (so the Trash, the standard folders and the default workspace lie
// there), and the previous values come back when it goes out of scope.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const { return folder_.path(); }
    // A path below the home folder.
    QString filePath(const QString& relative) const { return folder_.filePath(relative); }

private:
    QTemporaryDir folder_;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

} // namespace tavrin::testing
