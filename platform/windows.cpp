// Windows over Qt widgets: real input becomes our events, sent to the window's target.
#include "platform/windows.h"
#include "platform/images_internal.h"
#include <QFile>

#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QApplication>
#include <QGuiApplication>
#include <QAbstractSpinBox>
#include <QBackingStore>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <set>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/events.h"
#include "platform/events_internal.h"
#include "platform/system.h"
#include "platform/windows_internal.h"

namespace plat {

namespace {

// Moves the program itself is making (a move seen meanwhile, or soon after while the display server reports it,
// is not the user's).
int g_programmaticMoves = 0;
std::chrono::steady_clock::time_point g_lastProgrammaticMove;
bool recentlyMovedByProgram() {
    return std::chrono::steady_clock::now() - g_lastProgrammaticMove < std::chrono::milliseconds(400);
}


// Above 0 while a resize the user made is delivered: what its handlers resize meanwhile follows the user's.
int g_userResizes = 0;

// A child window the program moves and resizes in one call: the toolkit tells its move and its resize apart, each
// with the final bounds already, and its handlers are told once, after the call (held here meanwhile).
struct HeldBounds {
    const Window* window = nullptr;
    bool changed = false;
    bool byUser = false;  // a resize that follows the user's
};
HeldBounds g_heldBounds;

std::set<const Window*> g_windows;

// The window manager tells nothing when the user lets a dragged window go: the drag counts as completed once the
// window has not moved for a moment.
void noteUserMove(Window* w) {
    QTimer* t = w->widget->findChild<QTimer*>(QStringLiteral("vornik.dragEnd"), Qt::FindDirectChildrenOnly);
    if (!t) {
        t = new QTimer(w->widget);
        t->setObjectName(QStringLiteral("vornik.dragEnd"));
        t->setSingleShot(true);
        t->setInterval(400);
        QObject::connect(t, &QTimer::timeout, [w] {
            if (!g_windows.count(w)) return;
            Event done(kEventClassWindow, kEventWindowDragCompleted);
            SendEventToTarget(done, w->target);
        });
    }
    t->start();
}
std::vector<Window*> g_order;  // front to back
const char* const kWindowProperty = "vornik.window";

std::set<uint32_t> g_keysDown;

uint32_t keyCapOf(int key) {
    switch (key) {
        case Qt::Key_Home: return 1;
        case Qt::Key_Enter: return 3;
        case Qt::Key_End: return 4;
        case Qt::Key_Help: return 5;
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab: return 9;
        case Qt::Key_PageUp: return 11;
        case Qt::Key_PageDown: return 12;
        case Qt::Key_Return: return 13;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Left: return 28;
        case Qt::Key_Right: return 29;
        case Qt::Key_Up: return 30;
        case Qt::Key_Down: return 31;
        case Qt::Key_Delete: return 127;
        default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return 16;
    if (key >= 0x20 && key <= 0xFF) return uint32_t(key);  // Qt names printing keys by their upper-case character
    return 0;
}

uint32_t modifiersOf(Qt::KeyboardModifiers m) {
    uint32_t r = 0;
    // Qt calls the Command key Control on macOS only; here Ctrl is the menu-key modifier.
    if (m & Qt::ControlModifier) r |= kModCmd;
    if (m & Qt::ShiftModifier) r |= kModShift;
    if (m & Qt::AltModifier) r |= kModOption;
    if (m & Qt::MetaModifier) r |= kModControl;
    return r;
}

uint32_t buttonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 3;
        default: return 0;
    }
}

Rect toRect(const QRect& r) { return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

void bringToFrontOfOrder(Window* w) {
    g_order.erase(std::remove(g_order.begin(), g_order.end(), w), g_order.end());
    g_order.insert(g_order.begin(), w);
}

// A text field of the window has the keyboard: the keys it leaves (Return, Escape) are the window's own business.
bool editsText(const Window* w) {
    const QWidget* f = w->widget->focusWidget();
    return f && (qobject_cast<const QLineEdit*>(f) || qobject_cast<const QAbstractSpinBox*>(f) ||
                 qobject_cast<const QTextEdit*>(f) || qobject_cast<const QPlainTextEdit*>(f));
}

// Tells the window's handlers its bounds as they are now.
void sendBoundsChanged(Window* w, bool byUser) {
    Event ev(kEventClassWindow, kEventWindowBoundsChanged);
    Rect r = GetWindowContentBounds(w);
    ev.set(kParamBounds, RectF{double(r.left), double(r.top), double(r.right), double(r.bottom)});
    if (byUser) ev.set(kParamBoundsAttributes, kBoundsUserResize);
    g_userResizes += byUser;
    SendEventToTarget(ev, w->target);
    g_userResizes -= byUser;
}

// Translates Qt input into events for the window's target; answers true when a handler took it.
bool deliver(Window* w, QEvent* e) {
    if (!w || !w->target) return false;
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            uint32_t kind = e->type() == QEvent::MouseButtonRelease ? kEventMouseUp
                            : e->type() == QEvent::MouseMove
                                ? (me->buttons() ? kEventMouseDragged : kEventMouseMoved)
                                : kEventMouseDown;
            Event ev(kEventClassMouse, kind);
            ev.set(kParamMouseLocation, PointF{me->globalPosition().x(), me->globalPosition().y()});
            ev.set(kParamWindowMouseLocation, PointF{me->position().x(), me->position().y()});
            ev.set(kParamMouseButton, buttonOf(me->button()));
            ev.set(kParamClickCount, uint32_t(e->type() == QEvent::MouseButtonDblClick ? 2 : 1));
            ev.set(kParamKeyModifiers, modifiersOf(me->modifiers()));
            return SendEventToTarget(ev, w->target) == noErr;
        }
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(e);
            Event ev(kEventClassMouse, kEventMouseWheelMoved);
            QPoint d = we->angleDelta();
            bool horizontal = d.y() == 0 && d.x() != 0;
            ev.set(kParamMouseLocation, PointF{we->globalPosition().x(), we->globalPosition().y()});
            ev.set(kParamWindowMouseLocation, PointF{we->position().x(), we->position().y()});
            ev.set(kParamWheelAxis, uint32_t(horizontal ? 0 : 1));
            ev.set(kParamWheelDelta, int32_t((horizontal ? d.x() : d.y()) / 120));
            ev.set(kParamKeyModifiers, modifiersOf(we->modifiers()));
            return SendEventToTarget(ev, w->target) == noErr;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* ke = static_cast<QKeyEvent*>(e);
            uint32_t kind = e->type() == QEvent::KeyRelease ? kEventRawKeyUp
                            : ke->isAutoRepeat()            ? kEventRawKeyRepeat
                                                            : kEventRawKeyDown;
            Event ev(kEventClassKeyboard, kind);
            QString text = ke->text();
            ev.set(kParamKeyChar, uint32_t(text.isEmpty() ? 0 : text.at(0).unicode()));
            ev.set(kParamKeyCode, uint32_t(ke->nativeVirtualKey()));
            ev.set(kParamKeyCap, keyCapOf(ke->key()));
            if (kind == kEventRawKeyUp) g_keysDown.erase(uint32_t(ke->nativeVirtualKey()));
            else g_keysDown.insert(uint32_t(ke->nativeVirtualKey()));
            ev.set(kParamKeyModifiers, modifiersOf(ke->modifiers()));
            if (SendEventToTarget(ev, w->target) == noErr) return true;
            // A floating window or bar that leaves a key (a toolbar clicked last, a bar without a field for
            // it) hands it to the front document window, which the keyboard belongs to: Escape still reaches
            // the running tool after its button was clicked.
            if ((w->cls == WindowClass::Floating || w->cls == WindowClass::Plain) && !editsText(w))
                for (Window* d : WindowsInOrder())
                    if (d->cls == WindowClass::Document && d->widget->isWindow() && d->widget->isVisible())
                        return SendEventToTarget(ev, d->target) == noErr;
            return false;
        }
        case QEvent::Enter:
        case QEvent::Leave: {
            Event ev(kEventClassMouse, e->type() == QEvent::Enter ? kEventMouseEntered : kEventMouseExited);
            QPointF g = QCursor::pos();
            ev.set(kParamMouseLocation, PointF{g.x(), g.y()});
            SendEventToTarget(ev, w->target);
            return false;
        }
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate: {
            Event ev(kEventClassWindow,
                     e->type() == QEvent::WindowActivate ? kEventWindowActivated : kEventWindowDeactivated);
            if (e->type() == QEvent::WindowActivate) bringToFrontOfOrder(w);
            SendEventToTarget(ev, w->target);
            return false;
        }
        case QEvent::Move:
        case QEvent::Resize: {
            if (e->type() == QEvent::Move && g_programmaticMoves == 0 && !recentlyMovedByProgram() &&
                w->widget->isWindow() &&
                w->widget->isVisible()) {
                // A move the program did not ask for (the user dragged the window): its handlers may put it
                // elsewhere by rewriting the proposed bounds.
                Rect r = GetWindowContentBounds(w);
                RectF proposed{double(r.left), double(r.top), double(r.right), double(r.bottom)};
                noteUserMove(w);
                Event changing(kEventClassWindow, kEventWindowBoundsChanging);
                changing.set(kParamBounds, proposed);
                changing.set(kParamBoundsAttributes, kBoundsUserDrag);
                if (SendEventToTarget(changing, w->target) == noErr) {
                    RectF now = proposed;
                    changing.get(kParamBounds, now);
                    if (now.left != proposed.left || now.top != proposed.top)
                        MoveWindowTo(w, w->widget->frameGeometry().left() + int(now.left - proposed.left),
                                     w->widget->frameGeometry().top() + int(now.top - proposed.top));
                }
            }
            // The toolkit marks the resizes that come from the window system; the program's own come unmarked.
            const bool byUser = e->type() == QEvent::Resize && (e->spontaneous() || g_userResizes > 0);
            if (g_heldBounds.window == w) {
                g_heldBounds.changed = true;
                g_heldBounds.byUser |= byUser;
                return false;
            }
            sendBoundsChanged(w, byUser);
            return false;
        }
        default: return false;
    }
}

Window* g_main = nullptr;
bool g_firstFrameLogged = false;
bool g_mainPainted = false;  // the main window painted at least once
bool g_firstFrameWatched = false;
bool g_inPaintRequest = false;  // a watched paint request of the main window is being handled

void logFirstFrame() {
    if (g_firstFrameLogged || !g_main) return;
    g_firstFrameLogged = true;
    char line[96];
    std::snprintf(line, sizeof line, "First frame painted after %.3f s (%d x %d)", SecondsSinceProcessStart(),
                  g_main->widget->width(), g_main->widget->height());
    LogLine(line);
}

// Raises the windows that belong to `owner` above it, in their own order: the plain ones (docked bars, the drawing
// area, the status bar) first, then the floating ones, then dialogs.
void raiseOwned(const Window* owner) {
    std::vector<Window*> plain, floating, dialogs;
    for (auto it = g_order.rbegin(); it != g_order.rend(); ++it) {
        Window* w = *it;
        if (w == owner || !w->widget->isWindow() || !w->widget->isVisible()) continue;
        if (w->widget->parentWidget() != owner->widget) continue;
        if (w->cls == WindowClass::Plain) plain.push_back(w);
        else if (w->cls == WindowClass::Floating || w->cls == WindowClass::HelpTag) floating.push_back(w);
        else dialogs.push_back(w);
    }
    for (auto* group : {&plain, &floating, &dialogs})
        for (Window* w : *group) w->widget->raise();
}

// Makes a top-level widget belong to `owner` (transient for it), keeping its flags, place and visibility.
void attachTo(QWidget* widget, QWidget* owner) {
    if (!widget || widget == owner || widget->parentWidget() == owner) return;
    const bool shown = widget->isVisible();
    const QRect place = widget->geometry();
    widget->setParent(owner, widget->windowFlags());
    widget->setGeometry(place);
    if (shown) widget->show();
}

// The toolkit paints a top-level window's changes in one request, and may paint the same window twice in it: once for
// itself, once more below a translucent layer within it that changed too. A round is such a request until anything
// else happens: it changes with any other event a window is given and with any invalidation.
uint64_t g_paintRound = 1;
int g_paintRequests = 0;  // the paint requests of top-level windows being handled

template <class Base>
class PlatformWidget : public Base {
public:
    using Base::Base;
    Window* owner = nullptr;

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::Paint) ++g_paintRound;
        if (e->type() == QEvent::UpdateRequest && this->isWindow()) {
            ++g_paintRequests;
            const bool done = deliverOrHandle(e);
            --g_paintRequests;
            ++g_paintRound;
            return done;
        }
        return deliverOrHandle(e);
    }
    void paintEvent(QPaintEvent* pe) override {
        Base::paintEvent(pe);
        // The port holds the content after a paint that drew it, and after one that showed it as it was (drawn
        // ahead, or only a layer within it changed). A second paint in the same round, over no more than that,
        // shows the port as it is: nothing asked for the content again meanwhile.
        if (owner) {
            const uint64_t thisRound = g_paintRound;
            const bool current = g_paintRequests > 0 && shownRound_ == thisRound && shownSize_ == this->size() &&
                                 (pe->region() - shownRegion_).isEmpty();
            if (TakeDrawContentRequest(owner) && !current) {
                Event ev(kEventClassWindow, kEventWindowDrawContent);
                SendEventToTarget(ev, owner->target);
            }
            if (shownRound_ != thisRound || shownSize_ != this->size()) shownRegion_ = QRegion();
            shownRound_ = thisRound;
            shownRegion_ += pe->region();
            shownSize_ = this->size();
        }
        if (owner && owner == g_main) {
            g_mainPainted = true;
            // Outside a watched paint request (none watched, or a paint of its own) the paint is the frame.
            if (!g_inPaintRequest) logFirstFrame();
        }
    }

private:
    bool deliverOrHandle(QEvent* e) {
        if (e->type() == QEvent::Close && owner) {
            if (RequestWindowClose(owner)) {
                e->ignore();  // the handler decided (it hides or disposes the window itself)
                return true;
            }
        }
        if (deliver(owner, e)) return true;
        return Base::event(e);
    }
    uint64_t shownRound_ = 0;  // the round of the last paint, what the paints of that round showed, at which size
    QRegion shownRegion_;
    QSize shownSize_;
};

// The first frame of the main window is the moment a user sees the program (the start-up test and benchmark read
// its line): it is written once the window system's paint request during which the main window painted is over,
// that is when the window and the windows within it have painted and the frame went to the screen.
class FirstFrameWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (g_firstFrameLogged || (e->type() != QEvent::Expose && e->type() != QEvent::UpdateRequest)) return false;
        g_inPaintRequest = true;
        static_cast<QObject*>(o)->event(e);  // delivered here, so that what follows comes after it
        g_inPaintRequest = false;
        if (g_mainPainted && !g_firstFrameLogged) {
            logFirstFrame();
            deleteLater();
        }
        return true;
    }
};

void watchFirstFrame() {
    QWindow* handle = g_main ? g_main->widget->windowHandle() : nullptr;
    if (g_firstFrameLogged || g_firstFrameWatched || !handle) return;
    g_firstFrameWatched = true;
    handle->installEventFilter(new FirstFrameWatch(handle));
}

Window* makeWindow(WindowClass cls, QWidget* widget, QWidget* content, Window* parent) {
    auto* w = new Window;
    w->cls = cls;
    w->widget = widget;
    w->content = content ? content : widget;
    w->parent = parent;
    w->target = NewEventTarget();
    widget->setProperty(kWindowProperty, QVariant::fromValue(static_cast<void*>(w)));
    g_windows.insert(w);
    if (widget->isWindow()) g_order.push_back(w);
    return w;
}

}  // namespace

Window* WindowOfWidget(const QWidget* widget) {
    for (const QWidget* p = widget; p; p = p->parentWidget()) {
        QVariant v = p->property(kWindowProperty);
        if (v.isValid()) return static_cast<Window*>(v.value<void*>());
    }
    return nullptr;
}

Window* AdoptWidget(QWidget* widget, WindowClass cls) { return makeWindow(cls, widget, nullptr, nullptr); }

bool DeliverInput(Window* w, QEvent* e) { return deliver(w, e); }

QWidget* OwnerWidgetFor(WindowClass cls, Window* parent) {
    if (cls == WindowClass::Document || cls == WindowClass::Overlay) return parent ? parent->widget : nullptr;
    if (IsValidWindow(parent)) return parent->widget->window();
    return IsValidWindow(g_main) ? g_main->widget : nullptr;
}

bool RequestWindowClose(Window* w) {
    if (!IsValidWindow(w)) return false;
    Event ev(kEventClassWindow, kEventWindowClose);
    if (SendEventToTarget(ev, w->target) == noErr) return true;
    if (IsValidWindow(w) && IsInModalLoop(w)) {
        QuitModalLoop(w, -1);
        return true;
    }
    return false;
}

void SetMainWindow(Window* w) {
    g_main = IsValidWindow(w) ? w : nullptr;
    if (!g_main) return;
    watchFirstFrame();
    // The windows made before it come to it.
    for (const Window* c : g_windows) {
        Window* o = const_cast<Window*>(c);
        if (o == g_main || !o->widget->isWindow() || o->widget->parentWidget()) continue;
        if (o->cls == WindowClass::Document || o->cls == WindowClass::Overlay) {
            // Dialogs from interface files are adopted as documents; only real documents (main windows) stay alone.
            if (!qobject_cast<QDialog*>(o->widget)) continue;
        }
        attachTo(o->widget, g_main->widget);
    }
}

Window* CreateWindow(WindowClass cls, const Rect& bounds, const std::string& title, Window* parent) {
    QWidget* parentWidget = parent ? parent->widget : nullptr;
    QWidget* widget = nullptr;
    QWidget* content = nullptr;
    Window* w = nullptr;
    switch (cls) {
        case WindowClass::Document: {
            auto* mw = new PlatformWidget<QMainWindow>(parentWidget);
            auto* central = new QWidget(mw);
            mw->setCentralWidget(central);
            widget = mw;
            content = central;
            w = makeWindow(cls, widget, content, parent);
            mw->owner = w;
            break;
        }
        default: {
            Qt::WindowFlags flags = Qt::Window;
            if (cls == WindowClass::Floating) flags = Qt::Tool;
            else if (cls == WindowClass::HelpTag) flags = Qt::ToolTip | Qt::FramelessWindowHint;
            else if (cls == WindowClass::Sheet) flags = Qt::Sheet;
            else if (cls == WindowClass::Alert) flags = Qt::Dialog;
            else if (cls == WindowClass::Overlay && parent)
                // Over another window, an overlay is a child layer of its content: the toolkit blends it with what
                // lies below, so it stays transparent on every desktop, also without a compositing manager (where
                // a translucent top-level window shows black), and it moves with its owner.
                flags = Qt::Widget;
            else if (cls == WindowClass::Overlay)
                flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                        Qt::NoDropShadowWindowHint | Qt::WindowTransparentForInput;
            else if (cls == WindowClass::Plain)
                flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
            if (cls == WindowClass::Overlay && parent) parentWidget = parent->content;
            else parentWidget = OwnerWidgetFor(cls, parent);
            auto* pw = new PlatformWidget<QWidget>(parentWidget, flags);
            if (cls == WindowClass::Sheet) pw->setWindowModality(Qt::WindowModal);
            if (cls == WindowClass::Overlay) {
                pw->setAttribute(Qt::WA_TranslucentBackground);
                pw->setAttribute(Qt::WA_TransparentForMouseEvents);
                pw->setAttribute(Qt::WA_ShowWithoutActivating);
            }
            if (cls == WindowClass::Plain) pw->setAttribute(Qt::WA_ShowWithoutActivating);
            if (cls == WindowClass::Overlay && parent) pw->raise();
            // Palettes, toolbars and docks follow the resting pointer (tooltips, help, pop-up palettes).
            if (cls == WindowClass::Plain || cls == WindowClass::Floating) pw->setMouseTracking(true);
            widget = pw;
            w = makeWindow(cls, widget, nullptr, parent);
            pw->owner = w;
            break;
        }
    }
    widget->setWindowTitle(QString::fromStdString(title));
    SetWindowContentBounds(w, bounds);
    return w;
}

void MakeSheetOfWindow(Window* w, Window* parent) {
    if (!IsValidWindow(w) || !IsValidWindow(parent) || w == parent || w->widget->isVisible()) return;
    const QSize size = w->widget->size();
    w->widget->setParent(parent->widget->window(), Qt::Dialog);
    w->widget->setWindowModality(Qt::WindowModal);
    w->widget->resize(size);
    w->cls = WindowClass::Sheet;
    w->parent = parent;
    const Rect under = GetWindowContentBounds(parent);
    MoveWindowTo(w, under.left + (under.width() - size.width()) / 2, under.top);
}

Window* CreateChildWindow(Window* parent, const Rect& r) {
    if (!IsValidWindow(parent)) return nullptr;
    auto* pw = new PlatformWidget<QWidget>(parent->content);
    pw->setGeometry(r.left, r.top, r.width(), r.height());
    pw->setAutoFillBackground(true);
    pw->setFocusPolicy(Qt::StrongFocus);
    pw->setMouseTracking(true);
    Window* w = makeWindow(WindowClass::Document, pw, nullptr, parent);
    pw->owner = w;
    pw->show();
    return w;
}

void DisposeWindow(Window* w) {
    if (!IsValidWindow(w)) return;
    // Children first: their widgets go with the parent's.
    std::vector<Window*> children;
    for (const Window* c : g_windows)
        if (c->parent == w) children.push_back(const_cast<Window*>(c));
    for (Window* c : children) DisposeWindow(c);
    // Windows that only belong to it (transient for it) stay: they leave it first, hidden.
    for (const Window* c : g_windows) {
        QWidget* cw = c->widget;
        if (c != w && cw->isWindow() && cw->parentWidget() == w->widget) {
            cw->hide();
            cw->setParent(nullptr, cw->windowFlags());
        }
    }
    if (g_main == w) g_main = nullptr;
    ForgetWindowFold(w);
    g_windows.erase(w);
    g_order.erase(std::remove(g_order.begin(), g_order.end(), w), g_order.end());
    DisposeEventTarget(w->target);
    w->widget->setProperty(kWindowProperty, QVariant());
    if (auto* pw = dynamic_cast<PlatformWidget<QWidget>*>(w->widget)) pw->owner = nullptr;
    if (auto* pm = dynamic_cast<PlatformWidget<QMainWindow>*>(w->widget)) pm->owner = nullptr;
    w->widget->hide();
    w->widget->deleteLater();
    delete w;
}

void DeleteDisposedWindows() {
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool IsValidWindow(const Window* w) { return w && g_windows.count(w) != 0; }

WindowClass GetWindowClass(const Window* w) { return w ? w->cls : WindowClass::Document; }

EventTarget* GetWindowEventTarget(Window* w) { return IsValidWindow(w) ? w->target : nullptr; }

Rect GetWindowContentBounds(const Window* w) {
    if (!IsValidWindow(w)) return {};
    QWidget* c = w->content;
    QPoint origin = c->mapToGlobal(QPoint(0, 0));
    return Rect{origin.x(), origin.y(), origin.x() + c->width(), origin.y() + c->height()};
}

Rect GetWindowFrameBounds(const Window* w) {
    if (!IsValidWindow(w)) return {};
    return toRect(w->widget->frameGeometry());
}

void SetWindowContentBounds(Window* w, const Rect& r) {
    if (!IsValidWindow(w)) return;
    ++g_programmaticMoves;
    g_lastProgrammaticMove = std::chrono::steady_clock::now();
    struct Done {
        ~Done() { --g_programmaticMoves; }
    } done;
    if (w->cls == WindowClass::Overlay && !w->widget->isWindow() && w->widget->parentWidget()) {
        // An overlay layer is given global bounds like a window: placed in its owner's content.
        QPoint at = w->widget->parentWidget()->mapFromGlobal(QPoint(r.left, r.top));
        QRect place(at.x(), at.y(), std::max(0, r.width()), std::max(0, r.height()));
        if (w->widget->geometry() != place) w->widget->setGeometry(place);
        return;
    }
    if (!w->widget->isWindow()) {
        const HeldBounds outer = g_heldBounds;
        g_heldBounds = HeldBounds{w};
        w->widget->setGeometry(r.left, r.top, std::max(0, r.width()), std::max(0, r.height()));
        const HeldBounds held = g_heldBounds;
        g_heldBounds = outer;
        if (held.changed && IsValidWindow(w) && w->target) sendBoundsChanged(w, held.byUser);
        return;
    }
    // The content area of a document window sits below its menu bar inside the widget: the layout is run so
    // that the content's place is known, then the frame is corrected by what the menu bar takes.
    w->widget->setGeometry(r.left, r.top, std::max(1, r.width()), std::max(1, r.height()));
    if (w->content != w->widget && w->widget->layout()) {
        w->widget->layout()->activate();
        int top = w->content->y();
        int lost = std::max(1, r.height()) - w->content->height();
        if (top != 0 || lost != 0) {
            w->widget->setGeometry(r.left, r.top - top, std::max(1, r.width()), std::max(1, r.height() + lost));
            w->widget->layout()->activate();
        }
    }
    // A folded window is placed by the window manager: told where the window (menu bar included) goes.
    if (IsWindowFolded(w)) MoveFoldedWindow(w, w->widget->geometry().x(), w->widget->geometry().y());
}

void MoveWindowTo(Window* w, int left, int top) {
    if (!IsValidWindow(w)) return;
    ++g_programmaticMoves;
    g_lastProgrammaticMove = std::chrono::steady_clock::now();
    w->widget->move(left, top);
    --g_programmaticMoves;
}

void SizeWindow(Window* w, int width, int height) {
    if (IsValidWindow(w)) w->widget->resize(std::max(1, width), std::max(1, height));
}

bool GetWindowResizeLimits(const Window* w, int* minWidth, int* minHeight, int* maxWidth, int* maxHeight) {
    if (!IsValidWindow(w)) return false;
    const QSize lo = w->widget->minimumSize(), hi = w->widget->maximumSize();
    if (minWidth) *minWidth = lo.width();
    if (minHeight) *minHeight = lo.height();
    if (maxWidth) *maxWidth = hi.width();
    if (maxHeight) *maxHeight = hi.height();
    return true;
}

void SetWindowResizeLimits(Window* w, int minWidth, int minHeight, int maxWidth, int maxHeight) {
    if (!IsValidWindow(w) || w->widget->property("vornik.fixedsize").toBool()) return;
    minWidth = std::max(0, minWidth), minHeight = std::max(0, minHeight);
    w->widget->setMinimumSize(minWidth, minHeight);
    w->widget->setMaximumSize(std::clamp(maxWidth, minWidth, QWIDGETSIZE_MAX),
                              std::clamp(maxHeight, minHeight, QWIDGETSIZE_MAX));
}

void ShowWindow(Window* w) {
    if (!IsValidWindow(w)) return;
    w->widget->show();
    if (w == g_main) watchFirstFrame();
    if (w->widget->isWindow() && w->cls != WindowClass::Overlay) bringToFrontOfOrder(w);
}

void PrepareWindowBackingStore(Window* w) {
    if (!IsValidWindow(w) || !w->widget->isWindow() || !HasDisplay()) return;
    w->widget->winId();  // the system's window, made now when it is not shown yet
    QBackingStore* store = w->widget->backingStore();
    if (!store) return;
    // The size its first paint gives it (that paint then keeps it).
    const QSize size = w->widget->size();
    if (store->size() != size) store->resize(size);
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image) return;
#ifdef MADV_POPULATE_WRITE
    const auto* image = static_cast<const QImage*>(device);
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(image->constBits());
    const uintptr_t from = start & ~(page - 1), to = (start + uintptr_t(image->sizeInBytes()) + page - 1) & ~(page - 1);
    // Taking the pages changes none of their bytes: the paint may write into them meanwhile.
    if (start && to > from)
        StartWork([from, to] { ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE); });
#endif
}

bool WaitForFirstFrame(double seconds) {
    if (!g_main || !g_main->widget->isVisible()) return g_firstFrameLogged;
    QTimer limit;  // wakes the wait when nothing comes
    limit.setSingleShot(true);
    limit.start(int(seconds * 1000));
    while (!g_firstFrameLogged && limit.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return g_firstFrameLogged;
}

void HideWindow(Window* w) {
    if (IsValidWindow(w)) w->widget->hide();
}

bool IsWindowVisible(const Window* w) { return IsValidWindow(w) && w->widget->isVisible(); }

void ClickCloseBox(Window* w) {
    if (IsValidWindow(w)) w->widget->close();
}

void CloseOnEscape(Window* w) {
    if (!IsValidWindow(w)) return;
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), w->widget);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, w->widget, [w] {
        if (!IsValidWindow(w)) return;
        // Its handlers close it as they close it from its close box; a window without one is hidden.
        Event ev(kEventClassWindow, kEventWindowClose);
        if (SendEventToTarget(ev, w->target) != noErr) HideWindow(w);
    });
}

namespace {

class CloseBoxFilter : public QObject {
public:
    CloseBoxFilter(Window* w, QObject* parent) : QObject(parent), window(w) {}
    Window* window;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Close || !IsValidWindow(window) || o != window->widget) return false;
        if (!RequestWindowClose(window)) return false;
        e->ignore();  // the handler decided (it hides or disposes the window itself)
        return true;
    }
};

// Lets the close go on as the toolkit does it and tells the handlers afterwards: nothing of the handlers runs inside
// the window system's close, where a hide with a fade would run the event loop while the window still holds the
// keyboard.
class ClosedNotice : public QObject {
public:
    ClosedNotice(Window* w, QObject* parent) : QObject(parent), window(w) {}
    Window* window;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Close || !IsValidWindow(window) || o != window->widget) return false;
        Window* w = window;
        QTimer::singleShot(0, window->widget, [w] {
            if (!IsValidWindow(w) || w->widget->isVisible()) return;
            Event ev(kEventClassWindow, kEventWindowClose);
            SendEventToTarget(ev, w->target);
        });
        return false;
    }
};

}  // namespace

void CloseBoxAsksHandlers(Window* w) {
    if (IsValidWindow(w)) w->widget->installEventFilter(new CloseBoxFilter(w, w->widget));
}

void CloseBoxTellsHandlers(Window* w) {
    if (IsValidWindow(w)) w->widget->installEventFilter(new ClosedNotice(w, w->widget));
}

void BringToFront(Window* w) {
    if (!IsValidWindow(w)) return;
    w->widget->raise();
    bringToFrontOfOrder(w);
    if (w->widget->isWindow()) raiseOwned(w);
}

void ActivateWindow(Window* w) {
    if (!IsValidWindow(w)) return;
    QWidget* top = w->widget->window();
    top->raise();
    top->activateWindow();
    bringToFrontOfOrder(w);
    if (Window* tw = WindowOfWidget(top)) raiseOwned(tw);
}

void RestoreAndActivateWindow(Window* w) {
    if (!IsValidWindow(w)) return;
    QWidget* top = w->widget->window();
    if (top->isMinimized()) top->setWindowState((top->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (!top->isVisible()) top->show();
    ActivateWindow(w);
}

std::vector<Window*> WindowsInOrder() {
    std::vector<Window*> out;
    for (Window* w : g_order)
        if (w->widget->isVisible()) out.push_back(w);
    return out;
}

Window* FrontWindow() {
    auto v = WindowsInOrder();
    return v.empty() ? nullptr : v.front();
}

void SetWindowTitle(Window* w, const std::string& title) {
    if (IsValidWindow(w)) w->widget->setWindowTitle(QString::fromStdString(title) + "[*]");
}

std::string GetWindowTitle(const Window* w) {
    if (!IsValidWindow(w)) return {};
    QString t = w->widget->windowTitle();
    if (t.endsWith("[*]")) t.chop(3);
    return t.toStdString();
}

void SetWindowModified(Window* w, bool modified) {
    if (IsValidWindow(w)) w->widget->setWindowModified(modified);
}

void SetWindowAlpha(Window* w, double alpha) {
    if (!IsValidWindow(w)) return;
    w->alpha = std::clamp(alpha, 0.0, 1.0);
    w->widget->setWindowOpacity(w->alpha);
}

double GetWindowAlpha(const Window* w) { return IsValidWindow(w) ? w->alpha : 1.0; }

void SetWindowRefCon(Window* w, uint64_t refCon) {
    if (IsValidWindow(w)) w->refCon = refCon;
}

uint64_t GetWindowRefCon(const Window* w) { return IsValidWindow(w) ? w->refCon : 0; }

bool SetWindowProperty(Window* w, uint32_t creator, uint32_t tag, const void* data, size_t size) {
    if (!IsValidWindow(w) || (!data && size)) return false;
    auto& v = w->properties[{creator, tag}];
    v.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return true;
}

bool GetWindowProperty(const Window* w, uint32_t creator, uint32_t tag, void* out, size_t size) {
    if (!IsValidWindow(w)) return false;
    auto it = w->properties.find({creator, tag});
    if (it == w->properties.end() || it->second.size() != size) return false;
    if (size) std::memcpy(out, it->second.data(), size);
    return true;
}

bool GetWindowPropertySize(const Window* w, uint32_t creator, uint32_t tag, size_t* size) {
    if (!IsValidWindow(w)) return false;
    auto it = w->properties.find({creator, tag});
    if (it == w->properties.end()) return false;
    if (size) *size = it->second.size();
    return true;
}

bool RemoveWindowProperty(Window* w, uint32_t creator, uint32_t tag) {
    return IsValidWindow(w) && w->properties.erase({creator, tag}) != 0;
}

bool SetWindowPropertyValue(Window* w, uint32_t creator, uint32_t tag, uint64_t value) {
    return SetWindowProperty(w, creator, tag, &value, sizeof value);
}

bool GetWindowPropertyValue(const Window* w, uint32_t creator, uint32_t tag, uint64_t* value) {
    return GetWindowProperty(w, creator, tag, value, sizeof *value);
}

void InvalidateWindow(Window* w) {
    if (!IsValidWindow(w)) return;
    ++g_paintRound;
    NoteWindowInvalidated(w);
    w->widget->update();
}

void InvalidateWindowRect(Window* w, const Rect& r) {
    if (!IsValidWindow(w)) return;
    ++g_paintRound;
    NoteWindowInvalidated(w);
    w->content->update(QRect(r.left, r.top, r.width(), r.height()));
}

namespace {
bool haveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
}  // namespace

PointF GetGlobalMouse() {
    if (!haveGui()) return PointF{0, 0};
    QPoint p = QCursor::pos();
    return PointF{double(p.x()), double(p.y())};
}

bool CanMovePointer() { return haveGui() && QGuiApplication::platformName() == "xcb"; }

bool MovePointerTo(double x, double y) {
    if (!CanMovePointer()) return false;
    QCursor::setPos(int(x), int(y));
    return true;
}

uint32_t ModifiersOf(Qt::KeyboardModifiers m) { return modifiersOf(m); }

uint32_t CurrentModifiers() { return haveGui() ? modifiersOf(QGuiApplication::queryKeyboardModifiers()) : 0; }

bool IsKeyDown(uint32_t nativeKey) { return g_keysDown.count(nativeKey) != 0; }

bool MouseButtonDown() { return haveGui() && QGuiApplication::mouseButtons() != Qt::NoButton; }

bool WindowShownAt(const Window* w, PointF global) {
    if (!w || !w->widget || !qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QPoint p(int(std::lround(global.x)), int(std::lround(global.y)));
    for (QWidget* at = QApplication::widgetAt(p); at; at = at->parentWidget())
        if (at == w->widget || at == w->content) return true;
    return false;
}

struct Cursor {
    QCursor cursor;
    std::string name;  // the image's path in the bundle
};

Cursor* CursorFromImage(const std::string& relative, int hotX, int hotY) {
    std::string path = BundleResourcePath(relative);
    if (path.empty()) return nullptr;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QPixmap pm = QPixmap::fromImage(ReadImage(&file));
    if (pm.isNull()) return nullptr;
    return new Cursor{QCursor(pm, hotX, hotY), relative};
}

namespace {
std::string g_cursorName = "arrow";
void applyCursor(const QCursor& c) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (QGuiApplication::overrideCursor()) QGuiApplication::changeOverrideCursor(c);
    else QGuiApplication::setOverrideCursor(c);
}
}  // namespace

void SetThemeCursor(ThemeCursor c) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (c) {
        case ThemeCursor::Arrow: shape = Qt::ArrowCursor; break;
        case ThemeCursor::IBeam: shape = Qt::IBeamCursor; break;
        case ThemeCursor::Cross: shape = Qt::CrossCursor; break;
        case ThemeCursor::ClosedHand: shape = Qt::ClosedHandCursor; break;
        case ThemeCursor::OpenHand: shape = Qt::OpenHandCursor; break;
        case ThemeCursor::PointingHand: shape = Qt::PointingHandCursor; break;
        case ThemeCursor::NotAllowed: shape = Qt::ForbiddenCursor; break;
        case ThemeCursor::Busy: shape = Qt::BusyCursor; break;
        case ThemeCursor::Wait: shape = Qt::WaitCursor; break;
        case ThemeCursor::ResizeLeftRight: shape = Qt::SizeHorCursor; break;
        case ThemeCursor::ResizeUpDown: shape = Qt::SizeVerCursor; break;
        case ThemeCursor::DisappearingItem: shape = Qt::ForbiddenCursor; break;
        case ThemeCursor::Copy: shape = Qt::DragCopyCursor; break;
    }
    static const char* const names[] = {"arrow",     "ibeam", "cross", "closedhand", "openhand",
                                        "pointinghand", "notallowed", "busy", "wait", "resizeleftright",
                                        "resizeupdown", "disappearingitem", "copy"};
    g_cursorName = names[int(c)];
    applyCursor(QCursor(shape));
}

void SetCursor(Cursor* c) {
    if (!c) {
        SetThemeCursor(ThemeCursor::Arrow);
        return;
    }
    g_cursorName = c->name;
    applyCursor(c->cursor);
}

std::string CurrentCursorName() { return g_cursorName; }

void MainScreenDpi(double* h, double* v) {
    double dh = 72, dv = 72;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            if (s->physicalDotsPerInchX() > 1) dh = s->physicalDotsPerInchX();
            if (s->physicalDotsPerInchY() > 1) dv = s->physicalDotsPerInchY();
        }
    }
    if (h) *h = dh;
    if (v) *v = dv;
}

double MainScreenScale() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 1.0;
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->devicePixelRatio() : 1.0;
}

std::vector<uint8_t> GrabWindowRGBA(Window* w, int* width, int* height) {
    std::vector<uint8_t> out;
    // Drawn anew to be grabbed: a window whose display is gone has nothing to draw with.
    if (!IsValidWindow(w) || detail::g_displayLost) return out;
    QImage img = w->content->grab().toImage().convertToFormat(QImage::Format_RGBA8888);
    if (width) *width = img.width();
    if (height) *height = img.height();
    out.resize(size_t(img.width()) * size_t(img.height()) * 4);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(out.data() + size_t(y) * size_t(img.width()) * 4, img.constScanLine(y), size_t(img.width()) * 4);
    return out;
}

std::vector<uint8_t> GrabScreenRGBA(int* width, int* height) { return GrabScreenRectRGBA(Rect{0, 0, -1, -1}, width, height); }

std::vector<uint8_t> GrabScreenRectRGBA(const Rect& global, int* width, int* height) {
    std::vector<uint8_t> out;
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return out;
    QImage img = s->grabWindow(0, global.left, global.top, global.width(), global.height())
                     .toImage()
                     .convertToFormat(QImage::Format_RGBA8888);
    if (width) *width = img.width();
    if (height) *height = img.height();
    out.resize(size_t(img.width()) * size_t(img.height()) * 4);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(out.data() + size_t(y) * size_t(img.width()) * 4, img.constScanLine(y), size_t(img.width()) * 4);
    return out;
}

Rect MainScreenAvailableBounds() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return Rect{0, 0, 1024, 768};
    return toRect(s->availableGeometry());
}

}  // namespace plat
