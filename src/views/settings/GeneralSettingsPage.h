#pragma once

#include "model/VideoTemplate.h"
#include "views/shared/FolderChooser.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace tavrin {

class PreferenceStore;
class SettingsRow;
class WorkspaceActions;

// The "General" settings page: the project location, copying imported recordings, the
// defaults of new projects (duration and template), the appearance, and the size of the
// preview caches with a way to clear them.
class GeneralSettingsPage : public QWidget {
    Q_OBJECT

public:
    // The choices of the default target duration, in seconds.
    static const QList<int>& durationChoices();

    GeneralSettingsPage(PreferenceStore& preferences, WorkspaceActions& workspace,
                        FolderChooser chooseFolder,
                        const QList<VideoTemplate>& catalogue = VideoTemplate::catalogue(),
                        QWidget* parent = nullptr);

    // Asks for a folder; a chosen one becomes the workspace, a cancelled panel changes
    // nothing.
    void chooseWorkspace();
    void useDefaultWorkspace();
    void cleanUpCaches();
    void refreshCacheSize();
    qint64 cacheBytes() const { return cacheBytes_; }

protected:
    // The cache size is measured each time the page comes on screen.
    void showEvent(QShowEvent* event) override;

private:
    void addProjectsSection(QVBoxLayout& page);
    void addNewProjectSection(QVBoxLayout& page, const QList<VideoTemplate>& catalogue);
    void addAppearanceSection(QVBoxLayout& page);
    void addStorageSection(QVBoxLayout& page);
    void showCacheBytes();

    PreferenceStore& preferences_;
    WorkspaceActions& workspace_;
    FolderChooser chooseFolder_;
    qint64 cacheBytes_ = 0;
    SettingsRow* storageRow_ = nullptr;
};

} // namespace tavrin
