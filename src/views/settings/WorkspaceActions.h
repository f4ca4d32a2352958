#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tavrin {

// What the General settings page asks of the application about the project workspace and
// the preview caches. The application object answers; tests pass a fake.
class WorkspaceActions {
public:
    virtual ~WorkspaceActions() = default;

    // Closes the open project, stores the folder's path in "general.workspacePath" (the
    // empty text for nothing, meaning the default folder) and reloads the project list
    // from that folder. Projects are never moved.
    virtual void setWorkspace(std::optional<QString> folder) = 0;
    // Bytes held by the preview caches and the scratch folder.
    virtual qint64 previewCacheSize() const = 0;
    // Removes the preview caches and the scratch files; never projects, recordings or
    // exports.
    virtual void clearPreviewCaches() = 0;
};

} // namespace tavrin
