// Events, event targets and their handler stacks, the main queue, synchronous sending and event-loop timers.
//
// The model is plain C++: an event is a class and a kind (two 32-bit codes) with typed named parameters; every
// target (the application, each window, control or menu) keeps a stack of handlers, newest first. A handler answers
// noErr when it handled the event or eventNotHandledErr to let the next one run; after the last handler the target's
// standard handler runs. The loop itself is driven by the toolkit backend (loop.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace plat {

using OSStatus = int32_t;
constexpr OSStatus noErr = 0;
constexpr OSStatus eventNotHandledErr = -9874;
constexpr OSStatus eventParameterNotFoundErr = -9870;

// Four-character codes are packed big-endian: 'MZLT' == FourCC("MZLT") == 0x4D5A4C54.
constexpr uint32_t FourCC(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
           uint32_t(uint8_t(s[3]));
}
std::string FourCCText(uint32_t code);
uint32_t FourCCFromText(const std::string& text);  // the first four bytes, space-padded

struct PointF { double x = 0, y = 0; };
struct RectF { double left = 0, top = 0, right = 0, bottom = 0; };

// One parameter value. Numbers keep all their bits; 64-bit slots carry what the synchronous paths pass by address.
using ParamValue = std::variant<uint32_t, int32_t, uint64_t, double, PointF, RectF, std::string, std::vector<uint8_t>>;

class Event {
public:
    Event() = default;
    Event(uint32_t cls, uint32_t kind) : cls_(cls), kind_(kind) {}

    uint32_t eventClass() const { return cls_; }
    uint32_t eventKind() const { return kind_; }
    double time() const { return time_; }
    void setTime(double t) { time_ = t; }

    void set(uint32_t name, ParamValue value);
    bool has(uint32_t name) const;
    const ParamValue* find(uint32_t name) const;

    // Typed reads: false when the parameter is missing or of another type.
    template <class T>
    bool get(uint32_t name, T& out) const {
        const ParamValue* v = find(name);
        if (!v) return false;
        if (const T* p = std::get_if<T>(v)) { out = *p; return true; }
        return false;
    }
    template <class T>
    T value(uint32_t name, T fallback = T{}) const {
        T out;
        return get(name, out) ? out : fallback;
    }

private:
    uint32_t cls_ = 0, kind_ = 0;
    double time_ = 0;
    std::vector<std::pair<uint32_t, ParamValue>> params_;
};

struct EventTarget;
struct HandlerCall;

using HandlerProc = OSStatus (*)(HandlerCall* next, Event& event, void* user);
struct EventTypeSpec { uint32_t cls, kind; };
struct HandlerEntry;
using HandlerRef = HandlerEntry*;

// Targets. The application target always exists; windows, controls and menus make their own.
EventTarget* ApplicationTarget();
EventTarget* NewEventTarget(std::function<OSStatus(Event&)> standardHandler = {});
void DisposeEventTarget(EventTarget* target);  // pending posts to it are dropped

// Handlers: the newest runs first. An empty kind list takes every event.
HandlerRef InstallEventHandler(EventTarget* target, std::initializer_list<EventTypeSpec> kinds, HandlerProc proc,
                               void* user);
HandlerRef InstallEventHandler(EventTarget* target, const std::vector<EventTypeSpec>& kinds, HandlerProc proc,
                               void* user);
void RemoveEventHandler(HandlerRef handler);

// Runs the handlers below the current one, then the standard handler. A null call reference answers not handled.
OSStatus CallNextEventHandler(HandlerCall* next, Event& event);

// Synchronous delivery: the handlers run before this returns. Re-entrant.
OSStatus SendEventToTarget(Event& event, EventTarget* target);

// Posting: the event runs from the loop once the current handler has returned. High-priority posts run before
// standard ones, each in posting order. Posting may be done from any thread.
enum class Priority { Low = 0, Standard = 1, High = 2 };
void PostEventToTarget(const Event& event, EventTarget* target, Priority priority = Priority::High);
// Drops queued events for which the predicate answers true; answers how many were dropped.
int RemovePendingEvents(const std::function<bool(const Event&, EventTarget*)>& predicate);
int PendingEventCount();
// Runs every queued event (used by the loop driver and by nested loops). Answers how many ran.
int DispatchPostedEvents();

// Event-loop timers. Delays and intervals are in seconds; an interval of 0 makes a one-shot timer.
// kDurationForever arms a timer that is never due until re-armed.
constexpr double kDurationForever = -1.0;
struct LoopTimer;
using TimerRef = LoopTimer*;
using TimerProc = void (*)(TimerRef timer, void* user);
TimerRef InstallTimer(double firstDelay, double interval, TimerProc proc, void* user);
void SetTimerNextFireTime(TimerRef timer, double delay);  // re-arms; the interval stays
void SetTimerInterval(TimerRef timer, double interval);
void RemoveTimer(TimerRef timer);

// The loop.
bool InitApplication(int& argc, char** argv);  // once; makes the toolkit's application object
// Waits for the work the start began on threads of its own (InitApplication's, the font database, the menu bar and
// preferences read ahead): a program that ends calls it before it returns, the more so one that ends without running
// its event loop (a later launch that hands its documents over, a start that failed).
void FinishStartWork();
// Once the application object is made: fills the toolkit's font database (every font of the system listed, the
// application's font and its fallbacks found) on a thread of its own. The database serves every thread under its
// lock, so the first text the application's thread measures (the menu bar's titles) finds it filled. Only for a
// program whose every end calls FinishStartWork: the thread works in the toolkit's caches, which go with the program.
void PrepareFontDatabase();
// Once the application object is made: connects to the session's bus on a thread of its own. The first window shown
// asks that bus whether an accessibility service (a screen reader) listens, and waits for the toolkit to connect to
// it first (milliseconds, more when no bus answers): the splash window then finds the connection made. Only for a
// program whose every end calls FinishStartWork, as the toolkit's connection must not be half made when it ends.
void PrepareSessionBus();
bool ApplicationIsReady();
bool HasDisplay();
// True while one of the application's windows is the active window of the desktop.
bool IsApplicationActive();                             // false when running headless (offscreen or no display)
int RunApplicationEventLoop();                 // until QuitApplicationEventLoop; answers its code
void QuitApplicationEventLoop(int code = 0);
void RunLoopFor(double seconds);               // processes events for that long (nested)
void ProcessPendingEvents();                   // processes what is waiting, without blocking
double MonotonicSeconds();                     // a monotonic clock, seconds since an arbitrary start

// Modal loops keyed by window: RunModalLoop returns the result given to QuitModalLoop. Timers and posted events
// keep running inside. The key is any pointer-sized identity of the caller's choosing (usually the window).
int RunModalLoop(const void* key);
void QuitModalLoop(const void* key, int result);
bool IsInModalLoop(const void* key);
// True while a modal window (dialog, alert, file panel) is shown or a modal loop runs.
bool ModalWindowShown();

// User-cancel polling for long work. Inside a busy bracket, Escape and Ctrl+. become a cancel request and every
// other key or mouse input is held back and replayed when the bracket ends. UserCancelPending lets painting and
// timers run (at most every 50 ms, for at most 5 ms) and answers whether a cancel was asked for.
void BeginBusy();
void EndBusy();
bool UserCancelPending();
void ClearUserCancel();
// Asks for a cancel as the keyboard would (used by the cancel button of a progress gauge).
void RequestUserCancel();

// Quit requests from outside (SIGTERM, SIGINT, SIGHUP, the session manager's quit) call this procedure on the main
// thread.
void SetQuitRequestHandler(std::function<void()> handler);
// The desktop session is ending: the session manager asks the program to keep its work before it decides (the end
// may still be cancelled; its quit comes as a quit request). Called on the main thread.
void SetSessionEndingHandler(std::function<void()> handler);
// The program is ended from under its event loop (the toolkit ends it when the connection to the display is
// lost): the procedure runs once on the way out, on the main thread, with no window to show anything in.
void SetAbruptEndHandler(std::function<void()> handler);

}  // namespace plat
