#include "storage/NamedProjectFiles.h"

#include "model/ContainedPath.h"
#include "model/StudioProject.h"

#include <QDir>

namespace tavrin {
namespace {

const QString kThumbnailsFolder = QStringLiteral("thumbnails");
const QString kAudioFolder = QStringLiteral("audio");

void addInside(const QString& folder, const std::optional<QString>& name, QSet<QString>& named) {
    if (!name)
        return;
    if (const std::optional<QString> path = pathInsideFolder(folder, *name))
        named.insert(QDir::cleanPath(*path));
}

} // namespace

QSet<QString> namedProjectFiles(const QString& projectFolder, const StudioProject& document) {
    const QDir folder(projectFolder);
    QSet<QString> named;
    for (const VideoAsset& clip : document.assets) {
        if (const AssetStorage::Managed* managed = clip.storage.asManaged())
            addInside(projectFolder, managed->relativePath, named);
        addInside(folder.filePath(kThumbnailsFolder), clip.thumbnailFile, named);
    }
    addInside(folder.filePath(kAudioFolder), document.voiceover.audioFile, named);
    return named;
}

} // namespace tavrin
