#pragma once

#include "views/shared/FileManager.h"
#include "views/shared/UrlOpener.h"

#include <QDBusConnection>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace tavrin {

// Shows items through the file manager on the session bus (org.freedesktop.FileManager1,
// which selects the item in its folder). When none answers, it opens the folder instead:
// the item's own when it is a folder, else the one that holds it; when the desktop refuses
// that too, the caller hears of it. Nothing waits for the answer, so a file manager that
// hangs never holds up the window.
class DesktopFileManager : public FileManager {
public:
    // Long enough for a file manager that has to start first, short enough that the folder
    // still opens promptly when it never answers.
    static constexpr std::chrono::milliseconds kReplyTimeout{2500};

    // The session bus, reached on first use, and the desktop's URL opener.
    DesktopFileManager();
    DesktopFileManager(QDBusConnection bus, UrlOpener openFolder,
                       std::chrono::milliseconds replyTimeout = kReplyTimeout);

    void showItem(const QString& path, Refused refused) override;

    // The folder opened when no file manager answers.
    static QString fallbackFolder(const QString& path);

private:
    QDBusConnection bus() const;

    std::optional<QDBusConnection> bus_;
    UrlOpener openFolder_;
    std::chrono::milliseconds replyTimeout_;
};

} // namespace tavrin
