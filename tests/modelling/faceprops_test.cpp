#include <gtest/gtest.h>

#include <string>

#include "../layernames.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "../shell/shell_env.h"
#include "modelling/faceprops.h"
#include "platform/alerts.h"
#include "shell/metrics.h"
#include "view/selection.h"
#include "windowing/strings.h"

namespace {

class FacePropsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(LAY_InitTable(), 1);
        iLayerAction = LAYERACTION_ALL;
        bInterLayerSelect = 1;
    }
    void TearDown() override { LAY_FreeTable(); }

    // A layer of n unit squares side by side, of the colour given.
    static LAYER* Squares(int number, int n, int colour)
    {
        LAYER* l = LAY_Create(number, 0, 0);
        for (int k = 0; k < n; ++k) {
            const float x = float(2 * k);
            for (auto [dx, dy] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}})
                Node_AddLone(l, x + dx, dy, 0, 0);
            Facet_Add(l, 1, colour, 4, uint32_t(4 * k), uint32_t(4 * k + 1), uint32_t(4 * k + 2), uint32_t(4 * k + 3),
                      nullptr, 0, 0);
        }
        return l;
    }
};

TEST_F(FacePropsTest, TheSelectionsStateApplyAndSelectionByStyle)
{
    LAYER* a = Squares(0, 3, 5);
    LAYER* b = Squares(1, 2, 7);
    LAY_ChangeCur(a, 0);
    Facet_AddToSelection(a, 0, 1, 0, 0, nullptr);
    Facet_AddToSelection(b, 0, 1, 0, 0, nullptr);
    FACEPROPERTIES st;
    FacetEdit_Gather(&st);
    EXPECT_EQ(st.colour, -1) << "two layers, two colours";
    EXPECT_EQ(st.transparency, 0);
    EXPECT_EQ(st.surface[0], 1);
    EXPECT_EQ(st.type, 0);
    st.unitEntry = iWorldUnitCode == 3 ? 3 : st.unitEntry;
    FacetEdit_Gather(&st);
    EXPECT_NEAR(st.area, 2.0f, 1e-5f);

    // Apply: colour 9, transparent, finish 2 and type 4 on the two selected facets only.
    st.colour = 9;
    st.transparency = 1;
    st.surface[0] = 0;   // the first checked finish is the one applied
    st.surface[2] = 1;
    st.type = 4;
    st.applyType = 1;
    FacetEdit_Apply(&st);
    EXPECT_EQ(a->pFacet[0].iColor, 9);
    EXPECT_EQ(b->pFacet[0].iColor, 9);
    EXPECT_EQ(a->pFacet[1].iColor, 5);
    EXPECT_TRUE(a->pFacet[0].wFlags & FACET_TRANSPARENT);
    EXPECT_EQ((a->pFacet[0].wFlags & FACET_FINISHMASK) >> 6, 2);
    EXPECT_EQ(a->pFacet[0].bAttr & FACET_ATTR_FACETYPE, 4);
    FacetEdit_Gather(&st);
    EXPECT_EQ(st.colour, 9);
    EXPECT_EQ(st.surface[2], 1);
    EXPECT_EQ(st.surface[0], 0);

    // Selection by the colour alone: the other facets of colour 5 join; with a mixed colour nothing does.
    FACEPROPERTIES byColour;
    byColour.colour = 5;
    byColour.applyStyle = 0;
    FacetEdit_AddFacetsWithStyle(&byColour, false);
    EXPECT_EQ(a->selFacet.iNb, 3);
    EXPECT_EQ(b->selFacet.iNb, 1);
    FacetEdit_AddFacetsWithStyle(&byColour, true);
    EXPECT_EQ(a->selFacet.iNb, 1) << "the facets of colour 5 leave the selection";
    byColour.colour = -1;
    FacetEdit_AddFacetsWithStyle(&byColour, false);
    EXPECT_EQ(a->selFacet.iNb, 1);

    // Finish states (0, 0, 1, 0) of a uniform finish 2 accept every facet.
    FACEPROPERTIES finish;
    finish.applyColour = 0;
    finish.transparency = finish.bit5 = finish.bit1 = 2;
    finish.surface[0] = 0, finish.surface[1] = 0, finish.surface[2] = 1, finish.surface[3] = 0;
    EXPECT_TRUE(FacetEdit_IsFacetWithStyle(&a->pFacet[1], &finish));
}

// A facet keeps the types its six bits hold; a larger one is refused with a message and changes nothing, so that
// it never reads back as another type.
TEST_F(FacePropsTest, AFaceTypeIsKeptOrRefused)
{
    ShellTestApplication();  // the message of a refusal
    LAYER* a = Squares(0, 2, 5);
    LAY_ChangeCur(a, 0);
    a->pFacet[0].bAttr = FACET_ATTR_XRAY;
    Facet_AddToSelection(a, 0, 1, 0, 0, nullptr);
    static int alerts;
    alerts = 0;
    plat::SetAlertResponder([](const plat::AlertSpec&) { return ++alerts, 1; });
    const struct {
        int type;
        int applied;
        int readBack;
    } cases[] = {{63, 1, 63}, {70, 0, 63}, {64, 0, 63}, {5, 1, 5}};
    for (const auto& c : cases) {
        FACEPROPERTIES st;
        FacetEdit_Gather(&st);
        st.applyType = 1;
        st.applyColour = 1;
        st.colour = 11 + c.type;
        st.type = c.type;
        alerts = 0;
        EXPECT_EQ(FacetEdit_Apply(&st), c.applied) << c.type;
        EXPECT_EQ(alerts, c.applied ? 0 : 1) << c.type;
        FacetEdit_Gather(&st);
        EXPECT_EQ(st.type, c.readBack) << c.type;
        EXPECT_EQ(a->pFacet[0].bAttr & FACET_ATTR_XRAY, FACET_ATTR_XRAY) << "the X-ray bit stays";
        if (!c.applied) {
            EXPECT_NE(a->pFacet[0].iColor, 11 + c.type) << "a refused apply changes nothing";
        }
    }
    plat::SetAlertResponder({});
}

TEST_F(FacePropsTest, TheAreaReportListsTypedFacetsByLayerAndTotals)
{
    LAYER* a = Squares(0, 3, 5);
    Squares(1, 2, 7);
    a->pFacet[0].bAttr = 2;
    a->pFacet[1].bAttr = 2;
    FACEPROPERTIES st;
    st.unitEntry = 3;
    const std::string text = FacetEdit_MetricsText(&st);
    EXPECT_NE(text.find("\r\r"), std::string::npos);
    // Layer 0: type 2 over two facets; layer 1 has no typed facet but its header line.
    EXPECT_NE(text.find(" 0 - "), std::string::npos);
    EXPECT_NE(text.find(" 1 - "), std::string::npos);
    EXPECT_NE(text.find("\t 2.000\t"), std::string::npos) << text;
    EXPECT_EQ(text.find("000-"), std::string::npos) << "no line for facets without a type";
    // Each layer's heading names it as its user reads it.
    for (const LAYERNAMECASE& c : LayerNameCases()) {
        NameLayer(a, c);
        const std::string named = FacetEdit_MetricsText(&st);
        EXPECT_NE(named.find(std::string(LS(1921)) + " 0 - " + c.shown + "\r"), std::string::npos) << named;
    }
}

}  // namespace
