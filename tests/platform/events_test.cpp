/*
 * Exercises event delivery and timers without opening a window. Events carry typed parameters
 * under four-character names, and handlers on a target run newest first until one returns
 * something other than eventNotHandledErr; the target's standard handler comes last. Sends run
 * before the call returns, while posts and timers wait for RunLoopFor, so those tests turn the
 * loop themselves. Handlers get their state through a raw user pointer to a local of the test, so
 * targets and timers are removed before that local goes away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_env.h"
#include "platform/events.h"

using namespace plat;

namespace {

constexpr uint32_t kTest = FourCC("TEST");

struct Log {
    std::vector<std::string> lines;
};

// Returning eventNotHandledErr sends the event on to the next older handler.
OSStatus recordAndPass(HandlerCall*, Event& e, void* user) {
    static_cast<Log*>(user)->lines.push_back("pass " + std::to_string(e.value<uint32_t>(FourCC("P1TG"))));
    return eventNotHandledErr;
}

OSStatus recordAndTake(HandlerCall*, Event& e, void* user) {
    static_cast<Log*>(user)->lines.push_back("take " + std::to_string(e.value<uint32_t>(FourCC("P1TG"))));
    return noErr;
}

}  // namespace

TEST(Events, ParametersKeepTheirTypeAndAllBits) {
    Event e(FourCC("MZLT"), 2);
    e.set(FourCC("P1TG"), uint32_t(0xFFFFFFFFu));
    e.set(FourCC("P2TG"), uint64_t(0x1122334455667788ull));
    e.set(FourCC("name"), std::string("Wall"));
    // The first character lands in the top byte: M, Z, L, T are 4D, 5A, 4C, 54.
    EXPECT_EQ(e.eventClass(), 0x4D5A4C54u);
    EXPECT_EQ(e.value<uint32_t>(FourCC("P1TG")), 0xFFFFFFFFu);
    EXPECT_EQ(e.value<uint64_t>(FourCC("P2TG")), 0x1122334455667788ull);
    // The 7 is a marker: a get with the wrong type must fail and leave the caller's variable
    // untouched.
    int32_t wrongType = 7;
    EXPECT_FALSE(e.get(FourCC("P1TG"), wrongType));
    EXPECT_EQ(wrongType, 7);
    EXPECT_FALSE(e.has(FourCC("nope")));
    EXPECT_EQ(FourCCText(FourCC("MZLT")), "MZLT");
}

TEST(Events, UnhandledEventReachesTheNextHandlerThenTheStandardOne) {
    Log log;
    int standard = 0;
    EventTarget* t = NewEventTarget([&](Event&) { ++standard; return noErr; });
    InstallEventHandler(t, {{kTest, 1}}, recordAndTake, &log);   // older: runs second
    HandlerRef newer = InstallEventHandler(t, {{kTest, 1}}, recordAndPass, &log);
    InstallEventHandler(t, {{kTest, 9}}, recordAndTake, &log);   // other kind: never runs here

    Event e(kTest, 1);
    e.set(FourCC("P1TG"), uint32_t(5));
    EXPECT_EQ(SendEventToTarget(e, t), noErr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"pass 5", "take 5"}));
    EXPECT_EQ(standard, 0);

    // With only passing handlers left the standard handler answers.
    RemoveEventHandler(newer);
    EventTarget* u = NewEventTarget([&](Event&) { ++standard; return noErr; });
    InstallEventHandler(u, {}, recordAndPass, &log);
    EXPECT_EQ(SendEventToTarget(e, u), noErr);
    EXPECT_EQ(standard, 1);
    DisposeEventTarget(t);
    DisposeEventTarget(u);
}

TEST(Events, AHandlerMayRunTheNextOneFirst) {
    struct State { std::vector<std::string> order; } s;
    EventTarget* t = NewEventTarget();
    // Installed first, so it runs last; the empty kind list lets it receive kind 3.
    InstallEventHandler(t, {}, [](HandlerCall*, Event&, void* u) -> OSStatus {
        static_cast<State*>(u)->order.push_back("default");
        return noErr;
    }, &s);
    // Runs first but calls the older handler before recording, hence "default" ahead of "after".
    // Returning r hands the older handler's result back to the sender.
    InstallEventHandler(t, {}, [](HandlerCall* next, Event& e, void* u) -> OSStatus {
        OSStatus r = CallNextEventHandler(next, e);
        static_cast<State*>(u)->order.push_back("after");
        return r;
    }, &s);
    Event e(kTest, 3);
    EXPECT_EQ(SendEventToTarget(e, t), noErr);
    EXPECT_EQ(s.order, (std::vector<std::string>{"default", "after"}));
    EXPECT_EQ(CallNextEventHandler(nullptr, e), eventNotHandledErr);
    DisposeEventTarget(t);
}

TEST(Events, PostedEventsRunAfterThePostingHandlerInPostingOrder) {
    EnsureTestApplication();
    struct State { std::vector<std::string> order; EventTarget* t; } s;
    s.t = NewEventTarget();
    InstallEventHandler(s.t, {{kTest, 1}}, [](HandlerCall*, Event& e, void* u) -> OSStatus {
        auto* st = static_cast<State*>(u);
        st->order.push_back("start");
        for (uint32_t i = 1; i <= 3; ++i) {
            Event p(kTest, 2);
            p.set(FourCC("P1TG"), i);
            // Posts 1 and 2 go out as High and 3 as Standard, so the expected 1, 2, 3 fits both
            // priority and posting order.
            PostEventToTarget(p, st->t, i == 3 ? Priority::Standard : Priority::High);
        }
        // A send inside the handler runs at once.
        Event now(kTest, 2);
        now.set(FourCC("P1TG"), uint32_t(99));
        SendEventToTarget(now, st->t);
        st->order.push_back("end");
        (void)e;
        return noErr;
    }, &s);
    InstallEventHandler(s.t, {{kTest, 2}}, [](HandlerCall*, Event& e, void* u) -> OSStatus {
        static_cast<State*>(u)->order.push_back(std::to_string(e.value<uint32_t>(FourCC("P1TG"))));
        return noErr;
    }, &s);

    Event first(kTest, 1);
    PostEventToTarget(first, s.t);
    EXPECT_TRUE(s.order.empty());  // nothing runs until the loop takes it
    RunLoopFor(0.05);
    EXPECT_EQ(s.order, (std::vector<std::string>{"start", "99", "end", "1", "2", "3"}));

    // Pending posts can be withdrawn, and a disposed target's posts are dropped.
    PostEventToTarget(Event(kTest, 2), s.t);
    PostEventToTarget(Event(kTest, 7), s.t);
    // Two posts are pending and only the kind 7 one matches. The loop must not turn here, or the
    // kind 2 post would be delivered instead of being left for the disposal to drop.
    EXPECT_EQ(RemovePendingEvents([](const Event& e, EventTarget*) { return e.eventKind() == 7; }), 1);
    DisposeEventTarget(s.t);
    EXPECT_EQ(PendingEventCount(), 0);
}

TEST(Events, TimersFireWithTheirFirstDelayThenTheirIntervalUntilRemoved) {
    EnsureTestApplication();
    struct State { std::vector<double> at; double start; } s;
    s.start = MonotonicSeconds();
    TimerRef t = InstallTimer(0.15, 0.03, [](TimerRef, void* u) {
        auto* st = static_cast<State*>(u);
        st->at.push_back(MonotonicSeconds() - st->start);
    }, &s);
    RunLoopFor(0.10);
    EXPECT_TRUE(s.at.empty()) << "fired before its first delay";
    while (s.at.size() < 3 && MonotonicSeconds() - s.start < 5.0) RunLoopFor(0.02);
    ASSERT_GE(s.at.size(), 3u);
    // One millisecond of slack on the 0.15 delay. The gaps below may shrink to 0.02 from 0.03,
    // since a late firing can be followed by a punctual one.
    EXPECT_GE(s.at[0], 0.149);
    for (size_t i = 1; i < s.at.size(); ++i) EXPECT_GE(s.at[i] - s.at[i - 1], 0.02);
    RemoveTimer(t);
    size_t n = s.at.size();
    RunLoopFor(0.1);
    EXPECT_EQ(s.at.size(), n) << "fired after removal";

    // One-shot, re-armed, and armed for ever.
    int shots = 0;
    // An interval of 0 makes it fire once. The bounded loop waits for that shot, and the further
    // 0.05 seconds would expose a second.
    TimerRef once = InstallTimer(0.01, 0, [](TimerRef, void* u) { ++*static_cast<int*>(u); }, &shots);
    for (int i = 0; i < 100 && shots < 1; ++i) RunLoopFor(0.01);
    RunLoopFor(0.05);
    EXPECT_EQ(shots, 1);
    // A one-shot timer that has fired keeps its reference and can be armed again until
    // RemoveTimer.
    SetTimerNextFireTime(once, 0.01);
    for (int i = 0; i < 100 && shots < 2; ++i) RunLoopFor(0.01);
    RunLoopFor(0.05);
    EXPECT_EQ(shots, 2);
    SetTimerNextFireTime(once, kDurationForever);
    RunLoopFor(0.05);
    EXPECT_EQ(shots, 2);
    RemoveTimer(once);

    // A timer may remove itself while it fires.
    int selfShots = 0;
    // The callback removes the timer through the reference it is passed. With a 0.01 interval, a
    // failed removal would show as extra shots during the last 0.05 seconds.
    InstallTimer(0.0, 0.01, [](TimerRef t, void* u) { ++*static_cast<int*>(u); RemoveTimer(t); }, &selfShots);
    for (int i = 0; i < 100 && selfShots < 1; ++i) RunLoopFor(0.01);
    RunLoopFor(0.05);
    EXPECT_EQ(selfShots, 1);
}
