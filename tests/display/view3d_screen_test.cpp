// The program's 3D view as the user sees it: the real start-up (main window, drawing window), the 3D view's
// context asked for, then the test model (a box on a floor under a sun from the south-west), then the drawing window's
// picture is grabbed and checked: the faces shaded in the light's order and the shadow on the floor where the
// light puts it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "display/scene.h"
#include "display/view3d.h"
#include "drawing/drawwin.h"
#include "platform/events.h"
#include "platform/windows.h"
#include "shell/run.h"
#include "testmodel.h"

namespace {

struct V3 {
    double x, y, z;
};
V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 unit(V3 a) {
    double l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

}  // namespace

TEST(View3DScreen, BoxOnFloorIsShadedAndCastsItsShadow) {
    // It starts the whole program in this process: run on its own (tests/display/ctest.cmake).
    if (!std::getenv("VORNIK_SCREEN_TEST")) GTEST_SKIP() << "run by the view3d_screen test";
    static char name[] = "vornik";
    static char* argv[] = {name, nullptr};
    ASSERT_EQ(Shell_Startup(1, argv), 0);
    if (!Tavrel_EngineAvailable()) GTEST_SKIP() << "no OpenGL for the 3D view";
    // The model in the started program once its first commands have run, then a frame of it.
    for (int i = 0; i < 100 && plat::PendingEventCount() > 0; ++i) plat::ProcessPendingEvents();
    ASSERT_NE(Tavrel_MakeBoxOnFloor(), nullptr);
    const auto framesBefore = tvFrameStats.frames;
    RedrawWindow(hwndDraw, nullptr, 0, 6);
    for (int i = 0; i < 100 && tvFrameStats.frames == framesBefore; ++i) {
        plat::ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int w = 0, h = 0;
    std::vector<uint8_t> shot = plat::GrabWindowRGBA(hwndDraw, &w, &h);
    ASSERT_GT(tvFrameStats.frames, framesBefore);
    ASSERT_EQ(tvFrameStats.lights, 1) << "only the sun is on";
    ASSERT_FALSE(shot.empty());

    // The test model's camera: eye (9, -12, 8), target (0, 0, 0.5), 700 pixels of focal length.
    const V3 eye{9, -12, 8}, target{0, 0, 0.5};
    const V3 dir = unit(sub(target, eye)), right = unit(cross(dir, V3{0, 0, 1})), up = cross(right, dir);
    auto lumAt = [&](int sx, int sy) {
        double sum = 0;
        int n = 0;
        for (int y = sy - 2; y <= sy + 2; ++y)
            for (int x = sx - 2; x <= sx + 2; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const uint8_t* px = &shot[(size_t(y) * size_t(w) + size_t(x)) * 4];
                sum += 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2];
                ++n;
            }
        return n ? sum / n : -1.0;
    };
    auto lum = [&](V3 p) {
        V3 d = sub(p, eye);
        double z = dot(d, dir);
        return lumAt(int(std::lround(w / 2.0 + 700 * dot(d, right) / z)),
                     int(std::lround(h / 2.0 - 700 * dot(d, up) / z)));
    };
    // The sun stands south-west at 45 degrees: the top faces it most, then the south face; the east face turns
    // away from it. The shadow falls north-east of the box.
    const double topFace = lum({0, 0, 2}), south = lum({0, -1, 1}), east = lum({1, 0, 1});
    const double shadow = lum({1.3, 1.6, 0}), litFloor = lum({-2.5, -2.5, 0}), litEast = lum({2.5, -2.5, 0});
    const double background = lumAt(w / 2, 4);
    EXPECT_GT(topFace, south + 5);
    EXPECT_GT(south, east + 5);
    EXPECT_GT(litFloor, shadow + 20) << "the floor north-east of the box lies in its shadow";
    EXPECT_GT(litEast, shadow + 20);
    EXPECT_NEAR(background, 255, 12) << "the view's own background (a new one's is white) above the horizon";
    Shell_RequestQuit();
    Shell_Shutdown();
}
