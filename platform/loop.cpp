// The loop driver: Qt's application object runs the loop; our posted queue is drained from a high-priority event,
// timers are single-shot QTimers that re-arm themselves with their interval, and quit requests from signals come
// back to the main thread through a socket pair. The end of the desktop session comes as the session manager's
// request to keep the work, then its quit; the loss of the display ends the program from under its loop (the
// toolkit calls exit), which is caught on the way out.
#include <clocale>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QLabel>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QWindow>
#include <QPointer>
#include <QTimer>

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <vector>
#include <sys/socket.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

#include "platform/system.h"
#include "platform/events.h"
#include "platform/windows.h"
#include "platform/events_internal.h"
#include "platform/windows_internal.h"

namespace plat {

bool detail::g_displayLost = false;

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
std::function<void()> g_sessionEndingHandler;
std::function<void()> g_abruptEndHandler;
bool g_inLoop = false;  // the application's own loop runs: an exit now comes from under it
int g_signalFds[2] = {-1, -1};
QSocketNotifier* g_signalNotifier = nullptr;

void wake() {
    if (g_dispatcher) g_dispatcher->schedule();
}

int g_busyDepth = 0;
class BusyFilter;
BusyFilter* g_busyFilter = nullptr;
bool g_busyHolding = false;  // the busy filter is installed: input waits for the bracket's end
std::vector<detail::ModalSession*> g_sessions;  // innermost last
int g_sessionLevel = 0;                          // the loop level the outermost session was opened from
bool g_quitPending = false;                      // a quit request waits for the modal sessions to end
int g_quitLevel = 0;                             // the loop level the outermost session was opened from

void runQuitHandler();
void quitRequested();

// The session manager's quit (its "die" message, once the session's end is decided) reaches the application
// object as a quit event, which the toolkit would answer by closing every window, each with its questions. It goes
// the way of every quit asked from outside instead. The program's own quits end the loop without such an event.
class QuitEventFilter : public QObject {
public:
    bool eventFilter(QObject* target, QEvent* e) override {
        if (e->type() != QEvent::Quit || target != g_app) return false;
        quitRequested();
        return true;
    }
};

// The connection to the display is lost while the loop runs: the X library then ends the program (after its I/O
// error handler), and the toolkit's own check of the connection calls exit. The handler keeps what it can first,
// once, on the main thread only (another thread's end leaves the main thread's work half done under it).
void displayLost() {
    if (!g_inLoop || !g_abruptEndHandler) return;
    g_inLoop = false;
    detail::g_displayLost = true;
    if (!g_app || QThread::currentThread() != g_app->thread()) return;
    auto handler = std::move(g_abruptEndHandler);
    g_abruptEndHandler = nullptr;
    handler();
}

// exit() from under the loop (the toolkit's check): registered as the loop begins, so that it runs before the
// toolkit's own objects made at start-up are destroyed on the way out.
void onExitFromLoop() { displayLost(); }

// A quit request: with modal sessions running, the innermost is cancelled and the request waits (see ModalSession).
void quitRequested() {
    if (g_sessions.empty()) {
        runQuitHandler();
        return;
    }
    if (!g_quitPending) g_quitLevel = g_sessionLevel;
    g_quitPending = true;
    if (g_sessions.back()->cancel) g_sessions.back()->cancel();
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

namespace {

// The system's font configuration (its files and the fonts' caches) is loaded on a thread of its own while the
// application object connects to the display: the first text drawn, the menu bar's, finds it ready instead of
// loading it then. The toolkit takes the same configuration (the first to finish is kept).
const std::shared_future<void>& fontConfiguration() {
    static const std::shared_future<void> loaded = StartWork([] { FcInit(); }).share();
    return loaded;
}

}  // namespace

void detail::WaitForFontConfiguration() { fontConfiguration().wait(); }

void PrepareFontDatabase() {
    static bool started = false;
    if (!g_app || started) return;
    started = true;
    StartWork([] {
        fontConfiguration().wait();
        QFontMetricsF(QGuiApplication::font()).boundingRect(QStringLiteral("File"));
    });
}

void PrepareSessionBus() {
    static bool started = false;
    if (!g_app || started) return;
    started = true;
    StartWork([] { QDBusConnection::sessionBus(); });
}

void FinishStartWork() {
    // The threads of the start finish before the program ends: they work in the toolkit's caches, which go when the
    // program ends.
    WaitForStartedWork();
}

bool InitApplication(int& argc, char** argv) {
    if (g_app) return true;
    clock();
    // What the toolkit says (a missing service of the desktop, a font it cannot find) is for the log, not for the
    // user's terminal.
    LogToolkitMessages();
    fontConfiguration();
    // The menu bar is the window's own on every desktop: the toolkit then does not ask the session's bus for a
    // desktop menu, an answer the first menu bar would wait for.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    g_app = new QApplication(argc, argv);
    // The toolkit takes the user's locale for every category. Numbers in files (OBJ, STL, EPS, text models, the
    // preferences) are read and written by the C library, and must keep the point whatever the user's language.
    ::setlocale(LC_NUMERIC, "C");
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
            quitRequested();
        });
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        // A logout or a kill (SIGTERM), Ctrl+C in the terminal (SIGINT), the terminal closed (SIGHUP).
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);
    }
    // A file that grows past the size the system allows its files makes the write fail (EFBIG), which the save
    // tells, instead of ending the program with the work in it.
    ::signal(SIGXFSZ, SIG_IGN);
    // The desktop session ends: the work is kept before the session manager decides (another program may still
    // cancel the end); its quit follows as a quit event.
    QObject::connect(g_app, &QGuiApplication::commitDataRequest, [](QSessionManager&) {
        if (g_sessionEndingHandler) g_sessionEndingHandler();
    });
    g_app->installEventFilter(new QuitEventFilter);
    detail::WatchDisplayLoss(displayLost);
    InstallWindowFoldWatcher();
    AskStartKeyModifiers();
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
    static const bool watched = std::atexit(onExitFromLoop) == 0;
    (void)watched;
    g_inLoop = true;
    const int code = g_app->exec();
    g_inLoop = false;
    return code;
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

void SetSessionEndingHandler(std::function<void()> handler) { g_sessionEndingHandler = std::move(handler); }

void SetAbruptEndHandler(std::function<void()> handler) { g_abruptEndHandler = std::move(handler); }

namespace {
void runQuitHandler() {
    if (g_quitHandler) g_quitHandler();
    else QuitApplicationEventLoop(0);
}

void quitWhenUnwound() {
    if (!g_quitPending) return;
    if (!g_sessions.empty()) {
        if (g_sessions.back()->cancel) g_sessions.back()->cancel();
        return;
    }
    if (QThread::currentThread()->loopLevel() > g_quitLevel) {
        QTimer::singleShot(20, &quitWhenUnwound);
        return;
    }
    g_quitPending = false;
    runQuitHandler();
}
}  // namespace

namespace {
ModalWindowObserver g_modalObserver;

// Tells the observer about a modal window once it is shown on the screen: its title and its buttons with their
// places. The places are those of the window as shown (exposed, so placed by the window manager, which on a busy
// desktop can take a while), looked at every 50 ms for 5 s at most. The title told is kept in `told` for the end of
// the session.
void reportModal(QWidget* window, const std::shared_ptr<std::string>& told) {
    if (!g_modalObserver || !window) return;
    QPointer<QWidget> w(window);
    auto* look = new QTimer(window);  // goes with the window
    auto tries = std::make_shared<int>(0);
    look->setInterval(50);
    QObject::connect(look, &QTimer::timeout, window, [w, told, look, tries] {
        if (!w) return;
        const QWindow* shown = w->windowHandle();
        if (!(w->isVisible() && shown && shown->isExposed()) && ++*tries < 100) return;
        look->stop();
        look->deleteLater();
        if (!w->isVisible() || !g_modalObserver) return;
        std::vector<ModalButton> buttons;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || b->text().isEmpty()) continue;
            const QPoint at = b->mapToGlobal(QPoint(0, 0));
            buttons.push_back({b->text().remove('&').toStdString(), b->isEnabled(),
                               Rect{at.x(), at.y(), at.x() + b->width(), at.y() + b->height()}});
        }
        // The entries of its pop-ups, each told as an item of the pop-up's place.
        for (QComboBox* c : w->findChildren<QComboBox*>()) {
            if (!c->isVisible()) continue;
            const QPoint at = c->mapToGlobal(QPoint(0, 0));
            for (int i = 0; i < c->count(); ++i)
                buttons.push_back({c->itemText(i).toStdString(), c->isEnabled(),
                                   Rect{at.x(), at.y(), at.x() + c->width(), at.y() + c->height()}, true});
        }
        for (QLabel* l : w->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().isEmpty()) continue;
            const QPoint at = l->mapToGlobal(QPoint(0, 0));
            buttons.push_back({l->text().replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString(), l->isEnabled(),
                               Rect{at.x(), at.y(), at.x() + l->width(), at.y() + l->height()}, false, true});
        }
        // An untitled window shows the application's name, as the window manager does.
        QString title = w->windowTitle().remove("[*]");
        if (title.isEmpty()) title = QGuiApplication::applicationDisplayName();
        *told = title.toStdString();
        g_modalObserver(*told, buttons, true);
    });
    look->start();
}
}  // namespace

void SetModalWindowObserver(ModalWindowObserver observer) { g_modalObserver = std::move(observer); }

void ReportDialogShown(Window* w) {
    if (w) reportModal(w->widget, std::make_shared<std::string>());
}

std::function<void()> ReportSheetShown(QWidget* sheet) {
    auto told = std::make_shared<std::string>();
    reportModal(sheet, told);
    return [told] {
        if (g_modalObserver && !told->empty()) g_modalObserver(*told, {}, false);
    };
}

detail::ModalSession::ModalSession(QWidget* window, std::function<void()> cancelProc)
    : cancel(std::move(cancelProc)), told(std::make_shared<std::string>()) {
    EndDisplayHold();  // the session's window is put up by the window manager, and answered by the user
    reportModal(window, told);
    if (g_sessions.empty()) g_sessionLevel = QThread::currentThread()->loopLevel();
    // The hold on input is taken off by whichever session finds it on, the outermost or one opened inside a bracket
    // begun by an outer session's own work, and put back by that session alone.
    if (g_busyHolding && g_busyFilter && g_app) {
        g_app->removeEventFilter(g_busyFilter);
        g_busyHolding = false;
        liftedBusy = true;
    }
    g_sessions.push_back(this);
    // A session opened while a quit waits (by the code a cancelled session returned to) is cancelled in turn.
    if (g_quitPending)
        QTimer::singleShot(0, [this] {
            if (!g_sessions.empty() && g_sessions.back() == this && cancel) cancel();
        });
}

detail::ModalSession::~ModalSession() {
    g_sessions.erase(std::remove(g_sessions.begin(), g_sessions.end(), this), g_sessions.end());
    if (!told->empty() && g_modalObserver) g_modalObserver(*told, {}, false);
    if (liftedBusy && g_busyFilter && g_app && !g_busyHolding) {
        g_app->installEventFilter(g_busyFilter);
        g_busyHolding = true;
    }
    if (!g_quitPending) return;
    // The next session out is cancelled, or the quit request runs once the program is back in the loop that the
    // first session was opened from (what closes a dialog may still turn a loop of its own, a fade for one).
    QTimer::singleShot(0, &quitWhenUnwound);
}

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

bool RunToolkitDialog(QDialog& dialog) {
    QPointer<QDialog> shown(&dialog);
    detail::ModalSession session(&dialog, [shown] {
        if (shown) shown->reject();
    });
    return dialog.exec() == QDialog::Accepted;
}

int RunModalLoop(const void* key) {
    if (!g_app || g_modalLoops.count(key)) return -1;
    QEventLoop loop;
    g_modalLoops[key] = {&loop, -1};
    // Cancelled from outside as by its close box (a loop keyed by something else than a window just ends).
    auto* keyWindow = const_cast<Window*>(static_cast<const Window*>(key));
    detail::ModalSession session(IsValidWindow(keyWindow) ? keyWindow->widget : nullptr, [key] {
        auto* w = const_cast<Window*>(static_cast<const Window*>(key));
        if (!(IsValidWindow(w) && RequestWindowClose(w))) QuitModalLoop(key, -1);
    });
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

bool ModalWindowShown() { return !g_modalLoops.empty() || QApplication::activeModalWidget() != nullptr; }

void BeginBusy() {
    if (g_busyDepth++ == 0) {
        g_cancel = false;
        if (g_app) {
            g_busyFilter = new BusyFilter;
            g_app->installEventFilter(g_busyFilter);
            g_busyHolding = true;
        }
    }
}

void EndBusy() {
    if (g_busyDepth == 0 || --g_busyDepth > 0) return;
    if (!g_busyFilter) return;
    g_app->removeEventFilter(g_busyFilter);
    g_busyHolding = false;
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
