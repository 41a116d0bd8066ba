// A fresh model for the tests of the object manager and the libraries: the layer table with its working layers,
// the default palette, the perspective point of view current, the commands working in every layer.
#pragma once

#include <gtest/gtest.h>

#include "model/layer.h"
#include "panels/palette.h"
#include "view/projection.h"
#include "viewpoints/pov.h"

inline void FreshModel()
{
    ASSERT_EQ(LAY_InitTable(), 1);
    Pal_AllDelete(0);
    Pal_Init();
    Pov_Init(&povPers);
    pCurPov = &povPers;
    iLastShow = 1;
    iLayerAction = LAYERACTION_ALL;
}
