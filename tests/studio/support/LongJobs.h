#pragma once

#include "async/Async.h"

#include <stop_token>

namespace tavrin::testing {

// A long job's work that goes on until its job is cancelled, then ends as a cancelled job.
Async<void> runUntilCancelled(std::stop_token token);

} // namespace tavrin::testing
