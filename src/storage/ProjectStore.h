#pragma once

#include "model/StudioProject.h"
#include "storage/AssetLocation.h"
#include "storage/ProjectFileVersion.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace tavrin {

// What list() found: the readable projects, newest modification first, and the names of the
// project folders whose project file was there but could not be read.
struct ProjectListing {
    QList<StudioProject> projects;
    QStringList failures;
};

// The projects of one workspace folder: one folder per project, named by its id as upper-case
// UUID text, holding "project.json" and six media folders. Holds nothing but the workspace
// path, so calls from several threads share no state; a new workspace means a new store.
class ProjectStore {
public:
    // The default workspace folder (the per-user data folder, then "Tavrin/Projects"). Not
    // created here.
    static QString defaultWorkspaceURL();

    explicit ProjectStore(QString workspaceFolder);

    const QString& workspaceURL() const { return workspace_; }
    QString projectFolder(const QUuid& projectID) const;
    QString projectFile(const QUuid& projectID) const;

    // Makes the six media folders (and the project and workspace folders above them);
    // throws FileOperationError at the first that cannot be made.
    void ensureProjectFolders(const QUuid& projectID) const;
    // The same for a project whose folder exists: a project folder that is gone is not made
    // again. Throws FileOperationError (createFolder; the system's ENOENT or ENOTDIR when
    // the project folder is gone).
    void ensureProjectSubfolders(const QUuid& projectID) const;

    // Never throws: a workspace that cannot be listed gives nothing.
    ProjectListing list() const;

    // Throws ProjectStoreError. Only a regular file of at most 16 MB is read: anything else
    // at the project file's place (a link, a FIFO, a huge file) is unreadable. A status that
    // stands for a running job reads as the project's resting status: no job outlives the
    // program that ran it.
    StudioProject load(const QUuid& projectID) const;

    // Writes the document as it is (modifiedAt is the caller's) in one step: a failed save
    // leaves the previous file as it was. Gives the version written, and removes the
    // temporary files that earlier saves cut short left beside it. Throws FileOperationError
    // or DocumentCodingError. Makes the project's folders first, the workspace's too: for a
    // new project.
    ProjectFileVersion save(const StudioProject& project) const;

    // As save, for a project whose folder exists: a project folder that is gone (deleted, or
    // on a drive no longer there) is not made again with nothing but the document in it. The
    // save fails instead (createFolder, with the system's ENOENT or ENOTDIR).
    ProjectFileVersion saveExisting(const StudioProject& project) const;

    // The project file as it is on disk now.
    ProjectFileVersion fileVersion(const QUuid& projectID) const;

    // A document kept beside the project file, in the project's folder, when the file
    // changed under a save: the name of the copy made at `time`, and its write (in one step,
    // as saveExisting; throws the same).
    static QString keptCopyName(const QDateTime& time);
    static bool isKeptCopyName(const QString& fileName);
    void saveKeptCopy(const StudioProject& project, const QString& fileName) const;
    // A kept document, read as load() reads the project file (a regular file of at most
    // 16 MB, never through a link). Throws ProjectStoreError.
    StudioProject loadKeptCopy(const QUuid& projectID, const QString& fileName) const;

    // Copies the project's folder under a new id and saves the copy as a new project:
    // " copy" added to the name, new dates, no exports, the status its clips and cuts give.
    // The copy shares no file with the project through a linked folder (copyProjectFolder);
    // when it fails, nothing of it is left.
    StudioProject duplicate(const QUuid& projectID) const;

    // Moves the project's folder to the Trash; nothing happens when it does not exist.
    void trash(const QUuid& projectID) const;

    // Where a clip's recording is now; throws AssetLocatorError when it cannot be found.
    // Changes nothing on disk.
    AssetLocation locateAsset(const VideoAsset& asset, const QUuid& projectID) const;

private:
    static StudioProject readDocument(const QString& path, const QUuid& projectID);
    ProjectFileVersion writeProjectFile(const StudioProject& project) const;
    AssetLocation locateManaged(const VideoAsset& asset, const AssetStorage::Managed& managed,
                                const QUuid& projectID) const;
    static AssetLocation locateReferenced(const VideoAsset& asset,
                                          const AssetStorage::Reference& reference);

    QString workspace_;
};

} // namespace tavrin
