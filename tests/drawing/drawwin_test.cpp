// The drawing window without a display: its redraw flags, its event procedure, the wheel, the need-paint marks,
// the overlay, the background painter, the four-view layout and the cursor choice.
#include <cstring>
#include <vector>

#include "draw_env.h"
#include "overlay_window.h"
#include "drawing/retained.h"
#include "drawing/background.h"
#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/fourviews.h"
#include "drawing/overlay.h"
#include "model/layer.h"
#include "panels/palette.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/timers.h"

namespace {

// A main window with the drawing window in it, as the start-up makes them.
class DrawWin : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        main = plat::CreateWindow(plat::WindowClass::Document, {50, 50, 450, 350}, "main");
        plat::ShowWindow(main);
        hwndMain = main;
        hwndDraw = DRAW_Create(main, 0);
        ASSERT_NE(hwndDraw, nullptr);
        savedPov = *pCurPov;
        // The colours the tests name by index, whatever palette an earlier test's document left current.
        std::memcpy(savedPalette, peMillion, sizeof peMillion);
        peMillion[0] = {255, 255, 255, 0};
        peMillion[1] = {0, 0, 0, 0};
        peMillion[3] = {0, 255, 0, 0};
        peMillion[4] = {0, 0, 255, 0};
    }
    void TearDown() override {
        std::memcpy(peMillion, savedPalette, sizeof peMillion);
        *pCurPov = savedPov;
        DRAW_Dispose(hwndDraw, 1);
        plat::DisposeWindow(main);
        hwndMain = nullptr;
        drawMouseProcs = {};
        DrawTest::TearDown();
    }
    HWND main = nullptr;
    POV savedPov;
    PALETTEENTRY savedPalette[256];
};

}  // namespace

// A drawing window is made over the main window's content less the docks and the status bar, as a plain window of
// the main window or as a floating one: neither has a frame of its own to take off inside it.
TEST_F(DrawWin, ADrawingWindowTakesTheMainWindowsFreeArea) {
    const TRUECLIENTRECTPROC before = pfnTrueClientRect;
    pfnTrueClientRect = [](Rect* r) { r->top = int16_t(r->top + 30), r->left = int16_t(r->left + 40); };
    const plat::Rect content = plat::GetWindowContentBounds(main);
    for (uint32_t style : {0u, kDrawStyleFloating}) {
        SCOPED_TRACE(style);
        HWND w = DRAW_Create(main, style);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(plat::GetWindowContentBounds(w),
                  (plat::Rect{content.left + 40, content.top + 30, content.right, content.bottom}));
        DRAW_Dispose(w, 1);
    }
    pfnTrueClientRect = before;
}

TEST_F(DrawWin, RedrawFlagsInvalidateOrPaintAtOnce) {
    // Count the paints through the descriptor's procedure.
    DbInfoBar* d = GetWindowDescriptor(hwndDraw);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->pfnEvent, &DRAW_WindowProc);
    static int paints;
    paints = 0;
    d->pfnEvent = [](plat::HandlerCall* next, plat::Event& e, void*) -> plat::OSStatus {
        EXPECT_EQ(next, kRedrawCallMarker);
        if (e.eventKind() == plat::kEventWindowDrawContent) ++paints;
        return plat::noErr;
    };
    RedrawWindow(hwndDraw, nullptr, 0, 6);
    EXPECT_EQ(paints, 0);
    RedrawWindow(hwndDraw, nullptr, 0, 12);
    EXPECT_EQ(paints, 1);
    RedrawWindow(hwndDraw, nullptr, 0, 14);
    EXPECT_EQ(paints, 2);
    pRetainedGhostDrawings = RETAINEDGHOST_Add(nullptr, [](int) -> uint8_t { return 1; });
    RedrawWindow(hwndDraw, nullptr, 0, 16);
    EXPECT_EQ(pRetainedGhostDrawings, nullptr);  // flag 16 drops the retained ghosts
    // Flag 1 clears overlay kind 0.
    plat::Context* c0 = OVERLAY_GetOverlayContext(hwndDraw, 0);
    ASSERT_NE(c0, nullptr);
    plat::FillRect(c0, {0, 0, 10, 10});
    plat::PixelMap* port0 = plat::WindowPort(OverlayWindow(hwndDraw, 0));
    EXPECT_EQ(Alpha(port0, 5, 5), 255u);
    RedrawWindow(hwndDraw, nullptr, 0, 1);
    EXPECT_EQ(Alpha(port0, 5, 5), 0u);
    RedrawWindow(nullptr, nullptr, 0, 14);  // an invalid window: nothing
    d->pfnEvent = DRAW_WindowProc;
}

// A redraw at once of the shown drawing window draws its content once: the paints it asks for (the window's, and its
// erased overlay layer's) show what it drew. The transient ink of that layer is gone from the screen.
TEST_F(DrawWin, ARedrawAtOnceIsDrawnOnceByItsPaints) {
    static int draws;
    draws = 0;
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::GetWindowEventTarget(hwndDraw), {{plat::kEventClassWindow, plat::kEventWindowDrawContent}},
        [](plat::HandlerCall*, plat::Event&, void*) -> plat::OSStatus {
            ++draws;
            return plat::eventNotHandledErr;  // the window's own handler draws
        },
        nullptr);
    plat::RunLoopFor(0.05);
    plat::Context* c0 = OVERLAY_GetOverlayContext(hwndDraw, 0);
    ASSERT_NE(c0, nullptr);
    for (int flags : {13, 14, int(RDW_UPDATENOW)}) {
        SCOPED_TRACE(flags);
        plat::SetFillColour(c0, {0, 0, 1, 1});
        plat::FillRect(c0, {0, 0, 10, 10});
        plat::FlushWindowPort(OverlayWindow(hwndDraw, 0));
        plat::RunLoopFor(0.05);
        draws = 0;
        RedrawWindow(hwndDraw, nullptr, 0, flags);
        EXPECT_EQ(draws, 1);
        plat::PaintWindowNow(hwndDraw);
        plat::RunLoopFor(0.05);
        EXPECT_EQ(draws, 1);
        if (flags & RDW_ERASENOW) {
            int w = 0, h = 0;
            const std::vector<uint8_t> px = plat::GrabWindowRGBA(hwndDraw, &w, &h);
            ASSERT_GT(w, 10);
            const uint8_t* p = &px[size_t(5 * w + 5) * 4];
            EXPECT_FALSE(p[0] == 0 && p[1] == 0 && p[2] == 255) << "the erased layer's ink is still shown";
        }
    }
    plat::RemoveEventHandler(h);
}

TEST_F(DrawWin, EventsReachTheirHandlers) {
    static std::vector<int> calls;
    calls.clear();
    drawMouseProcs.onLButtonDown = [](HWND, int dbl, int x, int y, uint32_t m, plat::Event*) {
        calls.insert(calls.end(), {1, dbl, x, y, int(m)});
    };
    drawMouseProcs.onLButtonUp = [](HWND, int x, int y, uint32_t m) { calls.insert(calls.end(), {2, x, y, int(m)}); };
    drawMouseProcs.onMouseMove = [](HWND, int x, int y, uint32_t m) { calls.insert(calls.end(), {3, x, y, int(m)}); };
    // Posted kinds 5 and 6: low 16 bits of P2 and P3, sign-extended.
    ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_LButtonDown, 0x200, uint32_t(-5) & 0xFFFF, 40);
    ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_LButtonUp, 0x800, 12, 0x10007);
    plat::DispatchPostedEvents();
    EXPECT_EQ(calls, (std::vector<int>{1, 0, -5, 40, 0x200, 2, 12, 7, 0x800}));
    // Kind 7: a global point made local.
    calls.clear();
    plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_MouseMove, uint32_t(c.left + 30), uint32_t(c.top + 20), 0x100);
    plat::DispatchPostedEvents();
    EXPECT_EQ(calls, (std::vector<int>{3, 30, 20, 0x100}));
    // Closing the window starts a new document.
    int posted = plat::PendingEventCount();
    plat::Event close(plat::kEventClassWindow, plat::kEventWindowClose);
    EXPECT_EQ(DRAW_WindowProc(nullptr, close, hwndDraw), plat::noErr);
    EXPECT_EQ(plat::PendingEventCount(), posted + 1);
    plat::RemovePendingEvents([](const plat::Event& e, plat::EventTarget*) {
        return e.eventClass() == kEventClassMZLT && GetMessageParams(e).p1 == 300;
    });
}

TEST_F(DrawWin, WheelZoomsPansOrIsIgnored) {
    MOUSECONFIG saved = MouseConfig;
    MouseConfig.iWheelMode = 0;
    MouseConfig.iPanStep = 100;
    MouseConfig.iPanStepShift = 500;
    iLastShow = 1;
    pCurPov->flPanY = 0;
    DRAW_OnWheelMove(1, 2, 0);
    float afterPlain = pCurPov->flPanY;
    pCurPov->flPanY = 0;
    DRAW_OnWheelMove(1, 2, plat::kModShift);
    float afterShift = pCurPov->flPanY;
    EXPECT_NE(afterPlain, 0.0f);
    EXPECT_FLOAT_EQ(afterShift, afterPlain * 5);
    MouseConfig.iWheelMode = 3;
    pCurPov->flPanY = 0;
    DRAW_OnWheelMove(1, 2, 0);
    EXPECT_EQ(pCurPov->flPanY, 0.0f);
    MouseConfig = saved;
}

TEST_F(DrawWin, NeedPaintMarksFollowTheScreenBoxes) {
    if (!pLayer) LAY_InitTable();
    LAYER* l = LAY_Create(LAY_FindNewNum(1), 0, 0);
    ASSERT_NE(l, nullptr);
    l->iNbNode = 3;
    int savedAction = iLayerAction;
    iLayerAction = 506;
    // The rules of the boxes themselves: with nodes shown (and painting by copy) the area shrinks by the node marks.
    const uint32_t savedFlags = pCurPov->dwFlags;
    pCurPov->dwFlags &= ~POV_SHOWNODES;
    MODELRECT area{0, 0, 100, 100};
    struct Case {
        int box[4];
        int expected;
    } cases[] = {{{10, 20, 10, 20}, 2},   {{0, 20, 10, 20}, 1},         {{-30, -10, 10, 20}, 0},
                 {{50, 150, 10, 20}, 1},  {{INT32_MAX, 0, 0, 0}, 1},    {{10, 20, 101, 120}, 0},
                 {{-10, 0, 10, 20}, 1}};
    for (const Case& c : cases) {
        for (int k = 0; k < 4; ++k) l->screenBox[k] = c.box[k];
        LAY_InitNeedPaint(&area);
        EXPECT_EQ(l->iPaintState, c.expected) << c.box[0] << " " << c.box[1] << " " << c.box[2] << " " << c.box[3];
    }
    l->iNbNode = 0;
    LAY_InitNeedPaint(&area);
    EXPECT_EQ(l->iPaintState, 0);
    iLayerAction = savedAction;
    pCurPov->dwFlags = savedFlags;
    LAY_Delete(l, 0);
}

TEST_F(DrawWin, OverlayLayersClearResizeAndMark) {
    EXPECT_EQ(OVERLAY_GetOverlayContext(hwndDraw, 3), nullptr);
    EXPECT_TRUE(plat::TakeAlertRecord().empty());
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 5);  // nothing
    OVERLAY_ResizeOverlayOfWindow(hwndDraw, 800, 600);
    OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(hwndDraw);
    for (const CGRect* r : {&o->rect0, &o->rect1, &o->rect2}) {
        EXPECT_EQ(r->width, 800);
        EXPECT_EQ(r->height, 600);
    }
    OVERLAY_ResizeOverlayOfWindow(hwndDraw, plat::GetWindowContentBounds(hwndDraw).width(),
                                  plat::GetWindowContentBounds(hwndDraw).height());
    // After a resize each layer keeps its anti-aliasing: kind 1 draws hard edges, kind 2 soft ones.
    for (int kind : {1, 2}) {
        plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, kind);
        ASSERT_NE(c, nullptr);
        plat::SetStrokeColour(c, {0, 0, 0, 1});
        plat::StrokeLine(c, 10, 10, 60, 37);
        plat::PixelMap* port = plat::WindowPort(OverlayWindow(hwndDraw, kind));
        bool partial = false;
        for (int y = 5; y < 45; ++y)
            for (int x = 5; x < 65; ++x) partial |= Alpha(port, x, y) > 0 && Alpha(port, x, y) < 255;
        EXPECT_EQ(partial, kind == 2) << kind;
        OVERLAY_EraseOverlayOfWindow(hwndDraw, kind);
    }
    // The node mark: a blue outline around the point, cleared by the toggle off.
    OVERLAY_ToggleNodetInOverlayOfWindow(hwndDraw, 100, 50, 1);
    plat::PixelMap* port0 = plat::WindowPort(OverlayWindow(hwndDraw, 0));
    int inked = 0;
    for (int y = 47; y <= 53; ++y)
        for (int x = 97; x <= 103; ++x)
            if (Alpha(port0, x, y) > 0) {
                ++inked;
                EXPECT_GE(x, 98);
                EXPECT_LE(x, 102);
                EXPECT_GT(plat::GetPixel(port0, x, y) & 0xFF, 0u);  // blue
            }
    EXPECT_GT(inked, 0);
    OVERLAY_ToggleNodetInOverlayOfWindow(hwndDraw, 100, 50, 0);
    for (int y = 48; y < 53; ++y)
        for (int x = 98; x < 103; ++x) EXPECT_EQ(Alpha(port0, x, y), 0u);
    // The selection hole: a veil with a clear, framed hole.
    DrawSelectionHole(hwndDraw, 20, 20, 40, 30, false, true);
    plat::PixelMap* port1 = plat::WindowPort(OverlayWindow(hwndDraw, 1));
    EXPECT_GT(Alpha(port1, 5, 5), 0u);
    EXPECT_EQ(Alpha(port1, 30, 25), 0u);
    EXPECT_GT(Alpha(port1, 40, 35), 0u);  // the centre mark
    DrawSelectionHole(hwndDraw, 0, 0, 0, 0, true, false);
    EXPECT_EQ(Alpha(port1, 5, 5), 0u);
    // Disposing twice: the second time reports the missing overlay and changes nothing.
    OVERLAY_DisposeOverlayWindow(hwndDraw);
    EXPECT_EQ(OVERLAY_GetOverlayInfoPtr(hwndDraw), nullptr);
    plat::TakeAlertRecord();
    OVERLAY_DisposeOverlayWindow(hwndDraw);
    std::vector<plat::AlertSpec> alerts = plat::TakeAlertRecord();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "OVERLAY_DisposeOverlayWindow - Main window overlay unreachable.");
    EXPECT_EQ(OVERLAY_GetOverlayContext(hwndDraw, 0), nullptr);
    EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);
    // A one-layer overlay of another window is emptied without touching the absent layers.
    OVERLAYINFO* one = OVERLAY_CreateOverlayObj();
    one->hwnd0 = plat::CreateWindow(plat::WindowClass::Overlay, {0, 0, 50, 50});
    one->ctx0 = plat::BeginWindowContext(one->hwnd0);
    OVERLAY_AttachOverlay(hwndDraw, one);
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 1);
    OVERLAY_DisposeOverlayWindow(hwndDraw);
    EXPECT_EQ(OVERLAY_GetOverlayInfoPtr(hwndDraw), nullptr);
    OVERLAY_CreateOverlayWindow(hwndDraw);
}

TEST_F(DrawWin, BackgroundKinds) {
    GWorldPtr w = NewGWorld(Rect{0, 0, 600, 800});
    MODELRECT r{0, 0, 600, 800};
    pCurPov->dwFlags &= ~POV_HORIZON;
    pCurPov->iBackColor = 4;   // blue
    pCurPov->iBackColorB = 3;  // green
    pCurPov->iSkyMode = pCurPov->iGroundMode = 0;
    auto at = [&](int x, int y) { return Rgb(GetGWorldPixMap(w), x, y); };
    // Kind 2 at 50 splits at row 300; at 0 the sky fills everything.
    pCurPov->iBackType = 2;
    pCurPov->iBackPercent = 50;
    EXPECT_EQ(DRAW_BackgroundSplitRow(&r), 300);
    DRAW_DrawBackGround(&r, w);
    EXPECT_EQ(at(10, 299), 0x0000FFu);
    EXPECT_EQ(at(10, 300), 0x00FF00u);
    pCurPov->iBackPercent = 0;
    DRAW_DrawBackGround(&r, w);
    EXPECT_EQ(at(10, 599), 0x0000FFu);
    // The lightness ramp of the sky: dark at the top, light at the bottom in mode 1, the reverse in mode 2.
    pCurPov->iBackPercent = 50;
    pCurPov->iSkyMode = 1;
    pCurPov->iGroundMode = 2;
    DRAW_DrawBackGround(&r, w);
    EXPECT_LT(at(10, 0) & 0xFF, at(10, 290) & 0xFF);
    EXPECT_GT(at(10, 301) & 0xFF00, at(10, 599) & 0xFF00);
    // Kind 1 from black to white meets at the horizon in mid grey.
    pCurPov->iBackType = 1;
    pCurPov->iBackColor = 1;  // black
    pCurPov->iBackColorB = 0; // white
    DRAW_DrawBackGround(&r, w);
    EXPECT_EQ(at(10, 0), 0u);
    EXPECT_NEAR(int(at(10, 300) & 0xFF), 127, 1);
    EXPECT_GE(at(10, 599) & 0xFF, 253u);
    // Kind 5 fits the picture: 200 x 100 in 400 x 300 is scaled by 2 and centred, 50 rows below the top.
    GWorldPtr small = NewGWorld(Rect{0, 0, 300, 400});
    MODELRECT sr{0, 0, 300, 400};
    plat::PixelMap* picture = plat::NewPixelMap(200, 100);
    plat::ErasePixelMap(picture, {1, 0, 0, 1});
    std::swap(hBackgroundImage, picture);
    pCurPov->iBackType = 5;
    pCurPov->iBackColor = 0;
    DRAW_DrawBackGround(&sr, small);
    EXPECT_EQ(Rgb(GetGWorldPixMap(small), 200, 49), 0xFFFFFFu);
    EXPECT_EQ(Rgb(GetGWorldPixMap(small), 200, 50), 0xFF0000u);
    EXPECT_EQ(Rgb(GetGWorldPixMap(small), 200, 249), 0xFF0000u);
    EXPECT_EQ(Rgb(GetGWorldPixMap(small), 200, 250), 0xFFFFFFu);
    std::swap(hBackgroundImage, picture);
    plat::DisposePixelMap(picture);
    // A kind above 5 paints nothing.
    plat::ErasePixelMap(GetGWorldPixMap(small), {0, 1, 0, 1});
    pCurPov->iBackType = 6;
    DRAW_DrawBackGround(&sr, small);
    EXPECT_EQ(Rgb(GetGWorldPixMap(small), 10, 10), 0x00FF00u);
    DisposeGWorld(small);
    DisposeGWorld(w);
}

TEST_F(DrawWin, FourViewPanesAndTheirInset) {
    MODELRECT client{0, 0, 601, 801};
    const int expected[4][4] = {{0, 0, 400, 300}, {401, 0, 801, 300}, {0, 301, 400, 601}, {401, 301, 801, 601}};
    for (int i = 0; i < 4; ++i) {
        MODELRECT r;
        FourViews_PaneRect(i, &client, &r);
        EXPECT_EQ(r.left, expected[i][0]);
        EXPECT_EQ(r.top, expected[i][1]);
        EXPECT_EQ(r.right, expected[i][2]);
        EXPECT_EQ(r.bottom, expected[i][3]);
    }
    EXPECT_EQ(FourViews_PaneViewKind(0), 4);
    EXPECT_EQ(FourViews_PaneViewKind(3), 3);
    MODELRECT pane{0, 0, 100, 200};
    FourViews_InsetRect(&pane);
    EXPECT_EQ(pane.left, 10);
    EXPECT_EQ(pane.right, 191);  // 200 - (200 - 10) / 20: 9 on the right
    // The drawing window does not paint while the four views are on.
    bFlag[1] = 1;
    GrafPtr port = GetWindowPort(hwndDraw);
    plat::ErasePixelMap(GetPortPixMap(port), {1, 0, 0, 1});
    pCurPov->iBackType = 0;
    pCurPov->iBackColor = 0;
    DRAW_OnPaint(hwndDraw);
    EXPECT_EQ(Rgb(GetPortPixMap(port), 5, 5), 0xFF0000u);
    bFlag[1] = 0;
    DRAW_OnPaint(hwndDraw);
    EXPECT_EQ(Rgb(GetPortPixMap(port), 5, 5), 0xFFFFFFu);  // palette 0
}

TEST_F(DrawWin, CursorChoiceByModifiers) {
    mouse.iKind = 0;
    iGridChange = 0;
    iCurCursorMode = 0;
    iSelCursorMode = 1;
    bFlag[0] = bFlag[4] = 0;
    DRAW_OnSetCursorWith(1, 0);
    EXPECT_EQ(iTempCursorMode, 0);
    EXPECT_EQ(iMatchMode, 2);
    EXPECT_EQ(iLastDrawCursor, 142);  // the selection tool's cursor
    DRAW_OnSetCursorWith(1, plat::kModShift | plat::kModOption);
    EXPECT_EQ(iTempCursorMode, 9);
    EXPECT_EQ(iLastDrawCursor, 513);  // zoom
    iLastShow = 4;
    DRAW_OnSetCursorWith(1, plat::kModShift | plat::kModCmd);
    EXPECT_EQ(iTempCursorMode, 8);
    EXPECT_EQ(iLastDrawCursor, 128);  // pan, with the red point in a camera view
    plat::PixelMap* port1 = plat::WindowPort(OverlayWindow(hwndDraw, 1));
    plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    EXPECT_GT(Alpha(port1, c.width() / 2, c.height() / 2), 0u);
    DRAW_OnSetCursorWith(1, plat::kModCmd);
    EXPECT_EQ(iTempCursorMode, 7);
    EXPECT_EQ(iLastDrawCursor, 519);  // gesture
    // Over a grid border: one edge bit gives arrow 2, a corner arrow 1.
    iGridChange = 0x1;
    DRAW_OnSetCursorWith(1, 0);
    EXPECT_EQ(iLastDrawCursor, 135);
    iGridChange = 0x3;
    DRAW_OnSetCursorWith(1, 0);
    EXPECT_EQ(iLastDrawCursor, 134);
    iGridChange = 0;
    // During a script without a usable point the forbidden cursor wins.
    bInteractive = 1;
    mouse.iKind = 32;
    DRAW_OnSetCursorWith(1, plat::kModShift | plat::kModOption);
    EXPECT_EQ(iLastDrawCursor, -138);
    bInteractive = 0;
    mouse.iKind = 0;
    DRAW_OnSetCursorWith(-1, 0);
    EXPECT_EQ(iLastDrawCursor, 130);  // contextual
    iLastShow = 1;
    // A cutting tool shows the scissors.
    if (!crScissor)
        InitCursors();
    iCurCursorMode = 15;
    DRAW_OnSetCursorWith(1, 0);
    EXPECT_EQ(iLastDrawCursor, 154);
    ASSERT_NE(crScissor, nullptr);
    EXPECT_EQ(GetCurrentCursor(), crScissor);
    iCurCursorMode = 0;
}

TEST_F(DrawWin, MiddleReleaseEndsPanningOnlyAfterAMoveAndTheClickTimerIsOneShot) {
    auto release = [&] {
        plat::Event up(plat::kEventClassMouse, plat::kEventMouseUp);
        up.set(plat::kParamMouseButton, uint32_t(3));
        up.set(plat::kParamClickCount, uint32_t(1));
        up.set(plat::kParamWindowMouseLocation, plat::PointF{10, 10});
        return DRAW_WindowProc(nullptr, up, hwndDraw);
    };
    bFlag[4] = 1;
    panningLastX = panningLastY = 0;
    iCurCursorMode = 8;
    iCursorModeBeforePan = 2;
    EXPECT_EQ(release(), plat::noErr);
    EXPECT_EQ(bFlag[4], 1);  // a middle click without a move leaves pan mode on
    EXPECT_EQ(iCurCursorMode, 8);
    panningLastX = 5;
    release();
    EXPECT_EQ(bFlag[4], 0);
    EXPECT_EQ(iCurCursorMode, 2);
    plat::RemovePendingEvents([](const plat::Event& e, plat::EventTarget*) { return e.eventClass() == kEventClassMZLT; });
    iCurCursorMode = 0;
    panningLastX = 0;
    SetTimer(hwndDraw, 3, 10);
    EXPECT_TRUE(TimerIsSet(3));
    plat::RunLoopFor(0.08);
    EXPECT_FALSE(TimerIsSet(3));
}
