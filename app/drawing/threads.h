#pragma once

#include <sched.h>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

// f(t) for t from 0 to count - 1, each on a thread of its own: f(0) on this thread, and after it, on this thread
// too, each t whose thread could not be had.
template <class F>
void onThreads(int count, F f)
{
    std::vector<std::thread> helpers;
    std::vector<int> here{0};
    for (int t = 1; t < count; ++t) {
        try {
            helpers.emplace_back(f, t);
        } catch (const std::exception&) {
            here.push_back(t);
        }
    }
    for (const int t : here) f(t);
    for (std::thread& t : helpers) t.join();
}

// The cores this process may run on at once (the machine's when that cannot be asked).
inline int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return std::max(int(std::thread::hardware_concurrency()), 1);
}

// f(begin, end) over parts of about as many of the count items, each on a thread of its own (at most `most`, and
// no more than the cores this process may use; one part for fewer than least items), the parts in order from 0 to
// count.
template <class F>
void inPartsOnCores(int count, int least, int most, F f)
{
    const int parts = count < least ? 1 : std::clamp(usableCores(), 1, std::max(most, 1));
    if (parts == 1) {
        if (count > 0) f(0, count);
        return;
    }
    onThreads(parts, [&](int t) { f(int(int64_t(count) * t / parts), int(int64_t(count) * (t + 1) / parts)); });
}

// The same with at most eight parts.
template <class F>
void inParts(int count, int least, F f)
{
    inPartsOnCores(count, least, 8, f);
}

// Whether this process may run on more than one core at once.
inline bool severalCores() { return usableCores() > 1; }
