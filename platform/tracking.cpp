// Blocking mouse tracking: a nested event loop with an application event filter that takes the next mouse event.
#include "platform/tracking.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include <deque>

#include "platform/system.h"
#include "platform/windows_internal.h"

namespace plat {

namespace {

// Fed events in the order given: FeedTrackedMouse appends at the back and each wait takes one from
// the front, without running an event loop.
std::deque<TrackedMouse> g_fed;
// Goes null by itself when the widget is destroyed, so a later HoldPointer or wait does not touch
// a dead one.
QPointer<QWidget> g_holder;  // the widget of the window that holds the pointer
class TrackFilter;
// The filter of the innermost wait, null when none runs; this is the one CancelMouseTracking ends.
TrackFilter* g_running = nullptr;

// The platform window of a widget or of its nearest ancestor that is one, with the point in its content.
Window* windowOf(QObject* target, QPointF global, PointF* local) {
    // Climbs the parents because the event's target is usually a widget deep inside the window.
    // When no ancestor is a platform window, the answer is null and `local` keeps what it held.
    for (QWidget* w = qobject_cast<QWidget*>(target); w; w = w->parentWidget()) {
        if (Window* pw = WindowOfWidget(w)) {
            QWidget* content = pw->content ? pw->content : pw->widget;
            QPointF p = content->mapFromGlobal(global);
            *local = PointF{p.x(), p.y()};
            return pw;
        }
    }
    return nullptr;
}

// One wait's filter, set on the whole application: it turns the first event that counts into
// `result` and ends the wait's loop. It lives on the stack of WaitNextMouseEvent, which reads
// `result` after the loop.
class TrackFilter : public QObject {
public:
    QEventLoop* loop = nullptr;
    TrackedMouse result;
    bool done = false;

    void finish(const TrackedMouse& r) {
        // The first event wins. The loop ends only when control gets back to it, so events
        // delivered before then must not overwrite the result.
        if (done) return;
        result = r;
        done = true;
        loop->exit(0);
    }

    bool eventFilter(QObject* target, QEvent* e) override {
        // Qt hands a mouse event to the native window object first and then to the widget under
        // the pointer; only the second is taken. The cast to QWidget under Leave relies on this
        // check too.
        if (done || !target->isWidgetType()) return false;
        TrackedMouse r;
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: {
                auto* me = static_cast<QMouseEvent*>(e);
                // A double click counts as a plain press, and a move is a drag when any button is
                // held during it.
                r.kind = e->type() == QEvent::MouseButtonRelease ? kEventMouseUp
                         : e->type() == QEvent::MouseMove ? (me->buttons() ? kEventMouseDragged : kEventMouseMoved)
                                                           : kEventMouseDown;
                r.global = PointF{me->globalPosition().x(), me->globalPosition().y()};
                r.window = windowOf(target, me->globalPosition(), &r.local);
                r.modifiers = ModifiersOf(me->modifiers());
                finish(r);
                return true;
            }
            case QEvent::Wheel: {
                auto* we = static_cast<QWheelEvent*>(e);
                QPoint px = we->pixelDelta();
                if (px.isNull()) px = we->angleDelta() / 8;  // 120 per notch: 15 px
                r.kind = kEventMouseWheelMoved;
                r.hasVertical = px.y() != 0;
                r.hasHorizontal = px.x() != 0;
                r.deltaY = px.y();
                r.deltaX = px.x();
                r.global = PointF{we->globalPosition().x(), we->globalPosition().y()};
                r.window = windowOf(target, we->globalPosition(), &r.local);
                r.modifiers = ModifiersOf(we->modifiers());
                finish(r);
                return true;
            }
            case QEvent::Enter:
            case QEvent::Leave: {
                auto* w = static_cast<QWidget*>(target);
                if (!WindowOfWidget(w)) return false;  // only a window's own entries and exits count
                QPointF g = QCursor::pos();
                r.kind = e->type() == QEvent::Enter ? kEventMouseEntered : kEventMouseExited;
                r.global = PointF{g.x(), g.y()};
                r.window = windowOf(target, g, &r.local);
                finish(r);
                // Reported to the waiting caller but also passed on, so the widget still gets its
                // own entry or exit, unlike the presses, moves and wheel turns above.
                return false;
            }
            case QEvent::KeyPress: {
                auto* ke = static_cast<QKeyEvent*>(e);
                if (ke->key() == Qt::Key_Escape ||
                    (ke->key() == Qt::Key_Period && (ke->modifiers() & Qt::ControlModifier))) {
                    r.cancelled = true;
                    QPointF g = QCursor::pos();
                    r.global = PointF{g.x(), g.y()};
                    finish(r);
                    return true;
                }
                // Other keys go on to their widgets and the wait continues.
                return false;
            }
            default: return false;
        }
    }
};

}  // namespace

uint32_t CurrentKeyModifiers() {
    // The query needs a GUI application object; without one the answer is no modifiers.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    return ModifiersOf(QGuiApplication::queryKeyboardModifiers());
}

void CancelMouseTracking() {
    if (!g_running) return;
    TrackedMouse r;
    r.cancelled = true;
    QPointF g = QCursor::pos();
    r.global = PointF{g.x(), g.y()};
    g_running->finish(r);
}

void HoldPointer(Window* window) {
    // The old hold is given back before anything is checked, so a null or invalid window still
    // ends it.
    if (g_holder) g_holder->releaseMouse();
    g_holder = nullptr;
    if (!window || !IsValidWindow(window) || !window->widget || !HasDisplay()) return;
    g_holder = window->widget;
    g_holder->grabMouse();
}

void FeedTrackedMouse(const TrackedMouse& event) { g_fed.push_back(event); }
int FedTrackedMouseCount() { return int(g_fed.size()); }

TrackedMouse WaitNextMouseEvent() {
    if (!g_fed.empty()) {
        TrackedMouse r = g_fed.front();
        g_fed.pop_front();
        // The window may have been disposed between the feeding and this wait; the caller then
        // gets the event with no window instead of a dangling pointer.
        if (r.window && !IsValidWindow(r.window)) r.window = nullptr;
        return r;
    }
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || !HasDisplay()) {
        // No person can move a mouse here: the tracking loop ends as if cancelled.
        LogLine("Mouse tracking without a display: cancelled");
        TrackedMouse r;
        r.cancelled = true;
        return r;
    }
    QEventLoop loop;
    TrackFilter filter;
    filter.loop = &loop;
    QPointer<QWidget> grabbed;
    // Qt has one mouse grabber at a time, so a grab here would take the pointer from the window
    // HoldPointer chose, and the release below would end that hold.
    if (!g_holder && QGuiApplication::mouseButtons() != Qt::NoButton) {
        grabbed = QApplication::activeWindow();
        if (grabbed) grabbed->grabMouse();
    }
    // Waits can nest, as a timer or posted event run by this loop may start another. The outer
    // filter is kept here and put back afterwards, so a cancel reaches the innermost wait first.
    TrackFilter* outer = g_running;
    g_running = &filter;
    app->installEventFilter(&filter);
    EndDisplayHold();  // the display serves the user's mouse
    loop.exec();
    app->removeEventFilter(&filter);
    g_running = outer;
    // Null when nothing was grabbed or when the window was destroyed while the loop ran.
    if (grabbed) grabbed->releaseMouse();
    return filter.result;
}

}  // namespace plat
