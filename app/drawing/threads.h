#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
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

namespace threads_detail {

// The items of one call of eachTaken, as its helpers share them.
struct Taken {
    std::atomic<int> next{0}, done{0};
    int count = 0;
    const std::function<void(int, int)>* f = nullptr;
    // The items from next on, each called as f(slot, item), until none is left. f is called only for an item taken, so
    // only while the caller waits for it.
    void take(int slot)
    {
        for (int item; (item = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            (*f)(slot, item);
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == count) done.notify_all();
        }
    }
};

// The helper threads, started once, as many as have been asked for at once, each waiting for a call's offer of its
// items. Never freed: a helper may wait for an offer while the process ends.
class Helpers {
public:
    static Helpers& shared()
    {
        static Helpers* helpers = new Helpers;
        return *helpers;
    }
    // Offers the items to `count` helpers (starting those that are missing), each with a slot of its own from 1 on;
    // fewer when no more threads can be had.
    void offer(const std::shared_ptr<Taken>& items, int count)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            for (int slot = 1; slot <= count; ++slot) offers.push_back(Offer{items, slot});
            while (started - busy < int(offers.size())) {
                try {
                    std::thread([this] { serve(); }).detach();
                } catch (const std::exception&) {
                    break;  // fewer helpers: the caller takes the rest
                }
                ++started;
            }
        }
        if (count == 1) wake.notify_one();
        else wake.notify_all();
    }
    // The offers of the items not yet taken by a helper, taken back (their items are all taken).
    void withdraw(const std::shared_ptr<Taken>& items)
    {
        std::lock_guard<std::mutex> hold(lock);
        offers.erase(std::remove_if(offers.begin(), offers.end(), [&](const Offer& o) { return o.items == items; }),
                     offers.end());
    }

private:
    struct Offer {
        std::shared_ptr<Taken> items;
        int slot;
    };
    std::mutex lock;
    std::condition_variable wake;
    std::deque<Offer> offers;
    int started = 0, busy = 0;

    void serve()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            wake.wait(hold, [&] { return !offers.empty(); });
            const Offer o = std::move(offers.front());
            offers.pop_front();
            ++busy;
            hold.unlock();
            o.items->take(o.slot);
            hold.lock();
            --busy;
        }
    }
};

}  // namespace threads_detail

// f(slot, item) for each item from 0 to count - 1, once, the items taken in turn by this thread (slot 0) and by up to
// `helpers` threads (slots 1 on), threads started once and kept for the later calls; back once every item is done. A
// helper that comes to the items only after every one is taken does nothing and is not waited for: on a machine whose
// cores other programs share, a thread the system runs late holds nothing up (this thread does the items it would have
// done).
inline void eachTaken(int count, int helpers, const std::function<void(int, int)>& f)
{
    if (count <= 0) return;
    const auto items = std::make_shared<threads_detail::Taken>();
    items->count = count;
    items->f = &f;
    const int offered = std::min(helpers, count - 1);
    if (offered > 0) threads_detail::Helpers::shared().offer(items, offered);
    items->take(0);
    if (offered > 0) threads_detail::Helpers::shared().withdraw(items);
    for (int seen; (seen = items->done.load(std::memory_order_acquire)) < count;) items->done.wait(seen);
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
