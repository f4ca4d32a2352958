#pragma once

#include "async/Async.h"
#include "async/MainTask.h"

namespace tavrin::testing {

// Awaits the operation, then sets `done`; for a test that acts while it runs.
MainTask awaitThenMark(Async<void> work, bool* done);

// Runs an awaited operation to its end on the main thread's event loop.
void finish(Async<void> work);

} // namespace tavrin::testing
