#include "views/settings/FailureMessage.h"

#include "model/UserFacingError.h"

namespace tavrin {

QString failureMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const UserFacingError& failure) {
        return failure.message();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return QStringLiteral("Something went wrong. Try again.");
}

} // namespace tavrin
