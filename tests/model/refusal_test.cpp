// Refusals are shown: two beeps, or a message box with the text by its number.
#include "fixture.h"

#include <cstdio>
#include <string>
#include <thread>

#include "model/facet.h"
#include "model/facetsplit.h"
#include "model/heap.h"
#include "model/vector.h"
#include "platform/alerts.h"
#include "platform/system.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

using RefusalTest = ModelTest;

// Looks the message up by number and converts it from Mac Roman to UTF-8 before comparing. The
// whole text must match, in either the message or the explanation of an alert.
static bool AlertSays(const std::vector<plat::AlertSpec>& alerts, int number)
{
    std::string text = UTIL_MacRomanToUtf8(LS(number));
    for (const plat::AlertSpec& a : alerts)
        if (a.message == text || a.explanation == text)
            return true;
    return false;
}

TEST_F(RefusalTest, LayerNamesAndFailedCreation)
{
    LAYER* l = LAY_Create(9, 0, 0);
    char name[40];
    std::snprintf(name, sizeof name, "%s %u", LS(29), 9u);
    EXPECT_STREQ(l->szName, name);
    int beeps = plat::BeepCount();
    // The second argument decides whether a refused creation sounds. Both calls return null, and
    // since the baseline is not taken again, a difference still at 2 after the second call shows
    // that it was silent.
    EXPECT_EQ(LAY_Create(2000, 1, 0), nullptr);
    EXPECT_EQ(plat::BeepCount() - beeps, 2);
    EXPECT_EQ(LAY_Create(2000, 0, 0), nullptr);
    EXPECT_EQ(plat::BeepCount() - beeps, 2);
}

TEST_F(RefusalTest, MessagesByNumber)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Empties the record, so that the alerts read below come from the calls of this test alone.
    plat::TakeAlertRecord();
    EXPECT_EQ(Facet_Add(l, 1, 1, 0x4001, 0, 0, 0, 0, nullptr, 0, 0), 0);
    EXPECT_TRUE(AlertSays(plat::TakeAlertRecord(), 497));
    // The layer has no vectors, so both deletions return 0; only the last argument decides whether
    // message 406 is shown.
    EXPECT_EQ(Vector_Del(l, 0, 1, 0), 0);
    EXPECT_TRUE(plat::TakeAlertRecord().empty());
    EXPECT_EQ(Vector_Del(l, 0, 1, 1), 0);
    EXPECT_TRUE(AlertSays(plat::TakeAlertRecord(), 406));
    char* none = nullptr;
    EXPECT_EQ(AllocPtr2_(&none, 0, 0), 0);
    EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);   // the null-pointer report
}

// A thread that may not show a message keeps the heap's first report for the thread that tells the user, and
// shows nothing; once it stops keeping them, they are shown again.
TEST_F(RefusalTest, AThreadsHeapReportsAreKeptWhileItHoldsThem)
{
    plat::TakeAlertRecord();
    std::string kept;
    std::thread([&] {
        Heap_HoldReports(&kept);
        char* none = nullptr;
        EXPECT_EQ(AllocPtr2_(&none, 0, 0), 0);
        EXPECT_EQ(Heap_FitsBlock(-1), 0);
        Heap_HoldReports(nullptr);
    }).join();
    // The join comes first, so the thread's two failures are over and its text can be read here
    // without a lock.
    EXPECT_TRUE(plat::TakeAlertRecord().empty());
    char* none = nullptr;
    EXPECT_EQ(AllocPtr2_(&none, 0, 0), 0);
    EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);
    EXPECT_FALSE(kept.empty());
}

TEST_F(RefusalTest, FailedDivisionSounds)
{
    // Nodes 1 and 2 share one place, which makes the facet a square with a doubled corner.
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    uint32_t* list = nullptr;
    AllocPtr2_(&list, 0, 5 * 4);
    for (uint32_t i = 0; i < 5; ++i)
        list[i] = i;
    Facet_Add(l, 1, 1, 5, 0, 0, 0, 0, list, 0, 0);
    int beeps = plat::BeepCount();
    EXPECT_EQ(Facet_Divide(l, 0, 5), 0);   // small enough: no sound
    EXPECT_EQ(plat::BeepCount(), beeps);
    // A limit of 3 is below the facet's 5 nodes. The result is 0 as before, so only the beeps tell
    // failure from nothing to do.
    EXPECT_EQ(Facet_Divide(l, 0, 3), 0);
    EXPECT_EQ(plat::BeepCount() - beeps, 2);
}

TEST_F(RefusalTest, NodeNumberInTheStatusBar)
{
    LAYER* l = LayerWithNodes(4, {{1.5f, 2, 3}});
    int beeps = plat::BeepCount();
    // The layer's one node has index 0, so 1 is just past the end.
    Node_ShowNumber(l, 1);
    EXPECT_EQ(plat::BeepCount() - beeps, 2);
    Node_ShowNumber(l, 0);
    const StatusPaneState* pane = SBAR_PaneState(3);
    ASSERT_NE(pane, nullptr);
    char expect[64];
    std::snprintf(expect, sizeof expect, "%s=4 %s=0", LS(29), LS(32));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(pane->text.rfind(expect, 0), 0u) << pane->text;
    EXPECT_NE(pane->text.find("X="), std::string::npos);
}
