#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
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

// f(slot, item) for each item from 0 to count - 1, once, the items taken in turn by this thread (slot 0) and by up to
// `helpers` threads of their own (slots 1 on); back once every item is done. A thread that starts only after every
// item is taken does nothing and is not waited for: on a machine whose cores other programs share, a thread the system
// runs late holds nothing up (this thread does the items it would have done).
inline void eachTaken(int count, int helpers, const std::function<void(int, int)>& f)
{
    struct Shared {
        std::atomic<int> next{0}, done{0};
        int count = 0;
    };
    const auto shared = std::make_shared<Shared>();
    shared->count = count;
    // Each helper holds the items' count apart from f, which it calls only for an item it took (so while this thread
    // waits for it).
    auto take = [](Shared& at, int slot, const std::function<void(int, int)>& g) {
        for (int item; (item = at.next.fetch_add(1, std::memory_order_relaxed)) < at.count;) {
            g(slot, item);
            if (at.done.fetch_add(1, std::memory_order_acq_rel) + 1 == at.count) at.done.notify_all();
        }
    };
    for (int t = 1; t <= helpers && t < count; ++t) {
        try {
            std::thread([shared, t, &f, take] { take(*shared, t, f); }).detach();
        } catch (const std::exception&) {
            break;  // fewer helpers: this thread takes the rest
        }
    }
    take(*shared, 0, f);
    for (int seen; (seen = shared->done.load(std::memory_order_acquire)) < count;) shared->done.wait(seen);
}

// The cores this process may run on at once (the machine's when that cannot be asked).
inline int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return std::max(int(std::thread::hardware_concurrency()), 1);
}

// f(begin, end) over parts of about as many of the count items, shared among threads of their own (at most `most`,
// and no more than the cores this process may use; one part for fewer than least items), the parts in order from 0 to
// count. The parts are twice as many as the threads and taken in turn, so that a thread the system runs late, or
// stops a while for another program, leaves its parts to the others.
template <class F>
void inPartsOnCores(int count, int least, int most, F f)
{
    const int threads = count < least ? 1 : std::clamp(usableCores(), 1, std::max(most, 1));
    if (threads == 1) {
        if (count > 0) f(0, count);
        return;
    }
    const int parts = 2 * threads;
    eachTaken(parts, threads - 1, [&](int, int t) {
        f(int(int64_t(count) * t / parts), int(int64_t(count) * (t + 1) / parts));
    });
}

// The same with at most eight parts.
template <class F>
void inParts(int count, int least, F f)
{
    inPartsOnCores(count, least, 8, f);
}

// Whether this process may run on more than one core at once.
inline bool severalCores() { return usableCores() > 1; }
