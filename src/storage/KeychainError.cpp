#include "storage/KeychainError.h"

namespace tavrin {

QString KeychainError::message() const {
    if (operation_ == Operation::read)
        return QStringLiteral("The keyring is locked or unavailable, so the saved key could not "
                              "be read. Unlock your login keyring and try again.");
    return QStringLiteral(
        "The keyring could not be updated. Unlock your login keyring and try again.");
}

} // namespace tavrin
