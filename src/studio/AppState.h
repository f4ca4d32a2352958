#pragma once

#include "ai/AIProviderManager.h"
#include "model/ProductDetails.h"
#include "model/StudioProject.h"
#include "storage/ProjectStore.h"
#include "studio/AppServices.h"
#include "studio/Async.h"
#include "studio/SidebarSection.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrin {

class PreferenceStore;
class SecretStore;
class StudioViewModel;

// The one application-wide object: the project library of the workspace folder, the
// controller of the open project, the main window's section and alert, and the stores and
// services everything else reaches through it. Main thread only. No operation throws:
// failures end in errorMessage.
class AppState final : public QObject {
    Q_OBJECT
public:
    // `workspace`, when given, replaces the configured workspace folder (test harnesses).
    explicit AppState(AppServices services, std::optional<QString> workspace = {},
                      QObject* parent = nullptr);
    ~AppState() override;

    // True when the process runs under the test harness (its environment variable is set).
    static bool isRunningTests();

    // Published state; each setter emits its signal on every assignment.
    SidebarSection section() const { return section_; }
    void setSection(SidebarSection section);
    const QList<StudioProject>& projects() const { return projects_; }
    StudioViewModel* studio() const { return studio_.get(); }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<QString> message);

    ProjectStore& store() { return *store_; }
    const ProjectStore& store() const { return *store_; }
    const std::shared_ptr<SecretStore>& secrets() const { return services_.secrets; }
    AIProviderManager& providers() { return providers_; }
    PreferenceStore& preferences() const { return *services_.preferences; }
    const AppServices& services() const { return services_; }

    void reloadProjects();
    // Nothing means the default location.
    void setWorkspace(const std::optional<QString>& folder);
    void closeStudio();
    // Returns once the project has been created, opened and its recordings imported.
    Async<void> createProject(QString name, ProductDetails product, QStringList videoPaths);
    void openProject(const StudioProject& project);
    void renameProject(const StudioProject& project, const QString& name);
    void duplicateProject(const StudioProject& project);
    void trashProject(const StudioProject& project);
    std::optional<QString> thumbnailURL(const StudioProject& project) const;
    // Puts a project just saved by the open controller into the library.
    void replaceProject(const StudioProject& project);
    qint64 previewCacheSize() const;
    void clearPreviewCaches();

signals:
    void sectionChanged();
    void projectsChanged();
    void studioChanged();
    void errorMessageChanged();

private:
    AppServices services_;
    AIProviderManager providers_;
    std::unique_ptr<ProjectStore> store_;
    SidebarSection section_ = SidebarSection::projects;
    QList<StudioProject> projects_;
    std::unique_ptr<StudioViewModel> studio_;
    std::optional<QString> errorMessage_;
};

} // namespace tavrin
