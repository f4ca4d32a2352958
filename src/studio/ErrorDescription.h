#pragma once

#include <QString>

#include <exception>

namespace tavrin {

// The sentence the studio shows for a failure: an area's own error gives its message;
// anything else a general sentence with what is known of it.
QString userFacingDescription(const std::exception_ptr& failure);

} // namespace tavrin
