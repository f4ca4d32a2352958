#include "storage/ProjectFolderCopy.h"

#include "model/ContainedPath.h"
#include "model/StudioProject.h"
#include "storage/FileOperationError.h"
#include "storage/NamedProjectFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <optional>
#include <system_error>

namespace tavrin {
namespace {

namespace fs = std::filesystem;

fs::path fsPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

void throwIfFailed(const std::error_code& error, const QString& path) {
    if (error)
        throw FileOperationError(FileOperationError::Kind::copyFolder, path,
                                 QString::fromStdString(error.message()), error.value());
}

// The folder's entries, links among them as links, except that a link in place of a media
// folder becomes an empty folder.
void copyEntries(const fs::path& from, const fs::path& to, const QStringList& mediaFolders,
                 const QString& reportedPath) {
    std::error_code error;
    fs::create_directory(to, from, error);
    throwIfFailed(error, reportedPath);
    fs::directory_iterator entry(from, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const fs::path name = entry->path().filename();
        std::error_code ignored;
        if (entry->is_symlink(ignored) && mediaFolders.contains(QFile::decodeName(name.c_str())))
            fs::create_directory(to / name, error);
        else
            fs::copy(entry->path(), to / name,
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        if (error)
            break;
    }
    throwIfFailed(error, reportedPath);
}

// What stands at the path itself, a link not followed; not_found where nothing does.
fs::file_status statusOf(const QString& path) {
    std::error_code notFound;
    return fs::symlink_status(fsPath(path), notFound);
}

// Whether the folders along the relative path's parents stand in `root` as folders of their
// own, making those that are missing. A link among them may lead anywhere, so it gives false.
bool hasOwnParentFolders(const QString& root, const QStringList& components) {
    QString folder = root;
    for (qsizetype index = 0; index + 1 < components.size(); ++index) {
        folder = QDir(folder).filePath(components.at(index));
        const fs::file_status standing = statusOf(folder);
        if (standing.type() == fs::file_type::not_found) {
            std::error_code error;
            fs::create_directory(fsPath(folder), error);
            throwIfFailed(error, folder);
        } else if (standing.type() != fs::file_type::directory) {
            return false;
        }
    }
    return true;
}

// Copies the file to its place in the copy, in place of a link standing there. A place that
// can only be reached through a link, or that holds something else, is left as it is.
void placeCopy(const QString& file, const QString& copyFolder, const QString& place) {
    const QStringList components = QDir::cleanPath(place).split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty() || !hasOwnParentFolders(copyFolder, components))
        return;
    const QString target = QDir(copyFolder).filePath(components.join(u'/'));
    const fs::file_status standing = statusOf(target);
    std::error_code error;
    if (standing.type() == fs::file_type::symlink)
        fs::remove(fsPath(target), error);
    else if (standing.type() != fs::file_type::not_found)
        return;
    throwIfFailed(error, target);
    // Fails rather than write where something appeared meanwhile.
    fs::copy_file(fsPath(file), fsPath(target), fs::copy_options::none, error);
    throwIfFailed(error, file);
}

std::optional<QString> existingFile(const std::optional<QString>& path) {
    if (path && QFileInfo(*path).isFile())
        return path;
    return std::nullopt;
}

void copyNamedFiles(const QString& from, const QString& to, const StudioProject& document) {
    for (const NamedProjectFile& file : namedFiles(document)) {
        const std::optional<QString> original =
            existingFile(readablePathInsideFolder(file.folderIn(from), file.name));
        if (!original || existingFile(readablePathInsideFolder(file.folderIn(to), file.name)))
            continue;
        placeCopy(*original, to,
                  file.folder.isEmpty() ? file.name : file.folder + u'/' + file.name);
    }
}

} // namespace

void copyProjectFolder(const QString& from, const QString& to, const StudioProject& document,
                       const QStringList& mediaFolders) {
    std::error_code error;
    const fs::path source = fs::canonical(fsPath(from), error);
    throwIfFailed(error, from);
    copyEntries(source, fsPath(to), mediaFolders, from);
    copyNamedFiles(from, to, document);
}

} // namespace tavrin
