/*
 * Checks how unit codes and screen density become conversion factors, how the calibration texts
 * and the stored record are formed, and what a change of unit does to a model. The settings are
 * globals, so a test writes them, calls Metrics_CalculGlobales to refresh the derived factors, and
 * then reads the results. For a change of model unit the new code goes into iWorldUnitCode first
 * and the old one is passed to Metrics_ChangeModel. Several tests finish by setting the unit back
 * and recalculating, because later tests share these globals.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shell/globals.h"
#include "shell/metrics.h"

namespace {

TEST(Metrics, UnitCodesAndScreenDensity) {
    EXPECT_FLOAT_EQ(Metrics_CalculCurrentModelUnitToCm(3), 100);
    EXPECT_FLOAT_EQ(Metrics_CalculCurrentModelUnitToCm(0), 0.1f);
    // A code below the range gives the same factor as code 0 instead of reading outside a table.
    EXPECT_FLOAT_EQ(Metrics_CalculCurrentModelUnitToCm(-1), 0.1f);
    EXPECT_FLOAT_EQ(Metrics_CalculCurrentModelUnitToCm(6), 100000);
    EXPECT_FLOAT_EQ(Metrics_CalculCurrentModelUnitToCm(7), 2.54f);
    EXPECT_FLOAT_EQ(Metrics_CalculCurrentModelUnitToCm(8), 30.48f);
    EXPECT_FLOAT_EQ(Metrics_CalculCurrentModelUnitToCm(12), 91.44f);
    EXPECT_FLOAT_EQ(Metrics_CalculCurrentModelUnitToCm(13), 160934.4f);
    EXPECT_FLOAT_EQ(Metrics_CalculCurrentModelUnitToCm(9), 1e8f);
    // 72 pixels per inch divided by 2.54 cm per inch is 28.346 pixels per cm.
    EXPECT_NEAR(Metrics_CalcPixPerCm(72, 1), 28.346456f, 1e-5);

    // The screen's density is the program's for every test after this one: put back as found.
    const int32_t unit = iWorldUnitCode;
    const auto hRes = flScreenHRes, vRes = flScreenVRes, hCorrector = flHCorrector, vCorrector = flVCorrector;
    iWorldUnitCode = 1;
    flScreenHRes = 72;
    flScreenVRes = 96;
    flHCorrector = 1;
    flVCorrector = 2;
    Metrics_CalculGlobales();
    EXPECT_FLOAT_EQ(flCurrentModelUnitToCm, 1);
    EXPECT_NEAR(flHPixPerCm, 28.346456f, 1e-5);
    // The vertical density includes its corrector: 96 / 2.54 is about 37.8, doubled to about 75.6.
    // Different values for the two axes would reveal a mix-up.
    EXPECT_NEAR(flVPixPerCm, 96 * 0.39370078f * 2, 1e-4);
    EXPECT_FLOAT_EQ(Metrics_CalcPix(0.5f, 100, 4), 1.0f / 200);
    iWorldUnitCode = unit;
    flScreenHRes = hRes, flScreenVRes = vRes, flHCorrector = hCorrector, flVCorrector = vCorrector;
    // Restoring the inputs is not enough: the factors derived from them stay at the test's values
    // until they are recalculated.
    Metrics_CalculGlobales();
}

// The result tells whether the text was accepted, not whether it changed: "72.5" gives 1
// unaltered. Whole numbers without a point give 0 and keep their zeros, so "000" stays "000".
TEST(Metrics, CalibrationTextsLoseOnlyTheirTrailingZeros) {
    struct Case {
        const char* in;
        int ok;
        const char* out;
    } cases[] = {{"2.50", 1, "2.5"}, {"96.000", 1, "96"}, {"72.5", 1, "72.5"}, {"0.000", 1, "0"},
                 {"1.25", 1, "1.25"}, {"000", 0, "000"},  {"12", 0, "12"},     {"", 0, ""},
                 {"abc.0", 0, "abc.0"}};
    for (const Case& c : cases) {
        char text[32];
        std::strcpy(text, c.in);
        EXPECT_EQ(Metrics_RoundText(text, sizeof text), c.ok) << c.in;
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST(Metrics, RecordIsBigEndian) {
    iWorldUnitCode = 7;
    bMetricDisplay = 0;
    flScreenHRes = 72;
    Metrics_CalculGlobales();
    uint8_t r[kMetricsStoredSize];
    Metrics_FillRecord(METRICS_VIEW{1.0f, 10.0f, 20.0f, 0.5f}, r);
    // The code fills four bytes with the lowest last, so 7 shows up in byte 3.
    EXPECT_EQ(r[3], 7);
    EXPECT_EQ(r[5], 0);
    // 72.0 as a big-endian double: 40 52 00 00 00 00 00 00.
    EXPECT_EQ(r[8], 0x40);
    EXPECT_EQ(r[9], 0x52);
    EXPECT_EQ(r[72], 0);
    EXPECT_EQ(r[104], 0x40);  // 10.0 = 40 24 ...
    EXPECT_EQ(r[105], 0x24);
    iWorldUnitCode = 3;
    bMetricDisplay = 1;
    Metrics_CalculGlobales();
}

}  // namespace

#include "dimensions/cotation.h"
#include "display/scene.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "view/planes.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"

namespace {

TEST(Metrics, ChangingTheUnitScalesTheUserLayersOnly) {
    ASSERT_EQ(LAY_InitTable(), 1);
    LAYER* layer = LAY_Create(0, 0, 0);
    ASSERT_NE(layer, nullptr);
    ASSERT_GE(Node_AddLone(layer, 1.0f, 2.0f, 3.0f, 0), 0);
    // A node in reserved layer 0 is the counterexample: it has to keep its coordinates while the
    // user layer's are multiplied.
    ASSERT_GE(Node_AddLone(pLayer[0], 1.0f, 1.0f, 1.0f, 0), 0);
    ASSERT_EQ(Plan_Init(), 1);
    float planeBefore[20];
    std::memcpy(planeBefore, &pPlan[0], sizeof planeBefore);
    iWorldUnitCode = 1;  // metre to centimetre
    Metrics_CalculGlobales();
    // The argument is the old unit: a metre holds 100 of the new centimetres, so 1, 2, 3 becomes
    // 100, 200, 300.
    Metrics_ChangeModel(3);
    EXPECT_FLOAT_EQ(layer->pNode[0].x, 100);
    EXPECT_FLOAT_EQ(layer->pNode[0].z, 300);
    EXPECT_FLOAT_EQ(pLayer[0]->pNode[0].x, 1);
    EXPECT_NE(std::memcmp(planeBefore, &pPlan[0], sizeof planeBefore), 0);  // the working plane was converted
    Metrics_ChangeModel(1);  // the same code: nothing happens
    EXPECT_FLOAT_EQ(layer->pNode[0].y, 200);
    iWorldUnitCode = 3;
    Metrics_CalculGlobales();
    LAY_FreeTable();
}

// The lengths that are not node positions follow the nodes: the points of view, the live display-engine scene, the
// scenes kept with the points of view, and the dimensions' own offsets.
TEST(Metrics, ChangingTheUnitScalesScenesAndDimensions) {
    ASSERT_EQ(LAY_InitTable(), 1);
    LAYER* layer = LAY_Create(0, 0, 0);
    ASSERT_NE(layer, nullptr);
    ASSERT_GE(Node_AddLone(layer, 1.0f, 2.0f, 3.0f, 0), 0);
    ASSERT_TRUE(AllocPtr2_(&layer->pCotation, 0, int(sizeof(COTATION))));
    layer->iNbCotation = 1;
    layer->pCotation[0].flTextOffset[0] = 0.5f;
    const TvScene liveBefore = tvScene;
    tvScene.nearDistance = 2.0f;
    tvScene.farDistance = 40.0f;
    TvScene kept = tvScene;
    // The kept scene gets a far distance of its own, so 700 and 4000 below show that both scenes
    // were scaled, each from its own value.
    kept.farDistance = 7.0f;
    pTvScene.assign(1, STOREDSCENE{});
    Tavrel_SceneToStored(&kept, pTvScene[0].data());
    const POV povBefore = *pCurPov;
    pCurPov->flEyeX = 1, pCurPov->flEyeY = -4, pCurPov->flEyeZ = 2;
    pCurPov->flTargetX = pCurPov->flTargetY = pCurPov->flTargetZ = 0;
    Pov_Calcul(pCurPov, 64);
    const float distanceBefore = pCurPov->flDistance;
    pPov.assign(1, POVENTRY{});
    pPov[0].pov = *pCurPov;
    // A target at zero would stay zero under any factor, so this one is moved to 1 to make the
    // scaling visible.
    pPov[0].pov.flTargetZ = 1;
    iWorldUnitCode = 1;  // metre to centimetre
    Metrics_CalculGlobales();
    Metrics_ChangeModel(3);
    EXPECT_FLOAT_EQ(pCurPov->flEyeY, -400);
    EXPECT_FLOAT_EQ(pCurPov->flDistance, distanceBefore * 100);
    EXPECT_FLOAT_EQ(pPov[0].pov.flEyeX, 100);
    EXPECT_FLOAT_EQ(pPov[0].pov.flTargetZ, 100);
    EXPECT_FLOAT_EQ(tvScene.nearDistance, 200);
    EXPECT_FLOAT_EQ(tvScene.farDistance, 4000);
    TvScene back{};
    ASSERT_TRUE(Tavrel_SceneFromStored(pTvScene[0].data(), pTvScene[0].size(), &back));
    EXPECT_FLOAT_EQ(back.farDistance, 700);
    EXPECT_FLOAT_EQ(layer->pCotation[0].flTextOffset[0], 50);
    layer->iNbCotation = 0;
    AllocPtr2_(&layer->pCotation, 0, 0);
    pTvScene.clear();
    pPov.clear();
    *pCurPov = povBefore;
    tvScene = liveBefore;
    iWorldUnitCode = 3;
    Metrics_CalculGlobales();
    LAY_FreeTable();
}

}  // namespace
