#pragma once

namespace tavrin {

// True when the process runs under the test harness (its environment variable is set).
// Read once per process.
bool isRunningTests();

} // namespace tavrin
