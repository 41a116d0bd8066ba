/*
 * Gives each test a newly built layer table, an all-layers scope and a default view, plus a helper
 * that fills a layer with nodes. The table is freed after the test, so no layer pointer outlives
 * it.
 */
#pragma once

#include <gtest/gtest.h>

#include "model/layer.h"
#include "model/node.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"

// A fresh layer table with its working layers for every test.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(LAY_InitTable(), 1);
        iLastShow = 1;
        bInterLayerSelect = 1;
        iLayerAction = LAYERACTION_ALL;
        Pov_Init(&povPers);
        pCurPov = &povPers;
    }
    void TearDown() override { LAY_FreeTable(); }

    static LAYER* LayerWithNodes(int num, std::initializer_list<XYZ> points)
    {
        LAYER* layer = LAY_Create(num, 0, 0);
        for (const XYZ& p : points)
            Node_AddLone(layer, p.x, p.y, p.z, 0);
        return layer;
    }
};
