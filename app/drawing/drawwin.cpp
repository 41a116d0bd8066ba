#include "drawing/retained.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/fastline.h"
#include "drawing/fourviews.h"
#include "drawing/overlay.h"
#include "model/layer.h"
#include "panels/grid.h"
#include "platform/drag.h"
#include "platform/frames.h"
#include "windowing/fold.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "platform/windowpaint.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/fold.h"
#include "drawing/mouse.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/capture.h"
#include "windowing/dialog.h"
#include "windowing/dock.h"
#include "windowing/messages.h"
#include "windowing/statusbar.h"
#include "windowing/timers.h"
#include "windowing/window.h"

HWND hwndDraw = nullptr;
MODELRECT rectDrawWin = {0, 0, 600, 800};
MOUSEINFO mouse;
MATCHINFO match;

uint8_t bNoDisplay = 0;
CGRect rDrawWinSize;
HWND hwndCustomizeTb = nullptr;
int32_t iTempCursorMode = 0, iCurCursorMode = 0, iSelCursorMode = 1, iMatchMode = 0, iCurCameraMode = 0,
        iGridChange = 0;
uint8_t bDisplayImage = 0;
int32_t iDragSelectionState = 0;
int32_t iCurMoveMode = 0;
int32_t panningLastX = 0, panningLastY = 0, iCursorModeBeforePan = 0;
uint8_t bPanning = 0, bPanningMoved = 0;
uint8_t bPanStartedInALayoutView = 0, bZoomStartedInALayoutView = 0;

bool DRAW_PressInLayoutView(int x, int y) {
    return bPaperSpaceActive && drawPass.paperViewHit && drawPass.paperViewHit(x, y);
}
DRAWMOUSEPROCS drawMouseProcs = {};

namespace {

plat::HandlerRef g_parentHandler = nullptr;
int32_t g_modeBeforeFullScreen = DRAWMODE_WINDOWED;
plat::Rect g_contentBeforeFullScreen{};  // the frame's content place and size as full screen began

// Mouse-button parameter and window-part parameter of the platform's mouse events.
constexpr uint32_t kParamWindowPart = plat::FourCC("wpar");
constexpr uint32_t kPartTitleBar = 4;

Rect rect16(const plat::Rect& r) { return Rect{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)}; }
plat::Rect platRect(const Rect& r) { return plat::Rect{r.left, r.top, r.right, r.bottom}; }

void refreshClientRect(HWND window) {
    Rect r;
    GetClientRect(window, &r);
    rectDrawWin = MODELRECT{r.top, r.left, r.bottom, r.right};
}

// Sets a frame's bounds whether or not the user may resize it.
// The drawing window fills its frame's content (less the docked bars).
void fitToFrame(HWND frame) {
    if (!hwndDraw || frame == hwndDraw) return;
    plat::Rect content = plat::GetWindowContentBounds(frame);
    Rect r = rect16(content);
    if (pfnTrueClientRect) pfnTrueClientRect(&r);
    plat::SetWindowContentBounds(hwndDraw, plat::Rect{r.left - content.left, r.top - content.top,
                                                      r.right - content.left, r.bottom - content.top});
}

void placeFrame(HWND frame, const plat::Rect& r, bool structure) {
    if (structure) {
        plat::SetWindowFrameBounds(frame, r);
    } else {
        bool resizable = plat::IsWindowResizable(frame);
        if (!resizable) plat::SetWindowResizable(frame, true);
        SetWindowPos(frame, 0, r.left, r.top, r.width(), r.height());
        if (!resizable) plat::SetWindowResizable(frame, false);
    }
    fitToFrame(frame);
}

// The height of the drawing window's title-bar region: from the frame's top to the drawing content's top.
int titleBarHeight() {
    HWND frame = DRAW_FrameWindow();
    if (!frame || !hwndDraw) return 0;
    return std::max(0, plat::GetWindowContentBounds(hwndDraw).top - plat::GetWindowFrameBounds(frame).top);
}

void showSizeText(HWND window, int width, int height) {
    char text[256];
    std::snprintf(text, sizeof text, "%i x %i", width, height);
    if (hwndMain && plat::IsMenuBarVisible(hwndMain) && hStatusBar && hStatusBar->bShown) {
        SBAR_Action(0x800000 | 0x1000, 1, text, 0, &COLOR_TIPYELLOW, 0, nullptr);
        return;
    }
    GrafPtr previous = GetDC(window);
    GrafPtr port = GetPort();
    UTIL_SetWindowTextStyle(port, true, 24, 10, 0, &COLOR_DKRED, -1);
    FontInfo fi;
    GetFontInfo(&fi);
    Rect box{0, 0, int16_t(fi.ascent + fi.descent), int16_t(TextWidth(text) + 4)};
    TETextBox(text, &box, 1);
    UTIL_RestoreWindowTextStyle(port);
    FlushPort(port);
    ReleaseDC(window, previous);
}

plat::OSStatus onParentEvent(plat::HandlerCall*, plat::Event& e, void*) {
    // The overlay windows are on their own: they follow the drawing window when the main window moves.
    if (e.eventKind() == plat::kEventWindowBoundsChanged && hwndDraw) {
        plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
        OVERLAY_ResizeOverlayOfWindow(hwndDraw, c.width(), c.height());
        if (bFlag[1]) FourViews_OnSize();
        // A windowed frame that was moved keeps its place in the point of view.
        if (pCurPov && pCurPov->iWindowMode == DRAWMODE_WINDOWED && !bNoDisplay) {
            Rect f;
            GetWindowRect(DRAW_FrameWindow(), &f);
            pCurPov->rcWindow[0] = f.top, pCurPov->rcWindow[1] = f.left;
            pCurPov->rcWindow[2] = f.bottom, pCurPov->rcWindow[3] = f.right;
        }
    }
    // The frame folded to its title bar from that bar collapses the drawing window; unfolded, it is restored.
    if (hwndDraw && DRAW_FrameWindow() != hwndDraw) {
        int32_t collapsed = 0;
        plat::GetWindowProperty(hwndDraw, kXWKR, kPropCollapsed, &collapsed, sizeof collapsed);
        if (e.eventKind() == plat::kEventWindowCollapsed && !collapsed) DRAW_CollapseWindow(hwndDraw);
        if (e.eventKind() == plat::kEventWindowExpanded && collapsed) DRAW_ResurectWindow(hwndDraw);
    }
    return plat::eventNotHandledErr;
}

MessageParams paramsOf(const plat::Event& e) { return GetMessageParams(e); }

int16_t low16(uint32_t v) { return int16_t(uint16_t(v & 0xFFFF)); }

}  // namespace

HWND DRAW_FrameWindow() {
    if (hwndMain && plat::IsValidWindow(hwndMain) && hwndDraw != hwndMain) return hwndMain;
    return hwndDraw;
}

// ---- Creation and disposal.

HWND DRAW_Create(HWND parent, uint32_t style) {
    if (!parent || !plat::IsValidWindow(parent)) return nullptr;
    plat::Rect content = plat::GetWindowContentBounds(parent);
    // The parent's content taken as the new window's frame: its own content inside that, for the class its style
    // makes (a floating window, or a plain one without a frame), less the docks and the status bar.
    Rect r = rect16(content), inner;
    if (StructureToClient(style == kDrawStyleFloating ? plat::WindowClass::Floating : plat::WindowClass::Plain, 0, &r,
                          &inner))
        r = inner;
    if (pfnTrueClientRect) pfnTrueClientRect(&r);
    plat::Rect local{r.left - content.left, r.top - content.top, r.right - content.left, r.bottom - content.top};
    HWND w = plat::CreateChildWindow(parent, local);
    if (!w) return nullptr;
    plat::SetWindowPropertyValue(w, kXWKR, kPropWindowAttributes,
                                 style == kDrawStyleFloating
                                     ? kWinAttrStandardHandler | kWinAttrResizable | kWinAttrCollapseBox |
                                           kWinAttrCloseBox
                                     : kWinAttrStandardHandler);
    // Its port is shown from the first paint; its pixels are made meanwhile.
    plat::PrepareWindowPort(w);
    GrafPtr port = GetWindowPort(w);
    port->txFont = 21;
    port->txSize = 12;
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::GetWindowEventTarget(w),
        {{plat::kEventClassCommand, plat::kEventCommandProcess},
         {plat::kEventClassMouse, plat::kEventMouseMoved},
         {plat::kEventClassMouse, plat::kEventMouseDragged},
         {plat::kEventClassMouse, plat::kEventMouseUp},
         {plat::kEventClassMouse, plat::kEventMouseDown},
         {plat::kEventClassMouse, plat::kEventMouseWheelMoved},
         {plat::kEventClassMouse, plat::kEventMouseEntered},
         {plat::kEventClassKeyboard, plat::kEventRawKeyDown},
         {plat::kEventClassWindow, plat::kEventWindowClose},
         {plat::kEventClassWindow, plat::kEventWindowBoundsChanged},
         {plat::kEventClassWindow, plat::kEventWindowDrawContent},
         {plat::kEventClassWindow, plat::kEventWindowActivated},
         {kEventClassMZLT, kMZLT_Cursor},
         {kEventClassMZLT, kMZLT_MouseMove},
         {kEventClassMZLT, kMZLT_LButtonDown},
         {kEventClassMZLT, kMZLT_LButtonUp}},
        DRAW_WindowProc, w);
    auto* d = new DbInfoBar;
    d->pfnEvent = DRAW_WindowProc;
    d->pfnEventInstalled = DRAW_WindowProc;
    d->pfnReceive = drawMouseProcs.dragReceive;
    d->pfnTrack = drawMouseProcs.dragTrack;
    d->pfnReceiveInstalled = drawMouseProcs.dragReceive;
    d->pfnTrackInstalled = drawMouseProcs.dragTrack;
    d->iNbItem = 0;
    d->hEventHandler = h;
    d->lUserData = uintptr_t(w);
    SetWindowDescriptor(w, d);
    // Drops reach the receive handler installed in the descriptor.
    plat::SetWindowDropHandler(w, [w](const plat::DropRequest& r) -> plat::OSStatus {
        DbInfoBar* desc = GetWindowDescriptor(w);
        if (!desc || !desc->pfnReceiveInstalled) return plat::dragNotAcceptedErr;
        return desc->pfnReceiveInstalled(w, nullptr, const_cast<plat::DropRequest*>(&r));
    });
    // And drags passing over it to the tracking handler, which tells another program's drag whether it is taken.
    plat::SetWindowDragTrackHandler(w, [w](int message, const plat::DropRequest& r) -> plat::OSStatus {
        DbInfoBar* desc = GetWindowDescriptor(w);
        if (!desc || !desc->pfnTrackInstalled) return plat::noErr;
        return desc->pfnTrackInstalled(int16_t(message), w, nullptr, const_cast<plat::DropRequest*>(&r));
    });
    if (g_parentHandler) plat::RemoveEventHandler(g_parentHandler);
    g_parentHandler = plat::InstallEventHandler(plat::GetWindowEventTarget(parent),
                                                {{plat::kEventClassWindow, plat::kEventWindowBoundsChanged},
                                                 {plat::kEventClassWindow, plat::kEventWindowCollapsed},
                                                 {plat::kEventClassWindow, plat::kEventWindowExpanded}},
                                                onParentEvent, nullptr);
    OVERLAY_CreateOverlayWindow(w);
    int32_t zero = 0;
    plat::SetWindowProperty(w, kXWKR, kPropCollapsed, &zero, sizeof zero);
    TIMER_SetAction(3, [](int id, HWND window) { DRAW_OnTimer(window, id); });
    return w;
}

void DRAW_Dispose(HWND window, uint8_t releaseDescriptor) {
    if (!window) return;
    DbInfoBar* d = GetWindowDescriptor(window);
    if (OVERLAY_GetOverlayInfoPtr(window)) OVERLAY_DisposeOverlayWindow(window);
    if (g_parentHandler) {
        plat::RemoveEventHandler(g_parentHandler);
        g_parentHandler = nullptr;
    }
    plat::SetWindowDropHandler(window, {});
    plat::SetWindowDragTrackHandler(window, {});
    if (d) {
        d->pfnTrackInstalled = nullptr;
        d->pfnReceiveInstalled = nullptr;
        d->pfnEventInstalled = nullptr;
        plat::RemoveWindowProperty(window, kXWKR, kPropDescriptor);
        if (releaseDescriptor) DbInfoBar_Free(d);
    }
    plat::HideWindow(window);
    if (window == hwndDraw) hwndDraw = nullptr;
    plat::DisposeWindow(window);
}

// ---- The window modes.

namespace {

// What full screen hides comes back.
void restoreFromFullScreen() {
    if (hwndMain) plat::SetMenuBarVisible(hwndMain, true);
}

void finalSteps(int32_t mode) {
    if (!pLayer || !hwndDraw) return;
    refreshClientRect(hwndDraw);
    Model_Calcul(8, &rectDrawWin);
    if (bFlag[1]) FourViews_OnSize();
    if (mode == DRAWMODE_WINDOWED && pCurPov) {
        Rect f;
        GetWindowRect(DRAW_FrameWindow(), &f);
        pCurPov->rcWindow[0] = f.top;
        pCurPov->rcWindow[1] = f.left;
        pCurPov->rcWindow[2] = f.bottom;
        pCurPov->rcWindow[3] = f.right;
    }
    MyDraw_OnDisplayChange();
}

}  // namespace

void DRAW_SetDrawWindowMode(int32_t mode, uint8_t keepSize, uint8_t direct, int32_t noShow) {
    HWND frame = DRAW_FrameWindow();
    if (!hwndDraw || !frame || !pCurPov) return;
    Rect display;
    UTIL_GetUsableScreenRect(&display);
    plat::Rect screen = plat::MainScreenBounds();
    int title = titleBarHeight();
    if (mode == DRAWMODE_FULLSCREEN) {
        if (pCurPov->iWindowMode != DRAWMODE_FULLSCREEN) {
            g_modeBeforeFullScreen = pCurPov->iWindowMode;
            // Its content, not its frame: the window manager's decorations are known to the frame only once the
            // window manager has answered, which a quick round of full screen and back may outrun.
            g_contentBeforeFullScreen = plat::GetWindowContentBounds(frame);
        }
        pCurPov->iWindowMode = DRAWMODE_FULLSCREEN;
        if (hwndMain) plat::SetMenuBarVisible(hwndMain, false);
        // The drawing content covers the screen; a frame's title bar, where there is one, lies above it.
        plat::SetWindowResizable(frame, true);
        placeFrame(frame, screen, false);
        plat::SetWindowResizable(frame, false);
        plat::ShowWindow(frame);
        if (bFlag[1]) FourViews_OnSize();
        finalSteps(mode);
        return;
    }
    // Back from full screen to the mode it left, the frame takes the place and size it had.
    if (pCurPov->iWindowMode == DRAWMODE_FULLSCREEN && mode == g_modeBeforeFullScreen &&
        g_contentBeforeFullScreen.width() > 0 && g_contentBeforeFullScreen.height() > 0) {
        RedrawWindow(hwndDraw, nullptr, 0, RDW_ERASENOW);
        restoreFromFullScreen();
        plat::SetWindowResizable(frame, true);
        plat::SetWindowContentBounds(frame, g_contentBeforeFullScreen);
        fitToFrame(frame);
        plat::SetWindowResizable(frame, mode != DRAWMODE_DOCKED);
        pCurPov->iWindowMode = mode;
        finalSteps(mode);
        return;
    }
    if (mode == DRAWMODE_DOCKED) {
        RedrawWindow(hwndDraw, nullptr, 0, RDW_ERASENOW);
        // The frame fills the screen.
        if (pCurPov->iWindowMode == DRAWMODE_FULLSCREEN) restoreFromFullScreen();
        placeFrame(frame, plat::MainScreenAvailableBounds(), true);
        plat::SetWindowResizable(frame, false);
        pCurPov->iWindowMode = DRAWMODE_DOCKED;
        // The frame's new size has laid the drawing over the whole main window: it takes again what the status
        // bar and the docked bars leave.
        XResize_Resize();
        finalSteps(mode);
        return;
    }
    // Windowed, and any other value: windowed with re-placement.
    if (mode != DRAWMODE_WINDOWED) pCurPov->rcWindow[1] = -1;
    if (pCurPov->iWindowMode == DRAWMODE_FULLSCREEN) restoreFromFullScreen();
    pCurPov->iWindowMode = DRAWMODE_WINDOWED;
    title = titleBarHeight();
    plat::Rect avail = plat::MainScreenAvailableBounds();
    Rect area = rect16(avail);
    if (pfnTrueClientRect) pfnTrueClientRect(&area);
    Rect saved{pCurPov->rcWindow[0], pCurPov->rcWindow[1], pCurPov->rcWindow[2], pCurPov->rcWindow[3]};
    Point corner{saved.top, saved.left};
    if (!_PtInRect(&area, corner) || saved.right <= saved.left || saved.bottom <= saved.top) {
        int w = saved.right - saved.left, h = saved.bottom - saved.top;
        saved.left = int16_t(area.left + 2);
        saved.top = int16_t(area.top + title + 4);
        if (keepSize && w > 0 && h > 0) {
            saved.right = int16_t(saved.left + w);
            saved.bottom = int16_t(saved.top + h);
        } else {
            saved.right = int16_t(area.right - 2);
            saved.bottom = int16_t(area.bottom - 2);
        }
        pCurPov->rcWindow[0] = saved.top;
        pCurPov->rcWindow[1] = saved.left;
        pCurPov->rcWindow[2] = saved.bottom;
        pCurPov->rcWindow[3] = saved.right;
    }
    bNoDisplay = 1;
    plat::SetWindowResizable(frame, true);
    if (direct) {
        placeFrame(frame, platRect(saved), true);
        if (!noShow) plat::ShowWindow(frame);
    } else {
        placeFrame(frame, platRect(saved), true);
        RedrawWindow(hwndDraw, nullptr, 0, RDW_ERASENOW);
        plat::ShowWindow(frame);
    }
    Model_SetWindowTitle();
    bNoDisplay = 0;
    finalSteps(DRAWMODE_WINDOWED);
}

void DRAW_LeaveFullScreen() {
    if (pCurPov && pCurPov->iWindowMode == DRAWMODE_FULLSCREEN) DRAW_SetDrawWindowMode(g_modeBeforeFullScreen, 1, 0, 0);
}

// ---- Redraw.

void RedrawWindow(HWND window, const MODELRECT* rect, int, int flags) {
    if (!window || !plat::IsValidWindow(window)) return;
    plat::Rect r;
    if (rect) {
        r = plat::Rect{rect->left, rect->top, rect->right, rect->bottom};
    } else {
        plat::Rect c = plat::GetWindowContentBounds(window);
        r = plat::Rect{0, 0, c.width(), c.height()};
    }
    // The drawing window shown draws at once into its port as its paint would, and its paint to come then only
    // shows the port: a draw asked for now is drawn once, not again by the paint that the invalidation asks for,
    // nor by the paint of the overlay layers over it, which the window's own paint shows with it.
    // (The draw goes through the window's own handler, which must be its descriptor's procedure.)
    WNDEVENTPROC proc = nullptr;
    uintptr_t user = 0;
    const bool described = GetWindowEventProc(window, &proc, &user);
    const bool ahead = (flags & RDW_UPDATENOW) && window == hwndDraw && plat::IsWindowVisible(window) && described &&
                       proc == &DRAW_WindowProc;
    if (flags & RDW_ERASENOW) {
        OVERLAY_EraseOverlayOfWindow(window, 0, !ahead);
        GrafPtr previous = GetDC(window);
        Rect e{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
        EraseRect(&e);
        ReleaseDC(window, previous);
    }
    if ((flags & RDW_INVALIDATE) || ahead) plat::InvalidateWindowRect(window, r);
    if (flags & RDW_DROPGHOSTS) {
        pRetainedGhostDrawings = RETAINEDGHOST_Dispose(pRetainedGhostDrawings);
    }
    if (ahead) {
        if (plat::WindowContentWaits(window)) {
            plat::DrawWindowContentAhead(window);
            return;
        }
        if (flags & RDW_ERASENOW) OVERLAY_FlushOverlayOfWindow(window, 0);
    }
    if (flags & RDW_UPDATENOW) {
        if (described) {
            if (proc) {
                plat::Event update(plat::kEventClassWindow, plat::kEventWindowDrawContent);
                update.set(kParamCommandAttributes, kCommandAttrUserEvent);
                update.set(plat::kParamDirectObject, uint64_t(uintptr_t(window)));
                proc(kRedrawCallMarker, update, reinterpret_cast<void*>(user));
                plat::FlushWindowPort(window);
            }
        } else {
            // A toolbar window or another window of its own: its own painting runs now.
            plat::PaintWindowNow(window);
        }
    }
}

// ---- Paint.

namespace {
// The window whose picture is being made, and whether a paint of it was asked for meanwhile. Its long steps (the
// painter's order of a large list) let the loop run so that the user can stop them; a paint of the same window from
// there would draw the half-made list over the picture in progress, and take as long again. It is left to the paint
// in progress, which draws the whole window; only when the window changed size meanwhile is it asked for again.
HWND paintingWindow = nullptr;
bool paintAskedMeanwhile = false;
}  // namespace

void DRAW_OnPaint(HWND window) {
    if (bFlag[1]) return;
    if (window && window == paintingWindow) {
        paintAskedMeanwhile = true;
        return;
    }
    const HWND outer = paintingWindow;
    const bool outerAsked = paintAskedMeanwhile;
    paintingWindow = window;
    paintAskedMeanwhile = false;
    PAINT paint;
    BeginPaint(window, &paint);
    Rect client;
    GetClientRect(window, &client);
    MODELRECT clientRect{client.top, client.left, client.bottom, client.right};
    MODELRECT paintRect{paint.rcPaint.top, paint.rcPaint.left, paint.rcPaint.bottom, paint.rcPaint.right};
    if (pCurPov && pCurPov->iRenderType == 11) paintRect = clientRect;
    if (iLastShow != 9) DRAW_Draw(window, paint.port, &paintRect, 1, &clientRect);
    RGBForeColor(&COLOR_RED);
    if (bRabat) {
        const std::string text = "Rabatement Actif " + plat::StoredNameToUtf8(szRabatPlanName);
        MoveTo(2, 12);
        DrawStringUtf8(text);
        SBAR_Action(0x800000 | 0x1000, 1, "", 0, &COLOR_TIPYELLOW, 0, nullptr);
        SBAR_SetPaneTextUtf8(1, text);
    }
    EndPaint(window, &paint);
    Rect now;
    GetClientRect(window, &now);
    const bool again = paintAskedMeanwhile && !(now == client);
    paintingWindow = outer;
    paintAskedMeanwhile = outerAsked;
    if (again) plat::InvalidateWindowRect(window, plat::Rect{0, 0, now.right - now.left, now.bottom - now.top});
}

void DRAW_OnPaintEx(HWND window, PAINT* paint, int flags, const MODELRECT* clientRect) {
    if (!paint || !clientRect || iLastShow == 9) return;
    MODELRECT paintRect{paint->rcPaint.top, paint->rcPaint.left, paint->rcPaint.bottom, paint->rcPaint.right};
    DRAW_Draw(window, paint->port, &paintRect, flags, clientRect);
}

void DRAW_OnSize(HWND window) {
    if (!pLayer || !window) return;
    refreshClientRect(window);
    Model_Calcul(8, &rectDrawWin);
    if (bFlag[1]) FourViews_OnSize();
    if (pCurPov && pCurPov->iWindowMode == DRAWMODE_WINDOWED) {
        Rect f;
        GetWindowRect(DRAW_FrameWindow(), &f);
        pCurPov->rcWindow[0] = f.top;
        pCurPov->rcWindow[1] = f.left;
        pCurPov->rcWindow[2] = f.bottom;
        pCurPov->rcWindow[3] = f.right;
    }
    MyDraw_OnDisplayChange();
}

void DRAW_ShowSize(HWND window, int width, int height) { showSizeText(window, width, height); }

// ---- Collapse and restoration.

void DRAW_CollapseWindow(HWND window) {
    if (!window) return;
    HWND frame = DRAW_FrameWindow();
    bNoDisplay = 1;  // nothing is drawn, and the windowed frame is not taken from the bar
    // The window manager folds the frame to its title bar, which then narrows to the folded width about its middle.
    if (plat::CanFoldWindows() && !plat::IsWindowFolded(frame)) plat::FoldWindow(frame, true);
    UTIL_NarrowWindow(frame, &rDrawWinSize, false);
    fitToFrame(frame);
    int32_t one = 1;
    plat::SetWindowProperty(window, kXWKR, kPropCollapsed, &one, sizeof one);
    if (OVERLAY_GetOverlayInfoPtr(window)) OVERLAY_DisposeOverlayWindow(window);
    for (HWND pane : {hwndV1, hwndV2, hwndV3, hwndV4})
        if (pane) plat::HideWindow(pane);
    CommonDialog_DialogBox(1);
    hwndCustomizeTb = kCollapsedMarker;
    bNoDisplay = 1;
}

void DRAW_ResurectWindow(HWND window) {
    if (!window) return;
    HWND frame = DRAW_FrameWindow();
    if (plat::IsWindowFolded(frame)) plat::FoldWindow(frame, false);
    UTIL_WidenWindow(frame, rDrawWinSize, true);
    fitToFrame(frame);
    if (pLayer) DRAW_OnSize(window);
    if (pCurPov && pCurPov->iWindowMode != DRAWMODE_WINDOWED) plat::SetWindowResizable(frame, false);
    int32_t zero = 0;
    plat::SetWindowProperty(window, kXWKR, kPropCollapsed, &zero, sizeof zero);
    OVERLAY_CreateOverlayWindow(window);
    for (HWND pane : {hwndV1, hwndV2, hwndV3, hwndV4})
        if (pane) plat::ShowWindow(pane);
    CommonDialog_DialogBox(0);
    hwndCustomizeTb = nullptr;
    bNoDisplay = 0;
}

// ---- Wheel and timer.

void DRAW_OnWheelMove(int axis, int delta, uint32_t modifiers) {
    if (iDragSelectionState == 1 || iDragSelectionState == 2 || bFlag[5] || MouseConfig.iWheelMode == 3) return;
    bool option = modifiers & plat::kModOption, shift = modifiers & plat::kModShift;
    int mode = MouseConfig.iWheelMode;
    if (mode == 1 || (mode == 2 && option)) {
        int n = axis == 1 ? delta : -delta;
        double f = shift ? MouseConfig.flZoomStepShift : MouseConfig.flZoomStep;
        if (f <= 0) f = 1.1;
        double scale = n >= 0 ? std::pow(f, n) : std::pow(1.0 / f, -n);
        if (bPaperSpaceActive && drawPass.paperViewWheel &&
            drawPass.paperViewWheel(float(scale), n, int(mouse.xs), int(mouse.ys), modifiers))
            return;
        if (!option || Model_IsOrthoView(iLastShow)) {
            int r = Model_Zoom(float(scale), &rectDrawWin, int(modifiers), n);
            bDisplayImage = 0;
            if (r) return;
        } else if (pCurPov) {
            // Dolly: the camera moves towards its target and the target travels with it.
            int saveMove = iCurMoveMode;
            iCurMoveMode = shift ? 1 : 0;
            POV* p = pCurPov;
            float step = p->flDistance * 0.01f;
            if (DRAW_InteractivePerspectiveHere()) {
                Pov_ChangeAndRedrawNoControlRefresh(p, 343, step * float(n));
                iCurMoveMode = saveMove;
                return;
            }
            float distance = p->flDistance;
            Pov_Change(p, 343, step * float(n));
            p->flDistance = distance;
            Pov_Calcul(p, POVCALC_TARGET);
            Model_Calcul(5, &rectDrawWin);
            iCurMoveMode = saveMove;
            bDisplayImage = 0;
        }
        XControl_Notify(XCN_COMBOSETVALUE, 365, plat::FourCC("aech"), 0);
        RedrawWindow(hwndDraw, nullptr, 0, 14);
        return;
    }
    int step = shift ? MouseConfig.iPanStepShift : MouseConfig.iPanStep;
    if (DRAW_InteractivePerspectiveHere() && pCurPov) {
        // Interactive perspective: the wheel turns the camera (with Option it moves it closer or farther).
        int saveMove = iCurMoveMode;
        iCurMoveMode = shift ? 1 : 0;
        if (axis == 1) Pov_ChangeAndRedraw(pCurPov, option ? 343 : 339, float(delta));
        else Pov_ChangeAndRedraw(pCurPov, 341, float(-delta));
        iCurMoveMode = saveMove;
    } else if (axis == 1) {
        Model_Pan(0, delta * step);
    } else {
        Model_Pan(delta * step, 0);
    }
    bDisplayImage = 0;
    RedrawWindow(hwndDraw, nullptr, 0, 14);
}

void DRAW_EndMiddlePan() {
    if (bFlag[4] == 1 && panningLastX == 0 && panningLastY == 0) return;  // a click: pan mode stays on
    bFlag[4] = 0;
    iCurCursorMode = iCursorModeBeforePan;
    bPanning = bPanningMoved = 0;
    if (bPaperSpaceActive && hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    ReleaseCapture();
    if (hwndDraw) {
        plat::PointF g = plat::GetGlobalMouse();
        ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_MouseMove, uint32_t(int32_t(g.x)), uint32_t(int32_t(g.y)), 0);
    }
}

void DRAW_OnTimer(HWND window, int id) {
    if (id == 3) KillTimer(window ? window : hwndDraw, 3);
    if (id == 9) {  // the sheet redrawn whole after a run of changes to a view
        KillTimer(window ? window : hwndDraw, 9);
        if (bPaperSpaceActive && hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    }
}

// ---- The event procedure.

plat::OSStatus DRAW_WindowProc(plat::HandlerCall* next, plat::Event& e, void* userData) {
    (void)next;
    HWND window = static_cast<HWND>(userData);
    uint64_t direct = 0;
    if (e.eventClass() == plat::kEventClassWindow && e.get(plat::kParamDirectObject, direct) && direct)
        window = reinterpret_cast<HWND>(uintptr_t(direct));
    if (!window) window = hwndDraw;
    const uint32_t cls = e.eventClass(), kind = e.eventKind();
    auto toWindow = [&](int* x, int* y) {
        plat::PointF w;
        if (e.get(plat::kParamWindowMouseLocation, w)) {
            *x = int(w.x);
            *y = int(w.y);
            return;
        }
        plat::PointF g = e.value<plat::PointF>(plat::kParamMouseLocation);
        Point p{int16_t(g.y), int16_t(g.x)};
        ScreenToClient(window, &p);
        *x = p.h;
        *y = p.v;
    };
    uint32_t modifiers = e.value<uint32_t>(plat::kParamKeyModifiers);
    if (cls == plat::kEventClassMouse) {
        uint32_t button = e.value<uint32_t>(plat::kParamMouseButton), clicks = e.value<uint32_t>(plat::kParamClickCount);
        uint32_t part = e.value<uint32_t>(kParamWindowPart);
        switch (kind) {
            case plat::kEventMouseDown: {
                if (clicks == 2 && part == kPartTitleBar) {
                    int32_t collapsed = 0;
                    plat::GetWindowProperty(window, kXWKR, kPropCollapsed, &collapsed, sizeof collapsed);
                    if (collapsed) DRAW_ResurectWindow(window);
                    else DRAW_CollapseWindow(window);
                    return plat::noErr;
                }
                // A press in the content is a click in content for the button handlers.
                int x, y;
                toWindow(&x, &y);
                // Option and Control held on a node of the selection: the selection is dragged out of the window.
                if (clicks <= 1 && button == 1 && bTranslateDirect == 1 && DRAW_MouseOnSelectedNode() &&
                    (modifiers & ~plat::kModAlphaLock) == (plat::kModOption | plat::kModControl) &&
                    drawMouseProcs.dragSelection && drawMouseProcs.dragSelection(&e)) {
                    iTempCursorMode = 0;
                    Selection_Draw(-1);
                    return plat::noErr;
                }
                if (button == 3) {
                    if (drawMouseProcs.onMButtonDown) drawMouseProcs.onMButtonDown(window, x, y, modifiers);
                } else if (button <= 2) {
                    if (button == 2) {
                        plat::PointF g = e.value<plat::PointF>(plat::kParamMouseLocation);
                        if (drawMouseProcs.onRButtonDown) drawMouseProcs.onRButtonDown(window, int(g.x), int(g.y));
                    } else if (drawMouseProcs.onLButtonDown) {
                        drawMouseProcs.onLButtonDown(window, clicks > 1, x, y, modifiers, &e);
                    }
                }
                return plat::noErr;
            }
            case plat::kEventMouseUp: {
                if (part == kPartTitleBar || clicks > 1) return plat::eventNotHandledErr;
                int x, y;
                toWindow(&x, &y);
                if (button == 3) {
                    DRAW_EndMiddlePan();
                } else if (drawMouseProcs.onLButtonUp) {
                    drawMouseProcs.onLButtonUp(window, x, y, modifiers);
                }
                return plat::noErr;
            }
            case plat::kEventMouseMoved:
            case plat::kEventMouseDragged: {
                if (bFlag[5]) return plat::eventNotHandledErr;
                int x, y;
                toWindow(&x, &y);
                mouse.xs = float(x);
                mouse.ys = float(y);
                if (drawMouseProcs.onMouseMove) drawMouseProcs.onMouseMove(window, x, y, modifiers);
                return plat::eventNotHandledErr;
            }
            case plat::kEventMouseEntered:
                // The pointer comes over the window: its cursor is chosen.
                DRAW_OnSetCursor(1);
                return plat::eventNotHandledErr;
            case plat::kEventMouseWheelMoved:
                DRAW_OnWheelMove(int(e.value<uint32_t>(plat::kParamWheelAxis)), e.value<int32_t>(plat::kParamWheelDelta),
                                 modifiers);
                return plat::noErr;
            default: return plat::eventNotHandledErr;
        }
    }
    if (cls == plat::kEventClassWindow) {
        switch (kind) {
            case plat::kEventWindowDrawContent: {
                GrafPtr previous = GetDC(window);
                DRAW_OnPaint(window);
                ReleaseDC(window, previous);
                return plat::noErr;
            }
            case plat::kEventWindowBoundsChanged: {
                plat::Rect c = plat::GetWindowContentBounds(window);
                OVERLAY_ResizeOverlayOfWindow(window, c.width(), c.height());
                refreshClientRect(window);
                if (pLayer) DRAW_OnSize(window);
                // While the user resizes the window its new size is shown.
                uint32_t attributes = 0;
                if (e.get(plat::kParamBoundsAttributes, attributes) && (attributes & plat::kBoundsUserResize))
                    DRAW_ShowSize(window, c.width(), c.height());
                return plat::eventNotHandledErr;
            }
            case plat::kEventWindowClose:
                ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, 300, 0, 0);
                return plat::noErr;
            default: return plat::eventNotHandledErr;
        }
    }
    if (cls == plat::kEventClassKeyboard && kind == plat::kEventRawKeyDown) {
        // Escape leaves full screen for the mode the window had before (the way back while full screen has no
        // toolbar of its own).
        if (e.value<uint32_t>(plat::kParamKeyChar) == 27 && pCurPov && pCurPov->iWindowMode == DRAWMODE_FULLSCREEN) {
            DRAW_LeaveFullScreen();
            return plat::noErr;
        }
        return plat::eventNotHandledErr;
    }
    if (cls == kEventClassMZLT) {
        MessageParams p = paramsOf(e);
        switch (kind) {
            case kMZLT_Cursor: DRAW_OnSetCursor(int32_t(p.p2)); return plat::noErr;
            case kMZLT_LButtonDown:
                if (drawMouseProcs.onLButtonDown)
                    drawMouseProcs.onLButtonDown(window, 0, low16(p.p2), low16(p.p3), p.p1, &e);
                return plat::noErr;
            case kMZLT_LButtonUp:
                if (drawMouseProcs.onLButtonUp) drawMouseProcs.onLButtonUp(window, low16(p.p2), low16(p.p3), p.p1);
                return plat::noErr;
            case kMZLT_MouseMove: {
                Point pt{int16_t(int32_t(p.p2)), int16_t(int32_t(p.p1))};
                ScreenToClient(window, &pt);
                mouse.xs = pt.h;
                mouse.ys = pt.v;
                if (drawMouseProcs.onMouseMove) drawMouseProcs.onMouseMove(window, pt.h, pt.v, p.p3);
                return plat::noErr;
            }
            default: return plat::eventNotHandledErr;
        }
    }
    return plat::eventNotHandledErr;
}

// ---- The perspective pick and the need-paint marks.

int32_t iHeightPickAxis = -1;

void DRAW_GetXYZ_Pers(float sx, float sy, float out[3])
{
    const POV* p = pCurPov;
    // The eye-space direction of the ray through the screen point; with the facade flag the rays are parallel
    // and start on the picture plane.
    double k = p->flFocal;
    double ex, ey, ez, ox = 0, oy = 0, oz = 0;
    if (p->dwFlags & POV_FACADE) {
        double s = p->flDistance / (p->flFocal != 0 ? p->flFocal : 1);
        ox = sx * s;
        oy = -sy * s;
        ex = 0, ey = 0, ez = 1;
    } else {
        ex = sx, ey = -sy, ez = k;
    }
    // Eye space to model space (the inverse of the camera transform); the eye is at eye z = 0.
    auto toModel = [&](double X, double Y, double Z, double m[3], bool point) {
        double Zp = point ? Z - p->flDistance : Z;
        double u = p->cr * X + p->sr * Y, v = p->cr * Y - p->sr * X;
        m[0] = (point ? p->flTargetX : 0) - p->sa * u - p->ceca * v - p->case_ * Zp;
        m[1] = (point ? p->flTargetY : 0) + p->ca * u - p->sace * v - p->sesa * Zp;
        m[2] = (point ? p->flTargetZ : 0) + p->se * v - p->ce * Zp;
    };
    double origin[3], dir[3];
    toModel(ox, oy, oz, origin, true);
    toModel(ex, ey, ez, dir, false);
    if (iHeightPickAxis >= 0 && iHeightPickAxis < 3 && pinNode && inNbNode > 0) {
        // The point of the line P + t u nearest to the ray O + s d (u the axis): t = (b e - c d0) / (c - b b) with
        // b = u.d, c = d.d, d0 = u.(P - O), e = d.(P - O). A ray along the line itself has no nearest point.
        const CLICKNODE& last = pinNode[inNbNode - 1];
        const double P[3] = {last.x, last.y, last.z}, w0[3] = {P[0] - origin[0], P[1] - origin[1], P[2] - origin[2]};
        const int u = iHeightPickAxis;
        const double b = dir[u], c = dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2], d0 = w0[u];
        const double e = dir[0] * w0[0] + dir[1] * w0[1] + dir[2] * w0[2], denom = c - b * b;
        if (denom > 1e-9 * c) {
            const double t = (b * e - c * d0) / denom;
            for (int i = 0; i < 3; ++i) out[i] = float(P[i]);
            out[u] = float(P[u] + t);
            return;
        }
    }
    int zz = ZZ;
    double depth = flThirdCote[iLastLastShow >= 0 && iLastLastShow < 3 ? iLastLastShow : 0];
    double t = std::fabs(dir[zz]) > 1e-12 ? (depth - origin[zz]) / dir[zz] : 0.0;
    for (int i = 0; i < 3; ++i)
        out[i] = float(origin[i] + t * dir[i]);
    out[zz] = float(depth);
}

void DRAW_ResetMatchSystem()
{
    if (!hwndDraw)
        return;
    plat::PointF g = plat::GetGlobalMouse();
    ForwardMessage(hwndDraw, kEventClassMZLT, 7, uint32_t(int32_t(g.x)), uint32_t(int32_t(g.y)),
                   plat::CurrentModifiers());
}

void LAY_InitNeedPaint(const MODELRECT* area) {
    if (!pLayer || !area) return;
    int left = area->left, top = area->top, right = area->right, bottom = area->bottom;
    if (bDrawOnPaintWithBitBlt == 1 && pCurPov && (pCurPov->dwFlags & POV_SHOWNODES)) {
        left += 3, top += 3, right -= 3, bottom -= 3;
    }
    for (int s = 0; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l) continue;
        l->iPaintState = 0;
        if (s > 0 && s < iFirstLayer && s != 1) continue;  // working layers other than the ghost layer
        bool inScope = s == 1 || iLayerAction == 506 || l == pLayerCur ||
                       (iLayerAction == 505 && (l->wFlags & LAYER_VISIBLE));
        // The working layer is painted only when the range is narrowed to it (a preview of a copy drawn there).
        if ((s == 0 && iFirstLayer != 0) || !inScope || l->iNbNode <= 0 || (l->wFlags & LAYER_VIEWCONEMASK) == LAYER_VIEWCONE_OUT) continue;
        int minX = l->screenBox[0], maxX = l->screenBox[1], minY = l->screenBox[2], maxY = l->screenBox[3];
        if (minX == INT32_MAX) {
            l->iPaintState = 1;  // not yet computed
            continue;
        }
        if ((minX < left && maxX < left) || (minX > right && maxX > right) || (minY < top && maxY < top) ||
            (minY > bottom && maxY > bottom))
            continue;
        bool inside = minX > left && maxX < right && minY > top && maxY < bottom;
        l->iPaintState = inside ? 2 : 1;
    }
}
