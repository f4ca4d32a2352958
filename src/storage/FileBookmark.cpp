#include "storage/FileBookmark.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QQueue>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>

namespace tavrin {
namespace {

constexpr quint32 kMagic = 0x5456424B; // "TVBK"
constexpr quint8 kVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// At most this many directory entries are looked at per resolution, and folders are entered
// this many levels below each search root: a lost file must not stall opening a project.
constexpr int kSearchBudget = 4000;
constexpr int kSearchDepth = 1;

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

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

struct Bookmark {
    QString path;
    FileIdentity identity;
};

QByteArray encode(const Bookmark& bookmark) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    const FileIdentity& id = bookmark.identity;
    out << kMagic << kVersion << bookmark.path << id.device << id.inode << id.size
        << id.modifiedSeconds << id.modifiedNanoseconds;
    return bytes;
}

std::optional<Bookmark> decode(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint8 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
        return std::nullopt;
    Bookmark bookmark;
    FileIdentity& id = bookmark.identity;
    in >> bookmark.path >> id.device >> id.inode >> id.size >> id.modifiedSeconds >>
        id.modifiedNanoseconds;
    if (in.status() != QDataStream::Ok || !in.atEnd() || !QDir::isAbsolutePath(bookmark.path))
        return std::nullopt;
    return bookmark;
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
std::optional<QString> searchNearby(const Bookmark& bookmark) {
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
    return encode({absolute, *identity});
}

std::optional<FileBookmark::Resolved> FileBookmark::resolve(const QByteArray& bytes) {
    const std::optional<Bookmark> bookmark = decode(bytes);
    if (!bookmark)
        return std::nullopt;
    if (regularFileIdentity(bookmark->path, true) == bookmark->identity)
        return Resolved{bookmark->path, false};
    if (const std::optional<QString> found = searchNearby(*bookmark))
        return Resolved{*found, true};
    return std::nullopt;
}

} // namespace tavrin
