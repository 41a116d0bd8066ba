// Circles, arcs and helices from numbers: their nodes in the plane of the view, the closing vector, the centre
// node and the facet.
#include "../drawtools/fixture.h"

#include <cmath>

#include "model/facet.h"
#include "modelling/numcircle.h"

namespace {

class NumericCircle : public ToolFixture {};

TEST_F(NumericCircle, AFullCircleClosesAndTakesItsCentreAfterTheFacet) {
    iFacetAuto = 1;
    Circle_Numeric(pLayerCur, 0, 360, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_EQ(pLayerCur->iNbNode, 5);
    const float expect[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(pLayerCur->pNode[i].x, expect[i][0], 1e-6);
        EXPECT_NEAR(pLayerCur->pNode[i].y, expect[i][1], 1e-6);
        EXPECT_EQ(pLayerCur->pNode[i].z, 0.0f);
    }
    EXPECT_EQ(pLayerCur->iNbVector, 4);  // with the closing one
    ASSERT_EQ(pLayerCur->iNbFacet, 1);
    EXPECT_EQ(FACET_NodeCount(&pLayerCur->pFacet[0]), 4);
}

TEST_F(NumericCircle, AnArcEndsOnBothAnglesAndItsFacetHoldsTheCentre) {
    iFacetAuto = 1;
    Circle_Numeric(pLayerCur, 0, 90, 3, 2, 0, 0, 1, 1, 0, 0, 0, 0, 0, nullptr);
    ASSERT_EQ(pLayerCur->iNbNode, 4);
    EXPECT_NEAR(pLayerCur->pNode[1].x, 1 + 2 * std::cos(0.7853981633974483), 1e-5);
    EXPECT_NEAR(pLayerCur->pNode[2].x, 1, 1e-5);
    EXPECT_NEAR(pLayerCur->pNode[2].y, 3, 1e-5);
    EXPECT_EQ(pLayerCur->pNode[3].x, 1.0f);  // the centre
    EXPECT_EQ(pLayerCur->iNbVector, 2);
    ASSERT_EQ(pLayerCur->iNbFacet, 1);
    EXPECT_EQ(FACET_NodeCount(&pLayerCur->pFacet[0]), 4);
}

TEST_F(NumericCircle, AStepMakesOneTurnOfAHelixWithoutClosing) {
    Circle_Numeric(pLayerCur, 0, 360, 36, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, nullptr);
    ASSERT_EQ(pLayerCur->iNbNode, 37);
    EXPECT_EQ(pLayerCur->pNode[35].z, 35.0f);
    EXPECT_EQ(pLayerCur->iNbVector, 35);
    EXPECT_EQ(pLayerCur->pNode[36].z, 0.0f);  // the starting centre
}

TEST_F(NumericCircle, TheViewChoosesThePlaneAndTheOrientationTurnsAnEllipse) {
    int out[4];
    iLastShow = 3;  // front: XZ
    Circle_Numeric(pLayerCur, 0, 360, 4, 2, 1, 90, 0, 0, 0, 0, 0, 0, 1, out);
    EXPECT_EQ(pLayerCur->iNbFacet, 0);  // an output array: no facet
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], i);
    // The long axis turned onto the vertical axis of the plane (z).
    EXPECT_NEAR(pLayerCur->pNode[0].x, 0, 1e-5);
    EXPECT_NEAR(pLayerCur->pNode[0].z, 2, 1e-5);
    EXPECT_NEAR(pLayerCur->pNode[1].x, -1, 1e-5);
    EXPECT_EQ(pLayerCur->pNode[1].y, 0.0f);
    iLastShow = 1;
}

}  // namespace
