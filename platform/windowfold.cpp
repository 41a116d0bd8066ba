// Folding top-level windows to their title bars through the window manager. On X11 the window manager owns the
// title bar and folds ("shades") a window from it as its user set it up (a double click, the wheel, its window
// menu); it says so in the window's _NET_WM_STATE, which is watched here, and it folds or unfolds a window on a
// _NET_WM_STATE client message sent to the root window.
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <optional>

#include "platform/tracking.h"
#include "platform/windows.h"
#include "platform/windows_internal.h"

namespace plat {

xcb_connection_t* XcbConnection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != "xcb") return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

namespace {

xcb_connection_t* connection() { return XcbConnection(); }

xcb_intern_atom_cookie_t askAtom(xcb_connection_t* c, const char* name) {
    return xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
}

xcb_atom_t atomOf(xcb_connection_t* c, xcb_intern_atom_cookie_t asked) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, asked, nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

struct Atoms {
    xcb_atom_t state = XCB_ATOM_NONE, shaded = XCB_ATOM_NONE, supported = XCB_ATOM_NONE, moveResize = XCB_ATOM_NONE;
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    uint8_t fixesEvent = 0;  // the first event code of the extension that tells a selection's owner, 0 without it
};

// The atoms are asked together as the watcher is installed and their answers taken at the first event it sees (while
// the program starts): the program does not wait on the display for them.
struct AskedAtoms {
    xcb_intern_atom_cookie_t state, shaded, supported, moveResize, clipboard;
    xcb_query_extension_cookie_t fixes;  // the extension that tells the changes of a selection's owner
};
std::optional<AskedAtoms> g_askedAtoms;

void askAtoms(xcb_connection_t* c) {
    static const char kFixes[] = "XFIXES";
    if (!g_askedAtoms)
        g_askedAtoms = AskedAtoms{askAtom(c, "_NET_WM_STATE"), askAtom(c, "_NET_WM_STATE_SHADED"),
                                  askAtom(c, "_NET_SUPPORTED"), askAtom(c, "_NET_MOVERESIZE_WINDOW"),
                                  askAtom(c, "CLIPBOARD"), xcb_query_extension(c, sizeof kFixes - 1, kFixes)};
}

// The clipboard's owner as the display last told it. The toolkit asks the display to tell every change of the
// clipboard's owner (on a display with that extension), and the watcher below follows them: once asked, the owner
// is known without asking again.
struct ClipboardOwner {
    bool known = false;
    xcb_window_t owner = XCB_WINDOW_NONE;
};
ClipboardOwner g_clipboardOwner;

// The extension's selection event: a selection's owner set (subtype 0), or its window or client gone (1, 2).
struct SelectionNotify {
    uint8_t responseType, subtype;
    uint16_t sequence;
    uint32_t window, owner, selection, timestamp, selectionTimestamp;
    uint8_t pad[8];
};
static_assert(sizeof(SelectionNotify) == 32);

const Atoms& atoms(xcb_connection_t* c) {
    static Atoms a;
    static bool made = false;
    if (!made) {
        askAtoms(c);
        a.state = atomOf(c, g_askedAtoms->state);
        a.shaded = atomOf(c, g_askedAtoms->shaded);
        a.supported = atomOf(c, g_askedAtoms->supported);
        a.moveResize = atomOf(c, g_askedAtoms->moveResize);
        a.clipboard = atomOf(c, g_askedAtoms->clipboard);
        if (xcb_query_extension_reply_t* r = xcb_query_extension_reply(c, g_askedAtoms->fixes, nullptr)) {
            if (r->present) a.fixesEvent = r->first_event;
            std::free(r);
        }
        made = true;
    }
    return a;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Whether an atom list property of a window holds the atom.
bool propertyHolds(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t wanted) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr);
    bool holds = false;
    if (r && r->format == 32) {
        const auto* list = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        const int n = xcb_get_property_value_length(r) / 4;
        for (int i = 0; i < n && !holds; ++i) holds = list[i] == wanted;
    }
    std::free(r);
    return holds;
}

// The folded state last seen of each window, so that only changes are told.
std::map<const Window*, bool> g_folded;

Window* topLevelOf(xcb_window_t id) {
    QWidget* widget = QWidget::find(WId(id));
    if (!widget || !widget->isWindow()) return nullptr;
    Window* w = WindowOfWidget(widget);
    return IsValidWindow(w) && w->widget == widget ? w : nullptr;
}

class FoldWatcher : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* e = static_cast<xcb_generic_event_t*>(message);
        xcb_connection_t* c = connection();
        if (c && atoms(c).fixesEvent && (e->response_type & 0x7f) == atoms(c).fixesEvent) {
            const auto* n = reinterpret_cast<const SelectionNotify*>(e);
            if (n->selection == atoms(c).clipboard && g_clipboardOwner.known)
                g_clipboardOwner.owner = n->subtype == 0 ? n->owner : xcb_window_t(XCB_WINDOW_NONE);
            return false;
        }
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
        if (!c || p->atom != atoms(c).state) return false;
        // The toolkit's own windows (menus, tips, its dialogs) are folded by the window manager too: nothing of the
        // program's listens to them.
        Window* w = topLevelOf(p->window);
        if (!w) return false;
        const bool folded = p->state == XCB_PROPERTY_NEW_VALUE &&
                            propertyHolds(c, p->window, atoms(c).state, atoms(c).shaded);
        bool& seen = g_folded[w];
        if (seen == folded) return false;
        seen = folded;
        // Told from the loop, once the window system's event is done with; a window disposed meanwhile is not told.
        PostEventToTarget(Event(kEventClassWindow, folded ? kEventWindowCollapsed : kEventWindowExpanded), w->target);
        return false;
    }
};

}  // namespace

bool ClipboardHasNoOwner() {
    xcb_connection_t* c = connection();
    if (!c) return false;
    if (g_clipboardOwner.known) return g_clipboardOwner.owner == XCB_WINDOW_NONE;
    const Atoms& a = atoms(c);
    if (a.clipboard == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* r =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a.clipboard), nullptr);
    if (!r) return false;
    // Followed from now on when the display tells the changes.
    if (a.fixesEvent) g_clipboardOwner = ClipboardOwner{true, r->owner};
    const bool none = r->owner == XCB_WINDOW_NONE;
    std::free(r);
    return none;
}

void InstallWindowFoldWatcher() {
    static FoldWatcher* watcher = nullptr;
    if (watcher || !connection()) return;
    watcher = new FoldWatcher;
    askAtoms(connection());
    QCoreApplication::instance()->installNativeEventFilter(watcher);
}

void ForgetWindowFold(const Window* w) { g_folded.erase(w); }

namespace {
std::optional<xcb_query_pointer_cookie_t> g_startPointer;  // the pointer's state asked as the program starts
}  // namespace

void AskStartKeyModifiers() {
    xcb_connection_t* c = connection();
    if (c && !g_startPointer) g_startPointer = xcb_query_pointer(c, rootOf(c));
}

uint32_t StartKeyModifiers() {
    static std::optional<uint32_t> held;
    if (held) return *held;
    xcb_connection_t* c = connection();
    if (!c || !g_startPointer) {
        held = CurrentKeyModifiers();
        return *held;
    }
    // The state's modifier bits as the toolkit reads them: Alt on the first modifier, Meta on the fourth.
    xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(c, *g_startPointer, nullptr);
    Qt::KeyboardModifiers m;
    const bool answered = r != nullptr;
    if (r) {
        if (r->mask & XCB_MOD_MASK_SHIFT) m |= Qt::ShiftModifier;
        if (r->mask & XCB_MOD_MASK_CONTROL) m |= Qt::ControlModifier;
        if (r->mask & XCB_MOD_MASK_1) m |= Qt::AltModifier;
        if (r->mask & XCB_MOD_MASK_4) m |= Qt::MetaModifier;
    }
    std::free(r);
    held = answered ? ModifiersOf(m) : CurrentKeyModifiers();
    return *held;
}

bool CanFoldWindows() {
    xcb_connection_t* c = connection();
    return c && propertyHolds(c, rootOf(c), atoms(c).supported, atoms(c).shaded);
}

bool IsWindowFolded(const Window* w) {
    if (!IsValidWindow(w) || !w->widget->isWindow()) return false;
    auto it = g_folded.find(w);
    return it != g_folded.end() && it->second;
}

namespace {

// A client message about the window to the window manager (on the root window).
void tellWindowManager(xcb_connection_t* c, const Window* w, xcb_atom_t type, std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t m;
    std::memset(&m, 0, sizeof m);
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = xcb_window_t(w->widget->winId());
    m.type = type;
    int i = 0;
    for (uint32_t v : data) m.data.data32[i++] = v;
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(c);
}

}  // namespace

bool FoldWindow(Window* w, bool folded) {
    if (!IsValidWindow(w) || !w->widget->isWindow() || !w->widget->isVisible() || !CanFoldWindows()) return false;
    xcb_connection_t* c = connection();
    // Add or remove the state, asked by an application.
    tellWindowManager(c, w, atoms(c).state, {folded ? 1u : 0u, atoms(c).shaded, 0u, 1u});
    return true;
}

void MoveFoldedWindow(Window* w, int left, int top) {
    xcb_connection_t* c = connection();
    if (!c || !IsValidWindow(w) || !w->widget->isWindow()) return;
    // The content's own place (static gravity, 10): x and y given, asked by an application.
    tellWindowManager(c, w, atoms(c).moveResize, {10u | (1u << 8) | (1u << 9) | (1u << 12), uint32_t(left),
                                                  uint32_t(top)});
}

}  // namespace plat
