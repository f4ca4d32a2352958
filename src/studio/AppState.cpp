#include "studio/AppState.h"

#include "studio/ErrorDescription.h"

#include "async/Background.h"
#include "media/import/Thumbnail.h"
#include "media/playback/PreviewPlayer.h"
#include "model/PreferenceKey.h"
#include "model/Preferences.h"
#include "model/StoredDate.h"
#include "model/UserFacingError.h"
#include "storage/FileOperationError.h"
#include "storage/ProjectLeftovers.h"
#include "storage/ScratchFolder.h"
#include "storage/Subfolder.h"
#include "studio/ClipTranscription.h"
#include "studio/RecordImportOnDisk.h"
#include "studio/StudioViewModel.h"
#include "studio/TestHarness.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace tavrin {
namespace {

const QString kUntitledProjectName = QStringLiteral("Untitled Project");
const QString kPreviewsFolderName = QStringLiteral("previews");
const QString kOpenedUnlockedMessage = QStringLiteral(
    "This project couldn\u2019t be locked, so another Tavrin window could open it and change it "
    "at the same time. Its folder may be read-only, and then your changes can\u2019t be saved "
    "there, or its drive may not support file locks.");

// The count in words, then the folders skipped, one a line, so the user can find them.
QString unreadableProjectsMessage(const QStringList& folders) {
    const bool one = folders.size() == 1;
    return QStringLiteral("%1 project%2 could not be read and %3 skipped. The files are still in "
                          "your workspace folder.")
               .arg(folders.size())
               .arg(one ? QString() : QStringLiteral("s"))
               .arg(one ? QStringLiteral("was") : QStringLiteral("were")) +
           QStringLiteral("\n\n") + folders.join(u'\n');
}

// The sum of the sizes of the files below the folder, hidden ones included; a link counts
// nothing, as what it points to is not part of the folder. A missing folder gives 0.
qint64 directorySize(const QString& folder) {
    qint64 total = 0;
    QDirIterator files(
        folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        total += std::max<qint64>(0, files.fileInfo().size());
    }
    return total;
}

// Removes the item at the path; a link is removed itself, never what it points to.
void removeItem(const QString& path) {
    const QFileInfo item(path);
    if (item.isSymLink() || !item.isDir())
        QFile::remove(path);
    else
        QDir(path).removeRecursively();
}

// Makes the folder inside its project folder, never the folders above it; false when the
// project folder is gone. Other failures are left for the measuring that follows to show.
bool makeFolderInsideProject(const QString& path) {
    try {
        makeSubfolder(path);
    } catch (const FileOperationError& failure) {
        return failure.cause() != FileFailureCause::folderGone;
    }
    return true;
}

// One line for each project whose folder went: Clean Up does not make it again.
QString cleanUpSkippedMessage(const QStringList& projectNames) {
    QStringList lines;
    for (const QString& name : projectNames)
        lines.append(QStringLiteral("Clean Up skipped \u201C%1\u201D. The project folder may have "
                                    "been moved or deleted.")
                         .arg(name));
    return lines.join(u'\n');
}

// The entry of the same project takes its place; a project not listed goes first.
void putProject(QList<StudioProject>& library, const StudioProject& project) {
    const auto entry = std::find_if(library.begin(), library.end(),
                                    [&](const StudioProject& p) { return p.id == project.id; });
    if (entry != library.end())
        *entry = project;
    else
        library.prepend(project);
}

// The defaults are registered before anything else is built, as everything may read them.
AppServices withRegisteredDefaults(AppServices services) {
    Preferences::registerDefaults(*services.preferences);
    return services;
}

} // namespace

AppState::AppState(AppServices services, std::optional<QString> workspace, QObject* parent)
    : QObject(parent), services_(withRegisteredDefaults(std::move(services))),
      providers_(services_.secrets, services_.http, services_.preferences, services_.baseURLs),
      locks_(services_.fileSystemCalls) {
    store_ = std::make_unique<ProjectStore>(workspace.value_or(
        Preferences::workspaceURL(*services_.preferences, ProjectStore::defaultWorkspaceURL())));
    // A transcription killed with the program left its extracted sound behind.
    removeAbandonedTranscriptionWork(services_.scratchParent);
    // Under the harness only a workspace handed in is read, never the user's own.
    if (!isRunningTests() || workspace)
        reloadProjects();
    // A keyring answers the main thread from what it last said: asked now, in the
    // background, every provider's key is known by the time a screen or a job needs it.
    for (const AIProviderDescriptor& provider : AIProviderDescriptor::all())
        providers_.hasAPIKey(provider.id);
}

AppState::~AppState() {
    qDeleteAll(findChildren<StudioViewModel*>(Qt::FindDirectChildrenOnly));
}

void AppState::setSection(SidebarSection section) {
    section_ = section;
    emit sectionChanged();
}

void AppState::setErrorMessage(std::optional<QString> message) {
    errorMessage_ = std::move(message);
    emit errorMessageChanged();
}

StudioViewModel* AppState::studio() const {
    return studio_.data();
}

StudioServices AppState::studioServices(std::shared_ptr<const ProjectLock> projectLock) {
    const QPointer<AppState> self(this);
    return StudioServices{
        .store = *store_,
        .preferences = services_.preferences,
        .providers = providers_,
        .speechEngine = services_.speechEngine,
        .scratchParent = services_.scratchParent,
        .projectSaved =
            [self](const StudioProject& project) {
                if (self)
                    self->replaceProject(project);
            },
        .delays = services_.delays,
        .projectLock = std::move(projectLock),
        .importOutlived =
            [self](const ProjectStore& store, const QUuid& projectID,
                   const ImportOutcome& outcome) {
                if (self)
                    self->recordLateImport(store, projectID, outcome);
                else
                    recordImportOnDisk(store, projectID, outcome.clips);
            },
        .runningImports = &runningImports_,
    };
}

QString AppState::scratchDirectory() const {
    return ScratchFolder(services_.scratchParent).path();
}

void AppState::reloadProjects() {
    listing_ = true;
    savedWhileListing_.clear();
    listProjects(*store_, ++listingGeneration_);
}

MainTask AppState::listProjects(ProjectStore store, quint64 generation) {
    QPointer<AppState> self(this);
    auto listing = [store] { return store.list(); };
    ProjectListing listed = co_await background(listing);
    if (self && self->listingGeneration_ == generation)
        self->takeListing(std::move(listed));
}

void AppState::takeListing(ProjectListing listing) {
    listing_ = false;
    projects_ = std::move(listing.projects);
    for (const StudioProject& saved : std::exchange(savedWhileListing_, {}))
        putProject(projects_, saved);
    emit projectsChanged();
    // An earlier message stays when everything could be read.
    if (!listing.failures.isEmpty())
        setErrorMessage(unreadableProjectsMessage(listing.failures));
}

void AppState::setWorkspace(const std::optional<QString>& folder) {
    closeStudio();
    services_.preferences->setValue(PreferenceKey::workspacePath, folder.value_or(QString()));
    store_ = std::make_unique<ProjectStore>(
        Preferences::workspaceURL(*services_.preferences, ProjectStore::defaultWorkspaceURL()));
    reloadProjects();
}

void AppState::closeStudio() {
    if (!studio_)
        return;
    closeOpenController();
    replaceStudio(nullptr);
}

Async<void> AppState::createProject(QString name, ProductDetails product, QStringList videoPaths) {
    const QPointer<AppState> self(this);
    if (name.isEmpty())
        name = kUntitledProjectName;
    StudioProject project(name, std::move(product));
    project.timeline = Preferences::newTimeline(*services_.preferences);
    project.voiceover = Preferences::newVoiceover(*services_.preferences);
    try {
        store_->save(project);
    } catch (const std::exception&) {
        setErrorMessage(QStringLiteral("The project could not be created. Check that the project "
                                       "location in Settings is writable."));
        co_return;
    }
    openProject(project);
    // When the new project could not be opened the controller left open is the previous
    // project's, which must not receive these recordings.
    if (!videoPaths.isEmpty() && isOpen(project.id)) {
        co_await studio_->importVideos(videoPaths);
        if (!self)
            co_return;
    }
    reloadProjects();
}

void AppState::openProject(const StudioProject& project) {
    // Closing saves, which patches the library that `project` may belong to.
    const QUuid projectID = project.id;
    // The controller just closed stays on failure, so the studio screen keeps showing its
    // project, still editable: its lock is held here until then, so that no other copy of the
    // application can take the project meanwhile, and given back.
    std::shared_ptr<const ProjectLock> shownLock;
    if (studio_) {
        shownLock = studio_->services().projectLock;
        closeOpenController();
    }
    const auto keepShownProjectLocked = [&] {
        if (studio_)
            studio_->keepProjectLocked(shownLock);
    };
    const std::optional<ProjectLocks::Hold> hold = lockOrShowFailure(projectID);
    if (!hold) {
        keepShownProjectLocked();
        return;
    }
    StudioProject loaded;
    try {
        loaded = store_->load(projectID);
    } catch (const std::exception&) {
        setErrorMessage(userFacingDescription(std::current_exception()));
        keepShownProjectLocked();
        return;
    }
    // Locked here for the first time, and for real, the project has no import or voiceover
    // running anywhere: what one left in its folder can go.
    if (hold->isNew && hold->lock->isHeld()) {
        removeSaveLeftovers(store_->projectFolder(projectID));
        removeImportLeftovers(*store_, loaded);
        removeVoiceoverLeftovers(*store_, loaded);
    }
    std::unique_ptr<PreviewPlayer> player = services_.makePlayer ? services_.makePlayer() : nullptr;
    replaceStudio(new StudioViewModel(std::move(loaded), studioServices(hold->lock),
                                      std::move(player), this));
    setSection(SidebarSection::studio);
    // Said once, on opening: the project stays open, as viewing or exporting it is fine.
    if (!hold->lock->isHeld())
        showAlso(kOpenedUnlockedMessage);
}

void AppState::renameProject(const StudioProject& project, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    if (isOpen(project.id)) {
        studio_->rename(trimmed);
        studio_->saveNow();
    } else if (const std::optional<ProjectLocks::Hold> hold = lockOrShowFailure(project.id)) {
        // Renamed as it is on disk now: the library's copy may be older than the file.
        try {
            StudioProject renamed = store_->load(project.id);
            renamed.name = trimmed;
            renamed.modifiedAt = currentStoredDate();
            store_->saveExisting(renamed);
        } catch (const std::exception&) {
            // The reload below shows the old name again.
        }
    }
    reloadProjects();
}

void AppState::duplicateProject(const StudioProject& project) {
    const QUuid projectID = project.id;
    // The copy is taken from disk, so unsaved edits of the open project are written first.
    if (isOpen(projectID))
        studio_->saveNow();
    try {
        store_->duplicate(projectID);
    } catch (const std::exception&) {
        setErrorMessage(
            QStringLiteral("The project could not be duplicated. Check available storage."));
        return;
    }
    reloadProjects();
}

void AppState::trashProject(const StudioProject& project) {
    const QUuid projectID = project.id;
    if (isOpen(projectID))
        closeStudio();
    // Another copy of the application working on the project would lose it under its hands.
    const std::optional<ProjectLocks::Hold> hold = lockOrShowFailure(projectID);
    if (!hold) {
        reloadProjects();
        return;
    }
    try {
        store_->trash(projectID);
    } catch (const std::exception&) {
        setErrorMessage(QStringLiteral("The project could not be moved to the Trash."));
    }
    reloadProjects();
}

std::optional<QString> AppState::thumbnailURL(const StudioProject& project) const {
    for (const VideoAsset& asset : project.assets) {
        if (std::optional<QString> path = Thumbnail::path(*store_, project.id, asset))
            return path;
    }
    return std::nullopt;
}

void AppState::replaceProject(const StudioProject& project) {
    if (listing_)
        savedWhileListing_.append(project);
    putProject(projects_, project);
    emit projectsChanged();
}

void AppState::recordLateImport(const ProjectStore& store, const QUuid& projectID,
                                const ImportOutcome& outcome) {
    if (isOpen(projectID)) {
        studio_->recordImport(outcome);
        return;
    }
    const std::optional<StudioProject> saved = recordImportOnDisk(store, projectID, outcome.clips);
    if (saved && store.workspaceURL() == store_->workspaceURL())
        replaceProject(*saved);
    if (!outcome.messages.isEmpty())
        setErrorMessage(outcome.messages.join(QLatin1Char('\n')));
}

qint64 AppState::previewCacheSize() const {
    qint64 total = 0;
    for (const StudioProject& project : projects_)
        total += directorySize(previewsFolder(project.id));
    return total + directorySize(scratchDirectory());
}

void AppState::clearPreviewCaches() {
    // Other failures are ignored: the caller measures again and shows what is left.
    QStringList skipped;
    for (const StudioProject& project : projects_) {
        const QString folder = previewsFolder(project.id);
        removeItem(folder);
        if (!makeFolderInsideProject(folder))
            skipped.append(project.name);
    }
    // A transcription running in another copy of the application works in a locked folder
    // there: only what no running job holds goes.
    removeAbandonedTranscriptionWork(services_.scratchParent);
    ScratchFolder(services_.scratchParent).removeLooseFiles();
    if (!skipped.isEmpty())
        setErrorMessage(cleanUpSkippedMessage(skipped));
}

bool AppState::isOpen(const QUuid& projectID) const {
    return studio_ && studio_->project().id == projectID;
}

void AppState::closeOpenController() {
    const std::optional<QString> shownBefore = studio_->errorMessage();
    studio_->close();
    const std::optional<QString> said = studio_->errorMessage();
    if (!said || said == shownBefore)
        return;
    studio_->setErrorMessage(std::nullopt);
    setErrorMessage(said);
}

void AppState::showAlso(const QString& message) {
    setErrorMessage(errorMessage_ ? *errorMessage_ + QStringLiteral("\n\n") + message : message);
}

std::optional<ProjectLocks::Hold> AppState::lockOrShowFailure(const QUuid& projectID) {
    try {
        return locks_.take(store_->projectFolder(projectID));
    } catch (const std::exception&) {
        setErrorMessage(userFacingDescription(std::current_exception()));
        return std::nullopt;
    }
}

void AppState::replaceStudio(StudioViewModel* next) {
    if (studio_)
        studio_->deleteLater();
    studio_ = next;
    emit studioChanged();
}

QString AppState::previewsFolder(const QUuid& projectID) const {
    return QDir(store_->projectFolder(projectID)).filePath(kPreviewsFolderName);
}

} // namespace tavrin
