#include "storage/PartialFileName.h"

#include "model/UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <climits>
#include <sys/statvfs.h>

namespace tavrin {
namespace {

const QString kPartialMark = QStringLiteral(".partial-");
constexpr qsizetype kUuidTextBytes = 36;

// The longest file name the folder's file system takes, in bytes; the system-wide limit
// when the folder cannot be asked.
qsizetype nameLimit(const QString& folder) {
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(folder).constData(), &volume) != 0 || volume.f_namemax == 0)
        return NAME_MAX;
    return static_cast<qsizetype>(std::min<unsigned long>(volume.f_namemax, NAME_MAX));
}

// The longest start of the name that leaves room for the dot, the mark and a UUID within
// the limit, cut between characters (never inside a surrogate pair).
QString fittingStem(const QString& name, qsizetype limit) {
    const qsizetype room = limit - 1 - kPartialMark.size() - kUuidTextBytes;
    if (QFile::encodeName(name).size() <= room)
        return name;
    qsizetype cut = 0;
    for (qsizetype next = 0; next < name.size(); ++next) {
        if (name[next].isLowSurrogate())
            continue;
        if (QFile::encodeName(name.left(next)).size() > room)
            break;
        cut = next;
    }
    return name.left(cut);
}

QString partialPrefix(const QFileInfo& target) {
    return u'.' + fittingStem(target.fileName(), nameLimit(target.absolutePath())) + kPartialMark;
}

} // namespace

QString partialFilePath(const QString& target) {
    const QFileInfo info(target);
    return info.dir().filePath(partialPrefix(info) +
                               QUuid::createUuid().toString(QUuid::WithoutBraces));
}

bool isPartialFileNameOf(const QString& fileName, const QString& target) {
    const QString prefix = partialPrefix(QFileInfo(target));
    return fileName.startsWith(prefix) && uuidFromText(fileName.mid(prefix.size())).has_value();
}

} // namespace tavrin
