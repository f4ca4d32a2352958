#include "studio/Sha256Hex.h"

#include <QCryptographicHash>

namespace tavrin {

QString sha256Hex(const QString& text) {
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

} // namespace tavrin
