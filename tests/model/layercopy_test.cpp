/*
 * Tests copying one layer onto another, throwing layers away and splitting a layer by facet
 * colour, together with the undo steps these record. The fixture sets up an undo system on top of
 * the layer table. The copy and trash commands take their layers from globals such as pLayerSelect
 * and pLayerCopy, so a test sets those before the call.
 */
#include "fixture.h"

#include "managers/combination.h"
#include "model/facet.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "panels/notebook.h"
#include "panels/palette.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "view/undo.h"
#include "windowing/strings.h"

#include <cstdio>
#include <string>

class CopyTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        csCurrentStyle = {0, 0, 0, 1, 1, 1};
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
        ASSERT_NE(pUndoSystem, nullptr);
        // These modes are globals that outlive a test, and one test below turns the group mode on,
        // so they are reset here.
        bSelectLayerGroup = 0;
        bProtectLayer = 0;
    }
    void TearDown() override
    {
        // The undo system goes first, while the layer table still stands, and its pointer is
        // cleared so that nothing finds the freed one.
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        ModelTest::TearDown();
    }
    // Three nodes, one vector and one facet: after a copy the counts tell whether the target was
    // added to (6, 2, 2) or replaced (3, 1, 1).
    LAYER* Triangle(int num)
    {
        LAYER* l = LayerWithNodes(num, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
        Facet_Add(l, 1, 9, 3, 0, 1, 2, 0, nullptr, 0, 0);
        return l;
    }
};

TEST_F(CopyTest, CopyAddsToTheTarget)
{
    LAYER* src = Triangle(0);
    LAYER* dst = Triangle(3);
    pLayerSelect = src;
    pLayerCopy = dst;
    LAY_Copy();
    EXPECT_EQ(dst->iNbNode, 6);
    EXPECT_EQ(dst->iNbVector, 2);
    ASSERT_EQ(dst->iNbFacet, 2);
    // The copied facet must point at the copied nodes, so its indices move up by the 3 nodes the
    // target already had: 0 becomes 3. The mask drops the other bits of the node word.
    EXPECT_EQ(dst->pFacet[1].iNode[0] & NODEWORD_INDEX, 3u);
    EXPECT_EQ(src->iNbNode, 3);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);   // the target was recorded first
    dst->wFlags |= LAYER_LOCKED;
    int beeps = plat::BeepCount();
    LAY_Copy();
    // The beep count runs on from test to test, so only the difference counts.
    EXPECT_EQ(plat::BeepCount() - beeps, 2);
    EXPECT_EQ(dst->iNbNode, 6);
}

TEST_F(CopyTest, CopyBySlotsReplacesTheTarget)
{
    LAYER* src = Triangle(0);
    // This node must be gone after the copy: the working layer ends with 3 nodes, not 4.
    Node_AddLone(pLayer[LAYER_SLOT_WORKING], 5, 5, 5, 0);
    ASSERT_EQ(LAY_CopyWithIndex(LAY_GetPos(src), LAYER_SLOT_WORKING), 1);
    LAYER* work = pLayer[LAYER_SLOT_WORKING];
    EXPECT_EQ(work->iNbNode, 3);
    EXPECT_EQ(work->iNbFacet, 1);
    EXPECT_EQ(work->pFacet[0].iColor, 9);
    EXPECT_EQ(iFirstLayer, 7);
    EXPECT_EQ(iLastLayer, 7);
    EXPECT_FALSE(src->wFlags & LAYER_MARKED);
}

TEST_F(CopyTest, TrashRecreatesLayerZero)
{
    LAYER* zero = Triangle(0);
    Triangle(2);
    pLayerSelect = zero;
    LAY_PutInPoubelle();
    ASSERT_EQ(iNbLayer, 2);
    // The layer is looked up again by its number, as the one behind zero was thrown away.
    LAYER* fresh = LAY_GetPtr(0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->iNbNode, 0);
    EXPECT_EQ(pLayerCur, fresh);
    EXPECT_EQ(UNDO_FindID(pUndoSystem, 567), 1);
    LAYERRECT r;
    // The pointer value 1 selects the trash icon; it is a marker and does not point at a layer.
    LAY_IconGetRect(reinterpret_cast<LAYER*>(1), &r);
    EXPECT_EQ(r.right - r.left, 18);   // the full trash
}

TEST_F(CopyTest, TrashInGroupAndSingleModes)
{
    Triangle(0);
    LAYER* two = Triangle(2);
    LAYER* five = Triangle(5);
    two->wFlags |= LAYER_LOCKED;
    pLayerSelect = two;
    int beeps = plat::BeepCount();
    LAY_PutInPoubelle();   // a locked single layer only beeps
    EXPECT_EQ(plat::BeepCount() - beeps, 2);
    EXPECT_EQ(iNbLayer, 3);
    // Hiding layer 5 keeps it out of the group that is thrown away next.
    five->wFlags &= ~LAYER_VISIBLE;
    bSelectLayerGroup = 1;
    LAY_PutInTrash();   // every visible layer, locked or not; layer 0 comes back empty
    ASSERT_EQ(iNbLayer, 2);
    EXPECT_EQ(LAY_GetPtr(5), five);
    EXPECT_EQ(LAY_GetPtr(0)->iNbNode, 0);
    EXPECT_EQ(LAY_GetPtr(2), nullptr);
    EXPECT_FALSE(five->wFlags & LAYER_MARKED2);
}

TEST_F(CopyTest, OneLayerPerFacetColour)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    Facet_Add(l, 1, 12, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 40, 3, 1, 3, 2, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 12, 3, 0, 3, 2, 0, nullptr, 0, 0);
    // The palette is shared by all tests, so the entry is put back once the report has been
    // checked.
    const PALETTEENTRY kept = peMillion[40];
    peMillion[40] = PALETTEENTRY{0x12, 0x34, 0x56, 0};
    // The notebook may already hold text, so only what the split appends is searched.
    const size_t before = NoteBook_Text().size();
    Combinaison_AllDelete();
    // Three facets have two distinct colours, so two layers follow l in slot 7: colour 12 in slot
    // 8 and colour 40 in slot 9.
    ASSERT_EQ(LayerSplit_ByFaceColor(), 2);
    ASSERT_EQ(iNbLayer, 3);
    EXPECT_EQ(l->iNbFacet, 3);   // the starting layer keeps its facets
    LAYER* c12 = pLayer[8];
    LAYER* c40 = pLayer[9];
    char name[40];
    std::snprintf(name, sizeof name, "%s_Color %u", LS(29), 12u);
    EXPECT_STREQ(c12->szName, name);
    EXPECT_EQ(c12->iColor, 12);
    ASSERT_EQ(c12->iNbFacet, 2);
    EXPECT_EQ(c12->pFacet[0].iColor, 12);
    EXPECT_EQ(c12->pFacet[1].iColor, 12);
    ASSERT_EQ(c40->iNbFacet, 1);
    EXPECT_EQ(c40->pFacet[0].iColor, 40);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
    // The notebook tells which palette index went to which layer, with a sample of the colour.
    const std::string report = NoteBook_Text().substr(before);
    EXPECT_NE(report.find(std::string(64, '-')), std::string::npos);
    const std::string line = std::string("Assigned palette index 040 ( color: XXXXXXX ) to Layer ") + c40->szName + " : ";
    const size_t at = report.find(line);
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_NE(report.find(std::string("Assigned palette index 012 ( color: XXXXXXX ) to Layer ") + c12->szName),
              std::string::npos);
    // Runs count from the start of the whole notebook text, while at counts from the start of the
    // report, hence the added before.
    const size_t sample = before + at + line.find("XXXXXXX");
    bool coloured = false;
    for (const NOTEBOOKRUN& run : NoteBook_Runs())
        if (run.start <= sample && sample < run.start + run.length)
            coloured = run.style.textColor[0] == 0x1212 && run.style.textColor[1] == 0x3434 && run.style.textColor[2] == 0x5656;
    EXPECT_TRUE(coloured);
    peMillion[40] = kept;
    // The new layers are gathered in one combination, its name made unique when a second split follows.
    ASSERT_EQ(pCombinaison.size(), 1u);
    EXPECT_STREQ(pCombinaison[0].name, "Color_Dispatch ");
    EXPECT_EQ(pCombinaison[0].layers, (std::vector<int>{c12->iNum, c40->iNum}));
    ASSERT_EQ(LayerSplit_ByFaceColor(), 2);
    ASSERT_EQ(pCombinaison.size(), 2u);
    EXPECT_STREQ(pCombinaison[1].name, "Color_Dispatch _1");
    Combinaison_AllDelete();
}
