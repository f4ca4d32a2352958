#pragma once

#include <QString>

#include <exception>

namespace tavrin {

// What the studio says when the project could not be saved: the cause the system gave
// where the user can act on it (no space, no permission, the folder gone), else the
// general sentence.
QString saveFailureMessage(const std::exception& failure);

} // namespace tavrin
