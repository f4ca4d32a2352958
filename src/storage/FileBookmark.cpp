#include "storage/FileBookmark.h"

#include "storage/BookmarkBlob.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQueue>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>

namespace tavrin {
namespace {

// At most this many directory entries are looked at per resolution, and folders are entered
// this many levels below each search root: a lost file must not stall opening a project.
constexpr int kSearchBudget = 4000;
constexpr int kSearchDepth = 1;

using FileIdentity = BookmarkBlob::Identity;

FileIdentity identityOf(const struct stat& info) {
    return {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
            static_cast<qint64>(info.st_size), static_cast<qint64>(info.st_mtim.tv_sec),
            static_cast<qint64>(info.st_mtim.tv_nsec)};
}

// The identity of a regular file; followSymlinks decides whether a link counts as its target.
std::optional<FileIdentity> regularFileIdentity(const QString& path, bool followSymlinks) {
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    const int result =
        followSymlinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    if (result != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return identityOf(info);
}

bool isRealFolder(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QStringList searchRoots(const QString& originalPath) {
    const QString folder = QFileInfo(originalPath).absolutePath();
    QStringList roots{folder, QFileInfo(folder).absolutePath()};
    for (auto location : {QStandardPaths::MoviesLocation, QStandardPaths::DownloadLocation,
                          QStandardPaths::DesktopLocation})
        roots.append(QStandardPaths::writableLocation(location));
    roots.removeAll(QString());
    roots.removeDuplicates();
    return roots;
}

// Breadth first from each root in turn; symbolic links are neither followed nor matched.
std::optional<QString> searchNearby(const BookmarkBlob& bookmark) {
    int budget = kSearchBudget;
    QSet<QString> visited;
    for (const QString& root : searchRoots(bookmark.path)) {
        QQueue<std::pair<QString, int>> folders;
        folders.enqueue({root, 0});
        while (!folders.isEmpty() && budget > 0) {
            const auto [folder, depth] = folders.dequeue();
            if (visited.contains(folder) || !isRealFolder(folder))
                continue;
            visited.insert(folder);
            QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                             QDir::System);
            while (entries.hasNext() && budget-- > 0) {
                const QString path = entries.next();
                if (regularFileIdentity(path, false) == bookmark.identity)
                    return path;
                if (depth < kSearchDepth && isRealFolder(path))
                    folders.enqueue({path, depth + 1});
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> FileBookmark::make(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::optional<FileIdentity> identity = regularFileIdentity(absolute, true);
    if (!identity)
        return std::nullopt;
    return BookmarkBlob{absolute, *identity}.encoded();
}

std::optional<FileBookmark::Resolved> FileBookmark::resolve(const QByteArray& bytes) {
    const std::optional<BookmarkBlob> bookmark = BookmarkBlob::decode(bytes);
    if (!bookmark)
        return std::nullopt;
    if (regularFileIdentity(bookmark->path, true) == bookmark->identity)
        return Resolved{bookmark->path, false};
    if (const std::optional<QString> found = searchNearby(*bookmark))
        return Resolved{*found, true};
    return std::nullopt;
}

} // namespace tavrin
