#pragma once

namespace tavrin::bench {

// Keeps the calling thread, and every thread it starts from now on, on the first `count`
// processors it may use: the benchmarks' goals are set for a machine of that many cores.
// Does nothing where the processors cannot be chosen.
void pinToCores(int count);

} // namespace tavrin::bench
