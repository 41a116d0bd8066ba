// The program's drawing window on a display, in a hidden-surface view: a far red square and a near blue square
// (the near one made first) ordered by the painter's algorithm through the window's own paint, the screenshot
// checked where each square shows; then the hidden-wires command turns the view into a layer of visible edges.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "draw_env.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/facetqd.h"
#include "drawing/overlay.h"
#include "drawing/painter.h"
#include "drawing/priority.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/grid.h"
#include "panels/palette.h"
#include "platform/images.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/run.h"
#include "view/clip.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "platform/userpanes.h"
#include "windowing/dialog.h"
#include "windowing/dock.h"
#include "windowing/toolbar.h"

namespace {

// With VORNIK_TEST_DUMP set, the window's picture goes to the file for a look.
void Dump(HWND w, const char* path) {
    if (!std::getenv("VORNIK_TEST_DUMP")) return;
    int width = 0, height = 0;
    std::vector<uint8_t> px = plat::GrabWindowRGBA(w, &width, &height);
    std::vector<uint8_t> png = plat::EncodeImage(px.data(), width, height, "png");
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }
}

uint32_t At(const std::vector<uint8_t>& px, int w, int h, int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFF;
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

bool reddish(uint32_t c) { return (c >> 16) > 180 && ((c >> 8) & 0xFF) < 100 && (c & 0xFF) < 100; }
bool bluish(uint32_t c) { return (c & 0xFF) > 180 && (c >> 16) < 100 && ((c >> 8) & 0xFF) < 100; }

void square(LAYER* l, float cx, float cy, float z, float h, int colour) {
    const int first = l->iNbNode;
    const float xs[4] = {cx - h, cx + h, cx + h, cx - h}, ys[4] = {cy - h, cy - h, cy + h, cy + h};
    for (int k = 0; k < 4; ++k) Node_AddLone(l, xs[k], ys[k], z, 0);
    Facet_Add(l, 1, colour, 4, first, first + 1, first + 2, first + 3, nullptr, 0, 0);
}

void screen(float x, float y, float z, float* sx, float* sy) {
    float p[5] = {x, y, z, 0, 0};
    Model_GetScreenCoord(p, nullptr, &rectDrawWin);
    *sx = p[3], *sy = p[4];
}

}  // namespace

class DrawHiddenWindow : public ::testing::Test {};

TEST_F(DrawHiddenWindow, PainterViewAndHiddenWiresInTheRunningProgram) {
    DrawTestApplication();
    if (!plat::HasDisplay()) GTEST_SKIP() << "runs under a display (test drawing_hidden_window)";
    ASSERT_TRUE(StartProgramAlone());

    peMillion[1] = {255, 0, 0, 0};
    peMillion[2] = {0, 0, 255, 0};
    peMillion[7] = {255, 255, 255, 0};
    iLayerAction = 506;
    Command_OnCommand(hwndMain, 327, 0, 0);  // the top view, by its command
    ASSERT_EQ(iLastShow, 1);
    pCurPov->iBackType = 0;
    pCurPov->iBackColor = 7;
    pCurPov->dwFlags = POV_COLOURS | 0x10;  // own colours, vectors shown
    bGridVisible = 0, bAxe2DVisible = 0;
    LAYER* l = LAY_Create(1, 0, 0);
    l->wFlags |= LAYER_VISIBLE;
    square(l, 3, 0, 5, 4, 2);   // near (higher in the top view), made first
    square(l, -3, 0, 0, 8, 1);  // far
    pLayerCur = l;
    pCurPov->flOrthoScale = 10 / (flHPixPerCm * flCurrentModelUnitToCm);
    flVPixPerCm = flHPixPerCm;
    pCurPov->flPanX = pCurPov->flPanY = 0;
    // The painter's algorithm, as the menu command sets it.
    Command_OnCommand(hwndMain, 522, 0, 0);
    ASSERT_EQ(pCurPov->iRenderType, 2);
    RedrawWindow(hwndDraw, nullptr, 0, 12);
    plat::RunLoopFor(0.3);
    int w = 0, h = 0;
    std::vector<uint8_t> px = plat::GrabWindowRGBA(hwndDraw, &w, &h);
    ASSERT_GT(w, 300);
    Dump(hwndDraw, "/tmp/hidden_window.png");
    ASSERT_EQ(iNbPriority, 2);
    EXPECT_EQ(pPriority[0].facet, 1);  // the far square first
    float sx, sy;
    screen(4, 0, 5, &sx, &sy);  // inside both squares: the near one shows
    EXPECT_TRUE(bluish(At(px, w, h, int(sx), int(sy)))) << std::hex << At(px, w, h, int(sx), int(sy));
    screen(-8, 0, 0, &sx, &sy);  // the far square alone
    EXPECT_TRUE(reddish(At(px, w, h, int(sx), int(sy)))) << std::hex << At(px, w, h, int(sx), int(sy));

    // Hidden wires (721): a new current layer of the visible edges; the far square's edges behind the near
    // square are gone. The answer to the merge question is the default button.
    float nx0, ny0, nx1, ny1;
    screen(-1, -4, 5, &nx0, &ny0);
    screen(7, 4, 5, &nx1, &ny1);
    const float a = 2.54f / (flHCorrector * flScreenHRes * pCurPov->flOrthoScale * flCurrentModelUnitToCm);
    const int before = iLastLayer;
    Command_OnCommand(hwndMain, 721, 0, 0);
    RunUntil([&] { return pCurPov->iRenderType == 0; });
    ASSERT_EQ(iLastLayer, before + 1);
    LAYER* wires = pLayer[iLastLayer];
    EXPECT_EQ(pLayerCur, wires);
    EXPECT_EQ(pCurPov->iRenderType, 0);
    // Four edges of the near square; the far square's left, top and bottom edges, and its right edge in two
    // pieces, above and below the near square that hides its middle.
    EXPECT_EQ(wires->iNbVector, 9);
    int inside = 0;
    for (int v = 0; v < wires->iNbVector; ++v) {
        const NODE& p = wires->pNode[wires->pVector[v].iNode1];
        const NODE& q = wires->pNode[wires->pVector[v].iNode2];
        const float mx = (p.x + q.x) / (2 * a), my = -(p.y + q.y) / (2 * a);
        if (mx > std::fmin(nx0, nx1) + 1 && mx < std::fmax(nx0, nx1) - 1 && my > std::fmin(ny0, ny1) + 1 &&
            my < std::fmax(ny0, ny1) - 1)
            ++inside;
    }
    EXPECT_EQ(inside, 0);
    plat::RunLoopFor(0.3);
    // The hidden-line drawing shown in the top view: a line along each visible edge, none along the far square's
    // right edge where the near square hides it.
    float hx, hy0, hy1;
    screen(5, -4, 0, &hx, &hy0);
    screen(5, 4, 0, &hx, &hy1);
    RedrawWindow(hwndDraw, nullptr, 0, 12);
    plat::RunLoopFor(0.3);
    px = plat::GrabWindowRGBA(hwndDraw, &w, &h);
    Dump(hwndDraw, "/tmp/hidden_wires_layer.png");
    auto inked = [&](float mx, float my) {
        float p[5] = {mx, my, 0, 0, 0};
        Model_GetScreenCoord(p, nullptr, &rectDrawWin);
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (At(px, w, h, int(p[3]) + dx, int(p[4]) + dy) != 0xFFFFFF) return true;
        return false;
    };
    int drawn = 0;
    for (int v = 0; v < wires->iNbVector; ++v) {
        const NODE& p = wires->pNode[wires->pVector[v].iNode1];
        const NODE& q = wires->pNode[wires->pVector[v].iNode2];
        drawn += inked((p.x + q.x) / 2, (p.y + q.y) / 2) ? 1 : 0;
    }
    EXPECT_EQ(drawn, 9);
    EXPECT_FALSE(inked(a * hx, -a * (hy0 + hy1) / 2));
    // One undo step takes the layer of wires away.
    const int wiresNumber = wires->iNum;
    Command_OnCommand(hwndMain, 311, 0, 0);
    plat::RunLoopFor(0.2);
    EXPECT_EQ(LAY_GetPtr(wiresNumber), nullptr);
    EXPECT_EQ(iLastLayer, before);

    // The layer graphism command (513) on the squares' layer: its colour swatch shows the layer's colour and its
    // line-type button opens the line-type editor on the document's ten types.
    LAY_ChangeCur(l, 0);
    l->iColor = 1, l->iLineType = 4;
    static int sheets = 0, rows = 0;
    static uint32_t swatch = 0, preview = 0;
    sheets = rows = 0;
    SetModalDialogResponder([](HWND d) {
        if (ControlRef list = GrabCRef(d, plat::FourCC("TLst"), 0)) {
            ++sheets;
            rows = plat::ListRowCount(list);
            plat::RunLoopFor(0.2);
            Dump(d, "/tmp/linetype_sheet.png");
            plat::PressControl(GrabCRef(d, kSigCancel, 0));
            return;
        }
        plat::RunLoopFor(0.2);
        Dump(d, "/tmp/graphism_dialog.png");
        plat::PixelMap* m = plat::RenderControl(GETDITEM(d, 14));
        swatch = plat::GetPixel(m, plat::PixelMapWidth(m) / 2, 10) & 0xFFFFFF;
        plat::DisposePixelMap(m);
        m = plat::RenderControl(GETDITEM(d, 16));
        for (int x = 8; x < plat::PixelMapWidth(m) - 8; ++x)
            for (int y = 0; y < 40; ++y) preview += (plat::GetPixel(m, x, y) & 0xFFFFFF) == 0 ? 1 : 0;
        plat::DisposePixelMap(m);
        plat::PressControl(GETDITEM(d, 10));
        plat::PressControl(GETDITEM(d, 2));
    });
    Command_OnCommand(hwndMain, 513, 0, 0);
    SetModalDialogResponder({});
    EXPECT_EQ(swatch, 0xFF0000u);
    EXPECT_GT(preview, 10u);  // the dashes of line type 4
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(rows, 10);

    Shell_Shutdown();
    plat::SetAlertResponder({});
}

// A paint of the drawing window asked for while a long painter's order runs (the order lets the loop run so that the
// user can stop it) waits for the paint in progress: the list is painted once, after its order, never half-ordered
// from inside it.
TEST_F(DrawHiddenWindow, APaintAskedDuringTheOrderWaitsForThePaintInProgress) {
    DrawTestApplication();
    if (!plat::HasDisplay()) GTEST_SKIP() << "runs under a display (test drawing_hidden_window)";
    ASSERT_TRUE(StartProgramAlone());
    peMillion[1] = {255, 0, 0, 0};
    peMillion[7] = {255, 255, 255, 0};
    Command_OnCommand(hwndMain, 327, 0, 0);  // the top view
    pCurPov->iBackType = 0;
    pCurPov->iBackColor = 7;
    pCurPov->dwFlags = POV_COLOURS | 0x10;
    bGridVisible = 0, bAxe2DVisible = 0;
    LAYER* l = LAY_Create(1, 0, 0);
    l->wFlags |= LAYER_VISIBLE;
    // A grid of 400 x 400 red cells, their heights uneven, so that the order takes longer than the loop's pauses.
    constexpr int kCells = 400;
    for (int r = 0; r <= kCells; ++r)
        for (int c = 0; c <= kCells; ++c)
            Node_AddLone(l, float(c) * 0.05f - 10, float(r) * 0.05f - 10, 0.01f * float((r * c) % 7), 0);
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c) {
            const int a = r * (kCells + 1) + c;
            Facet_Add(l, 1, 1, 4, a, a + 1, a + kCells + 2, a + kCells + 1, nullptr, 0, 0);
        }
    pLayerCur = l;
    pCurPov->flOrthoScale = 30 / (flHPixPerCm * flCurrentModelUnitToCm);
    flVPixPerCm = flHPixPerCm;
    pCurPov->flPanX = pCurPov->flPanY = 0;
    Command_OnCommand(hwndMain, 522, 0, 0);  // the painter's algorithm
    ASSERT_EQ(pCurPov->iRenderType, 2);
    plat::RunLoopFor(0.3);

    // The draw pass's two steps observed: the order (with the list's ordering inside it) and the painting.
    static int (*order)(HWND, GrafPtr, int, const MODELRECT*) = nullptr;
    static int (*paint)(GrafPtr, const MODELRECT*, const MODELRECT*, int) = nullptr;
    static int ordering = 0, paints = 0, paintsInsideTheOrder = 0;
    order = drawPass.initPriority, paint = drawPass.facetPriority;
    ordering = paints = paintsInsideTheOrder = 0;
    drawPass.initPriority = [](HWND w, GrafPtr p, int f, const MODELRECT* r) {
        ++ordering;
        const int result = order(w, p, f, r);
        --ordering;
        return result;
    };
    drawPass.facetPriority = [](GrafPtr p, const MODELRECT* a, const MODELRECT* b, int f) {
        ++paints;
        if (ordering) ++paintsInsideTheOrder;
        return paint(p, a, b, f);
    };
    Model_DisposePriorityList();
    // As File > Open shows a document: the window marked for a paint, then drawn at once.
    RedrawWindow(hwndDraw, nullptr, 0, RDW_ERASENOW | RDW_INVALIDATE | RDW_UPDATENOW);
    plat::RunLoopFor(0.3);
    drawPass.initPriority = order, drawPass.facetPriority = paint;
    EXPECT_EQ(paintsInsideTheOrder, 0);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(iNbPriority, kCells * kCells);
    // The grid is on the screen.
    int w = 0, h = 0;
    const std::vector<uint8_t> px = plat::GrabWindowRGBA(hwndDraw, &w, &h);
    Dump(hwndDraw, "/tmp/hidden_window_grid.png");
    float sx, sy;
    screen(0.3f, 0.3f, 0, &sx, &sy);
    EXPECT_TRUE(reddish(At(px, w, h, int(sx), int(sy)))) << std::hex << At(px, w, h, int(sx), int(sy));

    // The outline of a facet placed by the order, shown while the order runs in this pass, lies on whole pixels
    // with no smoothing: every pixel it touches takes its one colour, however its corners fall between pixels.
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 0);
    bShowCutFacet = 1;
    const FACET* f = &l->pFacet[0];
    const float corners[4][2] = {{100.3f, 100.6f}, {180.7f, 121.2f}, {170.4f, 190.9f}, {95.5f, 170.1f}};
    for (int k = 0; k < 4; ++k) {
        NODE& nd = l->pNode[FACET_NodeWords(f)[k] & NODEWORD_INDEX];
        nd.xs = corners[k][0], nd.ys = corners[k][1];
    }
    Facet_AfficherContour(l, f);
    Facet_ShowContours();
    plat::PixelMap* overlay = plat::ContextPixelMap(OVERLAY_GetOverlayContext(hwndDraw, 0));
    ASSERT_NE(overlay, nullptr);
    std::set<uint32_t> shades;
    int touched = 0;
    for (int y = 90; y < 200; ++y)
        for (int x = 90; x < 200; ++x)
            if (const uint32_t p = plat::GetPixel(overlay, x, y); p != 0) ++touched, shades.insert(p);
    EXPECT_GT(touched, 200);
    EXPECT_EQ(shades.size(), 1u) << touched << " pixels touched";

    // With the drawing window off the screen no one could see the outline: nothing is drawn.
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 0);
    plat::HideWindow(DRAW_FrameWindow());
    ASSERT_FALSE(plat::IsWindowVisible(hwndDraw));
    Facet_AfficherContour(l, f);
    plat::ShowWindow(DRAW_FrameWindow());
    Facet_ShowContours();
    int left = 0;
    for (int y = 90; y < 200; ++y)
        for (int x = 90; x < 200; ++x) left += plat::GetPixel(overlay, x, y) != 0;
    EXPECT_EQ(left, 0);

    // The outlines of the whole grid, their frames drawn on threads of their own while more come and the stop is
    // looked at, give the overlay the pixels of the outlines drawn one by one (one colour struck over a pixel gives it
    // the same colour whatever the order): no frame, part of a frame or edge lost.
    auto outlined = [&](bool inFrames) {
        OVERLAY_EraseOverlayOfWindow(hwndDraw, 0);
        for (int i = 0; i < l->iNbFacet; ++i) {
            Facet_AfficherContour(l, &l->pFacet[i]);
            if (!inFrames) Facet_ShowContours();
            else if (i % 10000 == 9999) {
                std::this_thread::sleep_for(std::chrono::milliseconds(17));
                EXPECT_FALSE(Hidden_DidWeStop());
            }
        }
        Facet_ShowContours();
        std::vector<uint32_t> px;
        for (int y = 0; y < plat::PixelMapHeight(overlay); ++y)
            for (int x = 0; x < plat::PixelMapWidth(overlay); ++x) px.push_back(plat::GetPixel(overlay, x, y));
        return px;
    };
    const std::vector<uint32_t> inFrames = outlined(true), oneByOne = outlined(false);
    EXPECT_GT(std::count_if(oneByOne.begin(), oneByOne.end(), [](uint32_t p) { return p != 0; }), 100000);
    EXPECT_TRUE(inFrames == oneByOne);
    Shell_Shutdown();
    plat::SetAlertResponder({});
}
