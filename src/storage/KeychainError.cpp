#include "storage/KeychainError.h"

namespace tavrin {

QString KeychainError::message() const {
    return QStringLiteral(
        "The keyring could not be updated. Unlock your login keyring and try again.");
}

} // namespace tavrin
