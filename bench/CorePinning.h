#pragma once

namespace tavrin::bench {

// Limits this process, and every process it starts afterwards, to the first `count`
// cores it may run on. False when the system refuses.
bool pinToCores(int count);

} // namespace tavrin::bench
