#include "studio/ErrorDescription.h"

#include "model/UserFacingError.h"

namespace tavrin {

namespace {
const QString kGeneralFailure = QStringLiteral("The operation couldn\u2019t be completed.");
} // namespace

QString userFacingDescription(const std::exception_ptr& failure) {
    if (!failure)
        return kGeneralFailure;
    try {
        std::rethrow_exception(failure);
    } catch (const UserFacingError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return kGeneralFailure + QStringLiteral(" (") + QString::fromUtf8(error.what()) + u')';
    } catch (...) {
        return kGeneralFailure;
    }
}

} // namespace tavrin
