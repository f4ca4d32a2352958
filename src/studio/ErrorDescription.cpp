#include "studio/ErrorDescription.h"

#include "model/UserFacingError.h"

namespace tavrin {

QString errorDescription(const std::exception& error) {
    if (const auto* userFacing = dynamic_cast<const UserFacingError*>(&error))
        return userFacing->message();
    return QString::fromUtf8(error.what());
}

} // namespace tavrin
