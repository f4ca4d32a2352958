/*
 * Narrows the CPU affinity to the lowest-numbered cores of the current mask, so an earlier
 * restriction still holds.
 */
#include "CorePinning.h"

#include <sched.h>

namespace tavrin::bench {

bool pinToCores(int count) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    // With cores 2, 3 and 6 allowed, a count of 2 takes 2 and 3; a count of 5 takes all three.
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    // Pid 0 is the calling thread; threads already running keep their own masks.
    return sched_setaffinity(0, sizeof chosen, &chosen) == 0;
}

} // namespace tavrin::bench
