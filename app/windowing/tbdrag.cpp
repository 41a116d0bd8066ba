/*
 * Runs drags of toolbar buttons within and between toolbars, moves and docks floating toolbars,
 * and puts toolbars on one line for customising. XToolBar_DoButtonDrag fills the shared drag
 * state, stays in UTIL_MyDoDrag until the drag ends, then clears it. In between, the track and
 * receive handlers read the button from g_payload and keep g_holder and iInsertedButon in step
 * with the toolbar that has it. They edit through XToolBar_ButtonEndDrag, reorder and removeAt,
 * which finish in XToolBar_ResizeTb to lay out, animate and resize.
 */
#include "windowing/tbdrag.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "documents/byteorder.h"
#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "platform/graphics.h"
#include "platform/windows.h"
#include "windowing/capture.h"
#include "windowing/dialogbar.h"
#include "windowing/dock.h"
#include "windowing/drag.h"
#include "windowing/gdi.h"
#include "windowing/interface.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"

HWND hwndDragOrigin = nullptr;
int iInsertedButon = -1;
bool bFirstEnter = false, bFirstEnterSelf = false, bComingBack = false, bFinalDrop = false;
Point ptDragOrigin;
void (*pfnButtonDragEnded)() = nullptr;

namespace {

// The drag this program runs: its bytes (the flavour's data travels as a token only) and the toolbar now holding
// the dragged button.
std::vector<uint8_t> g_payload;
// Null while the button is in no toolbar: after it has left one, or while a copy from the icon
// area has not been taken in yet. iInsertedButon means something only together with this window,
// so change the two together.
HWND g_holder = nullptr;

constexpr uint32_t kBUTN = plat::FourCC("BUTN"), kCOMB = plat::FourCC("COMB");

bool isSeparator(const TBButton& b) { return b.uFlags & kBtnSeparator; }

// Along the toolbar's length: down a column (docked at a side, or floating taller than wide), else across.
bool runsDown(const TBInfo* t) {
    // A docked toolbar goes by its side flags, since rcFloating describes only its floating shape.
    // A floating one that is exactly square counts as running across.
    if (!(t->uFlags & kTBFloating)) return (t->uFlags & (kTBLeft | kTBRight)) != 0;
    return t->rcFloating.bottom - t->rcFloating.top > t->rcFloating.right - t->rcFloating.left;
}

Point clientPoint(HWND window, plat::PointF global) {
    // Point holds the vertical coordinate first, so y goes before x here.
    plat::Rect c = plat::GetWindowContentBounds(window);
    return Point{int16_t(int(global.y) - c.top), int16_t(int(global.x) - c.left)};
}

HWND windowOfId(int32_t id) {
    if (id == 0) return hwndCustomizeTb;
    for (HWND w : g_toolBars)
        if (const TBInfo* t = XToolBar_Record(w); t && t->iID == id && !(t->uFlags & kTBPopup)) return w;
    return nullptr;
}

// The dragged button of the drop, when it is the drag of this program.
bool draggedButton(const plat::DropRequest& drag, TBButton* b, int32_t* sourceId, int32_t* sourceIndex) {
    // g_payload is filled only while XToolBar_DoButtonDrag runs, so a drag from elsewhere fails
    // here even if it names the same flavour. The request is asked only for its flavour types; the
    // bytes come from g_payload.
    if (g_payload.empty()) return false;
    bool carried = false;
    for (const plat::DragFlavour& f : drag.flavours) carried |= f.type == kBUTN || f.type == kCOMB;
    return carried && XToolBar_ButtonFromDragData(g_payload, b, sourceId, sourceIndex);
}

void redraw(HWND w) {
    if (XToolBar_Record(w)) XToolBar_OnPaint(w);
}

// The button at index taken off (the last one leaves a separator), separators cleaned, the size following.
void removeAt(HWND w, int index) {
    TBInfo* t = XToolBar_Record(w);
    if (!t || index < 0 || index >= t->iNbButton) return;
    XToolBar_DelButton(w, index);
    // Cleaning the separators can change the count too, so the test for an empty toolbar has to
    // follow it. The separator put back gives later drops a button to aim at:
    // XToolBar_ButtonEndDrag finds no index where there is no button.
    XCustomize_CheckSeparators(t);
    if (t->iNbButton == 0) XToolBar_AddButton(w, XToolBar_SeparatorButton(), 0);
    XToolBar_ResizeTb(w, index);
}

void insertSeparator(HWND w, int index) {
    XToolBar_AddButton(w, XToolBar_SeparatorButton(), index);
}

void clearProgress() { bFirstEnter = bFirstEnterSelf = bComingBack = bFinalDrop = false; }

// The button follows the mouse inside the toolbar holding it.
void reorder(HWND w, const TBButton& b, Point at) {
    // Asks XToolBar_ButtonEndDrag for the gap under the mouse without changing anything, slides
    // the buttons between, and only then moves the record.
    TBInfo* t = XToolBar_Record(w);
    if (!t || g_holder != w || iInsertedButon < 0 || iInsertedButon >= t->iNbButton) return;
    int to = -1;
    XToolBar_ButtonEndDrag(w, b, at, &to, true);
    // Gaps are counted before the move. For a button at 2, gap 2 is its front edge and gap 3 its
    // back edge, so both leave it where it is.
    if (to == -1 || to == iInsertedButon || to == iInsertedButon + 1 || (to == 0 && t->iNbButton == 1)) return;
    XToolBar_ScrollTb(w, iInsertedButon, to);
    // Taking the button out shifts every later place down by one: from 2 to gap 5, it must go in
    // at 4. XToolBar_ScrollTb above still needs the gap as it was.
    if (to > iInsertedButon) --to;
    // Copied before the deletion, which would otherwise take away the data to be inserted.
    TBButton moved = t->pButton[iInsertedButon];
    XToolBar_DelButton(w, iInsertedButon);
    XToolBar_AddButton(w, moved, to);
    iInsertedButon = to;
    XToolBar_ResizeTb(w, to);
}

// The holder and index change only once the toolbar has really taken the copy. The index is read
// back rather than worked out here, because losing a lone separator can shift it.
void tryInsert(HWND w, const TBButton& b, Point at) {
    int index = -1;
    if (!XToolBar_ButtonEndDrag(w, b, at, &index, false)) return;
    const TBInfo* t = XToolBar_Record(w);
    if (!t || index < 0 || index >= t->iNbButton) return;  // refused (locked): nothing holds it here
    g_holder = w;
    iInsertedButon = index;
    bFirstEnter = bComingBack = false;
}

// Paints over the button's cell but leaves the record alone, so the button still counts as held by
// this toolbar. Button rectangles include their right and bottom edges, hence the + 1.
void eraseButton(HWND w, int index) {
    const TBInfo* t = XToolBar_Record(w);
    if (!t || index < 0 || index >= t->iNbButton) return;
    const Rect& r = t->pButton[index].rc;
    if (plat::Context* c = plat::BeginWindowContext(w)) {
        plat::SetFillColour(c, plat::Colour{0.87, 0.87, 0.87, 1});
        plat::FillRect(c, plat::RectF{double(r.left), double(r.top), double(r.right + 1), double(r.bottom + 1)});
        plat::EndContext(c);
        plat::FlushWindowPort(w);
    }
}

}  // namespace

// ---- The dragged data -------------------------------------------------------------------------------------------

std::vector<uint8_t> XToolBar_ButtonDragData(const TBButton& button, int32_t sourceId, int32_t sourceIndex) {
    std::vector<uint8_t> out(kButtonDragSize);
    TBButton_ToStored(&button, 1, out.data());
    // The two numbers follow the stored button directly and take 8 bytes, so kButtonDragSize has
    // to stay sizeof(TBButton) + 8. With 68 that means a button of 60 bytes.
    int32_t tail[2] = {sourceId, sourceIndex};
    std::memcpy(out.data() + sizeof(TBButton), tail, sizeof tail);
    Endian_SwapInPlace(out.data() + sizeof(TBButton), 4, 2);
    return out;
}

bool XToolBar_ButtonFromDragData(const std::vector<uint8_t>& data, TBButton* button, int32_t* sourceId,
                                 int32_t* sourceIndex) {
    // Data of another size is refused before anything is written, so the caller's button and
    // numbers stay as they were. Both number pointers may be null.
    if (data.size() != kButtonDragSize) return false;
    TBButton_FromStored(data.data(), 1, button);
    int32_t tail[2];
    std::memcpy(tail, data.data() + sizeof(TBButton), sizeof tail);
    Endian_SwapInPlace(tail, 4, 2);
    if (sourceId) *sourceId = tail[0];
    if (sourceIndex) *sourceIndex = tail[1];
    return true;
}

// ---- Starting a button drag ---------------------------------------------------------------------------------------

plat::OSStatus XToolBar_DoButtonDrag(HWND source, const TBButton& button, int32_t sourceId, int32_t sourceIndex,
                                     const Rect& rect, Point mouse) {
    SetCursorClosedHand();
    hwndDragOrigin = source;
    g_holder = sourceId ? source : nullptr;  // the icon area gives copies: it keeps its buttons
    iInsertedButon = sourceId ? sourceIndex : -1;
    // The drag state must be complete before UTIL_MyDoDrag below, because the tracking handlers
    // use it while that call is still running.
    clearProgress();
    ptDragOrigin = mouse;
    g_payload = XToolBar_ButtonDragData(button, sourceId, sourceIndex);
    // The button as it is shown, under the mouse where it was taken.
    int width = 0, height = 0;
    const std::vector<uint8_t> shown = plat::GrabWindowRGBA(source, &width, &height);
    plat::PixelMap* image = shown.empty() ? nullptr : plat::PixelMapFromRGBA(shown.data(), width, height);
    // From inclusive edges to exclusive ones: a button with left 20 and right 43 is 24 pixels
    // wide, so the cell ends at 44.
    Rect cell{rect.top, rect.left, int16_t(rect.bottom + 1), int16_t(rect.right + 1)};
    Point topLeft{rect.top, rect.left};
    plat::Event down(plat::kEventClassMouse, plat::kEventMouseDown);
    down.set(plat::kParamMouseLocation, plat::PointF{double(mouse.h), double(mouse.v)});
    const uint32_t flavour = (button.uFlags & kBtnCombo) ? kCOMB : kBUTN;
    plat::OSStatus status = UTIL_MyDoDrag(down, source, &topLeft, image, &cell, 0, 0, 0, flavour, g_payload.data(),
                                          g_payload.size(), nullptr);
    plat::DisposePixelMap(image);
    SetCursorArrow();
    hwndDragOrigin = nullptr;
    g_holder = nullptr;
    g_payload.clear();
    iInsertedButon = -1;
    clearProgress();
    // Called last, when the holder, payload and origin are already cleared, so the hook sees no
    // drag in progress and may rebuild or start over.
    if (pfnButtonDragEnded) pfnButtonDragEnded();
    return status;
}

bool XToolBar_DraggedButton(const plat::DropRequest& drag, TBButton* button) {
    return draggedButton(drag, button, nullptr, nullptr);
}

bool XToolBar_BeginButtonDrag(HWND window, int x, int y) {
    TBInfo* t = XToolBar_Record(window);
    if (!t) return false;
    int i = XToolBar_ButtonAt(t, x, y);
    // Separators cannot be dragged themselves; they are added and removed by the small pushes and
    // pulls handled in XToolBar_DragReceiveProc.
    if (i < 0 || isSeparator(t->pButton[i])) return false;
    if (WindowRefCaptured == window) ReleaseCapture();
    plat::Rect c = plat::GetWindowContentBounds(window);
    // A copy, since the drag can delete this very button from the toolbar's record while it runs.
    // Its state is cleared so that a pressed look does not travel with it.
    TBButton b = t->pButton[i];
    b.uState = 0;
    XToolBar_DoButtonDrag(window, b, t->iID, i, b.rc, Point{int16_t(c.top + y), int16_t(c.left + x)});
    return true;
}

// ---- Insertion -----------------------------------------------------------------------------------------------------

bool XToolBar_ButtonEndDrag(HWND window, const TBButton& button, Point client, int* index, bool query) {
    TBInfo* t = XToolBar_Record(window);
    int i = t ? XToolBar_ButtonAt(t, client.h, client.v) : -1;
    if (i >= 0) {
        const Rect& r = t->pButton[i].rc;
        // The middle itself still belongs to the front half. With left 20 and right 43 the middle
        // is 31, so a click at 31 gives i and one at 32 gives i + 1.
        if (runsDown(t) ? client.v > (r.top + r.bottom) / 2 : client.h > (r.left + r.right) / 2) ++i;
    }
    if (query) {
        if (index) *index = i;
        return i != -1;
    }
    if (i == -1) return false;
    // The customisation dialog has no lock to respect, so it counts as no origin. A button from a
    // toolbar is refused when either end is locked.
    const TBInfo* origin = hwndDragOrigin && hwndDragOrigin != hwndCustomizeTb ? XToolBar_Record(hwndDragOrigin)
                                                                               : nullptr;
    if (!t || (t->uFlags & kTBLocked) || (origin && (origin->uFlags & kTBLocked))) {
        // Refusal is told by the index and not by the result, so callers have to check for -1 even
        // after true.
        if (index) *index = -1;
        return true;
    }
    TBButton copy = button;
    copy.uState = 0;
    copy.rc.left = 5000;  // out of sight until laid out
    XToolBar_AddButton(window, copy, i);
    // A toolbar made with a lone separator loses it to its first button.
    if (t->iNbButton == 2 && isSeparator(t->pButton[i == 0 ? 1 : 0])) {
        // Two buttons now, one of them the new one at i, so the other is the separator. Dropped
        // past the separator's middle, the button is at 1 and the separator at 0; after the
        // deletion the button is at 0.
        XToolBar_DelButton(window, i == 0 ? 1 : 0);
        i = 0;
    }
    XToolBar_ResizeTb(window, i);
    if (index) *index = i;
    return true;
}

namespace {

// One frame of an animation: the buttons from `first` to `last` drawn `by` pixels along the toolbar, the button
// `hidden` not at all, shown at once.
void frame(HWND w, TBInfo* t, int first, int last, int by, int hidden) {
    const bool down = runsDown(t);
    // The rectangles are put back after painting, so every frame starts from the final layout and
    // `by` is the whole offset, not the distance since the last frame.
    std::vector<Rect> kept(size_t(t->iNbButton));
    for (int i = 0; i < t->iNbButton; ++i) kept[size_t(i)] = t->pButton[i].rc;
    for (int i = std::max(0, first); i <= last && i < t->iNbButton; ++i) {
        Rect& r = t->pButton[i].rc;
        if (down) r.top = int16_t(r.top + by), r.bottom = int16_t(r.bottom + by);
        else r.left = int16_t(r.left + by), r.right = int16_t(r.right + by);
    }
    // A left edge of 5000 puts the button beyond the window, so it is not seen without being
    // removed.
    if (hidden >= 0 && hidden < t->iNbButton) t->pButton[hidden].rc.left = 5000;
    XToolBar_OnPaint(w);
    plat::PaintWindowNow(w);
    for (int i = 0; i < t->iNbButton; ++i) t->pButton[i].rc = kept[size_t(i)];
    // One step on the screen at a time (waiting here, not in the event loop: the drag's handlers stay out).
    if (plat::HasDisplay()) std::this_thread::sleep_for(std::chrono::milliseconds(4));
}

// Measures the window as it stands, not the layout. XToolBar_ResizeTb relies on this to get the
// old length before it resizes.
int lengthOf(HWND w, const TBInfo* t) {
    plat::Rect c = plat::GetWindowContentBounds(w);
    return runsDown(t) ? c.height() : c.width();
}

// The window takes the toolbar's laid-out size (and its dock follows).
void applySize(HWND w) {
    XToolBar_Refit(w);
    const TBInfo* t = XToolBar_Record(w);
    if (t && !(t->uFlags & kTBFloating)) XResize_Resize();
}

}  // namespace

void XToolBar_ResizeTb(HWND window, int index) {
    TBInfo* t = XToolBar_Record(window);
    if (!t) {
        Error("ToolbarManager", 3897);
        return;
    }
    // The new layout, then the buttons past the change slide open or closed along the toolbar.
    const int before = lengthOf(window, t);
    // The record takes the new layout at once; the frames below only draw the way there.
    XToolBar_CalcRects(t, false);
    XToolBar_LayOut(t);
    int w = 0, h = 0;
    XToolBar_CalcSize(t, &w, &h);
    const int after = runsDown(t) ? h : w;
    const int delta = after - before, step = runsDown(t) ? 1 : 3;
    // When growing, the window is enlarged first so there is room to slide into. With delta 24
    // across, the buttons after index are drawn at -21, -18 and so on to -3, while the new button
    // stays hidden until the end.
    if (delta > 0) {
        applySize(window);
        for (int done = step; done < delta; done += step) frame(window, t, index + 1, t->iNbButton - 1, done - delta, index);
    } else if (delta < 0) {
        // When shrinking, the window keeps its old size until the slide is over, so buttons still
        // on their way are not cut off. With delta -24 the offsets run 21, 18 and so on to 3,
        // starting with the button that now stands at index.
        for (int done = step; done < -delta; done += step) frame(window, t, index, t->iNbButton - 1, -delta - done, -1);
    }
    applySize(window);
}

void XToolBar_ScrollTb(HWND window, int from, int to) {
    TBInfo* t = XToolBar_Record(window);
    if (!t) {
        Error("ToolbarManager", 4043);
        return;
    }
    // `to` is a gap counted before the move, not the final index, and is not checked here: frame
    // stops at the last button.
    if (from == to || from < 0 || from >= t->iNbButton) return;
    const Rect& m = t->pButton[from].rc;
    int length = runsDown(t) ? m.bottom - m.top + 1 : m.right - m.left + 1;
    // A combo shows no control down a column: nothing moves.
    if ((t->pButton[from].uFlags & kBtnCombo) && runsDown(t)) length = 0;
    // Forward, the buttons between close in behind the moved one; backward, they make room in front of it.
    for (int k = 1; k <= length; ++k) {
        // From 2 to gap 5, buttons 3 and 4 slide back over the empty place. From 5 to gap 2,
        // buttons 2 to 4 slide forward. The length is one pixel per frame, and the record's order
        // is left for the caller to change.
        if (to > from) frame(window, t, from + 1, to - 1, -k, from);
        else frame(window, t, to, from - 1, k, from);
    }
}

// ---- Tracking and dropping ----------------------------------------------------------------------------------------

plat::OSStatus XToolBar_TrackDragProc(int message, HWND window, const plat::DropRequest& drag) {
    TBButton b;
    int32_t sourceId = 0, sourceIndex = 0;
    if (!XToolBar_Record(window) || !draggedButton(drag, &b, &sourceId, &sourceIndex)) return -1;
    // Found by the toolbar id in the payload, not by hwndDragOrigin, so it stays true when the
    // button comes back after a visit elsewhere.
    const bool self = windowOfId(sourceId) == window;
    const Point at = clientPoint(window, drag.location);
    if (self) {
        switch (message) {
            case plat::kDragTrackingEnterWindow:
                if (!bFirstEnterSelf) {
                    // Only on the first entry, because sourceIndex names the button's place only
                    // until the toolbar is changed by the drag.
                    eraseButton(window, sourceIndex);
                    bFirstEnterSelf = true;
                    bComingBack = false;
                    if (g_holder == window) iInsertedButon = sourceIndex;
                } else {
                    bComingBack = true;
                }
                break;
            case plat::kDragTrackingInWindow:
                // Taken in again when the button had left, otherwise moved along with the mouse.
                if (g_holder != window) tryInsert(window, b, at);
                else reorder(window, b, at);
                break;
            case plat::kDragTrackingLeaveWindow: {
                plat::Rect c = plat::GetWindowContentBounds(window);
                // A leave message alone is not enough: with the mouse still inside the content,
                // the button stays. The right and bottom bounds are exclusive.
                bool outside = drag.location.x < c.left || drag.location.x >= c.right || drag.location.y < c.top ||
                               drag.location.y >= c.bottom;
                // After the drop the button belongs to the toolbar, so a late leave message must
                // not take it off.
                if (!outside || bFinalDrop) break;
                if (g_holder == window) {
                    removeAt(window, iInsertedButon);
                    g_holder = nullptr;
                    iInsertedButon = -1;
                }
                hwndDragOrigin = window;
                bComingBack = false;
                redraw(window);
                break;
            }
        }
        return plat::noErr;
    }
    switch (message) {
        case plat::kDragTrackingEnterWindow:
            bFirstEnter = true;
            bFinalDrop = false;
            break;
        case plat::kDragTrackingInWindow:
            // No toolbar takes the button on entry alone; it goes in at the first move over one of
            // this toolbar's buttons.
            if (g_holder != window) tryInsert(window, b, at);
            else reorder(window, b, at);
            break;
        case plat::kDragTrackingLeaveWindow:
            if (g_holder == window && !bFinalDrop) {
                removeAt(window, iInsertedButon);
                g_holder = nullptr;
                iInsertedButon = -1;
                redraw(window);
            }
            bFirstEnter = false;
            break;
    }
    return plat::noErr;
}

plat::OSStatus XToolBar_DragReceiveProc(HWND window, const plat::DropRequest& drag) {
    TBButton b;
    int32_t sourceId = 0, sourceIndex = 0;
    TBInfo* t = XToolBar_Record(window);
    if (!t || !draggedButton(drag, &b, &sourceId, &sourceIndex)) return plat::dragNotAcceptedErr;
    const Point at = clientPoint(window, drag.location);
    // A button dropped where it was (never moved): the small pulls and pushes edit its separators.
    if (windowOfId(sourceId) == window && g_holder == window && iInsertedButon == sourceIndex &&
        !(t->uFlags & kTBLocked)) {
        int q = -1;
        XToolBar_ButtonEndDrag(window, b, at, &q, true);
        // The range alone would let -1 through when sourceIndex is 0, as 0 - 1 is -1, so a drop
        // over no button is ruled out separately.
        if (q >= sourceIndex - 1 && q <= sourceIndex + 1 && q != -1) {
            const bool down = runsDown(t);
            // Both values are screen coordinates along the toolbar's length, so they can be
            // compared directly with the press.
            const int now = down ? int(drag.location.y) : int(drag.location.x);
            const int then = down ? ptDragOrigin.v : ptDragOrigin.h;
            bool changed = false;
            // With the button at 3, a pull back deletes a separator at 2. A push forward inserts
            // one at 3 and the button becomes 4. The first button never gets a separator in front
            // of it.
            if (now < then && sourceIndex > 0 && isSeparator(t->pButton[sourceIndex - 1])) {
                XToolBar_DelButton(window, sourceIndex - 1);
                changed = true;
            } else if (now > then && sourceIndex > 0) {
                insertSeparator(window, sourceIndex);
                changed = true;
            }
            if (changed) XCustomize_CheckSeparators(XToolBar_Record(window));
        }
    }
    // Set before the resizing and redrawing below, so that a leave message from here on finds the
    // drop already final.
    bFinalDrop = true;
    bFirstEnter = bFirstEnterSelf = bComingBack = false;
    XToolBar_ResizeTb(window, 0);
    t = XToolBar_Record(window);
    if (t && !(t->uFlags & kTBFloating)) t->iPlaced = -1, XResize_Resize();
    redraw(window);
    return plat::noErr;
}

void XToolBar_SetDragProcs(HWND window, bool on) {
    if (!on) {
        plat::SetWindowDragTrackHandler(window, {});
        plat::SetWindowDropHandler(window, {});
        return;
    }
    // The handlers keep just the window handle and look up the record at each call, so they never
    // hold on to a TBInfo that has been replaced.
    plat::SetWindowDragTrackHandler(window, [window](int message, const plat::DropRequest& r) {
        return XToolBar_TrackDragProc(message, window, r);
    });
    plat::SetWindowDropHandler(window, [window](const plat::DropRequest& r) {
        return XToolBar_DragReceiveProc(window, r);
    });
}

// ---- Moving floating toolbars --------------------------------------------------------------------------------------

bool XToolBar_SnapMove(HWND window, plat::Event& e) {
    TBInfo* t = XToolBar_Record(window);
    uint32_t attributes = 0;
    e.get(plat::kParamBoundsAttributes, attributes);
    plat::RectF pb{};
    if (!t || !(t->uFlags & kTBFloating) || !(attributes & plat::kBoundsUserDrag) || !e.get(plat::kParamBounds, pb))
        return false;
    const uint32_t mods = plat::CurrentModifiers();
    if (mods & plat::kModOption) {
        // Every shown floating toolbar goes the same way.
        const int dx = int(pb.left) - t->rcFloating.left, dy = int(pb.top) - t->rcFloating.top;
        // The shift is measured from rcFloating, so each record has to move along or the next
        // event would add the same distance again. With rcFloating.left 120 and a proposed left of
        // 130, all go 10 to the right. The dragged window gets only its record changed here, as
        // the event itself moves it.
        for (HWND w : g_toolBars) {
            TBInfo* o = XToolBar_Record(w);
            if (!o || !(o->uFlags & kTBFloating) || (o->uFlags & kTBPopup) || !plat::IsWindowVisible(w)) continue;
            o->rcFloating.left = int16_t(o->rcFloating.left + dx), o->rcFloating.right = int16_t(o->rcFloating.right + dx);
            o->rcFloating.top = int16_t(o->rcFloating.top + dy), o->rcFloating.bottom = int16_t(o->rcFloating.bottom + dy);
            if (w != window) plat::MoveWindowTo(w, plat::GetWindowFrameBounds(w).left + dx,
                                                plat::GetWindowFrameBounds(w).top + dy);
        }
        return true;
    }
    // The other floating toolbars first; the dialog bars only when none of them snapped.
    std::vector<Rect> toolbars, bars;
    for (HWND w : g_toolBars) {
        const TBInfo* o = XToolBar_Record(w);
        if (w == window || !o || !(o->uFlags & kTBFloating) || !plat::IsWindowVisible(w)) continue;
        Rect r{};
        GetWindowRect(w, &r);
        toolbars.push_back(r);
    }
    if (pCtrl)
        for (HWND w : pCtrl->phwndDialogBar) {
            // A slot of the dialog bar list may hold no valid window, so that is checked before
            // its visibility.
            if (!plat::IsValidWindow(w) || !plat::IsWindowVisible(w)) continue;
            Rect r{};
            GetWindowRect(w, &r);
            bars.push_back(r);
        }
    return XDialog_SnapEvent(window, e, std::move(toolbars), std::move(bars));
}

HWND XToolBar_DragCompleted(HWND window, int x, int y) {
    TBInfo* t = XToolBar_Record(window);
    if (!t || !(t->uFlags & kTBFloating) || (t->uFlags & kTBPopup)) return window;
    Rect r{};
    GetClientRectGlobal(window, &r);
    // Where the title bar was let go: over a dock zone the toolbar docks, anywhere else it stays.
    Rect d = Rect{r.top, r.left, int16_t(r.bottom - 1), int16_t(r.right - 1)};
    // Answers 0 to 3 for a dock side, in the order of the table below, or 4 for no dock zone. The
    // rectangle passed in goes on to XToolBar_Dock.
    int target = XToolBar_GetDragRect(window, x, y, &d);
    if (target == 4) return window;
    static const uint32_t sides[4] = {kTBTop, kTBBottom, kTBLeft, kTBRight};
    HWND docked = XToolBar_Dock(window, sides[target], d);
    if (bInteractive && hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    // Docking can answer with a different window, so the caller has to go on with the returned one
    // and not with the one it passed.
    return docked ? docked : window;
}

// ---- One line while customising ----------------------------------------------------------------------------------

namespace {

uint32_t savedMask(const TBInfo* t) {
    uint32_t m = 0;
    // The mask shares the title's buffer from byte 96 on, so a title must end, zero included,
    // before that byte. Copying bytes avoids any demand on alignment.
    std::memcpy(&m, t->szTitle + 96, 4);
    return m;
}
void saveMask(TBInfo* t, uint32_t m) { std::memcpy(t->szTitle + 96, &m, 4); }

bool hasCombo(const TBInfo* t) {
    for (int i = 0; i < t->iNbButton; ++i)
        if ((t->pButton[i].uFlags & kBtnCombo) && !isSeparator(t->pButton[i])) return true;
    return false;
}

void sizeWindowTo(HWND w, TBInfo* t) {
    XToolBar_LayOut(t);
    plat::Rect c = plat::GetWindowContentBounds(w);
    // The top left corner stays in place. rcFloating includes its right and bottom edges and the
    // content bounds do not, hence the + 1.
    plat::SetWindowContentBounds(w, plat::Rect{c.left, c.top, c.left + t->rcFloating.right - t->rcFloating.left + 1,
                                               c.top + t->rcFloating.bottom - t->rcFloating.top + 1});
    XToolBar_OnPaint(w);
}

void takeSize(TBInfo* t, const TBSize& e) {
    // The right edge is inclusive: left 100 and width 48 give 147.
    t->rcFloating.right = int16_t(t->rcFloating.left + e.width - 1);
    t->rcFloating.bottom = int16_t(t->rcFloating.top + e.height - 1);
}

}  // namespace

void XCustomize_SetBarsVertOrHoriz() {
    // Goes through a copy of the list, so deleting a toolbar inside the loop cannot disturb the
    // iteration.
    for (HWND w : std::vector<HWND>(g_toolBars)) {
        TBInfo* t = XToolBar_Record(w);
        if (!t || t->bVisible != 1 || (t->uFlags & kTBPopup)) continue;
        if (!t->pSizes || t->iNbSize < 1) XToolBar_CalcRects(t, false);
        // Taken before takeSize overwrites rcFloating, since the shape shown until now decides
        // below.
        const bool tall = t->rcFloating.bottom - t->rcFloating.top > t->rcFloating.right - t->rcFloating.left;
        if (t->uLineBreaks != 0) {
            // Saved before it is zeroed; XCustomize_SetBarsPreviousOrganisation needs it to find
            // the old lines. pSizes[0] is the one-line size that goes with a mask of 0.
            saveMask(t, t->uLineBreaks);
            t->uLineBreaks = 0;
            takeSize(t, t->pSizes[0]);
            const bool stillTall = t->pSizes[0].height > t->pSizes[0].width;
            // A toolbar that stays tall is marked and deleted to be made anew, while one that
            // changes direction is only resized. A docked one just has its record changed.
            if ((t->uFlags & kTBFloating) && tall && stillTall) {
                t->iRecreate = 1;
                XToolBar_Delete(w);
            } else if (t->uFlags & kTBFloating) {
                sizeWindowTo(w, t);
            }
        } else if ((t->uFlags & kTBFloating) && tall && hasCombo(t)) {
            // Already on one line, but a combo shows no control down a column, so this one is made
            // anew with the one-line size.
            saveMask(t, 0);
            takeSize(t, t->pSizes[0]);
            t->iRecreate = 1;
            XToolBar_Delete(w);
        } else {
            // Zero is written even with nothing to save, so that old bytes there are not later
            // read as a mask.
            saveMask(t, 0);
        }
    }
}

void XCustomize_SetBarsPreviousOrganisation() {
    for (HWND w : g_toolBars) {
        TBInfo* t = XToolBar_Record(w);
        if (!t || t->bVisible != 1 || !(t->uFlags & kTBFloating) || (t->uFlags & kTBPopup)) continue;
        const uint32_t m = savedMask(t);
        // Cleared as soon as it is read, so a saved organisation is applied once only.
        saveMask(t, 0);
        if (m == t->uLineBreaks) continue;
        // The buttons may have changed while customising, so the sizes are worked out afresh. If
        // none of them has the old mask any more, the toolbar stays on one line.
        XToolBar_CalcRects(t, false);
        for (int i = 0; i < t->iNbSize; ++i) {
            // Entry 0 is the one-line form the toolbar already has, so it is never a match to go
            // back to.
            if (t->pSizes[i].lineBreaks != m || i == 0) continue;
            t->uLineBreaks = m;
            takeSize(t, t->pSizes[i]);
            sizeWindowTo(w, t);
            break;
        }
    }
}
