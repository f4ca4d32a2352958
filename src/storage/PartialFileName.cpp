#include "storage/PartialFileName.h"

#include "model/UuidText.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace tavrin {
namespace {

const QString kPartialMark = QStringLiteral(".partial-");

QString partialPrefix(const QString& targetName) {
    return u'.' + targetName + kPartialMark;
}

} // namespace

QString partialFilePath(const QString& target) {
    const QFileInfo info(target);
    return info.dir().filePath(partialPrefix(info.fileName()) +
                               QUuid::createUuid().toString(QUuid::WithoutBraces));
}

bool isPartialFileNameOf(const QString& fileName, const QString& targetName) {
    const QString prefix = partialPrefix(targetName);
    return fileName.startsWith(prefix) && uuidFromText(fileName.mid(prefix.size())).has_value();
}

} // namespace tavrin
