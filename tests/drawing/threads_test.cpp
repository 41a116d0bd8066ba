// The sharing of work among threads that the hidden-surface orders use: every item done once, by a slot within
// those asked for, whatever the helpers that come in time, and calls made from within an item.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "drawing/threads.h"

namespace {

// Each item's count of calls, and whether every call's slot was one of those asked for.
struct Tally {
    explicit Tally(int count) : calls(size_t(count)) {}
    std::vector<std::atomic<int>> calls;
    std::atomic<bool> slotsKept{true};
    void expectOnce() const
    {
        for (size_t k = 0; k < calls.size(); ++k) EXPECT_EQ(calls[k].load(), 1) << "item " << k;
        EXPECT_TRUE(slotsKept.load());
    }
};

TEST(Threads, EveryItemIsTakenOnceBySlotsAskedFor)
{
    struct Case {
        int count, helpers;
    };
    // Fewer items than helpers, none, one, and many, with the threads kept from call to call.
    for (const Case c : {Case{0, 3}, Case{1, 3}, Case{2, 0}, Case{3, 7}, Case{64, 3}, Case{1000, 14}})
        for (int round = 0; round < 20; ++round) {
            Tally tally(c.count);
            eachTaken(c.count, c.helpers, [&](int slot, int item) {
                if (slot < 0 || slot > c.helpers) tally.slotsKept = false;
                ++tally.calls[size_t(item)];
            });
            tally.expectOnce();
        }
}

TEST(Threads, ItemsMayShareTheirOwnWorkOut)
{
    // Each item shares its own work among the same threads; every inner item is done once and every call comes back.
    constexpr int kOuter = 6, kInner = 40;
    for (int round = 0; round < 10; ++round) {
        Tally tally(kOuter * kInner);
        eachTaken(kOuter, 3, [&](int, int outer) {
            eachTaken(kInner, 3, [&](int slot, int inner) {
                if (slot < 0 || slot > 3) tally.slotsKept = false;
                ++tally.calls[size_t(outer * kInner + inner)];
            });
        });
        tally.expectOnce();
    }
}

TEST(Threads, PartsCoverEveryItemOnce)
{
    for (const int count : {0, 1, 5, 1 << 10, (1 << 16) + 3}) {
        Tally tally(count);
        inPartsOnCores(count, 1, 8, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) ++tally.calls[size_t(i)];
        });
        tally.expectOnce();
    }
}

}  // namespace
