// Work cut into parts run side by side on the processors the process may use.
#pragma once

#include <sched.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

namespace nusko {

// The processors the process may run on (1 when they cannot be told).
inline int NkProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(CPU_COUNT(&set), 1) : 1;
}

// Runs work(part) for every part from 0 to parts - 1, part 0 on the calling thread and each other on a thread of
// its own, and returns once all are done. A part no thread can be had for is run on the calling thread after its
// own, so every part runs exactly once whatever the system grants. Every part computes under the calling thread's
// floating-point controls (flushing to zero, rounding), so its results are those the caller would reach.
template <class Work>
void NkInParts(int parts, Work&& work)
{
    std::vector<std::thread> helpers;
    const unsigned controls = _mm_getcsr();
    int first = parts;  // the parts from here on run on helpers
    int helped = parts - 1;  // the last part a helper may be had for
    try {
        helpers.reserve(size_t(std::max(parts - 1, 0)));
    } catch (const std::exception&) {
        helped = 0;  // no room even to list helpers: every part on this thread
    }
    for (int p = helped; p >= 1; --p) {
        try {
            helpers.emplace_back([&work, p, controls] {
                _mm_setcsr(controls);
                work(p);
            });
        } catch (const std::exception&) {  // no thread (or no room for one) to be had
            break;
        }
        first = p;
    }
    work(0);
    for (int p = 1; p < first; ++p)
        work(p);
    for (std::thread& t : helpers)
        t.join();
}

// The start of part p of n over count elements.
inline uint32_t NkPartStart(uint32_t count, int p, int n)
{
    return uint32_t(uint64_t(count) * uint32_t(p) / uint32_t(n));
}

}  // namespace nusko
