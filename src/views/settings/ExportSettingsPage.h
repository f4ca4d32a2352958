#pragma once

#include "views/shared/FolderChooser.h"

#include <QWidget>

class QVBoxLayout;

namespace tavrin {

class PreferenceStore;

// The "Export" settings page: the defaults of the export sheet (folder, file naming,
// platform, resolution, quality). The platform also decides which safe area the studio's
// preview shows when a project opens.
class ExportSettingsPage : public QWidget {
    Q_OBJECT

public:
    ExportSettingsPage(PreferenceStore& preferences, FolderChooser chooseFolder,
                       QWidget* parent = nullptr);

    // Asks for a folder and stores its path unchanged; a cancelled panel changes nothing.
    void chooseExportFolder();
    void useDefaultFolder();

private:
    void addDestinationSection(QVBoxLayout& page);
    void addVideoSection(QVBoxLayout& page);

    PreferenceStore& preferences_;
    FolderChooser chooseFolder_;
};

} // namespace tavrin
