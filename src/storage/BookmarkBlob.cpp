#include "storage/BookmarkBlob.h"

#include <QDataStream>
#include <QDir>
#include <QIODevice>

namespace tavrin {
namespace {

constexpr quint32 kMagic = 0x5456424B; // "TVBK"
constexpr quint8 kVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

} // namespace

QByteArray BookmarkBlob::encoded() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << kVersion << path << identity.device << identity.inode << identity.size
        << identity.modifiedSeconds << identity.modifiedNanoseconds;
    return bytes;
}

std::optional<BookmarkBlob> BookmarkBlob::decode(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint8 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
        return std::nullopt;
    BookmarkBlob blob;
    Identity& id = blob.identity;
    in >> blob.path >> id.device >> id.inode >> id.size >> id.modifiedSeconds >>
        id.modifiedNanoseconds;
    if (in.status() != QDataStream::Ok || !in.atEnd() || !QDir::isAbsolutePath(blob.path))
        return std::nullopt;
    return blob;
}

} // namespace tavrin
