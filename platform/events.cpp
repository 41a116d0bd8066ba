// The event model: parameters, targets, handler stacks, synchronous sending and the posted queue.
#include "platform/events.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/events_internal.h"

namespace plat {

// The highest byte becomes the first character: 0x54455854 gives "TEXT".
std::string FourCCText(uint32_t code) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[i] = char((code >> (24 - 8 * i)) & 0xFF);
    return s;
}

// Short text is padded with spaces, so "hfs" and "hfs " give the same code; characters after the
// fourth are ignored.
uint32_t FourCCFromText(const std::string& text) {
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i) code = (code << 8) | uint8_t(i < int(text.size()) ? text[i] : ' ');
    return code;
}

// Keeps at most one value per name: setting a name again replaces its value in place.
void Event::set(uint32_t name, ParamValue value) {
    for (auto& p : params_)
        if (p.first == name) { p.second = std::move(value); return; }
    params_.emplace_back(name, std::move(value));
}

bool Event::has(uint32_t name) const { return find(name) != nullptr; }

const ParamValue* Event::find(uint32_t name) const {
    for (auto& p : params_)
        if (p.first == name) return &p.second;
    return nullptr;
}

// Shared between its target's list and the snapshots of calls in progress, so it can be removed
// while an event is being handled. `alive` tells those snapshots to skip it.
struct HandlerEntry {
    std::vector<EventTypeSpec> kinds;
    HandlerProc proc = nullptr;
    void* user = nullptr;
    EventTarget* target = nullptr;
    bool alive = true;

    bool takes(const Event& e) const {
        // An empty list of kinds means every event.
        if (kinds.empty()) return true;
        for (auto& k : kinds)
            if (k.cls == e.eventClass() && k.kind == e.eventKind()) return true;
        return false;
    }
};

struct EventTarget {
    std::vector<std::shared_ptr<HandlerEntry>> handlers;  // newest first
    std::function<OSStatus(Event&)> standard;
    bool disposed = false;
};

// A call in progress: the snapshot of the stack taken when the event arrived and the position reached in it.
struct HandlerCall {
    // Keeps the target in existence until the call ends, even if a handler disposes of it.
    std::shared_ptr<EventTarget> target;
    std::vector<std::shared_ptr<HandlerEntry>> stack;
    size_t next = 0;
};

namespace {

std::mutex g_registryMutex;
std::unordered_map<EventTarget*, std::shared_ptr<EventTarget>> g_targets;

// Compares the address without following it, so a pointer to a disposed target gives null. The
// result shares ownership for as long as the caller holds it.
std::shared_ptr<EventTarget> lookup(EventTarget* t) {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto it = g_targets.find(t);
    return it == g_targets.end() ? nullptr : it->second;
}

struct Posted {
    Event event;
    // Not an owning pointer; it is looked up again when the event is dispatched.
    EventTarget* target;
    Priority priority;
};

std::mutex g_queueMutex;
std::deque<Posted> g_queue;

// Runs the snapshot from the position reached until a handler answers something other than
// eventNotHandledErr, then falls back on the target's standard handler.
OSStatus runFrom(HandlerCall& call, Event& event) {
    while (call.next < call.stack.size()) {
        // The position advances before the call, so a nested CallNextEventHandler starts behind
        // the current handler. With A, B, C on the stack, A runs with next at 1 and its nested
        // call starts at B; if A then declines, the loop goes on from where the nested call
        // stopped.
        auto entry = call.stack[call.next++];
        if (!entry->alive || !entry->takes(event)) continue;
        OSStatus r = entry->proc(&call, event, entry->user);
        if (r != eventNotHandledErr) return r;
    }
    if (call.target->standard && !call.target->disposed) return call.target->standard(event);
    return eventNotHandledErr;
}

}  // namespace

namespace detail {
WakeProc g_wake = nullptr;
}

EventTarget* ApplicationTarget() {
    static EventTarget* app = NewEventTarget();
    return app;
}

// The registry holds the lasting reference; the returned pointer is a handle that stays good until
// DisposeEventTarget.
EventTarget* NewEventTarget(std::function<OSStatus(Event&)> standardHandler) {
    auto t = std::make_shared<EventTarget>();
    t->standard = std::move(standardHandler);
    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_targets[t.get()] = t;
    return t.get();
}

void DisposeEventTarget(EventTarget* target) {
    if (!target || target == ApplicationTarget()) return;
    // Holds the target past its removal from the registry, since the flags below are still to be
    // set on it.
    std::shared_ptr<EventTarget> keep;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        auto it = g_targets.find(target);
        if (it == g_targets.end()) return;
        keep = it->second;
        g_targets.erase(it);
    }
    keep->disposed = true;
    for (auto& h : keep->handlers) h->alive = false;
    // Done after the registry lock is released, so the two mutexes are not held together here.
    RemovePendingEvents([&](const Event&, EventTarget* t) { return t == target; });
}

HandlerRef InstallEventHandler(EventTarget* target, const std::vector<EventTypeSpec>& kinds, HandlerProc proc,
                               void* user) {
    auto t = lookup(target);
    if (!t || !proc) return nullptr;
    auto h = std::make_shared<HandlerEntry>();
    h->kinds = kinds;
    h->proc = proc;
    h->user = user;
    h->target = target;
    // Goes to the front, so the newest handler hears events first. Calls in progress have their
    // own snapshot and do not see it.
    t->handlers.insert(t->handlers.begin(), h);
    return h.get();
}

HandlerRef InstallEventHandler(EventTarget* target, std::initializer_list<EventTypeSpec> kinds, HandlerProc proc,
                               void* user) {
    return InstallEventHandler(target, std::vector<EventTypeSpec>(kinds), proc, user);
}

// The handle must still be live, as it is read before anything is looked up. Marking it dead stops
// running calls from reaching it; erasing it keeps it out of later snapshots.
void RemoveEventHandler(HandlerRef handler) {
    if (!handler) return;
    auto t = lookup(handler->target);
    handler->alive = false;
    if (!t) return;
    auto& v = t->handlers;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& h) { return h.get() == handler; }), v.end());
}

// `next` belongs to the running SendEventToTarget, so it may be used only while the handler that
// received it is running.
OSStatus CallNextEventHandler(HandlerCall* next, Event& event) {
    if (!next) return eventNotHandledErr;
    return runFrom(*next, event);
}

OSStatus SendEventToTarget(Event& event, EventTarget* target) {
    auto t = lookup(target);
    if (!t) return eventNotHandledErr;
    // A time of 0 means not yet stamped; a posted event keeps the time of its posting.
    if (event.time() == 0) event.setTime(MonotonicSeconds());
    HandlerCall call;
    call.target = t;
    call.stack = t->handlers;
    return runFrom(call, event);
}

// Keeps the queue ordered high, standard, low, and oldest first within each. With H1, S1, L1
// waiting, a high post goes before S1 and a standard post before L1.
void PostEventToTarget(const Event& event, EventTarget* target, Priority priority) {
    Posted p{event, target, priority};
    if (p.event.time() == 0) p.event.setTime(MonotonicSeconds());
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        if (priority == Priority::High) {
            // After every high-priority post already waiting, ahead of the rest.
            auto it = std::find_if(g_queue.begin(), g_queue.end(),
                                   [](const Posted& q) { return q.priority != Priority::High; });
            g_queue.insert(it, std::move(p));
        } else if (priority == Priority::Standard) {
            auto it = std::find_if(g_queue.begin(), g_queue.end(),
                                   [](const Posted& q) { return q.priority == Priority::Low; });
            g_queue.insert(it, std::move(p));
        } else {
            g_queue.push_back(std::move(p));
        }
    }
    // Called with the queue mutex released, so the wake procedure may itself use the queue.
    if (detail::g_wake) detail::g_wake();
}

// The predicate runs with the queue mutex held, so it must not post, count or remove events: the
// mutex is not recursive.
int RemovePendingEvents(const std::function<bool(const Event&, EventTarget*)>& predicate) {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    size_t before = g_queue.size();
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                                 [&](const Posted& p) { return predicate(p.event, p.target); }),
                  g_queue.end());
    return int(before - g_queue.size());
}

int PendingEventCount() {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    return int(g_queue.size());
}

int DispatchPostedEvents() {
    // Only what is queued now runs; what its handlers post waits for the next round, so that a handler that
    // re-posts itself cannot starve the loop.
    size_t budget;
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        budget = g_queue.size();
    }
    int ran = 0;
    while (budget-- > 0) {
        Posted p;
        {
            std::lock_guard<std::mutex> lock(g_queueMutex);
            // A handler may have removed waiting events, leaving fewer than the budget counted.
            if (g_queue.empty()) break;
            p = std::move(g_queue.front());
            g_queue.pop_front();
        }
        // Sent without the lock, so that handlers can post and remove events. The answer is
        // dropped, and an event counts as run even if nobody handled it.
        SendEventToTarget(p.event, p.target);
        ++ran;
    }
    return ran;
}

}  // namespace plat
