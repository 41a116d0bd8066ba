/*
 * Gives the view tests a known starting state by resetting the layer table and the global view
 * settings before each test, and offers helpers to build a layer and to project the model. Derived
 * fixtures call this SetUp first and this TearDown last, since their own state relies on the layer
 * table.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/node.h"
#include "panels/grid.h"
#include "shell/metrics.h"
#include "view/depthfilter.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"

// A fresh layer table, a 800 by 600 window, 40 pixels per model unit at scale 1, the XY view.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(LAY_InitTable(), 1);
        Pov_Init(&povPers);
        pCurPov = &povPers;
        iLastShow = 1;
        iLastLastShow = 0;
        Model_InitXYZ();
        bInterLayerSelect = 1;
        iSelMode = 0;
        flHPixPerCm = flVPixPerCm = 40.0f;
        flCurrentModelUnitToCm = 1.0f;
        // The height comes before the width: 600, then 800.
        rectDrawWin = MODELRECT{0, 0, 600, 800};
        flGridOrg[0] = flGridOrg[1] = flGridOrg[2] = 0;
        flGridSize[0] = flGridSize[1] = flGridSize[2] = 10;
        flThirdCote[0] = flThirdCote[1] = flThirdCote[2] = 0;
        bDepthFilterOn = bDepthFilterOnX = bDepthFilterOnY = bDepthFilterOnZ = 0;
        ASSERT_EQ(Model_InitZoomLevels(), 1);
    }
    void TearDown() override { LAY_FreeTable(); }

    static LAYER* LayerWithNodes(int num, std::initializer_list<XYZ> points)
    {
        LAYER* layer = LAY_Create(num, 0, 0);
        for (const XYZ& p : points)
            Node_AddLone(layer, p.x, p.y, p.z, 0);
        // The extrema are computed once, after the last node is in.
        Model_CalculLayerExtrema(layer);
        return layer;
    }

    // Refreshes the group extrema before the projection; CALC_NOMATCH is added whatever flags are
    // passed.
    static void Project(int flags = 5)
    {
        Model_CalculGroupExtrema(&globalModelExtrema);
        Model_Calcul(flags | CALC_NOMATCH, &rectDrawWin);
    }
};
