#pragma once

#include "ai/AIProviderManager.h"
#include "async/Async.h"
#include "async/MainTask.h"
#include "media/import/VideoImporter.h"
#include "model/ProductDetails.h"
#include "model/StudioProject.h"
#include "storage/ProjectLocks.h"
#include "storage/ProjectStore.h"
#include "studio/AppServices.h"
#include "studio/RunningImports.h"
#include "studio/SidebarSection.h"
#include "studio/StudioServices.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrin {

class PreferenceStore;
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
    // Releases the controllers without closing them; the main window saves the open
    // project before the application ends.
    ~AppState() override;

    // Published state; each setter emits its signal on every assignment.
    SidebarSection section() const { return section_; }
    void setSection(SidebarSection section);
    const QList<StudioProject>& projects() const { return projects_; }
    StudioViewModel* studio() const;
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<QString> message);

    // The imports still copying or not recorded yet; the application waits for them to end.
    RunningImports& runningImports() { return runningImports_; }
    const RunningImports& runningImports() const { return runningImports_; }
    ProjectStore& store() { return *store_; }
    const ProjectStore& store() const { return *store_; }
    AIProviderManager& providers() { return providers_; }
    PreferenceStore& preferences() const { return *services_.preferences; }
    const AppServices& services() const { return services_; }
    // What a controller of a project of the current workspace works with; its saves reach
    // the library, and an import it leaves running is recorded through recordLateImport.
    StudioServices studioServices(std::shared_ptr<const ProjectLock> projectLock = {});
    // The private folder for short-lived work files; it may not exist yet. It is measured
    // and emptied with the preview caches.
    QString scratchDirectory() const;

    // Lists the workspace on a worker, so a large or slow workspace never holds the window
    // up; `projects` follows when the listing is back. Only the latest reload's listing is
    // taken.
    void reloadProjects();
    // Nothing means the default location.
    void setWorkspace(const std::optional<QString>& folder);
    void closeStudio();
    // Returns once the project has been created, opened and its recordings imported.
    Async<void> createProject(QString name, ProductDetails product, QStringList videoPaths);
    // Opens the project in the studio. One that cannot be locked (a read-only folder, a file
    // system without locks) still opens, and errorMessage says so.
    void openProject(const StudioProject& project);
    void renameProject(const StudioProject& project, const QString& name);
    void duplicateProject(const StudioProject& project);
    void trashProject(const StudioProject& project);
    std::optional<QString> thumbnailURL(const StudioProject& project) const;
    // Puts a project just saved by the open controller into the library.
    void replaceProject(const StudioProject& project);
    // Records an import that ended after its controller was closed: in the open controller
    // when it has the project, else on disk through the store the import wrote into; its
    // messages go to the main window then.
    void recordLateImport(const ProjectStore& store, const QUuid& projectID,
                          const ImportOutcome& outcome);
    qint64 previewCacheSize() const;
    // Empties the "previews" folder of each listed project and removes the scratch files no
    // running job holds. A project folder that is gone is not made again: errorMessage
    // names those projects.
    void clearPreviewCaches();

signals:
    void sectionChanged();
    void projectsChanged();
    void studioChanged();
    void errorMessageChanged();

private:
    bool isOpen(const QUuid& projectID) const;
    // Closes the open controller. What its last save has to say goes to the main window, as
    // the studio screen goes with it.
    void closeOpenController();
    // Shows the message after the one shown already (what closing the previous project had
    // to say, say), which it must not hide.
    void showAlso(const QString& message);
    // The project's lock for this application; on failure (another copy of the
    // application has it) the message is shown and nothing is given.
    std::optional<ProjectLocks::Hold> lockOrShowFailure(const QUuid& projectID);
    // Makes `next` (possibly none) the open controller. The previous one is deleted once
    // control is back in the event loop: a view may still be handling one of its signals.
    void replaceStudio(StudioViewModel* next);
    QString previewsFolder(const QUuid& projectID) const;
    MainTask listProjects(ProjectStore store, quint64 generation);
    void takeListing(ProjectListing listing);

    AppServices services_;
    AIProviderManager providers_;
    std::unique_ptr<ProjectStore> store_;
    SidebarSection section_ = SidebarSection::projects;
    QList<StudioProject> projects_;
    ProjectLocks locks_;
    RunningImports runningImports_;
    // Owned as a child of this object, like the controllers it replaced until they go.
    QPointer<StudioViewModel> studio_;
    std::optional<QString> errorMessage_;
    // Bumped by every reload; a listing of an earlier one is dropped.
    quint64 listingGeneration_ = 0;
    bool listing_ = false;
    // What the open controller saved while the latest listing ran, which that listing may
    // have read before the save.
    QList<StudioProject> savedWhileListing_;
};

} // namespace tavrin
