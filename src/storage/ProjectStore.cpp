#include "storage/ProjectStore.h"

#include "model/ContainedPath.h"
#include "model/JSONCoding.h"
#include "model/RestingStatus.h"
#include "model/StoredDate.h"
#include "model/UuidText.h"
#include "storage/AssetLocatorError.h"
#include "storage/AtomicFileWriter.h"
#include "storage/FileBookmark.h"
#include "storage/FileOperationError.h"
#include "storage/ProjectFolderCopy.h"
#include "storage/ProjectLeftovers.h"
#include "storage/ProjectStoreError.h"
#include "storage/RegularFile.h"
#include "storage/Subfolder.h"
#include "storage/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace tavrin {
namespace {

const QString kProjectFileName = QStringLiteral("project.json");
const QStringList kProjectSubfolders{QStringLiteral("source"),   QStringLiteral("thumbnails"),
                                     QStringLiteral("audio"),    QStringLiteral("captions"),
                                     QStringLiteral("previews"), QStringLiteral("exports")};
const QString kCopySuffix = QStringLiteral(" copy");
const QString kKeptCopyDateFormat = QStringLiteral("yyyyMMdd-HHmmss");
constexpr int kFirstNewerSchemaVersion = 2;
// Far above any real project; a larger document is refused rather than read into memory.
constexpr qint64 kLargestProjectFile = 16 * 1024 * 1024;

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path)) {
        const int systemError = errno;
        throw FileOperationError(FileOperationError::Kind::createFolder, path,
                                 QStringLiteral("cannot make the folder"), systemError);
    }
}

// Writes the document to the path in one step; throws FileOperationError or
// DocumentCodingError.
QByteArray writeDocument(const StudioProject& project, const QString& path) {
    const QByteArray data = encodeJSONDocument(project);
    AtomicFileWriter().write(path, data);
    return data;
}

const QRegularExpression& keptCopyPattern() {
    static const QRegularExpression pattern(QStringLiteral("^project-kept-\\d{8}-\\d{6}\\.json$"));
    return pattern;
}

} // namespace

QString ProjectStore::defaultWorkspaceURL() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tavrin/Projects");
}

ProjectStore::ProjectStore(QString workspaceFolder) : workspace_(std::move(workspaceFolder)) {}

QString ProjectStore::projectFolder(const QUuid& projectID) const {
    return QDir(workspace_).filePath(uuidText(projectID));
}

QString ProjectStore::projectFile(const QUuid& projectID) const {
    return QDir(projectFolder(projectID)).filePath(kProjectFileName);
}

void ProjectStore::ensureProjectFolders(const QUuid& projectID) const {
    const QDir folder(projectFolder(projectID));
    for (const QString& name : kProjectSubfolders)
        makeFolder(folder.filePath(name));
}

ProjectListing ProjectStore::list() const {
    ProjectListing listing;
    const QStringList names =
        QDir(workspace_)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort);
    for (const QString& name : names) {
        const std::optional<QUuid> id = uuidFromText(name);
        if (!id || !QFileInfo::exists(projectFile(*id)))
            continue;
        try {
            listing.projects.append(load(*id));
        } catch (const std::exception&) {
            listing.failures.append(name);
        }
    }
    std::stable_sort(
        listing.projects.begin(), listing.projects.end(),
        [](const StudioProject& a, const StudioProject& b) { return a.modifiedAt > b.modifiedAt; });
    return listing;
}

StudioProject ProjectStore::load(const QUuid& projectID) const {
    const QString path = projectFile(projectID);
    if (!QFileInfo::exists(path))
        throw ProjectStoreError::notFound();
    return readDocument(path, projectID);
}

StudioProject ProjectStore::loadKeptCopy(const QUuid& projectID, const QString& fileName) const {
    if (!isKeptCopyName(fileName))
        throw ProjectStoreError::unreadable(uuidText(projectID));
    return readDocument(QDir(projectFolder(projectID)).filePath(fileName), projectID);
}

StudioProject ProjectStore::readDocument(const QString& path, const QUuid& projectID) {
    const std::optional<QByteArray> document = readRegularFile(path, kLargestProjectFile);
    if (!document)
        throw ProjectStoreError::unreadable(uuidText(projectID));
    StudioProject project;
    try {
        project = decodeJSONDocument<StudioProject>(*document);
    } catch (const DocumentCodingError&) {
        throw ProjectStoreError::unreadable(uuidText(projectID));
    }
    if (project.schemaVersion >= kFirstNewerSchemaVersion)
        throw ProjectStoreError::newerSchema();
    // A document copied into another project's folder must not pass for that project: saving
    // it would write into the folder its own id names.
    if (project.id != projectID)
        throw ProjectStoreError::unreadable(uuidText(projectID));
    if (standsForRunningJob(project.status))
        project.status = restingStatus(project);
    return project;
}

void ProjectStore::ensureProjectSubfolders(const QUuid& projectID) const {
    const QDir folder(projectFolder(projectID));
    for (const QString& name : kProjectSubfolders)
        makeSubfolder(folder.filePath(name));
}

ProjectFileVersion ProjectStore::save(const StudioProject& project) const {
    ensureProjectFolders(project.id);
    return writeProjectFile(project);
}

ProjectFileVersion ProjectStore::saveExisting(const StudioProject& project) const {
    ensureProjectSubfolders(project.id);
    return writeProjectFile(project);
}

ProjectFileVersion ProjectStore::writeProjectFile(const StudioProject& project) const {
    const QByteArray written = writeDocument(project, projectFile(project.id));
    removeSaveLeftovers(projectFolder(project.id));
    return ProjectFileVersion::of(written);
}

ProjectFileVersion ProjectStore::fileVersion(const QUuid& projectID) const {
    const QString path = projectFile(projectID);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return ProjectFileVersion::absent();
    const std::optional<QByteArray> contents = readRegularFile(path, kLargestProjectFile);
    if (!contents)
        return ProjectFileVersion::unreadable();
    return ProjectFileVersion::of(*contents);
}

QString ProjectStore::keptCopyName(const QDateTime& time) {
    return QStringLiteral("project-kept-%1.json").arg(time.toUTC().toString(kKeptCopyDateFormat));
}

bool ProjectStore::isKeptCopyName(const QString& fileName) {
    return keptCopyPattern().match(fileName).hasMatch();
}

void ProjectStore::saveKeptCopy(const StudioProject& project, const QString& fileName) const {
    ensureProjectSubfolders(project.id);
    writeDocument(project, QDir(projectFolder(project.id)).filePath(fileName));
}

StudioProject ProjectStore::duplicate(const QUuid& projectID) const {
    const StudioProject source = load(projectID);
    StudioProject copy = source;
    copy.id = QUuid::createUuid();
    copy.name += kCopySuffix;
    copy.createdAt = currentStoredDate();
    copy.modifiedAt = currentStoredDate();
    copy.exports.clear();
    copy.status = restingStatus(copy);
    makeFolder(workspace_);
    const QString copyFolder = projectFolder(copy.id);
    try {
        copyProjectFolder(projectFolder(projectID), copyFolder, source, kProjectSubfolders);
        save(copy);
    } catch (...) {
        // Part of a copy, or one that still holds the source's document, would list as
        // unreadable and hold on to the space it took.
        std::error_code ignored;
        std::filesystem::remove_all(fsPath(copyFolder), ignored);
        throw;
    }
    return copy;
}

void ProjectStore::trash(const QUuid& projectID) const {
    const QString folder = projectFolder(projectID);
    if (!QFileInfo::exists(folder))
        return;
    moveToTrash(folder);
}

AssetLocation ProjectStore::locateAsset(const VideoAsset& asset, const QUuid& projectID) const {
    if (const AssetStorage::Managed* managed = asset.storage.asManaged())
        return locateManaged(asset, *managed, projectID);
    return locateReferenced(asset, *asset.storage.asReference());
}

AssetLocation ProjectStore::locateManaged(const VideoAsset& asset,
                                          const AssetStorage::Managed& managed,
                                          const QUuid& projectID) const {
    // The path comes from the project file: it may only name a file inside the folder, and
    // a link there may not lead out of it.
    const std::optional<QString> path =
        readablePathInsideFolder(projectFolder(projectID), managed.relativePath);
    if (!path || !QFileInfo::exists(*path))
        throw AssetLocatorError::missing(asset.originalFilename, std::nullopt);
    return {*path, std::nullopt};
}

AssetLocation ProjectStore::locateReferenced(const VideoAsset& asset,
                                             const AssetStorage::Reference& reference) {
    const std::optional<FileBookmark::Resolved> resolved =
        FileBookmark::resolve(reference.bookmark);
    if (resolved && QFileInfo::exists(resolved->path)) {
        // Paths are compared exactly: two spellings of one name are two files here.
        if (!resolved->isStale && resolved->path == reference.lastKnownPath)
            return {resolved->path, std::nullopt};
        const std::optional<QByteArray> renewed = FileBookmark::make(resolved->path);
        if (!renewed)
            return {resolved->path, std::nullopt};
        return {resolved->path, AssetStorage::reference(*renewed, resolved->path)};
    }
    if (QFileInfo::exists(reference.lastKnownPath))
        return {reference.lastKnownPath, std::nullopt};
    throw AssetLocatorError::missing(asset.originalFilename, reference.lastKnownPath);
}

} // namespace tavrin
