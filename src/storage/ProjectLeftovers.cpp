#include "storage/ProjectLeftovers.h"

#include "model/StudioProject.h"
#include "storage/FolderEntries.h"
#include "storage/NamedProjectFiles.h"
#include "storage/PartialFileName.h"
#include "storage/ProjectStore.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

const QByteArray kSourceFolder = QByteArrayLiteral("source");
const QByteArray kThumbnailsFolder = QByteArrayLiteral("thumbnails");
const QByteArray kAudioFolder = QByteArrayLiteral("audio");

// An id as the application writes it into file names: upper-case UUID text.
const QString kUuidText =
    QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
const QString kVoiceoverStem = QStringLiteral("voiceover-[0-9A-F]{8}");
// The six letters or digits a Qt temporary file adds to the name it stands in for (files
// written before our own writer took over).
const QString kTemporarySuffix = QStringLiteral("[A-Za-z0-9]{6}");
// What the atomic writer adds to the hidden name it writes under: ".partial-<uuid>".
const QString kPartialSuffix = QStringLiteral("\\.partial-") + kUuidText.toLower();

QRegularExpression exactly(const QString& pattern) {
    return QRegularExpression(u'^' + pattern + u'$');
}

// The names an import gives its files in "source": the copy, and the hidden file it is
// copied into first (a lower-case UUID ends that name).
const QList<QRegularExpression>& importCopyNames() {
    static const QList<QRegularExpression> names{
        exactly(kUuidText + QStringLiteral("\\.[^./]+")),
        exactly(QStringLiteral("\\.") + kUuidText + QStringLiteral("\\.[^./]+") + kPartialSuffix),
    };
    return names;
}

// The names of thumbnails in "thumbnails", and of their writes cut short.
const QList<QRegularExpression>& thumbnailNames() {
    static const QList<QRegularExpression> names{
        exactly(kUuidText + QStringLiteral("\\.jpg")),
        exactly(kUuidText + QStringLiteral("\\.jpg\\.") + kTemporarySuffix),
        exactly(QStringLiteral("\\.") + kUuidText + QStringLiteral("\\.jpg") + kPartialSuffix),
    };
    return names;
}

// The names of voiceovers in "audio": the file, the hidden file it is spoken into first, and
// the temporary file of a download cut short.
const QList<QRegularExpression>& voiceoverNames() {
    static const QList<QRegularExpression> names{
        exactly(kVoiceoverStem + QStringLiteral("\\.[A-Za-z0-9]+")),
        exactly(QStringLiteral("\\.") + kVoiceoverStem + u'-' + kTemporarySuffix +
                QStringLiteral("\\.part")),
        exactly(kVoiceoverStem + QStringLiteral("\\.[A-Za-z0-9]+\\.") + kTemporarySuffix),
        exactly(QStringLiteral("\\.") + kVoiceoverStem + QStringLiteral("\\.[A-Za-z0-9]+") +
                kPartialSuffix),
    };
    return names;
}

// Files and links in the folder, hidden ones included; folders are never removed here.
QStringList removableEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::NoSort);
}

// A link is removed itself, never what it points to.
void removeEntry(const QString& path) {
    QFile::remove(path);
}

bool matchesAny(const QList<QRegularExpression>& patterns, const QString& name) {
    return std::any_of(patterns.cbegin(), patterns.cend(),
                       [&name](const QRegularExpression& p) { return p.match(name).hasMatch(); });
}

// A file as the file system knows it, whatever name opens it.
using FileIdentity = std::pair<dev_t, ino_t>;

// The files that the project and the documents kept beside its file name. A name spelt
// otherwise can open one of them, on a file system that ignores letter case or through a
// link; so a file counts as named when it is the file a recorded path opens, or when its
// path differs from a recorded one in letter case only (a share whose inode numbers do not
// tell that two spellings are one file).
struct RecordedFiles {
    QSet<QString> foldedPaths;
    std::set<FileIdentity> identities;

    bool names(const QString& path, const struct stat& status) const {
        return foldedPaths.contains(path.toCaseFolded()) ||
               identities.count({status.st_dev, status.st_ino}) > 0;
    }
};

std::set<FileIdentity> identitiesOf(const QSet<QString>& paths) {
    std::set<FileIdentity> identities;
    for (const QString& path : paths) {
        struct stat status {};
        if (::stat(QFile::encodeName(path).constData(), &status) == 0)
            identities.insert({status.st_dev, status.st_ino});
    }
    return identities;
}

// None when one of the kept documents cannot be read, as what it names is then unknown.
std::optional<RecordedFiles> recordedFiles(const ProjectStore& store,
                                           const StudioProject& project) {
    const QString projectFolder = store.projectFolder(project.id);
    QSet<QString> named = namedProjectFiles(projectFolder, project);
    for (const QString& name : removableEntries(projectFolder)) {
        if (!ProjectStore::isKeptCopyName(name))
            continue;
        try {
            named.unite(namedProjectFiles(projectFolder, store.loadKeptCopy(project.id, name)));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    QSet<QString> folded;
    for (const QString& path : std::as_const(named))
        folded.insert(path.toCaseFolded());
    return RecordedFiles{std::move(folded), identitiesOf(named)};
}

// The regular file standing at the name in the folder, a link not followed.
std::optional<struct stat> regularFileStatus(int folder, const QByteArray& name) {
    struct stat status {};
    if (fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode))
        return std::nullopt;
    return status;
}

// Removes the regular files of the folder whose names are of the application's making and
// that no record names. The folder is entered only as a folder of the project itself: a
// link in its place leads elsewhere and is left alone.
void removeUnrecorded(int projectFolder, const QString& projectPath, const QByteArray& folderName,
                      const QList<QRegularExpression>& ownNames, const RecordedFiles& recorded) {
    const FileDescriptor folder = openSubfolder(projectFolder, folderName);
    if (!folder.isOpen())
        return;
    const QDir folderPath(QDir(projectPath).filePath(QFile::decodeName(folderName)));
    for (const QByteArray& entry : folderEntryNames(folder.get())) {
        const QString name = QFile::decodeName(entry);
        if (!matchesAny(ownNames, name))
            continue;
        const std::optional<struct stat> file = regularFileStatus(folder.get(), entry);
        if (file && !recorded.names(QDir::cleanPath(folderPath.filePath(name)), *file))
            unlinkat(folder.get(), entry.constData(), 0);
    }
}

struct OwnFolder {
    QByteArray name;
    const QList<QRegularExpression>& ownNames;
};

void removeUnrecorded(const ProjectStore& store, const StudioProject& project,
                      const QList<OwnFolder>& folders) {
    const std::optional<RecordedFiles> recorded = recordedFiles(store, project);
    if (!recorded)
        return;
    const QString projectPath = store.projectFolder(project.id);
    const FileDescriptor projectFolder = openFolder(projectPath);
    if (!projectFolder.isOpen())
        return;
    for (const OwnFolder& folder : folders)
        removeUnrecorded(projectFolder.get(), projectPath, folder.name, folder.ownNames, *recorded);
}

} // namespace

void removeSaveLeftovers(const QString& projectFolder) {
    const QString projectFile = QDir(projectFolder).filePath(QStringLiteral("project.json"));
    for (const QString& name : removableEntries(projectFolder)) {
        if (isPartialFileNameOf(name, projectFile))
            removeEntry(QDir(projectFolder).filePath(name));
    }
}

void removeImportLeftovers(const ProjectStore& store, const StudioProject& project) {
    removeUnrecorded(store, project,
                     {{kSourceFolder, importCopyNames()}, {kThumbnailsFolder, thumbnailNames()}});
}

void removeVoiceoverLeftovers(const ProjectStore& store, const StudioProject& project) {
    removeUnrecorded(store, project, {{kAudioFolder, voiceoverNames()}});
}

} // namespace tavrin
