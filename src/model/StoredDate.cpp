#include "model/StoredDate.h"

namespace tavrin {

QDateTime currentStoredDate() {
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

} // namespace tavrin
