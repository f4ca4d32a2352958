#pragma once

#include <QString>

#include <exception>

namespace tavrin {

// The sentence a settings page shows for a failed operation: a UserFacingError's own
// message, else the error's text.
QString failureMessage(std::exception_ptr error);

} // namespace tavrin
