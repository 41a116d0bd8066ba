// The 3D view's tests: a fresh model with the test box on its floor, the live scene record set up, and the
// drawing window's context made off screen at the size of a small view.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "display/capture.h"
#include "display/scene.h"
#include "testmodel.h"
#include "display/view3d.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "view/projection.h"
#include "viewpoints/pov.h"

class View3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(LAY_InitTable(), 1);
        iLayerAction = LAYERACTION_ALL;
        Pov_Init(&povPers);
        pCurPov = &povPers;
        rectDrawWin = MODELRECT{0, 0, 240, 320};
        tvScene.size = 0;
        Tavrel_MakeOGLContext(&tvScene, 0);
        if (!tvScene.engineRunning) GTEST_SKIP() << "no off-screen OpenGL";
        layer = Tavrel_MakeBoxOnFloor();
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override {
        // The scene's buffers go while their context lives, not at the program's exit without it.
        Tavrel_DestroyScene(&tvScene, 0);
        LAY_FreeTable();
    }
    // One frame of the whole view, its pixels (0xAARRGGBB, top row first).
    std::vector<uint32_t> Frame() {
        Tavrel_Draw(nullptr, 0, 1, &rectDrawWin, &tvScene, 0);
        return Tavrel_ReadBackBuffer(rectDrawWin.right, rectDrawWin.bottom);
    }
    LAYER* layer = nullptr;
};

// Luminance of a pixel.
inline double Lum(uint32_t p) { return 0.299 * ((p >> 16) & 255) + 0.587 * ((p >> 8) & 255) + 0.114 * (p & 255); }
