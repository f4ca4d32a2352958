#pragma once

#include <QString>

#include <exception>

namespace tavrin {

// The sentence the user sees for a failure: a UserFacingError's message, else the
// exception's own text.
QString errorDescription(const std::exception& error);

} // namespace tavrin
