/*
 * Draws the whole model small in dialog bar 1201 and turns pointer actions there into view changes
 * of the drawing window. A paint moves the cached screen points of the nodes to the bar's scale,
 * draws, and moves them back, leaving rectStampImage as the image's place in the bar.
 * Stamp_ZoomRect and Stamp_Action's non-pan branch use that rectangle to map bar points to drawing
 * window points, so they depend on an earlier paint. Stamp_OnSetCursor or the third mouse button
 * sets iTempCursor, which decides whether a press moves the view, drags a zoom rectangle or
 * changes the bar's opacity.
 */
#include "drawing/stamp.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <vector>

#include "drawing/dispatch.h"
#include "drawing/threads.h"
#include "model/layer.h"
#include "platform/graphics.h"
#include "platform/frames.h"
#include "windowing/fold.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/dialogbar.h"
#include "windowing/gdi.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/timers.h"

// The transform of the last paint that had an image: bar point = (screen point + pan) * scale +
// centre.
float stamp_flScaleRatio = 1, stamp_flPanX = 0, stamp_flPanY = 0, stamp_flCenterX = 0, stamp_flCenterY = 0;
Rect rectStampImage;
uint8_t bStampButtonDown = 0;
// Also the mode of the next press: 29 starts an opacity drag, 9 a zoom rectangle, and other values
// move the view.
int32_t iTempCursor = 0;

namespace {

// The zoom rectangle being dragged: its anchor and moving corner (lastX INT32_MIN while none is drawn).
uint8_t selection = 0;
int32_t selectionX = 0, selectionY = 0, selectionLastX = INT32_MIN, selectionLastY = 0;

uint8_t bResizingStamp = 0;
CGRect rStampWinSize;
// The shape the bar was last built for, or is about to be rebuilt for; a bounds change is compared
// with it to notice a turn.
bool g_portrait = false;
bool g_transparencyDrag = false;
int g_dragStartX = 0;
double g_alpha0 = 1;
plat::TimerRef g_rebuild = nullptr;

HWND stamp() { return hwndStampDialogbar; }

int32_t reduced(HWND w) {
    int32_t v = 0;
    plat::GetWindowProperty(w, kXWKR, kPropCollapsed, &v, sizeof v);
    return v;
}

void clientSize(HWND w, int* W, int* H) {
    plat::Rect c = plat::GetWindowContentBounds(w);
    *W = c.width(), *H = c.height();
}

// The box starts inside out, so a model that adds nothing to it is refused by the second test. E
// is written only on success.
bool imageBox(MODELRECT* E) {
    MODELRECT r{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
    if (!Model_GetGroupImageExtrema(&r)) return false;
    if (r.right < r.left || r.bottom < r.top) return false;
    *E = r;
    return true;
}

// Every cached screen point of the layers in scope through a transform, and each layer's box on the screen made
// again; a layer a thread at a time on several threads when the nodes are many.
template <class F>
void transformCaches(F f) {
    std::vector<LAYER*> layers;
    int64_t nodes = 0;
    for (int s = 0; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbNode <= 0 || !LAY_Ok(l)) continue;
        layers.push_back(l);
        nodes += l->iNbNode;
    }
    // Threads draw layer indexes from this shared counter until they run out. A layer goes to one
    // thread, so its points need no lock, but f must be fit to run on several threads at once.
    std::atomic<size_t> next{0};
    auto work = [&](int) {
        for (size_t n; (n = next++) < layers.size();) {
            LAYER* l = layers[n];
            for (int i = 0; i < l->iNbNode; ++i)
                if (!(l->pNode[i].bFlags & NODE_NOTDRAWN)) f(l->pNode[i].xs, l->pNode[i].ys);
            // A clip segment takes five floats: two end points, which are transformed, and a fifth
            // value, which is left alone.
            for (int k = 0; l->pClipSeg && k < l->iNbClipSeg; ++k) {
                float* seg = l->pClipSeg + 5 * k;
                f(seg[0], seg[1]);
                f(seg[2], seg[3]);
            }
            Model_CalculLayerImageExtrema(l);
        }
    };
    // Below 65536 nodes one thread does it all. Above that the count is the smallest of the cores,
    // 8 and the layers: 12 cores and 3 layers give 3 threads, and one huge layer still gets one.
    const int threads = nodes < (1 << 16) ? 1 : std::min({usableCores(), 8, int(layers.size())});
    if (threads <= 1)
        work(0);
    else
        onThreads(threads, work);
}

void showAlpha(double a) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", a);
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 2, text, 0, &COLOR_TIPYELLOW, 0, hwndStatusBar);
}

// The corners are sorted here, so a drag may run in any direction from its anchor.
void xorFrame(HWND w, int x0, int y0, int x1, int y1) {
    Rect r{int16_t(std::min(y0, y1)), int16_t(std::min(x0, x1)), int16_t(std::max(y0, y1)), int16_t(std::max(x0, x1))};
    XControl_DrawDragRect(&r, w, false);
}

// The bar is built hidden whatever the stored state, and shown at the end if that state asked for
// it, once the collapsed property, the shape and the fading are set up.
HWND create(const DbInfoBar& stored) {
    DbInfoBar d = stored;
    d.uFlags &= ~kDbFromInterfaceFile;
    std::snprintf(d.szTitle, sizeof d.szTitle, "%s", LS(12));
    d.pfnEvent = Stamp_WndProc;
    bool visible = d.bVisible == 1;
    d.bVisible = 0;
    HWND w = XDialog_Create(hwndMain, &d);
    if (!w) return nullptr;
    hwndStampDialogbar = hwndStamp = w;
    int32_t zero = 0;
    plat::SetWindowProperty(w, kXWKR, kPropCollapsed, &zero, sizeof zero);
    int W = 0, H = 0;
    clientSize(w, &W, &H);
    g_portrait = H > W;
    UTIL_AttachAutoFade(w, 26, 1);
    XDialog_SetVisible(w, visible ? 1 : 0);
    return w;
}

// A change of orientation remakes the bar from its descriptor, after the current event.
void rebuild(plat::TimerRef, void*) {
    HWND w = stamp();
    if (!w) return;
    DbInfoBar* d = GetWindowDescriptor(w);
    if (!d) return;
    DbInfoBar copy = *d;
    // The descriptor and its items are copied before XDialog_Delete, since d and d->pItem belong
    // to the window about to go.
    std::vector<DbItem> items(d->pItem, d->pItem + std::max(0, d->iNbItem));
    plat::Rect c = plat::GetWindowContentBounds(w);
    // A content box from 100 to 300 is stored as 100 to 299, and 299 - 100 + 1 gives its width of
    // 200 again.
    copy.rcBounds = Rect{int16_t(c.top), int16_t(c.left), int16_t(c.bottom - 1), int16_t(c.right - 1)};
    copy.pItem = items.data();
    copy.iNbItem = int32_t(items.size());
    copy.pExtra = nullptr;
    XDialog_Delete(w, true);
    create(copy);
}

int32_t toggle(COMMANDCALL& call) {
    if (Command_Gate(call, Stamp_IsVisible() ? kCmdChecked : 0)) return call.state;
    // With p2 at 8000 the command only hides the bar; with other values it switches between shown
    // and hidden.
    if (call.p2 == 8000 || Stamp_IsVisible()) Stamp_Off();
    else Stamp_On();
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

// The smaller ratio is taken so that the whole image fits, with 5 pixels to spare, and max(1, ...)
// prevents a division by zero. A 205 by 155 bar and an image from 0,0 to 1000,600 give min(0.2,
// 0.25) = 0.2, pan -500,-300 and centre 102.5,77.5, so the corner 1000,600 lands on 202.5,137.5.
void Stamp_Fit(int W, int H, const MODELRECT& E, float* scale, float* panX, float* panY, float* cx, float* cy) {
    float w = std::max(1, E.right - E.left), h = std::max(1, E.bottom - E.top);
    *scale = std::min((W - 5) / w, (H - 5) / h);
    *panX = -(E.left + E.right) / 2.0f;
    *panY = -(E.top + E.bottom) / 2.0f;
    *cx = W / 2.0f;
    *cy = H / 2.0f;
}

void Stamp_On() {
    if (!stamp()) XDialog_CreateUnplaced(create, 1201, kDbKeepInside, 200, 150, true);
    else XDialog_SetVisible(stamp(), 1);
}
void Stamp_Off() { XDialog_SetVisible(stamp(), 0); }
bool Stamp_IsVisible() { return stamp() && XDialog_IsVisible(stamp()) == 1; }

void Stamp_OnPaint(HWND w) {
    if (!w || reduced(w)) return;
    PAINT paint;
    BeginPaint(w, &paint);
    int W = 0, H = 0;
    clientSize(w, &W, &H);
    MODELRECT client{0, 0, int16_t(H), int16_t(W)};
    MODELRECT E{};
    // Without an image there is nothing to scale: the caches and rectStampImage stay as they are,
    // and this path ends its own paint.
    if (!imageBox(&E)) {
        DRAW_OnPaintEx(w, &paint, DRAWF_SKETCH, &client);
        if (plat::Context* c = BeginPortContext(paint.port)) {
            plat::SetStrokeColour(c, plat::Colour{0.5, 0.5, 0.5, 1});
            plat::StrokeRect(c, plat::RectF{0.5, 0.5, W - 0.5, H - 0.5});
            plat::EndContext(c);
        }
        EndPaint(w, &paint);
        return;
    }
    float s, px, py, cx, cy;
    Stamp_Fit(W, H, E, &s, &px, &py, &cx, &cy);
    stamp_flScaleRatio = s, stamp_flPanX = px, stamp_flPanY = py, stamp_flCenterX = cx, stamp_flCenterY = cy;
    // From here to the inverse call below, the cached points and layer boxes are in bar
    // coordinates. Code that expects drawing window positions must not run in between, and no
    // return may be added there.
    transformCaches([&](float& x, float& y) {
        x = (x + px) * s + cx;
        y = (y + py) * s + cy;
    });
    // Measured again after the transform, so this box is in bar pixels while E is in drawing
    // window pixels.
    MODELRECT img{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
    Model_GetGroupImageExtrema(&img);
    rectStampImage = Rect{img.top, img.left, img.bottom, img.right};
    // Drawn in plain 2D with fast pixel lines; the settings come back afterwards.
    int32_t render = pCurPov ? pCurPov->iRenderType : 0;
    uint8_t fast = bDrawWithFastDraw, quartz = bDrawWithQuartz;
    if (pCurPov) pCurPov->iRenderType = 0;
    bDrawWithFastDraw = 1, bDrawWithQuartz = 0;
    DRAW_OnPaintEx(w, &paint, DRAWF_SKETCH, &client);
    if (pCurPov) pCurPov->iRenderType = render;
    bDrawWithFastDraw = fast, bDrawWithQuartz = quartz;
    // The inverse undoes the steps in reverse order: with scale 0.2, centre 102.5 and pan -500,
    // 202.5 becomes 100 / 0.2 + 500 = 1000. It must visit the same layers and nodes as the first
    // call, so scope and NODE_NOTDRAWN flags may not change between the two.
    transformCaches([&](float& x, float& y) {
        x = (x - cx) / s - px;
        y = (y - cy) / s - py;
    });
    // The bar's edge, for displays whose windows have no frame of their own.
    if (plat::Context* c = BeginPortContext(paint.port)) {
        plat::SetStrokeColour(c, plat::Colour{0.5, 0.5, 0.5, 1});
        plat::SetLineWidth(c, 1);
        plat::StrokeRect(c, plat::RectF{0.5, 0.5, W - 0.5, H - 0.5});
        plat::EndContext(c);
    }
    EndPaint(w, &paint);
}

// Shift with Option is tested before Option alone, which would otherwise catch both. While the
// view is being dragged the closed hand is shown and iTempCursor keeps its value.
int Stamp_OnSetCursor() {
    uint32_t m = plat::CurrentModifiers();
    if (bStampButtonDown) {
        plat::SetThemeCursor(plat::ThemeCursor::ClosedHand);
    } else if (selection || ((m & plat::kModShift) && (m & plat::kModOption))) {
        iTempCursor = 9;
        plat::SetThemeCursor(plat::ThemeCursor::Cross);
    } else if (m & plat::kModOption) {
        iTempCursor = 29;
        plat::SetThemeCursor(plat::ThemeCursor::ResizeLeftRight);
    } else {
        iTempCursor = 0;
        plat::SetThemeCursor(plat::ThemeCursor::Arrow);
    }
    return 1;
}

// iTempCursor must be up to date on entry; Stamp_WndProc sets it just before. Each press starts
// one of three modes, and the early returns keep them apart.
void Stamp_OnLButtonDown(HWND w, int, int x, int y) {
    if (iTempCursor == 29) {
        g_transparencyDrag = true;
        g_dragStartX = x;
        g_alpha0 = plat::GetWindowAlpha(w);
        return;
    }
    if (iTempCursor == 9) {
        selection = 1;
        selectionX = x, selectionY = y;
        selectionLastX = INT32_MIN, selectionLastY = 0;
        return;
    }
    // The press acts at once, so a click without a drag already moves the view. The flag is set
    // next, before the cursor is chosen, so that the closed hand appears.
    Stamp_Action(w, x, y);
    bStampButtonDown = 1;
    Stamp_OnSetCursor();
}

void Stamp_OnMouseMove(HWND w, int x, int y) {
    if (g_transparencyDrag) {
        // Measured from the press, not from the last move: from opacity 0.6, a drag from x 100 to
        // x 60 adds 40 * 0.005 and gives 0.8. Dragging left makes the bar more opaque, and the
        // floor of 0.1 keeps it visible.
        double a = std::clamp(g_alpha0 + (g_dragStartX - x) * 0.005, 0.1, 1.0);
        plat::SetWindowAlpha(w, a);
        showAlpha(a);
        return;
    }
    if (selection) {
        // Drawing the old frame a second time takes it away before the new one is drawn. On the
        // first move there is none yet, which INT32_MIN marks.
        if (selectionLastX != INT32_MIN) xorFrame(w, selectionX, selectionY, selectionLastX, selectionLastY);
        selectionLastX = x, selectionLastY = y;
        xorFrame(w, selectionX, selectionY, x, y);
        return;
    }
    if (bStampButtonDown) Stamp_Action(w, x, y);
}

MODELRECT Stamp_ZoomRect(int ax, int ay, int lastX, int lastY, const MODELRECT& E) {
    int x0 = ax, y0 = ay, x1 = lastX, y1 = lastY;
    // A drag that never moved, or is under 3 pixels in either direction, counts as a click and
    // gets a rectangle centred on the anchor. INT32_MIN is tested first because subtracting from
    // it could overflow.
    if (lastX == INT32_MIN || std::abs(x1 - x0) < 3 || std::abs(y1 - y0) < 3) {
        float f = flZoomFactorAV > 0 ? flZoomFactorAV : 2.0f;
        int hw = int((rectDrawWin.right - rectDrawWin.left) / 2 / f), hh = int((rectDrawWin.bottom - rectDrawWin.top) / 2 / f);
        x0 = ax - hw, x1 = ax + hw, y0 = ay - hh, y1 = ay + hh;
    }
    float sw = std::max(1, rectStampImage.right - rectStampImage.left);
    float sh = std::max(1, rectStampImage.bottom - rectStampImage.top);
    // Drawing window pixels for one bar pixel, the same in both directions. An image 1000 by 600
    // shown 200 by 120 gives 5, so a point 100 pixels right of the shown image's left edge maps to
    // E.left + 500.
    float f = std::min(std::max(1, E.right - E.left) / sw, std::max(1, E.bottom - E.top) / sh);
    auto mx = [&](int x) { return int16_t(int(E.left + (x - rectStampImage.left) * f)); };
    auto my = [&](int y) { return int16_t(int(E.top + (y - rectStampImage.top) * f)); };
    MODELRECT r{my(std::min(y0, y1)), mx(std::min(x0, x1)), my(std::max(y0, y1)), mx(std::max(x0, x1))};
    return r;
}

void Stamp_OnLButtonUp(HWND w) {
    if (g_transparencyDrag) {
        g_transparencyDrag = false;
    } else if (bStampButtonDown) {
        bStampButtonDown = 0;
        // Called once when the drag ends, not at each of its moves.
        Model_AddToZoomLevel();
    } else if (selection) {
        selection = 0;
        if (selectionLastX != INT32_MIN) xorFrame(w, selectionX, selectionY, selectionLastX, selectionLastY);
        MODELRECT E{};
        // The box is taken afresh in drawing window coordinates, which the caches hold again once
        // a paint is over.
        if (imageBox(&E)) {
            MODELRECT r = Stamp_ZoomRect(selectionX, selectionY, selectionLastX, selectionLastY, E);
            Model_ZoomFenetre(&r, &rectDrawWin);
            XControl_Notify(XCN_COMBOSETVALUE, 365, plat::FourCC("aech"), 0);
            if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
        }
    }
    iTempCursor = 0;
    plat::SetThemeCursor(plat::ThemeCursor::Arrow);
}

void Stamp_OnWheelMove(HWND w, int, int delta) {
    // One unit of wheel delta is 0.01 of opacity, within the same limits as the drag: a delta of 3
    // takes 0.50 to 0.53.
    double a = std::clamp(plat::GetWindowAlpha(w) + delta * 0.01, 0.1, 1.0);
    plat::SetWindowAlpha(w, a);
    showAlpha(a);
}

bool Stamp_Action(HWND w, int x, int y) {
    int W = 0, H = 0;
    clientSize(w, &W, &H);
    // A drag that leaves the bar is refused here, so the view stays at the last point inside.
    if (x < 0 || y < 0 || x >= W || y >= H) return false;
    MODELRECT E{};
    if (!imageBox(&E)) {
        Sound(1);
        return false;
    }
    if (!pCurPov) return false;
    // For these values of iLastShow the view is moved by its pan; for the others a new target
    // point is looked up in the model.
    bool ortho = iLastShow == 1 || iLastShow == 2 || iLastShow == 3 || iLastShow == 6 || iLastShow == 7 ||
                 iLastShow == 8;
    if (ortho) {
        // Bar pixels for one image pixel, here without the margin of Stamp_Fit. With k 0.2 and a
        // bar 200 wide, a click at x 150 gives a pan of (100 - 150) / 0.2 = -250, and a click in
        // the middle gives 0.
        float k = std::min(W / float(std::max(1, E.right - E.left)), H / float(std::max(1, E.bottom - E.top)));
        pCurPov->flPanX = (W / 2.0f - x) / k;
        pCurPov->flPanY = (H / 2.0f - y) / k;
        Model_CalculGroupExtrema(&globalModelExtrema);
        Model_Calcul(16, &rectDrawWin);
    } else {
        const Rect& S = rectStampImage;
        // Multiplying before dividing keeps the precision of the integer arithmetic: for E from 0
        // to 1000 and S from 2 to 201, x 102 gives 1000 * 100 / 200 = 500.
        int sx = (E.right - E.left) * (x - S.left) / std::max(1, S.right + 1 - S.left) + E.left;
        int sy = (E.bottom - E.top) * (y - S.top) / std::max(1, S.bottom + 1 - S.top) + E.top;
        float target[3];
        // When no target is found the view has not been touched yet, so returning here leaves it
        // as it was.
        if (!Model_GetNewTarget(float(sx), float(sy), target, 0, &rectDrawWin)) {
            Sound(1);
            return false;
        }
        // The new target is stored first, as Pov_Calcul and then Model_Calcul work from the
        // changed point of view.
        pCurPov->flTargetX = target[0], pCurPov->flTargetY = target[1], pCurPov->flTargetZ = target[2];
        Pov_Calcul(pCurPov, POVCALC_FROMEYE);
        Model_Calcul(21, &rectDrawWin);
    }
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    return true;
}

// Reduced, the bar is its title bar (the window manager folds it) no longer than the folded width, centred on
// where it was; given back, it has its full size again at the strip's top, centred on it.
void Stamp_ToggleReduced(HWND w) {
    if (!reduced(w)) {
        if (plat::CanFoldWindows() && !plat::IsWindowFolded(w)) plat::FoldWindow(w, true);
        // Measured after the fold, so the test sees the width the title bar really has.
        const plat::Rect f = plat::GetWindowFrameBounds(w);
        if (f.width() > kFoldedWidth) {
            UTIL_NarrowWindow(w, &rStampWinSize, false);
        } else {
            // A bar that is already short enough keeps its width. Its content box is saved here
            // for the way back, and the collapsed property is set because reduced() goes by it.
            const plat::Rect c = plat::GetWindowContentBounds(w);
            rStampWinSize = CGRect{double(c.left), double(c.top), double(c.width()), double(c.height())};
            plat::SetWindowResizable(w, false);
            const int32_t one = 1;
            plat::SetWindowProperty(w, kXWKR, kPropCollapsed, &one, sizeof one);
        }
    } else {
        if (plat::IsWindowFolded(w)) plat::FoldWindow(w, false);
        UTIL_WidenWindow(w, rStampWinSize, true);
        plat::InvalidateWindow(w);
    }
}

plat::OSStatus Stamp_WndProc(plat::HandlerCall*, plat::Event& e, void* window) {
    HWND w = static_cast<HWND>(window);
    uint32_t cls = e.eventClass(), kind = e.eventKind();
    plat::PointF p{};
    e.get(plat::kParamWindowMouseLocation, p);
    if (cls == plat::kEventClassMouse) {
        switch (kind) {
            case plat::kEventMouseDown: {
                uint32_t clicks = e.value<uint32_t>(plat::kParamClickCount, 1);
                // The first click of the pair has already gone through as an ordinary press and
                // release. A second click during a drag does not reduce the bar.
                if (clicks == 2 && !bStampButtonDown && !selection) {
                    // A double click reduces the bar to its title bar, or gives it back.
                    Stamp_ToggleReduced(w);
                    return plat::noErr;
                }
                // The third button drags a zoom rectangle without any modifier key, by setting the
                // mode before the press is handled.
                if (e.value<uint32_t>(plat::kParamMouseButton, 1) == 3) {
                    iTempCursor = 9;
                    plat::SetThemeCursor(plat::ThemeCursor::Cross);
                } else {
                    // Chosen again at the press, since the modifier keys may have changed since
                    // the pointer last moved.
                    Stamp_OnSetCursor();
                }
                Stamp_OnLButtonDown(w, 0, int(p.x), int(p.y));
                return plat::noErr;
            }
            case plat::kEventMouseUp: Stamp_OnLButtonUp(w); return plat::noErr;
            case plat::kEventMouseMoved: Stamp_OnSetCursor(); return plat::eventNotHandledErr;
            case plat::kEventMouseDragged: Stamp_OnMouseMove(w, int(p.x), int(p.y)); return plat::noErr;
            case plat::kEventMouseWheelMoved:
                Stamp_OnWheelMove(w, 0, e.value<int32_t>(plat::kParamWheelDelta, 0));
                return plat::noErr;
            default: return plat::eventNotHandledErr;
        }
    }
    if (cls != plat::kEventClassWindow) return plat::eventNotHandledErr;
    switch (kind) {
        case plat::kEventWindowDrawContent:
            if (!bResizingStamp) Stamp_OnPaint(w);
            return plat::noErr;
        case plat::kEventWindowBoundsChanging:
            return XDialog_SnapToNearestBar(w, e) ? plat::noErr : plat::eventNotHandledErr;
        case plat::kEventWindowCollapsed:  // folded from its title bar
            // Acts only when the states differ, so a fold that Stamp_ToggleReduced made itself is
            // not undone by its own event.
            if (!reduced(w)) Stamp_ToggleReduced(w);
            return plat::noErr;
        case plat::kEventWindowExpanded:
            if (reduced(w)) Stamp_ToggleReduced(w);
            return plat::noErr;
        case plat::kEventWindowBoundsChanged: {
            DbInfoBar* d = GetWindowDescriptor(w);
            plat::Rect c = plat::GetWindowContentBounds(w);
            // The bounds hold the bar's last row and column (it is made right - left + 1 wide again).
            if (d && !reduced(w))
                d->rcBounds = Rect{int16_t(c.top), int16_t(c.left), int16_t(c.bottom - 1), int16_t(c.right - 1)};
            if (d && reduced(w)) {
                // While reduced, the descriptor follows the position but keeps the full size:
                // bounds from 100 to 299 moved to 400 become 400 to 599, not the folded width.
                int16_t h = int16_t(d->rcBounds.bottom - d->rcBounds.top), wd = int16_t(d->rcBounds.right - d->rcBounds.left);
                d->rcBounds = Rect{int16_t(c.top), int16_t(c.left), int16_t(c.top + h), int16_t(c.left + wd)};
            }
            bool portrait = c.height() > c.width();
            if (!reduced(w) && portrait != g_portrait && c.height() > 1) {
                // Recorded before the rebuild runs, so further bounds events of the same shape do
                // not ask for another. The timer is made once and afterwards only set to fire
                // again; it keeps the bar from being deleted inside its own event handler.
                g_portrait = portrait;
                if (!g_rebuild) g_rebuild = plat::InstallTimer(0.0, 0.0, rebuild, nullptr);
                else plat::SetTimerNextFireTime(g_rebuild, 0.0);
            } else if (XDialog_IsVisible(w)) {
                plat::InvalidateWindow(w);
            }
            return plat::eventNotHandledErr;
        }
        case 81:  // minimum size
            return plat::eventNotHandledErr;
        case plat::kEventWindowClose:
            XControl_Notify(XCN_BARCLOSED, 1201, 0, 0);
            return plat::noErr;
        default:
            return plat::eventNotHandledErr;
    }
}

void Stamp_Install() {
    XDialog_RegisterCreator(1201, create);
    Command_SetHandler(320, toggle);
}
