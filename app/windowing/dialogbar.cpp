/*
 * Creates, registers, moves, snaps, hides and deletes the dialog bars, each a window with a
 * DbInfoBar descriptor attached. Creators registered by id turn a stored descriptor into a bar,
 * usually through XDialog_Create, which completes the window's descriptor, installs the handlers
 * and adds the window to the list that the other functions walk. That list belongs to pCtrl while
 * it is set. The descriptor's bVisible and rcBounds record the bar's state, so code that shows or
 * moves a window has to keep them in step. XDialog_Delete undoes creation in a fixed order, ending
 * with the window itself.
 */
#include "windowing/dialogbar.h"
#include "windowing/fold.h"

#include "platform/drag.h"

#include "viewpoints/povlist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "display/lights/sources2.h"
#include "display/settings.h"
#include "display/sunstudy/sunbar.h"
#include "documents/byteorder.h"
#include "documents/intfrecords.h"
#include "managers/imagepoolwin.h"
#include "managers/objectmanager.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "windowing/dialog.h"
#include "windowing/dock.h"
#include "windowing/editfield.h"
#include "windowing/fastdialogs.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"
#include "windowing/msgbox.h"
#include "drawing/cursor.h"

// While its on field is 1, XDialog_SetVisible shows a bar with a transition that starts from its
// rect instead of showing it directly.
GENIERECT rGenieRect;
// Any global added here to keep a bar's window must also go into forgetKeptWindows, or it will
// still point to the window after XDialog_Delete has destroyed it.
HWND hwndStampDialogbar = nullptr, hwndStamp = nullptr, hwndMatchBoxDialogbar = nullptr, hwndFastDialogbar = nullptr,
     hwndLineStyleDialogbar = nullptr, hwndLayerDialogbar = nullptr, hwndLayer = nullptr;

namespace {

// The table is local to the function so that it is built on first use; a registration made during
// static initialisation therefore finds it ready.
std::map<int32_t, DIALOGBARCREATOR>& creators() {
    static std::map<int32_t, DIALOGBARCREATOR> table;
    return table;
}

// Stands in while pCtrl is null, so that callers always get a valid vector. list() chooses again
// on each call, so a bar is found only while the vector it was added to is the one in use.
std::vector<HWND> g_noList;
std::vector<HWND>& list() { return pCtrl ? pCtrl->phwndDialogBar : g_noList; }

// The event kinds every bar's procedure is given.
const std::vector<plat::EventTypeSpec>& barEvents() {
    // Built once and used for each bar that has a pfnEvent. A kind left out of this list does not
    // reach the bar's procedure through the handler installed in XDialog_Create.
    static const std::vector<plat::EventTypeSpec> kinds = {
        {plat::kEventClassWindow, plat::kEventWindowClose},
        {plat::kEventClassWindow, 74},
        {plat::kEventClassWindow, plat::kEventWindowDrawContent},
        {plat::kEventClassWindow, plat::kEventWindowBoundsChanging},
        {plat::kEventClassWindow, plat::kEventWindowBoundsChanged},
        {plat::kEventClassWindow, 1},
        {plat::kEventClassWindow, 40},
        {plat::kEventClassWindow, 37},
        {plat::kEventClassWindow, 28},
        {plat::kEventClassWindow, 29},
        {plat::kEventClassWindow, 81},
        {plat::kEventClassWindow, 22},
        {plat::kEventClassWindow, 85},
        {plat::kEventClassWindow, 30},
        {plat::kEventClassWindow, 31},
        {plat::kEventClassWindow, 76},
        {plat::kEventClassWindow, plat::kEventWindowCollapsed},
        {plat::kEventClassWindow, plat::kEventWindowExpanded},
        {plat::kEventClassMouse, plat::kEventMouseMoved},
        {plat::kEventClassMouse, plat::kEventMouseDown},
        {plat::kEventClassMouse, plat::kEventMouseUp},
        {plat::kEventClassMouse, plat::kEventMouseDragged},
        {plat::kEventClassMouse, plat::kEventMouseWheelMoved},
        {plat::kEventClassWindow, 78},
        {plat::kEventClassControl, plat::kEventControlHit},
        {plat::kEventClassWindow, 87},
        {plat::kEventClassWindow, 150},
        {kEventClassNTFY, kNTFY_Notify},  // the quick-dialogs bar's notifications
        {plat::kEventClassKeyboard, plat::kEventRawKeyDown},  // text input of the bars' fields
    };
    return kinds;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap. Snapping
// relies on this: a bar whose top is 200 beside another whose bottom is 200 still counts as a
// neighbour, at distance 0.
bool overlaps(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Shifts both sides of each axis by the same amount, which keeps the size. Coordinates are 16 bits
// wide, so results have to stay within that range.
void movePBy(Rect* p, int dh, int dv) {
    p->left = int16_t(p->left + dh), p->right = int16_t(p->right + dh);
    p->top = int16_t(p->top + dv), p->bottom = int16_t(p->bottom + dv);
}

// Writes eight bytes in the order top, left, bottom, right, which getRect must match. Going
// through memcpy avoids any alignment demand on the byte buffer.
void putRect(uint8_t* at, const Rect& r) {
    int16_t v[4] = {r.top, r.left, r.bottom, r.right};
    std::memcpy(at, v, sizeof v);
}
Rect getRect(const uint8_t* at) {
    int16_t v[4];
    std::memcpy(v, at, sizeof v);
    return Rect{v[0], v[1], v[2], v[3]};
}

}  // namespace

// ---- Stored forms ----------------------------------------------------------------------------------------------

void DbInfoBar_ToStored(const DbInfoBar& d, uint8_t out[kDbInfoBarStoredSize]) {
    // Clearing first gives the gaps between the fields, and the places of anything not stored, a
    // fixed value of zero instead of leftover memory.
    std::memset(out, 0, kDbInfoBarStoredSize);
    out[0] = d.bVisible;
    std::memcpy(out + 4, &d.iID, 4);
    std::memcpy(out + 8, &d.uFlags, 4);
    std::memcpy(out + 12, d.szTitle, sizeof d.szTitle);
    // The title takes bytes 12 to 111; its last byte is forced to zero so that a full-length title
    // still ends inside its field.
    out[12 + 99] = 0;
    std::memcpy(out + 112, &d.iNbItem, 4);
    putRect(out + 120, d.rcFolded);
    putRect(out + 128, d.rcBounds);
    std::memcpy(out + 176, &d.iVariant, 4);
    std::memcpy(out + 180, &d.iReserved, 4);
    // Comes last because it works on the whole record in place; the fields above are written in
    // the machine's own order.
    Environment_DbInfoBarConvertEndian(out);
}

DbInfoBar DbInfoBar_FromStored(const uint8_t in[kDbInfoBarStoredSize]) {
    uint8_t m[kDbInfoBarStoredSize];
    // The input is const, so the byte order is converted in a local copy. The size is taken from m
    // because in, as an array parameter, is really a pointer and sizeof would give the pointer's
    // size.
    std::memcpy(m, in, sizeof m);
    Environment_DbInfoBarConvertEndian(m);
    DbInfoBar d;
    d.bVisible = m[0];
    std::memcpy(&d.iID, m + 4, 4);
    std::memcpy(&d.uFlags, m + 8, 4);
    std::memcpy(d.szTitle, m + 12, sizeof d.szTitle);
    d.szTitle[sizeof d.szTitle - 1] = 0;
    // Only the count comes back, not the items. XDialog_Create therefore tests pItem as well as
    // iNbItem before it measures them.
    std::memcpy(&d.iNbItem, m + 112, 4);
    d.rcFolded = getRect(m + 120);
    d.rcBounds = getRect(m + 128);
    std::memcpy(&d.iVariant, m + 176, 4);
    std::memcpy(&d.iReserved, m + 180, 4);
    return d;  // every procedure, handler, capture, user-data and extra field stays cleared
}

// The record is six 32-bit integers in bytes 0 to 23, then the class name from byte 24. The order
// of v is the stored order and has to match DbItem_FromStored.
void DbItem_ToStored(const DbItem& item, uint8_t out[kDbItemStoredSize]) {
    std::memset(out, 0, kDbItemStoredSize);
    int32_t v[6] = {item.iItemID, item.iItemKind, item.x, item.y, item.width, item.height};
    std::memcpy(out, v, sizeof v);
    std::memcpy(out + 24, item.szClass, sizeof item.szClass);
    out[24 + 99] = 0;
    Environment_DbItemConvertEndian(out, 1);
}

DbItem DbItem_FromStored(const uint8_t in[kDbItemStoredSize]) {
    uint8_t m[kDbItemStoredSize];
    std::memcpy(m, in, sizeof m);
    Environment_DbItemConvertEndian(m, 1);
    DbItem item;
    int32_t v[6];
    std::memcpy(v, m, sizeof v);
    item.iItemID = v[0], item.iItemKind = v[1], item.x = v[2], item.y = v[3], item.width = v[4], item.height = v[5];
    std::memcpy(item.szClass, m + 24, sizeof item.szClass);
    item.szClass[sizeof item.szClass - 1] = 0;
    return item;
}

// ---- Creators --------------------------------------------------------------------------------------------------

void XDialog_RegisterCreator(int32_t id, DIALOGBARCREATOR creator) { creators()[id] = creator; }

DIALOGBARCREATOR XDialog_CreatorOf(int32_t id) {
    // Uses find rather than the index operator, which would add an empty entry for each unknown id
    // asked about.
    auto it = creators().find(id);
    return it == creators().end() ? nullptr : it->second;
}

// Gives null both for an id without a creator and for a creator that fails; the caller cannot tell
// the two apart.
HWND XDialog_CreateById(const DbInfoBar& stored) {
    DIALOGBARCREATOR c = XDialog_CreatorOf(stored.iID);
    return c ? c(stored) : nullptr;
}

namespace {
constexpr int kFrameTitleAllowance = 24;  // the window manager's title bar over a floating bar's content
}  // namespace

// ---- Making and registering ------------------------------------------------------------------------------------

HWND XDialog_Create(HWND parent, const DbInfoBar* descriptor, HWND made) {
    if (!descriptor) return nullptr;
    DbInfoBar d = *descriptor;
    // The size from the items; unplaced bars go to the parent's client origin.
    int width = 100, height = 40;
    if (d.iNbItem > 0 && d.pItem) {
        // The bar has to reach the farthest right and bottom edge of its items. Items at x 0 with
        // width 60 and at x 70 with width 50 give max(60, 120) = 120. Without items the size stays
        // 100 by 40.
        width = height = 0;
        for (int i = 0; i < d.iNbItem; ++i) {
            width = std::max(width, d.pItem[i].x + d.pItem[i].width);
            height = std::max(height, d.pItem[i].y + d.pItem[i].height);
        }
    }
    if (d.rcBounds.top == kUnplaced) {
        // Inside what the docked bars leave of the main window, its title bar too: never over the menu bar or
        // the docked toolbars.
        Rect P{};
        if (parent == hwndMain && hwndMain) P = XResize_FreeClientRect();
        else if (parent) GetClientRectGlobal(parent, &P);
        // With no parent P is all zero, which puts the content at left 5 and top 0 + 5 + 24 = 29.
        // The right and bottom sides are inclusive: a width of 100 from left 5 gives right 104.
        const int top = P.top + 5 + kFrameTitleAllowance, left = P.left + 5;
        d.rcBounds = Rect{int16_t(top), int16_t(left), int16_t(top + height - 1), int16_t(left + width - 1)};
    }
    HWND w = nullptr;
    if (!(d.uFlags & kDbFromInterfaceFile)) {
        // The inclusive sides are turned back into a size by adding 1: 104 - 5 + 1 = 100. The
        // descriptor travels as the creation parameter, and the window must have one attached by
        // the time it is read back below.
        w = CreateWindow(kClassDialogBar, d.szTitle, 0x80000000u, d.rcBounds.left, d.rcBounds.top,
                         d.rcBounds.right - d.rcBounds.left + 1, d.rcBounds.bottom - d.rcBounds.top + 1, nullptr,
                         d.iID, nullptr, &d);
        if (!w) return nullptr;
    } else {
        if (!made) return nullptr;
        w = made;
        // The stored place is the content's (as the bars' places are read back), not the frame's.
        plat::Rect c = plat::GetWindowContentBounds(w);
        // Only the stored corner is used; width and height stay those of the window as it was
        // loaded, whatever the stored right and bottom say.
        plat::SetWindowContentBounds(w, plat::Rect{d.rcBounds.left, d.rcBounds.top, d.rcBounds.left + c.width(),
                                                   d.rcBounds.top + c.height()});
        if (d.szTitle[0]) plat::SetWindowTitle(w, plat::MacRomanToUtf8(d.szTitle));
        // Its close box hides it; its handlers then hide it through its own services, which keep its shown state
        // (and its menu item's mark) true to the screen.
        plat::CloseBoxTellsHandlers(w);
        // Dragged, it snaps to the other bars; moved or resized, its owner keeps its bounds.
        plat::DeliverBoundsOfInterfaceWindow(w);
        // d is a local variable, so the window gets a separate copy that outlives this call and is
        // freed when the bar is deleted.
        DbInfoBar* copy = DbInfoBar_Copy(&d);
        if (copy->uFlags & kDbKeepInside) copy->uFlags |= kDbKeepInside2;
        SetWindowDescriptor(w, copy);
    }
    DbInfoBar* own = GetWindowDescriptor(w);
    if (!own) return nullptr;
    own->rcBounds = d.rcBounds;
    own->lUserData = uintptr_t(w);
    if (own->pfnEvent) {
        // The handler's reference is kept in the descriptor because XDialog_Delete needs it for
        // removal. A bar without pfnEvent gets no handler.
        own->hEventHandler = plat::InstallEventHandler(plat::GetWindowEventTarget(w), barEvents(), own->pfnEvent, w);
        own->pfnEventInstalled = own->pfnEvent;
    }
    own->pfnReceiveInstalled = own->pfnReceive;
    own->pfnTrackInstalled = own->pfnTrack;
    // Drops reach the receive procedure installed in the descriptor.
    if (own->pfnReceive)
        plat::SetWindowDropHandler(w, [w](const plat::DropRequest& r) -> plat::OSStatus {
            // The descriptor is looked up again at each drop instead of being captured, because
            // XDialog_Delete frees it before the window is destroyed. With no descriptor or
            // procedure the drop is refused.
            DbInfoBar* desc = GetWindowDescriptor(w);
            if (!desc || !desc->pfnReceiveInstalled) return plat::dragNotAcceptedErr;
            return desc->pfnReceiveInstalled(w, nullptr, const_cast<plat::DropRequest*>(&r));
        });
    // Drags over the bar reach the tracking procedure installed in the descriptor.
    if (own->pfnTrack)
        plat::SetWindowDragTrackHandler(w, [w](int message, const plat::DropRequest& r) -> plat::OSStatus {
            DbInfoBar* desc = GetWindowDescriptor(w);
            if (!desc || !desc->pfnTrackInstalled) return plat::noErr;
            return desc->pfnTrackInstalled(int16_t(message), w, nullptr, const_cast<plat::DropRequest*>(&r));
        });
    // The bars with numeric fields get the edit fields' handler (focus, variables menu, digit wheel).
    for (int32_t id : {1101, 1301, 1401, 1501, 1601, 1705})
        if (own->iID == id) InstallMyEditdEventHandler(w, 1);
    // A bar from an interface file is left as it is even when bVisible is 1, so showing it falls
    // to the code that asked for it.
    if (d.bVisible == 1 && !(d.uFlags & kDbFromInterfaceFile)) plat::ShowWindow(w);
    XDialog_RegisterInpCtrl(w);
    return w;
}

// Null is ignored, but duplicates are not checked: a window added twice would need two removals.
void XDialog_RegisterInpCtrl(HWND window) {
    if (window) list().push_back(window);
}

bool XDialog_UnRegisterInpCtrl(HWND window) {
    auto& l = list();
    auto it = std::find(l.begin(), l.end(), window);
    if (it == l.end()) return false;
    l.erase(it);
    if (l.empty()) l.shrink_to_fit();
    return true;
}

const std::vector<HWND>& XDialog_List() { return list(); }

// Bars are searched in the order they were registered, so if several share an id the oldest is
// returned.
HWND XDialog_FindById(int32_t id) {
    for (HWND w : list())
        if (DbInfoBar* d = GetWindowDescriptor(w); d && d->iID == id) return w;
    return nullptr;
}

// Frees the descriptor and the owner's extra block; d must not be used afterwards.
void XDialog_PBDIDelete(DbInfoBar* d) {
    if (!d) return;
    if (d->pExtra) {
        using RELEASE = void (*)(void*);
        // A block kept in pExtra has to begin with a pointer to its own release function, which is
        // read from its first bytes here. A null pointer there means that nothing is called.
        RELEASE release = *static_cast<RELEASE*>(d->pExtra);
        if (release) release(d->pExtra);
        d->pExtra = nullptr;
    }
    DbInfoBar_Free(d);
}

namespace {

// The globals in which the bars' owners keep their bar's window: each is cleared when that window goes (all of them
// for null).
void forgetKeptWindows(HWND window) {
    // Takes the addresses of the globals so that one loop can compare and clear each of them in
    // place.
    for (HWND* kept : {&hwndStampDialogbar, &hwndStamp, &hwndMatchBoxDialogbar, &hwndFastDialogbar,
                       &hwndLineStyleDialogbar, &hwndLayerDialogbar, &hwndLayer, &hHeliodonWindow,
                       &hwndSources2Dialogbar, &hwndObjectManager, &hwndImagePoolDialogbar})
        if (!window || *kept == window) *kept = nullptr;
}

}  // namespace

bool XDialog_Delete(HWND window, bool release) {
    // Removing the window from the list comes first, so an unknown window, or one already deleted,
    // returns false before anything else is touched.
    if (!XDialog_UnRegisterInpCtrl(window)) return false;
    DbInfoBar* d = GetWindowDescriptor(window);
    if (!d) return false;
    // The handler goes before the descriptor is freed and the window destroyed, so that events
    // sent during the teardown do not reach the bar's procedure.
    if (d->hEventHandler) plat::RemoveEventHandler(d->hEventHandler);
    d->hEventHandler = nullptr;
    d->pfnTrackInstalled = nullptr, d->pfnReceiveInstalled = nullptr;
    InstallMyEditdEventHandler(window, 0);
    // The owner's block goes with its release procedure; then the window.
    plat::RemoveWindowProperty(window, kXWKR, kPropDescriptor);
    if (release) {
        XDialog_PBDIDelete(d);
    } else if (d->pExtra) {
        using RELEASE = void (*)(void*);
        RELEASE r = *static_cast<RELEASE*>(d->pExtra);
        if (r) r(d->pExtra);
        d->pExtra = nullptr;
        DbInfoBar_Free(d);
    } else {
        DbInfoBar_Free(d);
    }
    // The owners that keep the bar's window forget it (after their release above, which may still use it).
    forgetKeptWindows(window);
    DestroyWindow(window);
    return true;
}

void XDialog_HideAuxiliaryDialogs() {
    POVFOLDERS_Off();
    Tavrel_Off();
}

bool XDialog_DeleteAll() {
    auto& l = list();
    while (!l.empty()) {
        // The front is read afresh on each pass because XDialog_Delete erases the window from this
        // same list; an iterator kept across the call would be invalid.
        HWND w = l.front();
        // Such an entry is only dropped from the list. Without this step the loop would never end,
        // since XDialog_Delete could not complete for it.
        if (!GetWindowDescriptor(w) || !plat::IsValidWindow(w)) {
            l.erase(l.begin());
            continue;
        }
        XDialog_Delete(w, true);
    }
    XDialog_HideAuxiliaryDialogs();
    forgetKeptWindows(nullptr);
    return true;
}

// Meant to be called twice: with null it returns the number of bars that have a descriptor, then
// with a buffer of at least that many entries it fills them and returns 1, not the count. Release
// the entries with XDialog_FreeInfo.
int XDialog_GetInfo(DbInfoBar* buffer) {
    int n = 0;
    for (HWND w : list()) {
        DbInfoBar* d = GetWindowDescriptor(w);
        if (!d) continue;
        if (buffer) {
            DbInfoBar* c = DbInfoBar_Copy(d);
            // The bar's place is where its window is now (its owner keeps the size).
            if (plat::IsValidWindow(w) && c->rcBounds.top != kUnplaced) {
                plat::Rect now = plat::GetWindowContentBounds(w);
                // If rcBounds.left is 100 and the content now starts at 130, dx is 30 and both
                // rectangles move right by 30. The folded place thus keeps its offset from the
                // unfolded one.
                int dx = now.left - c->rcBounds.left, dy = now.top - c->rcBounds.top;
                movePBy(&c->rcBounds, dx, dy);
                if (c->rcFolded.top != kUnplaced) movePBy(&c->rcFolded, dx, dy);
            }
            buffer[n] = *c;
            // The items now belong to the buffer entry, so the temporary copy lets go of them
            // before it is deleted.
            c->pItem = nullptr;
            delete c;
        }
        ++n;
    }
    return buffer ? 1 : n;
}

// Frees the items only; the buffer itself stays with the caller. Clearing the pointers makes a
// second call harmless.
void XDialog_FreeInfo(DbInfoBar* buffer, int count) {
    for (int i = 0; buffer && i < count; ++i) {
        delete[] buffer[i].pItem;
        buffer[i].pItem = nullptr;
    }
}

DbInfoBar* XDialog_FindDialogBarInfo(HWND window) { return GetWindowDescriptor(window); }

uint8_t XDialog_IsVisible(HWND window) {
    DbInfoBar* d = window ? GetWindowDescriptor(window) : nullptr;
    return d ? d->bVisible : 0;
}

// With a window, records the new state and shows or hides that bar. With null, it hides or
// restores the bars as a group. Pass 1 rather than another nonzero value to show a bar, since
// several functions here compare bVisible with 1.
void XDialog_SetVisible(HWND window, int visible) {
    if (!window) {
        for (HWND w : list()) {
            // The bar with id 1001 keeps its present state when the group is hidden or shown.
            if (w == XDialog_FindById(1001)) continue;
            DbInfoBar* d = GetWindowDescriptor(w);
            if (visible) {
                if (d && d->bVisible == 1) plat::ShowWindow(w);
            } else {
                // bVisible is left alone, so a later group show brings back just the bars that
                // were out: one with bVisible 1 returns, one with 0 stays hidden.
                plat::HideWindow(w);
            }
        }
        return;
    }
    DbInfoBar* d = GetWindowDescriptor(window);
    if (!d) return;
    // Set before the tests below. When the bar being hidden is hwndFastDialogbar itself,
    // XDialog_IsVisible already gives 0 and the bar is hidden without a transition.
    d->bVisible = uint8_t(visible);
    if (visible) {
        if (rGenieRect.on == 1) ToggleWindowWithtTransitionFromRect(window, &rGenieRect.rect, 1);
        else plat::ShowWindow(window);
        plat::BringToFront(window);
    } else {
        // Into the quick-dialogs button that stands for the bar, when that bar is out and has one.
        const Rect* button = !hwndFastDialogbar || !XDialog_IsVisible(hwndFastDialogbar) || bInteractive
                                 ? nullptr
                                 : FastDialogs_GetButtonRectForDialogBar(window);
        if (button)
            ToggleWindowWithtTransitionFromRect(window, button, 0);
        else
            plat::HideWindow(window);
    }
    // Tells the quick-dialogs bar the id and the new state, whichever way the window was shown or
    // hidden. The group branch above returns earlier and sends nothing.
    if (d->iID != 1706 && hwndFastDialogbar)
        ForwardMessage(hwndFastDialogbar, kEventClassNTFY, kNTFY_Notify, plat::FourCC("Conf"), uint32_t(d->iID),
                       visible ? 1 : 0);
}

// Moves r into area without resizing it and returns true if any side lay outside. A rectangle
// larger than the area ends up at the near side and still sticks out at the far one.
bool XDialog_FitInside(Rect& r, const Rect& area) {
    // An edge beyond the far side moves the rectangle back by the overflow; then the near side is kept inside, the
    // far side following by what the near side moved, so that the size stays.
    auto fit = [](int16_t& lo, int16_t& hi, int alo, int ahi) {
        bool outside = lo < alo || hi > ahi;
        // With an area of 0 to 100, a span of 90 to 130 overflows by 30 and becomes 60 to 100. A
        // span of -10 to 30 has nl 0 and down 10, giving 0 to 40. A span of 10 to 160 becomes 0 to
        // 150.
        int l = hi > ahi ? lo - (hi - ahi) : lo;
        int nl = std::max(l, alo);
        int down = std::max(0, nl - l);
        int nh = std::min<int>(hi, ahi) + down;
        lo = int16_t(nl), hi = int16_t(nh);
        return outside;
    };
    bool moved = fit(r.top, r.bottom, area.top, area.bottom);
    // The call stands before the "or" so that the horizontal fit still runs when the vertical one
    // has already moved the rectangle.
    return fit(r.left, r.right, area.left, area.right) || moved;
}

// Brings a bar that carries kDbKeepInside back into the main window's client area, for example
// after that area has changed. It works from the recorded rectangle, not from where the window is.
void XDialog_AjustPosition(HWND window) {
    DbInfoBar* d = GetWindowDescriptor(window);
    if (!d || !(d->uFlags & kDbKeepInside) || !hwndMain) return;
    Rect area{};
    GetClientRectGlobal(hwndMain, &area);
    XControl_GetTrueClientRect(&area);
    area.top = int16_t(area.top + 2), area.left = int16_t(area.left + 2);
    area.bottom = int16_t(area.bottom - 2), area.right = int16_t(area.right - 2);
    // These two bars have a separate place for their folded state, so the rectangle in use has to
    // be picked before fitting.
    bool folded = (d->iID == 1401 || d->iID == 1501) && (d->uFlags & kDbFolded);
    Rect& r = folded ? d->rcFolded : d->rcBounds;
    // r refers into the descriptor and is changed by the fit; the old corner is needed to find how
    // far a narrowed window must move.
    const Rect before = r;
    if (!XDialog_FitInside(r, area)) return;
    if (UTIL_IsNarrowed(window)) {
        // Folded from its title bar: the strip moves as the bar would, and stays a strip.
        const plat::Rect f = plat::GetWindowFrameBounds(window);
        plat::MoveWindowTo(window, f.left + r.left - before.left, f.top + r.top - before.top);
        return;
    }
    // Moved to its new place; its window keeps its own size (the fit keeps the rectangle's, and a bar made by the
    // toolkit's class is one pixel wider and taller than its right - left and bottom - top).
    const plat::Rect c = plat::GetWindowContentBounds(window);
    plat::SetWindowContentBounds(window, plat::Rect{r.left, r.top, r.left + c.width(), r.top + c.height()});
}

// Unlike XDialog_AjustPosition, this starts from the window's actual place and does not ask for
// kDbKeepInside. Hidden and narrowed bars are left alone.
void XDialog_KeepClear(HWND window) {
    DbInfoBar* d = GetWindowDescriptor(window);
    if (!d || !hwndMain || !plat::IsWindowVisible(window) || UTIL_IsNarrowed(window)) return;
    Rect client{};
    GetClientRectGlobal(hwndMain, &client);
    XControl_GetTrueClientRect(&client);
    const plat::Rect screen = plat::MainScreenAvailableBounds();
    const plat::Rect content = plat::GetWindowContentBounds(window), frame = plat::GetWindowFrameBounds(window);
    // The fit below works on the content, so the title bar's height is added to the upper limit.
    // With a client top of 90 and a title bar of 20 the limit is 112, which puts the frame's top
    // at 92.
    const int titleBar = std::max(0, content.top - frame.top);
    // Inside the screen, and below the main window's menu bar and the toolbars docked at its top, title bar and
    // all; anywhere else it was put.
    const Rect area{int16_t(std::max(screen.top, int(client.top)) + titleBar + 2), int16_t(screen.left),
                    int16_t(screen.bottom), int16_t(screen.right)};
    Rect r{int16_t(content.top), int16_t(content.left), int16_t(content.bottom), int16_t(content.right)};
    if (!XDialog_FitInside(r, area)) return;
    // rcBounds holds the unfolded place, so a folded bar's present rectangle must not overwrite
    // it.
    if (!(d->uFlags & kDbFolded)) d->rcBounds = r;
    plat::SetWindowContentBounds(window, plat::Rect{r.left, r.top, r.right, r.bottom});
}

void XDialog_AjustAllPositions() {
    // Walks a copy, because moving a window can run handlers, and one that adds or removes a bar
    // would invalidate iterators into the real list.
    for (HWND w : std::vector<HWND>(list())) XDialog_AjustPosition(w);
}

void XDialog_AllEnable(bool active) {
    for (HWND w : list()) {
        if (!plat::IsValidWindow(w)) {
            plat::LogLine("XDialog_AllEnable - Bad DialogBar WindowRef");
            continue;
        }
        DbInfoBar* d = GetWindowDescriptor(w);
        if (!d) break;
        // Hidden bars are skipped, so their controls keep whatever state they had.
        if (d->bVisible == 1)
            for (plat::Control* c : plat::WindowControls(w)) plat::EnableControl(c, active);
    }
}

void XDialog_AllRedraw() {
    for (HWND w : list()) {
        if (!plat::IsValidWindow(w)) {
            plat::LogLine("XDialog_AllRedraw - Bad DialogBar WindowRef");
            continue;
        }
        DbInfoBar* d = GetWindowDescriptor(w);
        if (!d) break;
        if (d->bVisible == 1) plat::InvalidateWindow(w);
    }
}

void XDialog_HideAll() {
    for (HWND w : std::vector<HWND>(list())) {
        if (!plat::IsValidWindow(w)) {
            plat::LogLine("XDialog_AllEnable - Bad DialogBar WindowRef");
            continue;
        }
        DbInfoBar* d = GetWindowDescriptor(w);
        if (!d) return;
        if (d->bVisible) XDialog_SetVisible(w, 0);
    }
}

// Takes the first visible floating window, in window order, that is also a registered bar. Other
// floating windows are passed over.
void XDialog_HideFrontMost() {
    HWND front = nullptr;
    for (plat::Window* w : plat::WindowsInOrder())
        if (plat::IsWindowVisible(w) && plat::GetWindowClass(w) == plat::WindowClass::Floating &&
            std::find(list().begin(), list().end(), w) != list().end()) {
            front = w;
            break;
        }
    if (!front) return;
    DbInfoBar* d = GetWindowDescriptor(front);
    // The bars with ids 1706 and 1001 cannot be hidden this way; they shake instead, and so does a
    // window without a descriptor.
    if (d && d->iID != 1706 && d->iID != 1001) XDialog_SetVisible(front, 0);
    else UTIL_ShakeWindow(front);
}

// Updates the recorded rectangle only; the window itself is not moved or resized here. The value 2
// in mode skips the corner and the value 1 skips right and bottom.
void XDialog_ChangeSize(HWND window, int left, int top, int width, int height, int mode) {
    DbInfoBar* d = GetWindowDescriptor(window);
    if (!d) return;
    if (!(mode & 2)) d->rcBounds.left = int16_t(left), d->rcBounds.top = int16_t(top);
    if (!(mode & 1)) {
        // Measured from the recorded left, which may be the old one: with mode 2, a recorded left
        // of 40 and a width of 200, right becomes 240.
        d->rcBounds.right = int16_t(d->rcBounds.left + width);
        d->rcBounds.bottom = int16_t(d->rcBounds.top + height);
    }
}

// ---- Snapping --------------------------------------------------------------------------------------------------

bool XDialog_SnapRects(const SnapInput& in, Rect* out) {
    // Holding the command key lets the user place a bar freely, without any snapping. Distances
    // below are measured on the frame S, while the moves are applied to the content P, which
    // shifts by the same amounts.
    if (!in.userDrag || (in.modifiers & plat::kModCmd)) return false;
    const Rect S = in.frame;
    Rect P = in.content;
    if (in.modifiers & plat::kModShift) {
        const Rect& D = in.screen;
        // Each distance runs from the frame's top or left side. With a usable area of 0 to 1000 by
        // 0 to 800, no menu bar, and a frame at left 300 and top 80, they are 80, 720, 300 and
        // 700, so Top is chosen.
        int dT = S.top - (D.top + in.menuBar), dB = D.bottom - S.top, dL = S.left - D.left, dR = D.right - S.left;
        enum { Top, Bottom, Left, Right } edge = dT < dB ? Top : Bottom;
        int dist = edge == Top ? dT : dB;
        // On equal distances Left wins over Top or Bottom, and Right wins over whichever was
        // chosen so far.
        if (!(dist < dL)) edge = Left, dist = dL;
        if (dR <= dist) edge = Right;
        bool onStatus = in.statusHeight > 0 && overlaps(S, in.statusFrame);
        switch (edge) {
            case Top:
                movePBy(&P, 0, -dT);
                if (P.right > D.right) movePBy(&P, -(S.right - D.right), 0);
                break;
            case Bottom:
                // Stops above the status bar: with the area's bottom at 800, the frame's at 500
                // and a status height of 20, the bar moves down 280 and ends at 780.
                movePBy(&P, 0, D.bottom - S.bottom - in.statusHeight);
                if (P.right > D.right) movePBy(&P, -(S.right - D.right), 0);
                break;
            case Left:
                movePBy(&P, -dL, 0);
                if (onStatus) movePBy(&P, 0, D.bottom - S.bottom - in.statusHeight);
                break;
            case Right:
                movePBy(&P, D.right - S.right, 0);
                if (onStatus) movePBy(&P, 0, D.bottom - S.bottom - in.statusHeight);
                break;
        }
        *out = P;
        return true;
    }
    // The first four flags record that the frame was set against a neighbour's edge, the last four
    // that it was lined up with one. They persist across the bars, so an early match limits what
    // later ones may do and the order of the list matters.
    bool under = false, over = false, rightOf = false, leftOf = false;
    bool topA = false, bottomA = false, leftA = false, rightA = false;
    auto any = [&] { return under || over || rightOf || leftOf || topA || bottomA || leftA || rightA; };
    auto consider = [&](const Rect& B) {
        if (overlaps(S, B)) return;
        int d;
        // A frame whose top is 207 below a bar whose bottom is 200 is 7 away, under the limit of
        // 10, and moves up 7 to touch it.
        if (!under && !topA && !bottomA && (d = std::abs(S.top - B.bottom)) < 10) movePBy(&P, 0, -d), under = true;
        if (!over && !topA && !bottomA && (d = std::abs(S.bottom - B.top)) < 10) movePBy(&P, 0, d), over = true;
        if (!rightOf && !leftA && !rightA && (d = std::abs(S.left - B.right)) < 10) movePBy(&P, -d, 0), rightOf = true;
        if (!leftOf && !leftA && !rightA && (d = std::abs(S.right - B.left)) < 10) movePBy(&P, d, 0), leftOf = true;
        // Once set above or below a bar, the frame may also line up with a left or right side.
        // This test accepts a gap of exactly 10, whereas the others require less.
        if (under || over) {
            if (!(leftA || rightA || rightOf || leftOf)) {
                if (std::abs(S.left - B.left) <= 10) movePBy(&P, B.left - S.left, 0), leftA = true;
                else if (std::abs(S.right - B.right) <= 10) movePBy(&P, B.right - S.right, 0), rightA = true;
            }
        } else if (leftOf || rightOf) {
            if (!(topA || bottomA || under || over)) {
                if (std::abs(S.top - B.top) <= 10) movePBy(&P, 0, B.top - S.top), topA = true;
                else if (std::abs(S.bottom - B.bottom) <= 10) movePBy(&P, 0, B.bottom - S.bottom), bottomA = true;
            }
        }
        // Lining up without touching is the last resort, tried only on an axis where nothing has
        // matched yet.
        if (!(over || under || topA || bottomA) && std::abs(S.top - B.top) < 10)
            movePBy(&P, 0, B.top - S.top), topA = true;
        if (!(over || under || bottomA || topA) && std::abs(S.bottom - B.bottom) < 10)
            movePBy(&P, 0, B.bottom - S.bottom), bottomA = true;
        if (!(leftOf || rightOf || leftA || rightA) && std::abs(S.left - B.left) < 10)
            movePBy(&P, B.left - S.left, 0), leftA = true;
        if (!(leftOf || rightOf || rightA || leftA) && std::abs(S.right - B.right) < 10)
            movePBy(&P, B.right - S.right, 0), rightA = true;
    };
    for (const Rect& B : in.bars) consider(B);
    // Toolbars count only when no dialog bar gave a match, so a nearby bar takes precedence over
    // them.
    if (!any())
        for (const Rect& B : in.toolbars) consider(B);
    if (!any()) return false;
    *out = P;
    return true;
}

// Adjusts the bounds proposed by a bounds-changing event and returns true if it replaced them. The
// caller chooses the rectangles: first is tried before second.
bool XDialog_SnapEvent(HWND window, plat::Event& e, std::vector<Rect> first, std::vector<Rect> second) {
    uint32_t attributes = 0;
    e.get(plat::kParamBoundsAttributes, attributes);
    // Only drags by the user snap; moves made by code, such as those of XDialog_AjustPosition,
    // keep the place they ask for.
    if (!(attributes & plat::kBoundsUserDrag)) return false;
    plat::RectF pb{};
    if (!e.get(plat::kParamBounds, pb)) return false;
    if (!bInteractive) SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, nullptr, 35, &COLOR_TIPYELLOW, 0, hwndStatusBar);
    SnapInput in;
    in.content = Rect{int16_t(pb.top), int16_t(pb.left), int16_t(pb.bottom), int16_t(pb.right)};
    // The frame around the proposed content, with the window's own borders.
    plat::Rect c = plat::GetWindowContentBounds(window), f = plat::GetWindowFrameBounds(window);
    // The event proposes content bounds, but snapping compares frames, so the present borders are
    // added. With 22 between frame top and content top, a proposed content top of 300 gives a
    // frame top of 278.
    in.frame = Rect{int16_t(in.content.top - (c.top - f.top)), int16_t(in.content.left - (c.left - f.left)),
                    int16_t(in.content.bottom + (f.bottom - c.bottom)), int16_t(in.content.right + (f.right - c.right))};
    in.modifiers = plat::CurrentModifiers();
    UTIL_GetUsableScreenRect(&in.screen);
    in.statusHeight = SBAR_GetHeight(hStatusBar);
    if (in.statusHeight && hwndStatusBar) GetWindowRect(hwndStatusBar, &in.statusFrame);
    in.bars = std::move(first);
    in.toolbars = std::move(second);
    Rect out{};
    if (!XDialog_SnapRects(in, &out)) return false;
    e.set(plat::kParamBounds, plat::RectF{double(out.left), double(out.top), double(out.right), double(out.bottom)});
    return true;
}

bool XDialog_SnapToNearestBar(HWND window, plat::Event& e) {
    std::vector<Rect> bars, toolbars;
    for (HWND w : list()) {
        DbInfoBar* d = GetWindowDescriptor(w);
        // The dragged bar is left out, since it would otherwise be matched against its own old
        // place; hidden bars are no targets either.
        if (w == window || !d || !d->bVisible) continue;
        Rect f{};
        GetWindowRect(w, &f);
        bars.push_back(f);
    }
    for (HWND w : g_toolBars) {
        const TBInfo* t = XToolBar_Record(w);
        if (!t || !t->bVisible) continue;
        Rect f{};
        GetWindowRect(w, &f);
        toolbars.push_back(f);
    }
    return XDialog_SnapEvent(window, e, std::move(bars), std::move(toolbars));
}

// Loads the window from the interface file, then lets XDialog_Create adopt it. The stored
// descriptor is copied, so the caller's stays unchanged.
HWND XDialog_CreateFromInterface(HWND parent, const DbInfoBar& stored, const char* file, const char* window,
                                 WNDEVENTPROC proc) {
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB(file, window, &w)) return nullptr;
    DbInfoBar d = stored;
    d.uFlags |= kDbFromInterfaceFile;
    d.pfnEvent = proc;
    HWND made = XDialog_Create(parent, &d, w);
    // The window was made here, so it is disposed of here when XDialog_Create does not take it
    // over.
    if (!made) plat::DisposeWindow(w);
    return made;
}

// Records where the window is now. Call it after a bar was moved or resized, so that later fitting
// and saving start from its real place.
void XDialog_KeepBounds(HWND bar) {
    DbInfoBar* d = bar ? GetWindowDescriptor(bar) : nullptr;
    if (!d) return;
    const plat::Rect c = plat::GetWindowContentBounds(bar);
    // A narrowed window has only a strip's size. The record is shifted to the new corner but keeps
    // its full width and height for when the bar unfolds.
    if (UTIL_IsNarrowed(bar) && d->rcBounds.top != kUnplaced) {
        movePBy(&d->rcBounds, c.left - d->rcBounds.left, c.top - d->rcBounds.top);
        return;
    }
    d->rcBounds = Rect{int16_t(c.top), int16_t(c.left), int16_t(c.bottom), int16_t(c.right)};
}

// Shared handling for the bars' own procedures. It returns eventNotHandledErr for whatever it does
// not deal with, so that the event can go on to other handling.
plat::OSStatus XDialog_CommonBarEvent(HWND bar, plat::Event& e) {
    DbInfoBar* d = bar ? GetWindowDescriptor(bar) : nullptr;
    if (!d || e.eventClass() != plat::kEventClassWindow) return plat::eventNotHandledErr;
    switch (e.eventKind()) {
        case plat::kEventWindowBoundsChanging:
            return XDialog_SnapToNearestBar(bar, e) ? plat::noErr : plat::eventNotHandledErr;
        case plat::kEventWindowClose:
            // The bar is neither hidden nor deleted here; that is left to whoever receives the
            // notification.
            XControl_Notify(XCN_BARCLOSED, d->iID, 0, 0);
            return plat::noErr;
        default:
            return plat::eventNotHandledErr;
    }
}

// Builds a descriptor for a bar with no stored place and hands it to the creator. Its single item
// carries the wanted size, from which XDialog_Create computes the window's.
HWND XDialog_CreateUnplaced(DIALOGBARCREATOR create, int32_t id, uint32_t flags, int width, int height, bool visible) {
    if (!create) return nullptr;
    DbInfoBar d;
    d.bVisible = visible ? 1 : 0;
    d.iID = id;
    d.uFlags = flags;
    // XDialog_Create recognises this value in rcBounds.top and chooses a place itself; the
    // functions that shift rectangles test it too, so that they do not move a place never set.
    d.rcBounds = d.rcFolded = Rect{kUnplaced, kUnplaced, kUnplaced, kUnplaced};
    DbItem item;
    item.width = width, item.height = height;
    d.iNbItem = 1;
    // The item lives on this function's stack, so the creator must not keep the pointer after it
    // returns.
    d.pItem = &item;
    return create(d);
}

void XDialog_ToggleBar(HWND bar, uint32_t value, DIALOGBARCREATOR create, int32_t id, uint32_t flags, int width,
                       int height) {
    // The new window is not returned, so the creator has to store it where the caller will find
    // it; passing null again would make a second bar. The value 8000 hides an existing bar
    // whatever its state, while any other value toggles it.
    if (!bar) {
        XDialog_CreateUnplaced(create, id, flags, width, height, true);
    } else if (value == 8000 || XDialog_IsVisible(bar) == 1) {
        XDialog_SetVisible(bar, 0);
    } else {
        XDialog_SetVisible(bar, 1);
    }
}

void XDialog_InstallCommands() { FastDialogs_Install(); }
