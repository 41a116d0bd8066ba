// Mouse gestures: the direction codes of drawn segments (four slope bands, so that steep segments fall to the
// diagonals' neighbours as stored gestures expect), and the command whose stored gesture is nearest, with its
// threshold and ties.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "shell/accel.h"
#include "shell/stock.h"
#include "shell/stroke.h"
#include "shell_env.h"
#include "platform/graphics.h"
#include "windowing/window.h"

namespace {

// A stroke from window points (h, v).
STROKE strokeOf(const std::vector<std::pair<int, int>>& points) {
    STROKE s;
    for (auto [h, v] : points) Stroke_SaveMousePos(nullptr, &s, h, v);
    Stroke_CalculFreeman(&s);
    return s;
}

}  // namespace

TEST(Stroke, DirectionCodesOfEachSlope) {
    struct Row {
        int dh, dv, code;
    } rows[] = {{0, -5, 0}, {0, 5, 4}, {5, 0, 2}, {-5, 0, 6}, {5, 5, 3}, {-5, -5, 7}, {5, -5, 1}, {-5, 5, 5},
                {1, 5, 4},  {-1, -5, 0}, {1, -5, 1}, {-1, 5, 5}};  // steep up-right gives 1, steep down-left 5
    for (const Row& r : rows) {
        STROKE s = strokeOf({{10, 10}, {10 + r.dh, 10 + r.dv}});
        ASSERT_EQ(s.iNbPoint, 2);
        EXPECT_EQ(s.pFreeman[0], r.code) << r.dh << "," << r.dv;
        Stroke_Delete(&s);
        EXPECT_EQ(s.iNbPoint, 0);
        EXPECT_EQ(s.pPoints, nullptr);
    }
    STROKE one = strokeOf({{1, 1}});
    EXPECT_EQ(one.pFreeman, nullptr);
    Stroke_Delete(&one);
}

TEST(Stroke, TheNearestStoredGestureItsThresholdAndTies) {
    ShellTestApplication();
    ASSERT_TRUE(Accelerator_InitTable());
    const int a = Func_IndexOf(371), b = Func_IndexOf(715);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    pAccel[a].stroke = strokeOf({{0, 0}, {10, 0}, {20, 0}, {20, 10}});  // right, right, down
    pAccel[b].stroke = strokeOf({{0, 0}, {0, 10}, {0, 20}, {0, 30}});   // down, down, down
    STROKE drawn = strokeOf({{5, 5}, {15, 5}, {25, 5}, {25, 15}});
    float threshold = 0.3f;
    int64_t micros = -1;
    EXPECT_EQ(Stroke_FindNearest(&drawn, &threshold, &micros), a);
    EXPECT_FLOAT_EQ(threshold, 0.0f);
    EXPECT_GE(micros, 0);
    // Right, right, right against both: one substitution of 2 away from the first (2 / 6), three of 2 from the
    // second (6 / 6); a threshold at the best score refuses it.
    STROKE other = strokeOf({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    threshold = 0.5f;
    EXPECT_EQ(Stroke_FindNearest(&other, &threshold, &micros), a);
    EXPECT_NEAR(threshold, 2.0f / 6.0f, 1e-6);
    threshold = 2.0f / 6.0f;
    EXPECT_EQ(Stroke_FindNearest(&other, &threshold, &micros), -1);
    // Two commands at the same best score: none.
    Stroke_Delete(&pAccel[b].stroke);
    pAccel[b].stroke = strokeOf({{0, 0}, {10, 0}, {20, 0}, {20, 10}});
    threshold = 0.9f;
    EXPECT_EQ(Stroke_FindNearest(&drawn, &threshold, &micros), -1);
    // No drawn codes: none, the threshold untouched.
    STROKE dot = strokeOf({{3, 3}});
    threshold = 0.7f;
    EXPECT_EQ(Stroke_FindNearest(&dot, &threshold, &micros), -1);
    EXPECT_FLOAT_EQ(threshold, 0.7f);
    for (STROKE* s : {&drawn, &other, &dot}) Stroke_Delete(s);
    Accelerator_FreeTable();
}

// A stroke drawn into a window segment by segment; fewer than two points draw nothing.
TEST(Stroke, DrawnIntoAWindow) {
    HWND w = CreateWindow("StrokeWindow", "", 0, 0, 0, 100, 100, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    plat::PixelMap* port = plat::WindowPort(w);
    ASSERT_NE(port, nullptr);
    const uint32_t before = plat::GetPixel(port, 50, 50);
    STROKE one = strokeOf({{50, 50}});
    Stroke_Draw(w, &one, 2);
    EXPECT_EQ(plat::GetPixel(port, 50, 50), before);
    STROKE line = strokeOf({{10, 50}, {50, 50}, {90, 50}});
    Stroke_Draw(w, &line, 1);
    EXPECT_NE(plat::GetPixel(port, 50, 50), before);
    EXPECT_NE(plat::GetPixel(port, 80, 50), before);
    EXPECT_EQ(plat::GetPixel(port, 50, 80), before);
    Stroke_Delete(&one);
    Stroke_Delete(&line);
    DestroyWindow(w);
}
