// The pixel-port pass's order: which drawers run, how often, for each render type and drawing flag, and where a
// stopped facet pass ends the paint; the horizon by view.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draw_env.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/priority.h"
#include "model/layer.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"

namespace {

std::vector<std::string> g_calls;
// The test's layer: a layer that an earlier test left in the table is drawn too, but its steps are not counted.
const LAYER* g_layer = nullptr;
int g_priorityAnswer = 1, g_facetAnswer = 1;

class Dispatch : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedPov = *pCurPov;
        if (!pLayer) LAY_InitTable();
        layer = LAY_Create(LAY_FindNewNum(1), 0, 0);
        ASSERT_NE(layer, nullptr);
        g_layer = layer;
        layer->iNbNode = 2;
        layer->screenBox[0] = 10, layer->screenBox[1] = 20, layer->screenBox[2] = 10, layer->screenBox[3] = 20;
        savedAction = iLayerAction;
        iLayerAction = 506;
        world = NewGWorld(Rect{0, 0, 100, 200});
        g_calls.clear();
        g_priorityAnswer = g_facetAnswer = 1;
        savedPass = drawPass;
        drawPass = {};
        drawPass.vectorLayer = [](GrafPtr, LAYER* l, int, const MODELRECT*) {
            if (l == g_layer) g_calls.push_back("vectors");
        };
        drawPass.cotationLayer = [](GrafPtr, LAYER* l, int, const MODELRECT*, const MODELRECT*) {
            if (l == g_layer) g_calls.push_back("dimensions");
        };
        drawPass.cotationInvalidate = [](LAYER* l) {
            if (l == g_layer) g_calls.push_back("handles");
        };
        drawPass.initPriority = [](HWND, GrafPtr, int, const MODELRECT*) {
            g_calls.push_back("priority");
            return g_priorityAnswer;
        };
        drawPass.facetPriority = [](GrafPtr, const MODELRECT*, const MODELRECT*, int) {
            g_calls.push_back("facets");
            return g_facetAnswer;
        };
        drawPass.gridCursor = [](GrafPtr) { g_calls.push_back("marks"); };
        bCursOnGrid = 1;
        pCurPov->dwFlags |= 0x10;  // vectors shown
        pCurPov->dwFlags &= ~(POV_DIMENSIONSLAST | POV_HORIZON);
        pCurPov->iBackType = 0;
        pCurPov->iBackColor = 0;
        iNbPriority = 0;
    }
    void TearDown() override {
        drawPass = savedPass;  // the program's own steps, for the tests that draw after these
        bCursOnGrid = 0;
        iLayerAction = savedAction;
        LAY_Delete(layer, 0);
        DisposeGWorld(world);
        *pCurPov = savedPov;
        DrawTest::TearDown();
    }
    std::vector<std::string> Draw(int render, int flags) {
        g_calls.clear();
        pCurPov->iRenderType = render;
        MODELRECT r{0, 0, 100, 200};
        DRAW_Draw(nullptr, world, &r, flags, &r);
        return g_calls;
    }
    POV savedPov;
    LAYER* layer = nullptr;
    int savedAction = 0;
    DRAWPASS savedPass{};
    GWorldPtr world = nullptr;
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(Dispatch, RenderTypesAndFlagsChooseTheDrawers) {
    EXPECT_EQ(Draw(0, 1), (V{"vectors", "dimensions", "marks"}));
    // The binary space partition: facets, then the dimensions once.
    EXPECT_EQ(Draw(3, 1), (V{"priority", "facets", "dimensions", "marks"}));
    // Wireframe and facets: the dimensions twice, in the wire pass and over the facets.
    iNbPriority = 0;
    EXPECT_EQ(Draw(10, 1), (V{"vectors", "dimensions", "priority", "facets", "dimensions", "marks"}));
    // A quick sketch of a render-type-3 view: wires only, no dimension drawn.
    EXPECT_EQ(Draw(3, 4), (V{"vectors"}));
    // Dimensions last.
    pCurPov->dwFlags |= POV_DIMENSIONSLAST;
    iNbPriority = 0;
    EXPECT_EQ(Draw(10, 1), (V{"vectors", "priority", "facets", "dimensions", "marks"}));
    // No end-of-paint marks with 0x20.
    iNbPriority = 0;
    EXPECT_EQ(Draw(0, 0x21), (V{"vectors", "dimensions"}));
}

TEST_F(Dispatch, AStoppedFacetPassEndsThePaint) {
    g_priorityAnswer = 0;
    EXPECT_EQ(Draw(3, 1), (V{"priority"}));
    g_priorityAnswer = 1;
    g_facetAnswer = 0;
    iNbPriority = 0;
    EXPECT_EQ(Draw(3, 1), (V{"priority", "facets"}));
    // A list that survives is not built again.
    iNbPriority = 5;
    g_facetAnswer = 1;
    EXPECT_EQ(Draw(1, 1), (V{"facets", "dimensions", "marks"}));
    iNbPriority = 0;
    // A layer outside the repaint rectangle is not drawn; its dimension handles are dropped.
    layer->screenBox[0] = 300, layer->screenBox[1] = 320;
    EXPECT_EQ(Draw(0, 1), (V{"handles", "marks"}));
}

TEST_F(Dispatch, HorizonByView) {
    drawPass = {};
    layer->iNbNode = 0;  // the projection visits nodes; this layer has none to give
    Model_CalculGroupExtrema(&globalModelExtrema);  // the view is centred on this model, not on an earlier one
    Pov_Init(pCurPov);  // and seen at the first scale and pan, not at those an earlier test's document left
    pCurPov->dwFlags |= 0x10 | POV_HORIZON;
    pCurPov->dwFlags &= ~POV_DIMENSIONSLAST;
    auto greyRows = [&] {
        std::vector<int> rows;
        for (int y = 0; y < 100; ++y) {
            int grey = 0;
            for (int x = 0; x < 200; ++x) grey += Rgb(GetGWorldPixMap(world), x, y) == 0xC0C0C0u;
            if (grey) rows.push_back(grey);
        }
        return rows;
    };
    int saved = iLastShow;
    iLastShow = 1;  // top view: none
    Draw(0, 1);
    EXPECT_TRUE(greyRows().empty());
    iLastShow = 3;  // front view: one row across the whole width, through the projected origin
    MODELRECT r{0, 0, 100, 200};
    Model_Calcul(0, &r);
    float origin[5] = {0, 0, 0, 0, 0};
    Model_GetScreenCoord(origin, nullptr, &r);
    Draw(0, 1);
    ASSERT_GE(origin[4], 0);
    ASSERT_LT(origin[4], 100);
    std::vector<int> rows = greyRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], 200);
    // Camera view: the circle of the farthest points around the model, each side projected and cut by the view
    // pyramid (half of them lie behind the camera), seen as a line across the whole width at the height where the
    // eye's level meets the view: focal times the tangent of the look's angle below the level, above the centre.
    iLastShow = 4;
    for (const float elevation : {88.0f, 89.0f, 89.5f}) {
        Pov_Init(pCurPov);
        pCurPov->dwFlags |= 0x10 | POV_HORIZON;
        pCurPov->dwFlags &= ~POV_DIMENSIONSLAST;
        pCurPov->flElevation = elevation;
        Pov_Calcul(pCurPov, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL | POVCALC_EYE | POVCALC_PYRAMID);
        Draw(0, 1);
        const double level = 50 - pCurPov->flFocal * std::tan((90 - elevation) * M_PI / 180);
        std::vector<bool> column(200);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (Rgb(GetGWorldPixMap(world), x, y) == 0xC0C0C0u) {
                    EXPECT_NEAR(y, level, 1.5) << "elevation " << elevation << " x " << x;
                    column[size_t(x)] = true;
                }
        EXPECT_EQ(std::count(column.begin(), column.end(), true), 200) << "elevation " << elevation;
    }
    // Rolled, the line leans: in every column of it one short run of rows, nothing else.
    for (const float roll : {20.0f, -35.0f}) {
        Pov_Init(pCurPov);
        pCurPov->dwFlags |= 0x10 | POV_HORIZON;
        pCurPov->dwFlags &= ~POV_DIMENSIONSLAST;
        pCurPov->flElevation = 89;
        pCurPov->flRoll = roll;
        Pov_Calcul(pCurPov, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL | POVCALC_EYE | POVCALC_PYRAMID);
        Draw(0, 1);
        int inked = 0;
        for (int x = 0; x < 200; ++x) {
            int first = -1, last = -1, count = 0;
            for (int y = 0; y < 100; ++y)
                if (Rgb(GetGWorldPixMap(world), x, y) == 0xC0C0C0u) {
                    if (first < 0) first = y;
                    last = y, ++count;
                }
            inked += count > 0;
            EXPECT_EQ(count, count ? last - first + 1 : 0) << "roll " << roll << " x " << x;
            EXPECT_LE(count, 3) << "roll " << roll << " x " << x;
        }
        EXPECT_GT(inked, 100) << "roll " << roll;
    }
    iLastShow = saved;
}
