// Creation from picks, the automatic index, selection and hit testing, the editing commands, and the transforms.
#include <cmath>
#include <cstring>

#include "fixture.h"
#include "drawing/match.h"
#include "model/vector.h"
#include "shell/globals.h"
#include "view/undo.h"

namespace {

void Handles(COTATION* d, int x, int y, int w, int h)
{
    const int p[8] = {y, x, y, x + w, y + h, x + w, y + h, x};
    std::memcpy(d->ptHandle, p, sizeof p);
}

class DimEditTest : public DimTest {
protected:
    void SetUp() override
    {
        DimTest::SetUp();
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.dimedit", "REDO.dimedit");
    }
    void TearDown() override
    {
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        Cotation_CDSFree(&cdsPaletteStyle);
        std::memset(&cdsPaletteStyle, 0, sizeof cdsPaletteStyle);
        DimTest::TearDown();
    }
};

}  // namespace

TEST_F(DimEditTest, BaselinesStackAtEqualStepsAndTooFewPicksMakeNothing)
{
    // Seven picks: origin, four measured nodes, the first line and the step.
    ASSERT_EQ(Make(4, {0, 1, 2, 3, 4, -1, -2}, 0), 1);
    ASSERT_EQ(layer->iNbCotation, 4);
    const float* o0 = layer->pCotation[0].pData->lin.flLineOffset;
    const float* o1 = layer->pCotation[1].pData->lin.flLineOffset;
    const float* o2 = layer->pCotation[2].pData->lin.flLineOffset;
    EXPECT_EQ(layer->pCotation[3].iType, 0);
    EXPECT_FLOAT_EQ(o1[0] - o0[0], o2[0] - o1[0]);
    EXPECT_EQ(o0[2], 0.0f);
    EXPECT_EQ(layer->pCotation[3].piNode[1], 4);
    // Three picks are too few: nothing is made and the caller hears of it.
    EXPECT_EQ(Make(4, {0, 1, -1}, 0), 0);
    EXPECT_EQ(layer->iNbCotation, 4);
    // Regions and areas need three nodes.
    EXPECT_EQ(Make(6, {0, 1}, 2, nullptr), 0);
    EXPECT_EQ(Make(7, {0, 1, -1}, 2), 0);
    EXPECT_EQ(layer->iNbCotation, 4);
    // A pick that is no node of the layer makes nothing.
    EXPECT_EQ(Make(0, {-1, 1, -2}, 2), 0);
}

TEST_F(DimEditTest, TheAutomaticIndexAdvances)
{
    struct Step {
        const char* from;
        const char* to;
    };
    for (const Step& s : {Step{"0", "1"}, Step{"9", "10"}, Step{"A", "B"}, Step{"z", "aa"}, Step{"bz", "baa"},
                          Step{"Z9", "Z10"}, Step{"a9", "a10"}, Step{"Y", "Z"}, Step{"zzzzzzz", "zzzzzzz"}}) {
        char index[8];
        std::snprintf(index, sizeof index, "%s", s.from);
        Cotation_IndiceNext(index);
        EXPECT_STREQ(index, s.to) << s.from;
    }
    // The palette's text takes the index, and the index advances with every palette dimension.
    CDS p;
    Cotation_CDSInit(&p);
    Cotation_CDSFree(&p);
    p.pszText = static_cast<char*>(CloneMemoryBlock("Point \\I", 9));
    p.Text.textSlot = 1;
    p.iType = 9;
    Cotation_SetStyle(&p);
    Cotation_CDSFree(&p);
    std::strcpy(szIndice, "12");
    auto picks = Picks({2});
    ASSERT_EQ(Cotation_Add(layer, 1, 1, 1, picks.data(), nullptr), 1);
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[0]), "Point 12");
    EXPECT_EQ(bThisDimHadAnIndex, 1);
    EXPECT_STREQ(szIndice, "13");
    EXPECT_EQ(layer->selCotation.iNb, 1);
    EXPECT_EQ(layer->selNode.iNb, 1);
}

TEST_F(DimEditTest, SearchCyclesThroughOverlappingDimensionsAndSelectionOrder)
{
    ASSERT_EQ(Make(0, {0, 1, -1}, 2), 1);
    ASSERT_EQ(Make(1, {0, 3, -1}, 2), 1);
    ASSERT_EQ(Make(6, {0, 1, 2, 3}, 4, nullptr), 1);
    Handles(&layer->pCotation[0], 100, 100, 40, 20);
    Handles(&layer->pCotation[1], 110, 105, 40, 20);
    int l = -1, d = -1;
    ASSERT_TRUE(Cotation_Search(120, 110, &l, &d));
    EXPECT_EQ(d, 0);
    ASSERT_TRUE(Cotation_Search(120, 110, &l, &d));
    EXPECT_EQ(d, 1);
    ASSERT_TRUE(Cotation_Search(120, 110, &l, &d));
    EXPECT_EQ(d, 0);
    EXPECT_FALSE(Cotation_Search(500, 500, &l, &d));
    // A dimension of another view is not found.
    layer->pCotation[1].iView = 2;
    EXPECT_FALSE(Cotation_Match(120, 110, layer, &layer->pCotation[1]));
    // Drawing order: A, S1, S2, B with S1 and S2 selected.
    ASSERT_EQ(Make(2, {0, 4, -1}, 2), 1);
    Cotation_AddToSelection(layer, 1, false, false);
    Cotation_AddToSelection(layer, 2, false, false);
    const int32_t types[4] = {layer->pCotation[0].iType, layer->pCotation[1].iType, layer->pCotation[2].iType,
                              layer->pCotation[3].iType};
    Cotation_SetSelectionPos(474);
    EXPECT_EQ(layer->pCotation[0].iType, types[0]);
    EXPECT_EQ(layer->pCotation[1].iType, types[3]);
    EXPECT_EQ(layer->pCotation[2].iType, types[2]);
    EXPECT_EQ(layer->pCotation[3].iType, types[1]);
    ASSERT_EQ(layer->selCotation.iNb, 2);
    EXPECT_EQ(layer->selCotation.pList[0], 2);
    // Toggling a selected dimension deselects it and leaves its nodes selected.
    Cotation_AddToSelection(layer, -1, true, false);
    const int nodes = layer->selNode.iNb;
    EXPECT_GT(nodes, 0);
    Cotation_AddToSelection(layer, -1, true, true);
    EXPECT_FALSE(Cotation_IsInSel(LAY_GetPos(layer), 3, nullptr));
    EXPECT_EQ(layer->selNode.iNb, nodes);
}

// A hatched region answers to the pixels inside its node loop, the loop's screen corners taken in whole pixels
// (truncated): the pixel at the loop's left edge is inside, the one at its right edge outside.
TEST_F(DimEditTest, AHatchedRegionAnswersInsideItsNodeLoopInWholePixels)
{
    ASSERT_EQ(Make(6, {0, 1, 2, 3}, 4, nullptr), 1);
    const float corners[4][2] = {{10.7f, 10.7f}, {30.7f, 10.7f}, {30.7f, 30.7f}, {10.7f, 30.7f}};
    for (int i = 0; i < 4; ++i)
        layer->pNode[i].xs = corners[i][0], layer->pNode[i].ys = corners[i][1];
    const COTATION* d = &layer->pCotation[0];
    const struct {
        int x, y;
        bool hit;
    } cases[] = {{20, 20, true}, {10, 20, true}, {29, 20, true}, {30, 20, false}, {9, 20, false},
                 {20, 10, true}, {20, 30, false}, {40, 40, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Cotation_MatchBySurface(c.x, c.y, layer, d), c.hit) << c.x << "," << c.y;
}

TEST_F(DimEditTest, AlignSetValueChangeTypeAndModify)
{
    ASSERT_EQ(Make(0, {0, 1, -1}, 2), 1);
    ASSERT_EQ(Make(0, {3, 2, -2}, 2), 1);
    ASSERT_EQ(Make(2, {0, 4, -1}, 2), 1);
    Cotation_AddToSelection(layer, 0, false, false);
    Cotation_AddToSelection(layer, 1, false, false);
    EXPECT_EQ(Cotation_AlignRefusal(), 0);
    Cotation_Align();
    const float* o0 = layer->pCotation[0].pData->lin.flLineOffset;
    const float* o1 = layer->pCotation[1].pData->lin.flLineOffset;
    EXPECT_FLOAT_EQ(layer->pNode[3].y + o1[1], layer->pNode[0].y + o0[1]);
    Cotation_AddToSelection(layer, 2, false, false);
    EXPECT_EQ(Cotation_AlignRefusal(), 407);
    Cotation_SelectionFree(layer);
    Cotation_AddToSelection(layer, 2, false, false);
    // A new value moves the second node; a right-to-left horizontal keeps its side.
    ASSERT_EQ(Cotation_SetValueTo(50), 1);
    const double L = std::sqrt(double(layer->pNode[4].x) * layer->pNode[4].x +
                               double(layer->pNode[4].y) * layer->pNode[4].y +
                               double(layer->pNode[4].z) * layer->pNode[4].z);
    EXPECT_NEAR(L, 50, 1e-4);
    Cotation_SelectionFree(layer);
    Cotation_AddToSelection(layer, 1, false, false);
    ASSERT_EQ(Cotation_SetValueTo(30), 1);
    EXPECT_FLOAT_EQ(layer->pNode[2].x, layer->pNode[3].x + 30);
    // The palette on type 1 turns the horizontal one vertical.
    CDS p;
    Cotation_CDSInit(&p);
    p.iType = 1;
    p.Text.uColors = 0x8000;   // a mixed text colour
    p.TCote.Pen.iColor = 9;
    Cotation_SetStyle(&p);
    Cotation_ChangeType();
    EXPECT_EQ(layer->pCotation[1].iType, 1);
    // Modify keeps each dimension's own text colour while the determinate fields apply.
    const uint32_t colours = layer->pCotation[1].pData->lin.Text.uColors;
    layer->pCotation[1].pData->lin.TCote.Pen.iColor = 2;
    Cotation_Modify();
    EXPECT_EQ(layer->pCotation[1].pData->lin.Text.uColors & 0xff, colours & 0xff);
    EXPECT_EQ(layer->pCotation[1].pData->lin.TCote.Pen.iColor, 9);
    Cotation_CDSFree(&p);
    // Text size larger then smaller comes back.
    const float size = layer->pCotation[1].pData->lin.Text.Font.flSize;
    Cotation_ChangeSelectionTextSize(true);
    Cotation_ChangeSelectionTextSize(false);
    EXPECT_NEAR(layer->pCotation[1].pData->lin.Text.Font.flSize, size, 1e-4);
    Cotation_SelectionResetTextPosition();
    EXPECT_EQ(layer->pCotation[1].flTextOffset[0], 0.0f);
}

TEST_F(DimEditTest, BreakingAChainKeepsItsLine)
{
    ASSERT_EQ(Make(0, {0, 1, 4, 6, -1}, 4), 1);
    Cotation_AddToSelection(layer, 0, false, false);
    Cotation_BreakMultiple();
    ASSERT_EQ(layer->iNbCotation, 3);
    const float y = layer->pNode[0].y + layer->pCotation[0].pData->lin.flLineOffset[1];
    for (int i = 0; i < 3; ++i) {
        const COTATION& d = layer->pCotation[i];
        EXPECT_EQ(d.iNbNode, 2);
        EXPECT_FLOAT_EQ(layer->pNode[d.piNode[0]].y + d.pData->lin.flLineOffset[1], y);
    }
    EXPECT_EQ(layer->pCotation[2].piNode[1], 6);
}

TEST_F(DimEditTest, RotationsFlipsAndMoves)
{
    ASSERT_EQ(Make(0, {0, 1, -1}, 2), 1);
    // A quarter turn about z: a horizontal dimension measures along its turned direction.
    Cotation_Rotate(layer, &layer->pCotation[0], M_PI / 2, 0, 0, 0, 0, 0, 1);
    const COTATION& d = layer->pCotation[0];
    EXPECT_EQ(d.iType, 3);
    EXPECT_NEAR(d.pData->dir.flDirB[1] - d.pData->dir.flDirA[1], 1.0, 1e-6);
    EXPECT_NEAR(d.pData->dir.flDirB[0] - d.pData->dir.flDirA[0], 0.0, 1e-6);
    // An aligned dimension turned half around exchanges its ends; a quarter turn keeps them.
    ASSERT_EQ(Make(2, {0, 1, -1}, 2), 1);
    COTATION& a = layer->pCotation[1];
    a.pData->lin.TCote.iEnd1 = 3;
    a.pData->lin.TCote.iEnd2 = 4;
    Cotation_Rotate(layer, &a, M_PI / 2, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(a.pData->lin.TCote.iEnd1, 3);
    Cotation_Rotate(layer, &a, M_PI, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(a.pData->lin.TCote.iEnd1, 4);
    // A text with angle 30 in view 6 turned by +10 degrees gets 20.
    a.iView = 6;
    a.pData->lin.Text.flAngle = 30;
    a.pData->lin.Text.uTextFlags &= ~0x30u;
    Cotation_Rotate(layer, &a, 10 * M_PI / 180, 0, 0, 0, 0, 0, 1);
    EXPECT_NEAR(a.pData->lin.Text.flAngle, 20, 1e-3);
    // From XY to YZ the axis letters of the text follow the nodes.
    ASSERT_EQ(Make(9, {5}, 1, "\\X\\Y \\z"), 1);
    Cotation_FlipFromViewToView(layer, 1, 2);
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[2]), "\\Y\\Z \\x");
    EXPECT_EQ(layer->pCotation[2].iView, 2);
    // A move of the selection: the line offset follows, an angle's arc goes through the end of the drag, a hatched
    // region does not change.
    ASSERT_EQ(Make(8, {0, 1, 2, 3, -1}, 4), 1);
    ASSERT_EQ(Make(6, {0, 1, 2}, 3, nullptr), 1);
    for (int i = 0; i < layer->iNbCotation; ++i)
        Cotation_AddToSelection(layer, i, false, false);
    const float before = layer->pCotation[1].pData->lin.flLineOffset[0];
    const COTATION hatch = layer->pCotation[4];
    std::vector<uint8_t> hatchBytes(hatch.pData->bytes, hatch.pData->bytes + 304);
    // The move tool's two picks: from (2, 8, 0) to (7, 8, 0).
    Interactive_ResetPickedNodes();
    CLICKNODE from{}, to{};
    from.x = 2, from.y = 8, to.x = 7, to.y = 8;
    Interactive_AddInNode(&from);
    Interactive_AddInNode(&to);
    Cotation_InteractiveTranslate(nullptr);
    Interactive_ResetPickedNodes();
    EXPECT_FLOAT_EQ(layer->pCotation[1].pData->lin.flLineOffset[0], before + 5);
    EXPECT_FLOAT_EQ(layer->pCotation[3].pData->lin.flLineOffset[1], 8 - layer->pNode[0].y);
    EXPECT_EQ(std::memcmp(layer->pCotation[4].pData->bytes, hatchBytes.data(), 304), 0);
}
