// The identity of a picked object on a display: its label stands in the drawing window next to the object's first
// node, checked on the screen, and goes when the window's transient overlay is erased.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "draw_env.h"
#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "viewpoints/pov.h"

namespace {

// Pixels of a screen square around a point that differ from the same square of another grab.
int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (std::abs(int(a[i]) - int(b[i])) + std::abs(int(a[i + 1]) - int(b[i + 1])) +
                std::abs(int(a[i + 2]) - int(b[i + 2])) > 30)
            ++n;
    return n;
}

}  // namespace

TEST(DrawIdentityLabel, TheLabelStandsNearTheFirstNodeUntilTheTransientOverlayIsErased)
{
    DrawTestApplication();
    if (!plat::HasDisplay()) GTEST_SKIP() << "runs under a display (test drawing_identity_label)";
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    ASSERT_EQ(LAY_InitTable(), 1);
    POV pov;
    Pov_Init(&pov);
    pCurPov = &pov;
    HWND main = plat::CreateWindow(plat::WindowClass::Document, {50, 50, 650, 450}, "main");
    plat::ShowWindow(main);
    hwndMain = main;
    hwndDraw = DRAW_Create(main, 0);
    ASSERT_NE(hwndDraw, nullptr);
    plat::ShowWindow(hwndDraw);
    RunUntil([] { return plat::IsWindowVisible(hwndDraw); });
    ASSERT_NE(OVERLAY_GetOverlayInfoPtr(hwndDraw), nullptr);
    plat::RunLoopFor(0.3);

    LAYER* layer = LAY_Create(3, 0, 0);
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 3; ++i)
        Node_AddLone(layer, float(i), 0, 0, 0);
    layer->pNode[1].xs = 200, layer->pNode[1].ys = 150;  // the object's first node on the screen
    int32_t* list = nullptr;
    AllocPtr2_(&list, 0, 8);
    list[0] = 1, list[1] = 2;
    ASSERT_NE(Object_Add(layer, "Door", list, 2, 0, 0, 0, 0), nullptr);

    const plat::Rect content = plat::GetWindowContentBounds(hwndDraw);
    // Above the node (the label's place) and well away from it.
    const plat::Rect near{content.left + 140, content.top + 90, content.left + 260, content.top + 150};
    const plat::Rect away{content.left + 20, content.top + 250, content.left + 100, content.top + 300};
    int w = 0, h = 0;
    const std::vector<uint8_t> nearBefore = plat::GrabScreenRectRGBA(near, &w, &h);
    const std::vector<uint8_t> awayBefore = plat::GrabScreenRectRGBA(away, &w, &h);

    Object_ShowNumber(layer, 0, 0);
    plat::RunLoopFor(0.3);
    EXPECT_GT(Changed(nearBefore, plat::GrabScreenRectRGBA(near, &w, &h)), 200) << "no label above the node";
    EXPECT_EQ(Changed(awayBefore, plat::GrabScreenRectRGBA(away, &w, &h)), 0) << "a label far from the node";

    OVERLAY_EraseOverlayOfWindow(hwndDraw, 0);  // the main layer's erase leaves it
    plat::RunLoopFor(0.3);
    EXPECT_GT(Changed(nearBefore, plat::GrabScreenRectRGBA(near, &w, &h)), 200);
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 1);
    plat::RunLoopFor(0.3);
    EXPECT_EQ(Changed(nearBefore, plat::GrabScreenRectRGBA(near, &w, &h)), 0) << "the label stays after the erase";

    // A bad index shows nothing.
    Object_ShowNumber(layer, 5, 0);
    plat::RunLoopFor(0.3);
    EXPECT_EQ(Changed(nearBefore, plat::GrabScreenRectRGBA(near, &w, &h)), 0);

    DRAW_Dispose(hwndDraw, 1);
    hwndDraw = nullptr;
    plat::DisposeWindow(main);
    hwndMain = nullptr;
    LAY_FreeTable();
    plat::SetAlertResponder({});
}
