// The loop driver: Qt's application object runs the loop; our posted queue is drained from a high-priority event,
// timers are single-shot QTimers that re-arm themselves with their interval, and quit requests from signals come
// back to the main thread through a socket pair.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QPointer>
#include <QTimer>

#include <QKeyEvent>
#include <QMouseEvent>

#include <atomic>
#include <csignal>
#include <map>
#include <memory>
#include <vector>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/events.h"
#include "platform/windows.h"
#include "platform/events_internal.h"

namespace plat {

namespace {

const QEvent::Type kDrainEvent = QEvent::Type(QEvent::User + 77);

class Dispatcher : public QObject {
public:
    std::atomic<bool> scheduled{false};
    bool event(QEvent* e) override {
        if (e->type() == kDrainEvent) {
            scheduled = false;
            DispatchPostedEvents();
            if (PendingEventCount() > 0) schedule();
            return true;
        }
        return QObject::event(e);
    }
    void schedule() {
        bool expected = false;
        if (scheduled.compare_exchange_strong(expected, true))
            QCoreApplication::postEvent(this, new QEvent(kDrainEvent), Qt::HighEventPriority);
    }
};

QApplication* g_app = nullptr;
Dispatcher* g_dispatcher = nullptr;
std::function<void()> g_quitHandler;
int g_signalFds[2] = {-1, -1};
QSocketNotifier* g_signalNotifier = nullptr;

void wake() {
    if (g_dispatcher) g_dispatcher->schedule();
}

void onSignal(int) {
    char c = 1;
    if (g_signalFds[1] >= 0) {
        ssize_t n = ::write(g_signalFds[1], &c, 1);
        (void)n;
    }
}

const QElapsedTimer& clock() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

int toMs(double seconds) {
    if (seconds < 0) return -1;
    double ms = seconds * 1000.0;
    if (ms > 2147483647.0) return -1;  // too far ahead to matter: never due
    return int(ms + 0.5);
}

bool g_polling = false;      // inside the stop poll of a busy bracket
bool g_drainHeld = false;    // the poll held back the delivery of the posted events

// Inside a busy bracket: Escape and Ctrl+. ask for a cancel; other input waits for the end of the bracket. The
// events posted to the application wait too while the stop poll looks at the queue: the work that polls is still
// under way (a drawing, a computation), and a posted command run inside it would work on its half-made state.
class BusyFilter : public QObject {
public:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held;
    bool eventFilter(QObject* target, QEvent* e) override {
        if (g_polling && e->type() == kDrainEvent && target == g_dispatcher) {
            g_drainHeld = true;
            return true;
        }
        switch (e->type()) {
            case QEvent::KeyPress: {
                auto* ke = static_cast<QKeyEvent*>(e);
                if (ke->key() == Qt::Key_Escape ||
                    (ke->key() == Qt::Key_Period && (ke->modifiers() & Qt::ControlModifier))) {
                    RequestUserCancel();
                    return true;
                }
                [[fallthrough]];
            }
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                held.emplace_back(target, std::unique_ptr<QEvent>(e->clone()));
                return true;
            default: return false;
        }
    }
};

int g_busyDepth = 0;
BusyFilter* g_busyFilter = nullptr;
std::atomic<bool> g_cancel{false};
double g_lastPoll = -1;
std::map<const void*, std::pair<QEventLoop*, int>> g_modalLoops;

}  // namespace

struct LoopTimer {
    QTimer* timer = nullptr;
    double interval = 0;
    TimerProc proc = nullptr;
    void* user = nullptr;
    bool firing = false;
    bool removed = false;
};

double MonotonicSeconds() { return double(clock().nsecsElapsed()) * 1e-9; }

bool InitApplication(int& argc, char** argv) {
    if (g_app) return true;
    clock();
    g_app = new QApplication(argc, argv);
    g_app->setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName("vornik");
    QCoreApplication::setOrganizationName("vornik");
    g_dispatcher = new Dispatcher;
    QObject::connect(g_app, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && state != Qt::ApplicationInactive) return;
        Event ev(kEventClassApplication, state == Qt::ApplicationActive ? kEventAppActivated : kEventAppDeactivated);
        SendEventToTarget(ev, ApplicationTarget());
    });
    detail::g_wake = wake;
    if (PendingEventCount() > 0) wake();

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) == 0) {
        g_signalNotifier = new QSocketNotifier(g_signalFds[0], QSocketNotifier::Read);
        QObject::connect(g_signalNotifier, &QSocketNotifier::activated, [] {
            char c;
            ssize_t n = ::read(g_signalFds[0], &c, 1);
            (void)n;
            if (g_quitHandler) g_quitHandler();
            else QuitApplicationEventLoop(0);
        });
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }
    QObject::connect(g_app, &QGuiApplication::commitDataRequest, [](QSessionManager&) {});
    return true;
}

bool ApplicationIsReady() { return g_app != nullptr; }

bool HasDisplay() {
    if (!g_app) return false;
    QString name = QGuiApplication::platformName();
    return name != "offscreen" && name != "minimal";
}

bool IsApplicationActive() {
    // Without a window system nothing else can be in front: the application counts as active.
    return g_app && (!HasDisplay() || QGuiApplication::applicationState() == Qt::ApplicationActive);
}

int RunApplicationEventLoop() {
    if (!g_app) return -1;
    return g_app->exec();
}

void QuitApplicationEventLoop(int code) {
    if (g_app) g_app->exit(code);
}

void RunLoopFor(double seconds) {
    if (!g_app) {
        DispatchPostedEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(toMs(seconds), &loop, &QEventLoop::quit);
    loop.exec();
}

void ProcessPendingEvents() {
    if (g_app) QCoreApplication::processEvents(QEventLoop::AllEvents);
    DispatchPostedEvents();
}

void SetQuitRequestHandler(std::function<void()> handler) { g_quitHandler = std::move(handler); }

TimerRef InstallTimer(double firstDelay, double interval, TimerProc proc, void* user) {
    if (!proc) return nullptr;
    auto* t = new LoopTimer;
    t->interval = interval;
    t->proc = proc;
    t->user = user;
    t->timer = new QTimer;
    t->timer->setSingleShot(true);
    t->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(t->timer, &QTimer::timeout, [t] {
        t->firing = true;
        if (t->interval > 0) t->timer->start(toMs(t->interval));
        t->proc(t, t->user);
        t->firing = false;
        if (t->removed) {
            t->timer->deleteLater();
            delete t;
        }
    });
    SetTimerNextFireTime(t, firstDelay);
    return t;
}

void SetTimerNextFireTime(TimerRef t, double delay) {
    if (!t || t->removed) return;
    int ms = toMs(delay);
    if (ms < 0) t->timer->stop();  // armed, never due
    else t->timer->start(ms);
}

void SetTimerInterval(TimerRef t, double interval) {
    if (t && !t->removed) t->interval = interval;
}

bool TimerIsArmed(TimerRef t) { return t && !t->removed && t->timer->isActive(); }

void RemoveTimer(TimerRef t) {
    if (!t || t->removed) return;
    t->removed = true;
    t->timer->stop();
    if (!t->firing) {
        t->timer->deleteLater();
        delete t;
    }
}

}  // namespace plat

namespace plat {

int RunModalLoop(const void* key) {
    if (!g_app || g_modalLoops.count(key)) return -1;
    QEventLoop loop;
    g_modalLoops[key] = {&loop, -1};
    loop.exec();
    int result = g_modalLoops[key].second;
    g_modalLoops.erase(key);
    return result;
}

void QuitModalLoop(const void* key, int result) {
    auto it = g_modalLoops.find(key);
    if (it == g_modalLoops.end()) return;
    it->second.second = result;
    it->second.first->quit();
}

bool IsInModalLoop(const void* key) { return g_modalLoops.count(key) != 0; }

void BeginBusy() {
    if (g_busyDepth++ == 0) {
        g_cancel = false;
        if (g_app) {
            g_busyFilter = new BusyFilter;
            g_app->installEventFilter(g_busyFilter);
        }
    }
}

void EndBusy() {
    if (g_busyDepth == 0 || --g_busyDepth > 0) return;
    if (!g_busyFilter) return;
    g_app->removeEventFilter(g_busyFilter);
    auto held = std::move(g_busyFilter->held);
    delete g_busyFilter;
    g_busyFilter = nullptr;
    for (auto& [target, e] : held)
        if (target) QCoreApplication::postEvent(target, e.release());
}

bool UserCancelPending() {
    if (g_app && g_busyDepth > 0) {
        double now = MonotonicSeconds();
        if (g_lastPoll < 0 || now - g_lastPoll >= 0.05) {
            g_lastPoll = now;
            g_polling = true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            g_polling = false;
            // The held delivery goes back to the queue (the dispatcher is still marked as scheduled).
            if (g_drainHeld) {
                g_drainHeld = false;
                QCoreApplication::postEvent(g_dispatcher, new QEvent(kDrainEvent), Qt::HighEventPriority);
            }
        }
    }
    return g_cancel;
}

void ClearUserCancel() { g_cancel = false; }

void RequestUserCancel() { g_cancel = true; }

}  // namespace plat
