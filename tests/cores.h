// The processors this process may run on, and the first of them alone: a test runs the same work on both and
// compares what each gives.
#pragma once

#include <sched.h>

struct ProcessorSets {
    cpu_set_t all, one;
    bool ok;
    ProcessorSets()
    {
        CPU_ZERO(&all);
        CPU_ZERO(&one);
        ok = sched_getaffinity(0, sizeof all, &all) == 0;
        for (int c = 0; ok && c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &all)) {
                CPU_SET(c, &one);
                break;
            }
    }
};
