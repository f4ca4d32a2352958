#include "storage/ProjectLeftovers.h"

#include "model/ContainedPath.h"
#include "model/JSONCoding.h"
#include "model/StudioProject.h"
#include "storage/PartialFileName.h"
#include "storage/ProjectStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace tavrin {
namespace {

const QString kSourceFolder = QStringLiteral("source");
const QString kThumbnailsFolder = QStringLiteral("thumbnails");

// Files and links in the folder, hidden ones included; folders are never removed here.
QStringList removableEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::NoSort);
}

// A link is removed itself, never what it points to.
void removeEntry(const QString& path) {
    QFile::remove(path);
}

void addNamedFiles(const StudioProject& document, const QString& projectFolder,
                   QSet<QString>& named) {
    const QString thumbnails = QDir(projectFolder).filePath(kThumbnailsFolder);
    for (const VideoAsset& clip : document.assets) {
        if (const AssetStorage::Managed* managed = clip.storage.asManaged()) {
            if (const auto copy = pathInsideFolder(projectFolder, managed->relativePath))
                named.insert(QDir::cleanPath(*copy));
        }
        if (!clip.thumbnailFile)
            continue;
        if (const auto thumbnail = pathInsideFolder(thumbnails, *clip.thumbnailFile))
            named.insert(QDir::cleanPath(*thumbnail));
    }
}

// The documents kept beside the project file; none when one of them cannot be read.
std::optional<QList<StudioProject>> keptDocuments(const QString& projectFolder) {
    QList<StudioProject> documents;
    for (const QString& name : removableEntries(projectFolder)) {
        if (!ProjectStore::isKeptCopyName(name))
            continue;
        QFile file(QDir(projectFolder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        try {
            documents.append(decodeJSONDocument<StudioProject>(file.readAll()));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return documents;
}

} // namespace

void removeSaveLeftovers(const QString& projectFolder) {
    for (const QString& name : removableEntries(projectFolder)) {
        if (isPartialFileNameOf(name, QStringLiteral("project.json")))
            removeEntry(QDir(projectFolder).filePath(name));
    }
}

void removeImportLeftovers(const ProjectStore& store, const StudioProject& project) {
    const QString projectFolder = store.projectFolder(project.id);
    const std::optional<QList<StudioProject>> kept = keptDocuments(projectFolder);
    if (!kept)
        return;
    QSet<QString> named;
    addNamedFiles(project, projectFolder, named);
    for (const StudioProject& document : *kept)
        addNamedFiles(document, projectFolder, named);
    for (const QString& folderName : {kSourceFolder, kThumbnailsFolder}) {
        const QDir folder(QDir(projectFolder).filePath(folderName));
        for (const QString& name : removableEntries(folder.path())) {
            const QString path = QDir::cleanPath(folder.filePath(name));
            if (!named.contains(path))
                removeEntry(path);
        }
    }
}

} // namespace tavrin
