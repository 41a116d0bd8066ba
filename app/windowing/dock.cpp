/*
 * Frames the main window with up to four dock windows and lays out the toolbars docked in them.
 * XToolBar_Dock picks a line and position through XResize_FindPos, then runs XResize_Resize, which
 * renumbers and packs the lines of a side, sizes its dock and moves its toolbar windows before
 * going to the next side. The state between steps lives in the toolbar records (iDockLine,
 * iPlaced, rcDocked) and in g_dockCounts. rcDocked is relative to its dock with right and bottom
 * inclusive, while window bounds are exclusive, hence the many +1 and -1.
 */
#include "windowing/dock.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "documents/byteorder.h"
#include "drawing/drawwin.h"
#include "platform/graphics.h"
#include "viewpoints/pov.h"
#include "windowing/statusbar.h"
#include "windowing/tbmanager.h"
#include "windowing/toolbar.h"

// Bit i lets XDock_CreateDockWindow make dock i, in the order top, bottom, left, right that the
// arrays here share.
uint32_t g_dockFlags = 0xF;
HWND g_dockWindows[4] = {};
// Toolbars per side as of the last XResize_ResizeDock; a side at 0 has no thickness, whatever size
// its hidden window kept.
int g_dockCounts[4] = {};
bool bDecorationOn = true;

namespace {

int sideIndex(uint32_t side) { return side == 0x20 ? 1 : side == 0x40 ? 2 : side == 0x80 ? 3 : 0; }
bool horizontalSide(uint32_t side) { return side == 0x10 || side == 0x20; }

// Along a line: x for top and bottom docks, y for left and right; across: the other one.
int16_t& alongLo(Rect& r, uint32_t s) { return horizontalSide(s) ? r.left : r.top; }
// Like its siblings it answers a reference into the rectangle, so assigning to the call moves that
// edge.
int16_t& alongHi(Rect& r, uint32_t s) { return horizontalSide(s) ? r.right : r.bottom; }
int16_t& acrossLo(Rect& r, uint32_t s) { return horizontalSide(s) ? r.top : r.left; }
int16_t& acrossHi(Rect& r, uint32_t s) { return horizontalSide(s) ? r.bottom : r.right; }

// Hidden toolbars drop out here, so they neither hold a line open nor add to a dock's thickness.
bool takesPart(const TBInfo* t, uint32_t side) {
    return t && t->bVisible && !(t->uFlags & (kTBFloating | kTBPopup)) && (t->uFlags & side);
}

// The toolbars of a side, in toolbar-list order.
std::vector<TBInfo*> sideBars(uint32_t side) {
    std::vector<TBInfo*> out;
    for (HWND w : g_toolBars)
        if (TBInfo* t = XToolBar_Record(w); takesPart(t, side)) out.push_back(t);
    return out;
}

// Size of a dock window's client area.
int dockClientHi(uint32_t side) {
    // The answer is the last usable coordinate, inclusive like rcDocked: 800 pixels give 799. The
    // lines are packed before the dock is resized, so after the main window grows the dock may
    // still have its old length; the larger of the two is taken.
    HWND d = g_dockWindows[sideIndex(side)];
    if (!d) return 0;
    plat::Rect c = plat::GetWindowContentBounds(d);
    Rect main{};
    if (hwndMain) GetClientRectGlobal(hwndMain, &main);
    // Along the line the dock spans the main window's client area.
    return horizontalSide(side) ? std::max(c.width(), main.right - main.left) - 1
                                : std::max(c.height(), main.bottom - main.top) - 1;
}

void setFrame(HWND w, int left, int top, int right, int bottom) {  // exclusive right and bottom
    plat::SetWindowContentBounds(w, plat::Rect{left, top, std::max(right, left + 1), std::max(bottom, top + 1)});
}

plat::OSStatus paintDock(HWND w) {
    plat::Context* c = plat::BeginWindowContext(w);
    if (!c) return plat::noErr;
    plat::PixelMap* m = plat::ContextPixelMap(c);
    plat::SetFillColour(c, plat::Colour{0.87, 0.87, 0.87, 1});
    plat::FillRect(c, plat::RectF{0, 0, double(plat::PixelMapWidth(m)), double(plat::PixelMapHeight(m))});
    plat::EndContext(c);
    plat::FlushWindowPort(w);
    return plat::noErr;
}

}  // namespace

// Byte 0 is the flag, byte 1 stays 0, and bytes 2 to 9 hold top, left, bottom and right as
// byte-swapped 16-bit values. DockRecord_FromStored must read the same order.
void DockRecord_ToStored(const DockRecord& d, uint8_t out[kDockRecordSize]) {
    std::memset(out, 0, kDockRecordSize);
    out[0] = d.bHasToolBars ? 1 : 0;
    int16_t v[4] = {d.rcFrame.top, d.rcFrame.left, d.rcFrame.bottom, d.rcFrame.right};
    std::memcpy(out + 2, v, sizeof v);
    Endian_SwapInPlace(out + 2, 2, 4);
}

DockRecord DockRecord_FromStored(const uint8_t in[kDockRecordSize]) {
    int16_t v[4];
    std::memcpy(v, in + 2, sizeof v);
    Endian_SwapInPlace(v, 2, 4);
    DockRecord d;
    d.bHasToolBars = in[0] ? 1 : 0;
    d.rcFrame = Rect{v[0], v[1], v[2], v[3]};
    return d;
}

// Answers eventNotHandledErr even after painting or opening the toolbar menu, so the event goes on
// to other handlers.
plat::OSStatus DockWindowEventHandler(plat::HandlerCall*, plat::Event& event, void* window) {
    if (event.eventClass() == plat::kEventClassWindow && event.eventKind() == plat::kEventWindowDrawContent)
        paintDock(static_cast<HWND>(window));
    if (event.eventClass() == plat::kEventClassMouse && event.eventKind() == plat::kEventMouseDown) {
        uint32_t button = event.value<uint32_t>(plat::kParamMouseButton, 1);
        uint32_t mods = event.value<uint32_t>(plat::kParamKeyModifiers, 0);
        if (button == 2 || (mods & plat::kModControl)) {
            plat::PointF g = plat::GetGlobalMouse();
            XToolBar_MenuPopup(int(g.x), int(g.y));
        }
    }
    return plat::eventNotHandledErr;
}

// Can be called again: docks that exist or are switched off in g_dockFlags are skipped. The docks
// start one pixel thick and get their real size from XResize_ResizeDock. On a failure it answers 0
// and the docks made so far stay.
int XDock_CreateDockWindow(HWND mainWindow) {
    Rect c{0, 0, 600, 800};
    if (mainWindow) GetClientRectGlobal(mainWindow, &c);
    for (int i = 0; i < 4; ++i) {
        if (!(g_dockFlags & (1u << i)) || g_dockWindows[i]) continue;
        bool h = i < 2;
        HWND w = CreateWindow(kClassDocking, "", 0x40000000u, c.left, c.top, h ? c.right - c.left : 1,
                              h ? 1 : c.bottom - c.top, mainWindow, 0, nullptr, nullptr);
        if (!w) return 0;
        plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                  {{plat::kEventClassWindow, plat::kEventWindowDrawContent},
                                   {plat::kEventClassMouse, plat::kEventMouseDown}},
                                  DockWindowEventHandler,
                                  w);
        g_dockWindows[i] = w;
        g_dockCounts[i] = 0;
    }
    return 1;
}

void XDock_DestroyDockWindows() {
    for (HWND& w : g_dockWindows) {
        if (w) DestroyWindow(w);
        w = nullptr;
    }
    std::fill(std::begin(g_dockCounts), std::end(g_dockCounts), 0);
}

// With null it answers the number of records the buffer must hold. A side without a dock window
// keeps the default frame.
int XDock_GetInfo(DockRecord* four) {
    if (!four) return 4;
    for (int i = 0; i < 4; ++i) {
        four[i] = DockRecord{};
        four[i].bHasToolBars = g_dockCounts[i] > 0;
        if (g_dockWindows[i]) GetWindowRect(g_dockWindows[i], &four[i].rcFrame);
    }
    return 1;
}

// Packs one line in three moves: sort, push overlapping toolbars towards the end, then pull back
// whatever passed the end. Toolbars that neither overlap nor overrun keep their gaps.
int XResize_ReorganiseDock(int line, uint32_t side) {
    std::vector<TBInfo*> bars;
    for (TBInfo* t : sideBars(side))
        if (t->iDockLine == line) bars.push_back(t), t->iPlaced = -1;
    // Midpoints decide the order, so a dropped toolbar passes a neighbour once its middle is
    // beyond the neighbour's; the stable sort leaves ties in toolbar-list order.
    std::stable_sort(bars.begin(), bars.end(), [side](TBInfo* a, TBInfo* b) {
        return (alongLo(a->rcDocked, side) + alongHi(a->rcDocked, side)) / 2 <
               (alongLo(b->rcDocked, side) + alongHi(b->rcDocked, side)) / 2;
    });
    int total = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        TBInfo* t = bars[i];
        t->iPlaced = 1;
        int len = alongHi(t->rcDocked, side) - alongLo(t->rcDocked, side) + 1;
        total += len;
        if (i > 0) {
            int prev = alongHi(bars[i - 1]->rcDocked, side);
            // With a neighbour at 0..99, a toolbar at 60..139 (len 80) moves to 100..179.
            if (alongLo(t->rcDocked, side) <= prev) {
                alongLo(t->rcDocked, side) = int16_t(prev + 1);
                alongHi(t->rcDocked, side) = int16_t(prev + len);
            }
        }
    }
    int R = dockClientHi(side);
    if (!bars.empty() && alongHi(bars.back()->rcDocked, side) > R) {
        // Too long for the dock: the toolbars are packed from 0 without gaps and the last ones run
        // past the end.
        if (total > R) {
            int at = 0;
            for (TBInfo* t : bars) {
                int len = alongHi(t->rcDocked, side) - alongLo(t->rcDocked, side) + 1;
                alongLo(t->rcDocked, side) = int16_t(at), alongHi(t->rcDocked, side) = int16_t(at + len - 1);
                at += len;
            }
        } else {
            // Here the lengths fit, so pulling back from the end cannot push a toolbar below 0.
            // With R at 799, a last toolbar at 750..849 moves to 700..799 and the one before it
            // must end by 699.
            int limit = R;
            for (size_t i = bars.size(); i-- > 0;) {
                TBInfo* t = bars[i];
                if (alongHi(t->rcDocked, side) > limit) {
                    int len = alongHi(t->rcDocked, side) - alongLo(t->rcDocked, side) + 1;
                    alongHi(t->rcDocked, side) = int16_t(limit);
                    alongLo(t->rcDocked, side) = int16_t(limit - len + 1);
                }
                limit = alongLo(t->rcDocked, side) - 1;
            }
        }
    }
    return 1;
}

int XResize_DelEmptyLine(uint32_t side) {
    std::vector<TBInfo*> bars = sideBars(side);
    std::vector<uint8_t> occupied(bars.size() + 2, 0);
    int highest = 0, thickness = 0;
    for (TBInfo* t : bars) {
        int line = std::clamp(t->iDockLine, 0, int(occupied.size()) - 1);
        t->iDockLine = line;
        occupied[size_t(line)] = 1;
        highest = std::max(highest, line);
        // Has to be read before XResize_ReorganiseDock sets iPlaced to 1: the -1 marks the toolbar
        // just docked, whose thickness is the room a new first line needs.
        if (t->iPlaced == -1) thickness = acrossHi(t->rcDocked, side) - acrossLo(t->rcDocked, side);
    }
    bool gap = false;
    for (int l = 0; l <= highest; ++l) {
        if (!occupied[size_t(l)]) {
            if (l > 0) gap = true;
        } else {
            XResize_ReorganiseDock(l, side);
        }
    }
    if (occupied[0]) {
        for (TBInfo* t : bars) {
            if (t->iDockLine == 0) {
                t->iDockLine = 1;
                // The far edge goes first, as it needs the near edge that the next statement
                // clears.
                acrossHi(t->rcDocked, side) = int16_t(acrossHi(t->rcDocked, side) - acrossLo(t->rcDocked, side));
                acrossLo(t->rcDocked, side) = 0;
            } else {
                acrossLo(t->rcDocked, side) = int16_t(acrossLo(t->rcDocked, side) + thickness + 2);
                acrossHi(t->rcDocked, side) = int16_t(acrossHi(t->rcDocked, side) + thickness + 2);
                ++t->iDockLine;
            }
        }
        // The lines moved by one: the table follows.
        occupied.insert(occupied.begin(), 0);
        occupied[1] = 1;
        ++highest;
    }
    if (gap && highest > 0) {
        // From the highest gap down, so that every line above a gap moves once per gap below it.
        for (int i = highest; i >= 1; --i) {
            if (occupied[size_t(i)]) continue;
            for (TBInfo* t : bars) {
                if (t->iDockLine <= i) continue;
                int size = acrossHi(t->rcDocked, side) - acrossLo(t->rcDocked, side) + 1;
                int by = horizontalSide(side) ? size + 2 : size;
                // Never above the dock's edge: a first line at -1 would read as a toolbar not placed yet.
                by = std::min<int>(by, acrossLo(t->rcDocked, side));
                acrossLo(t->rcDocked, side) = int16_t(acrossLo(t->rcDocked, side) - by);
                acrossHi(t->rcDocked, side) = int16_t(acrossHi(t->rcDocked, side) - by);
                --t->iDockLine;
            }
        }
    }
    return 1;
}

namespace {

// The extent across lines of a side's toolbars, and whether it has any.
int sideExtent(uint32_t side, bool* any) {
    // The result is a difference of inclusive edges, one less than the pixels covered: a single
    // line at 0..29 gives 29.
    std::vector<TBInfo*> bars = sideBars(side);
    *any = !bars.empty();
    if (bars.empty()) return 0;
    if (side == 0x10) {
        int lo = INT16_MAX, hi = INT16_MIN;
        for (TBInfo* t : bars) lo = std::min<int>(lo, t->rcDocked.top), hi = std::max<int>(hi, t->rcDocked.bottom);
        return hi - lo;
    }
    // The first line's start (lowest line, then smallest start) to the last line's end.
    TBInfo* first = bars[0];
    TBInfo* last = bars[0];
    for (TBInfo* t : bars) {
        if (t->iDockLine < first->iDockLine ||
            (t->iDockLine == first->iDockLine && acrossLo(t->rcDocked, side) < acrossLo(first->rcDocked, side)))
            first = t;
        if (t->iDockLine > last->iDockLine ||
            (t->iDockLine == last->iDockLine && acrossHi(t->rcDocked, side) > acrossHi(last->rcDocked, side)))
            last = t;
    }
    return acrossHi(last->rcDocked, side) - acrossLo(first->rcDocked, side);
}

int dockThickness(int i) {
    // A dock without toolbars is hidden but keeps its last size, so the count is tested before the
    // bounds.
    if (!g_dockWindows[i] || g_dockCounts[i] == 0) return 0;
    plat::Rect r = plat::GetWindowContentBounds(g_dockWindows[i]);
    return i < 2 ? r.height() : r.width();
}

}  // namespace

void XResize_ResizeDock(uint32_t side) {
    int i = sideIndex(side);
    HWND dock = g_dockWindows[i];
    bool any = false;
    int extent = sideExtent(side, &any);
    // Updated even without a dock window and before the hiding below, because dockThickness and
    // XDock_GetInfo rely on it.
    g_dockCounts[i] = int(sideBars(side).size());
    if (!dock) return;
    if (!any) {
        plat::HideWindow(dock);
        return;
    }
    Rect c{0, 0, 600, 800};
    if (hwndMain) GetClientRectGlobal(hwndMain, &c);
    const int status = SBAR_GetHeight(hStatusBar);  // the docks end above the status bar
    switch (side) {
        case 0x10: setFrame(dock, c.left, c.top, c.right, c.top + extent + 2); break;
        // With the client bottom at 600, a status bar of 20 and an extent of 29, the dock runs
        // from 549 to 580.
        case 0x20: setFrame(dock, c.left, c.bottom - status - extent - 2, c.right - 3, c.bottom - status); break;
        case 0x40:
        case 0x80: {
            // The side docks fit between the top and bottom ones, whose counts and sizes must
            // already be current; XResize_Resize keeps that order.
            int top = c.top + dockThickness(0);
            int bottom = c.bottom - status - dockThickness(1);
            if (side == 0x80 && g_dockCounts[1] == 0) bottom -= 3;
            int width = extent + 2 + 1;
            if (side == 0x40) setFrame(dock, c.left, top, c.left + width, bottom);
            else setFrame(dock, c.right - width, top, c.right, bottom);
            break;
        }
    }
    if (bDecorationOn) plat::ShowWindow(dock);
    paintDock(dock);
}

// Needs the dock at its final bounds, since rcDocked is relative to it. Hidden toolbars are moved
// too but not shown.
void XResize_PlaceWindows(uint32_t side) {
    HWND dock = g_dockWindows[sideIndex(side)];
    if (!dock || g_dockCounts[sideIndex(side)] == 0) return;
    plat::Rect d = plat::GetWindowContentBounds(dock);
    for (HWND w : g_toolBars) {
        TBInfo* t = XToolBar_Record(w);
        if (!t || (t->uFlags & (kTBFloating | kTBPopup)) || !(t->uFlags & side)) continue;
        const Rect& r = t->rcDocked;
        setFrame(w, d.left + r.left, d.top + r.top, d.left + r.right + 1, d.top + r.bottom + 1);
        if (t->bVisible && bFloatingBarsVisible && bDecorationOn) {  // without decoration docked bars stay hidden
            plat::ShowWindow(w);
            plat::BringToFront(w);
        }
        XToolBar_OnPaint(w);
    }
}

Rect XResize_FreeClientRect() {
    Rect c{0, 0, 600, 800};
    if (hwndMain) GetClientRectGlobal(hwndMain, &c);
    c.bottom = int16_t(c.bottom - SBAR_GetHeight(hStatusBar));
    // Without decoration the docks are hidden but their counts remain, so subtracting their
    // thickness would leave empty strips.
    if (!bDecorationOn) return c;
    auto thick = [](int i) { return dockThickness(i); };
    c.top = int16_t(c.top + thick(0));
    c.bottom = int16_t(c.bottom - thick(1));
    c.left = int16_t(c.left + thick(2));
    c.right = int16_t(c.right - thick(3));
    return c;
}

void XResize_Resize() {
    SBAR_Place();  // along the bottom of the main window first: the docks end above it
    for (uint32_t side : {0x10u, 0x20u, 0x40u, 0x80u}) {
        XResize_DelEmptyLine(side);
        XResize_ResizeDock(side);
        XResize_PlaceWindows(side);
    }
    // Only the docked drawing window fills the main window; windowed and full-screen ones keep their frames.
    if (!bDecorationOn || !hwndMain || !hwndDraw || !pCurPov || pCurPov->iWindowMode != DRAWMODE_DOCKED) return;
    // The drawing window takes what the docks leave, in the main window's content coordinates.
    Rect c{};
    GetClientRectGlobal(hwndMain, &c);
    Rect f = XResize_FreeClientRect();
    const plat::Rect before = plat::GetWindowContentBounds(hwndDraw);
    // The free rectangle is in screen coordinates; subtracting the client corner makes it relative
    // to the main window.
    plat::SetWindowContentBounds(hwndDraw, plat::Rect{f.left - c.left, f.top - c.top, f.right - c.left,
                                                      f.bottom - c.top});
    // A drawing window on the screen that moved or changed its size was laid out again by its own handler.
    if (plat::IsWindowVisible(hwndDraw) && plat::GetWindowContentBounds(hwndDraw) != before) return;
    DRAW_OnSize(hwndDraw);
}

// Sets only the record: rcDocked must already hold the toolbar's size, which is kept while its
// position changes. The final packing is left to the layout pass.
void XResize_FindPos(TBInfo* t, const Rect& drop, uint32_t side) {
    HWND dock = g_dockWindows[sideIndex(side)];
    Rect r = drop;
    if (dock) _ScreenToClientForRect(dock, &r);
    bool h = horizontalSide(side);
    int start = std::max<int>(0, h ? r.left : r.top);
    int len = alongHi(t->rcDocked, side) - alongLo(t->rcDocked, side);
    alongLo(t->rcDocked, side) = int16_t(start), alongHi(t->rcDocked, side) = int16_t(start + len);
    int thick = acrossHi(t->rcDocked, side) - acrossLo(t->rcDocked, side);
    int h2 = (acrossHi(r, side) - acrossLo(r, side)) / 2;
    auto put = [&](int at, int line) {
        acrossLo(t->rcDocked, side) = int16_t(at), acrossHi(t->rcDocked, side) = int16_t(at + thick);
        t->iDockLine = line;
    };
    std::vector<TBInfo*> bars;
    for (HWND w : g_toolBars) {
        TBInfo* o = XToolBar_Record(w);
        if (!o || o == t || !(o->uFlags & side) || (o->uFlags & (kTBFloating | kTBPopup)) || o->iDockLine == -1 ||
            !o->bVisible)
            continue;
        bars.push_back(o);
    }
    // A drop with about half its thickness or more before the dock's edge asks for a new first
    // line: at -20..10 across, h2 is 15 and 10 is within 16.
    if (bars.empty() || acrossHi(r, side) <= h2 + 1) {
        put(h ? 1 : 1, 0);
        return;
    }
    int highest = 0;
    for (TBInfo* o : bars) {
        highest = std::max(highest, o->iDockLine);
        // Joins a line when the overlap exceeds half the drop's thickness. Against a toolbar at
        // 0..29, a drop at 10..40 overlaps by 19, above 15, and joins; one at 20..50 overlaps by 9
        // and goes on to a new last line at 31 in a top dock.
        if (acrossHi(o->rcDocked, side) - acrossLo(r, side) > h2 && acrossHi(r, side) - acrossLo(o->rcDocked, side) > h2) {
            put(acrossLo(o->rcDocked, side), o->iDockLine);
            return;
        }
    }
    int beyond = 0;
    for (TBInfo* o : bars) beyond = std::max<int>(beyond, acrossHi(o->rcDocked, side));
    put(beyond + (h ? 2 : 1), highest + 1);
}

namespace {

// Remakes a toolbar's window from its record (a change of window class); the new window ends the list.
HWND remake(HWND window) {
    TBInfo* t = XToolBar_Record(window);
    // Tells the deletion to make the window again from the record; the new one is then found at
    // the end of the list.
    t->iRecreate = 1;
    XToolBar_Delete(window);
    return g_toolBars.empty() ? nullptr : g_toolBars.back();
}

}  // namespace

// A refusal (no record, no dock on that side, docking not allowed, toolbar locked) answers null
// before anything is changed.
HWND XToolBar_Dock(HWND window, uint32_t side, const Rect& drop) {
    TBInfo* t = XToolBar_Record(window);
    if (!t || !g_dockWindows[sideIndex(side)]) return nullptr;
    if (!bDockingAllowed || (t->uFlags & kTBLocked)) return nullptr;
    bool wasFloating = t->uFlags & kTBFloating;
    t->uFlags = (t->uFlags & ~(kTBSides | kTBFloating | kTBDraggedOut)) | side;
    t->uFlags |= side >> 4;  // the permission of that side
    XToolBar_LayOut(t);
    int w = 0, h = 0;
    XToolBar_CalcSize(t, &w, &h);
    // Only the size matters here: XResize_FindPos reads length and thickness from this rectangle
    // and then moves it.
    t->rcDocked = Rect{0, 0, int16_t(h - 1), int16_t(w - 1)};
    XResize_FindPos(t, drop, side);
    // Both this mark and bVisible must be set before XResize_Resize, which skips hidden toolbars
    // and takes the room for a new first line from the marked one.
    t->iPlaced = -1;
    t->bVisible = 1;
    if (wasFloating) window = remake(window);
    XResize_Resize();
    XSetup_SetListBoxRebuild(window);
    return window;
}

// Only the top-left corner of content survives; the size is calculated anew from the floating
// layout.
HWND XToolBar_Float(HWND window, const Rect& content) {
    TBInfo* t = XToolBar_Record(window);
    if (!t) return nullptr;
    bool wasDocked = !(t->uFlags & kTBFloating);
    t->uFlags = (t->uFlags & ~kTBSides) | kTBFloating | kTBDraggedOut;
    t->iDockLine = -1;
    t->rcFloating = content;
    XToolBar_CalcRects(t, false);
    XToolBar_LayOut(t);
    int w = 0, h = 0;
    XToolBar_CalcSize(t, &w, &h);
    // Inclusive edges: left 100 and width 200 give right 299, and the window bounds below add the
    // 1 back.
    t->rcFloating.right = int16_t(t->rcFloating.left + w - 1);
    t->rcFloating.bottom = int16_t(t->rcFloating.top + h - 1);
    if (wasDocked && !(window = remake(window))) return nullptr;
    // Fetched again because the window may have been remade since the record was first looked up.
    t = XToolBar_Record(window);
    plat::SetWindowContentBounds(window, plat::Rect{t->rcFloating.left, t->rcFloating.top,
                                                    t->rcFloating.right + 1, t->rcFloating.bottom + 1});
    // Closes the line the toolbar may have left and gives its room back to the drawing window.
    XResize_Resize();
    XToolBar_OnPaint(window);
    if (wasDocked) XSetup_SetListBoxRebuild(window);
    return window;
}
