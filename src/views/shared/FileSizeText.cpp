#include "views/shared/FileSizeText.h"

#include <QLocale>

namespace tavrin {

namespace {
constexpr int kDecimals = 1;
}

QString fileSizeText(qint64 bytes) {
    return QLocale().formattedDataSize(bytes, kDecimals, QLocale::DataSizeSIFormat);
}

} // namespace tavrin
