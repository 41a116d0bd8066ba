// Dimensions in their layers: layer blocs, copy and paste, undo and redo, node deletion, the optimiser, the check,
// and documents that save and reopen with every dimension type.
#include <cmath>
#include <cstring>
#include <vector>

#include "dimensions/cotbloc.h"
#include "dimensions/cotstylefile.h"
#include "documents/chunkio.h"
#include "documents/natif.h"
#include "fixture.h"
#include "model/bloc.h"
#include "shell/globals.h"
#include "view/edition.h"
#include "view/objcheck.h"
#include "view/optimize.h"
#include "view/undo.h"

namespace {

// Each copy is made by Cotation_Copy into its own COTATION, so a snapshot outlives the deletion or
// change of the layer it came from. It holds until Release is called on it; an empty layer gives
// an empty vector.
std::vector<COTATION> Snapshot(const LAYER* l)
{
    std::vector<COTATION> out(size_t(l->iNbCotation));
    for (int i = 0; i < l->iNbCotation; ++i)
        Cotation_Copy(&out[size_t(i)], &l->pCotation[i]);
    return out;
}

// Frees the copies one at a time through Cotation_FreeHandle. The vector is then cleared so that
// freed dimensions cannot be reached through it.
void Release(std::vector<COTATION>& v)
{
    for (COTATION& c : v)
        Cotation_FreeHandle(&c, 1);
    v.clear();
}

class DimLayerTest : public DimTest {
protected:
    // The base fixture comes first because it provides the layer; the undo system is then created
    // for each test, so no test sees steps recorded by another.
    void SetUp() override
    {
        DimTest::SetUp();
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.dims", "REDO.dims");
        ASSERT_NE(pUndoSystem, nullptr);
    }
    // Undoes SetUp in reverse: the undo system and the styles go before the base fixture. The
    // global pointer is reset so that nothing can reach the freed system.
    void TearDown() override
    {
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        CotationStyle_FreeAll();
        DimTest::TearDown();
    }
};

}  // namespace

TEST_F(DimLayerTest, LayerBlocsCarryTheDimensionsInBothOrders)
{
    MakeEveryType();
    std::vector<COTATION> before = Snapshot(layer);
    // The second pass writes the layer that the first pass read back, so a loss in either byte
    // order shows against the same snapshot.
    for (int big : {0, 1}) {
        // Set again in each pass, since the layer is a new one after the reading.
        layer->wFlags |= LAYER_MARKED;
        int32_t* bloc = nullptr;
        const int size = big ? Model_LayerToBlocForFileSaving(&bloc, 0) : Model_LayerToBloc(&bloc, 0);
        ASSERT_GT(size, 0);
        // The flag given to the check and to the reader has to match the writer used: 1 for the
        // file-saving form, 0 for the other.
        ASSERT_EQ(Model_BlocIsReadable(bloc, size, big, nullptr), 1);
        LAY_Delete(layer, 0);
        BLOCPARAM p;
        std::memset(&p, 0, sizeof p);
        p.bloc = bloc;
        p.blocSize = size;
        p.keepObjectIdentity = 1;
        ASSERT_EQ(Model_BlocToLayer(&p, nullptr, 1, 0, big), 1);
        // LAY_Delete ended the life of the old layer, so the fixture's pointer must be fetched
        // again before anything uses it.
        layer = LAY_GetPtr(1);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->iNbCotation, int(before.size()));
        for (size_t i = 0; i < before.size(); ++i)
            ExpectSameDimension(before[i], layer->pCotation[i]);
        // Resizing to zero releases the bloc, once per pass.
        AllocPtr2_(&bloc, 0, 0);
    }
    Release(before);
}

TEST_F(DimLayerTest, CopyAndPasteTakeTheDimensionsOfTheSelectedNodes)
{
    ASSERT_EQ(Make(0, {1, 2, -1}, 2), 1);    // nodes 1 and 2: copied
    ASSERT_EQ(Make(2, {0, 4, -1}, 2), 1);    // node 4 is not selected: left behind
    // Nodes are selected as 1, 2, 0 on purpose. Numbering by node index instead would give the
    // pasted dimension nodes 2 and 3, not the expected 1 and 2.
    Selection_AddNode(layer, 1, 0, 0, 1);
    Selection_AddNode(layer, 2, 0, 0, 1);
    Selection_AddNode(layer, 0, 0, 0, 1);
    Edition_Copy();
    LAYER* other = LAY_Create(2, 0, 0);
    // A node already in the target makes the shift visible: pasted indices start at 1, and the
    // total becomes 1 + 3 = 4.
    Node_AddLone(other, 7, 7, 7, 0);
    LAY_ChangeCur(other, 0);
    Edition_Paste(0);
    ASSERT_EQ(other->iNbNode, 4);
    ASSERT_EQ(other->iNbCotation, 1);
    const COTATION& d = other->pCotation[0];
    // The selection order numbers the written nodes: node 1 is the first, node 2 the second; shifted by one.
    EXPECT_EQ(d.piNode[0], 1);
    EXPECT_EQ(d.piNode[1], 2);
    // Checks that the index leads to the right point and not just to the right number: old node 2
    // has x = 100.
    EXPECT_FLOAT_EQ(other->pNode[d.piNode[1]].x, 100.0f);
    EXPECT_STREQ(Cotation_GetText(&d), "\\M \\U");
}

TEST_F(DimLayerTest, UndoAndRedoBringTheDimensionsBackWithTheirNodes)
{
    MakeEveryType();
    std::vector<COTATION> before = Snapshot(layer);
    // Recorded before the deletion, because the step has to hold the dimensions as they were with
    // node 1 still there.
    Undo_AddToUndo(layer->iNum, 1, 310, 1, UNDO_ALL);
    // Deleting node 1 renumbers the dimensions that keep enough nodes and drops the others.
    Node_Del(layer, 1, 0);
    EXPECT_LT(layer->iNbCotation, int(before.size()));
    // The index is masked because piNode can carry other bits beside it; each remaining index must
    // be below the reduced node count.
    for (int i = 0; i < layer->iNbCotation; ++i)
        for (int k = 0; k < layer->pCotation[i].iNbNode; ++k)
            EXPECT_LT(layer->pCotation[i].piNode[k] & int32_t(COT_NODEINDEX), layer->iNbNode);
    std::vector<COTATION> after = Snapshot(layer);
    // Undo and redo are checked through the same layer pointer, without fetching it again as the
    // bloc test does, so both have to restore into the existing layer.
    UNDO_Undo(pUndoSystem, 1);
    ASSERT_EQ(layer->iNbCotation, int(before.size()));
    for (size_t i = 0; i < before.size(); ++i)
        ExpectSameDimension(before[i], layer->pCotation[i]);
    UNDO_Redo(pUndoSystem);
    ASSERT_EQ(layer->iNbCotation, int(after.size()));
    for (size_t i = 0; i < after.size(); ++i)
        ExpectSameDimension(after[i], layer->pCotation[i]);
    Release(before);
    Release(after);
}

// Without node 1 the chain 0, 1, 2, 3 becomes 0, 2, 3 and is renumbered 0, 1, 2. The loop 0, 1, 2,
// 0 would become 0, 2, 0, and the single-node dimension moves from node 4 to node 3.
TEST_F(DimLayerTest, NodeDeletionKeepsEachTypesMinimumAndTheSelection)
{
    ASSERT_EQ(Make(0, {0, 1, 2, 3, -1}, 4), 1);   // a chain of four keeps three
    ASSERT_EQ(Make(0, {1, 2, -1}, 2), 1);         // two nodes: deleted with node 1
    ASSERT_EQ(Make(7, {0, 1, 2, 0}, 4), 1);       // a closed loop of three left with two distinct: deleted
    ASSERT_EQ(Make(9, {4}, 1), 1);
    Cotation_AddToSelection(layer, 3, false, false);
    Cotation_AddToSelection(layer, 0, false, false);
    Node_Del(layer, 1, 0);
    ASSERT_EQ(layer->iNbCotation, 2);
    EXPECT_EQ(layer->pCotation[0].iNbNode, 3);
    EXPECT_EQ(layer->pCotation[0].piNode[1], 1);   // old node 2
    EXPECT_EQ(layer->pCotation[1].iType, 9);
    EXPECT_EQ(layer->pCotation[1].piNode[0], 3);
    // Dimensions 1 and 2 are gone, so selected 3 becomes 1 while 0 stays. The order of selection,
    // last dimension first, is kept.
    ASSERT_EQ(layer->selCotation.iNb, 2);
    EXPECT_EQ(layer->selCotation.pList[0], 1);
    EXPECT_EQ(layer->selCotation.pList[1], 0);
}

TEST_F(DimLayerTest, TheOptimiserRenumbersAndDropsDuplicates)
{
    // Node 9 doubles node 1; two equal dimensions, one on each copy of the node.
    Node_AddLone(layer, 100, 0, 0, 0);
    ASSERT_EQ(Make(2, {0, 1, -1}, 2), 1);
    ASSERT_EQ(Make(2, {0, 9, -1}, 2), 1);
    // Shares only the doubled node with the others, so it must survive, pointing at the merged
    // node.
    ASSERT_EQ(Make(2, {4, 9, -1}, 2), 1);
    // Sized before the call, with one entry for each of the ten nodes; afterwards the layer has
    // nine.
    std::vector<int32_t> map(size_t(layer->iNbNode));
    ASSERT_EQ(Model_OptimizeALayer(layer, map.data(), 0.001f), 1);
    EXPECT_EQ(layer->iNbNode, 9);
    ASSERT_EQ(layer->iNbCotation, 2);
    for (int i = 0; i < layer->iNbCotation; ++i)
        for (int k = 0; k < 2; ++k)
            EXPECT_LT(layer->pCotation[i].piNode[k], layer->iNbNode);
    EXPECT_EQ(layer->pCotation[1].piNode[1], layer->pCotation[0].piNode[1]);
}

TEST_F(DimLayerTest, TheCheckRepairsIndicesNodeCountsAndColours)
{
    ASSERT_EQ(Make(2, {0, 1, -1}, 2), 1);
    ASSERT_EQ(Make(0, {0, 1, -1}, 2), 1);
    ASSERT_EQ(Make(9, {2}, 1), 1);
    layer->pCotation[0].iNbNode = 1;                 // too few
    layer->pCotation[1].pData->lin.TCote.Pen.iColor = 300;
    layer->pCotation[2].piNode[0] = 40;              // beyond the nodes
    // The result is 1 although three things are wrong, so it is no count. With the second argument
    // 0 no dimension is removed, yet the colour 300 is already reset to 0.
    EXPECT_EQ(Model_CheckCotations(layer, 0, 0, 0), 1);
    EXPECT_EQ(layer->iNbCotation, 3);                // found, not repaired
    EXPECT_EQ(layer->pCotation[1].pData->lin.TCote.Pen.iColor, 0);
    // With 1 the dimensions with too few nodes or an index out of range are removed, leaving the
    // one of type 0. A further check then finds nothing and returns 0.
    EXPECT_EQ(Model_CheckCotations(layer, 1, 0, 0), 1);
    ASSERT_EQ(layer->iNbCotation, 1);
    EXPECT_EQ(layer->pCotation[0].iType, 0);
    EXPECT_EQ(Model_CheckCotations(layer, 1, 0, 0), 0);
}

TEST_F(DimLayerTest, DocumentsSaveAndReopenEveryDimensionAndTheirStyles)
{
    MakeEveryType();
    CDS s;
    Cotation_CDSInit(&s);
    ASSERT_EQ(CotationStyle_Append("House", 0, &s), 1);
    ASSERT_EQ(CotationStyle_Append("Mine", 1, &s), 1);   // a library style: not in documents
    Cotation_CDSFree(&s);
    std::vector<COTATION> before = Snapshot(layer);
    MEMSINK out;
    ASSERT_EQ(Natif_WriteDocument(out), 1);
    // Held data, layers and document styles are all emptied, so whatever is found after the
    // reading came from the bytes. Only the library style stays, which is why the count is 1.
    Natif_ClearHeld();
    LAY_AllDelete();
    CotationStyle_PurgeDocumentStyles();
    ASSERT_EQ(iNbStyle, 1);
    ASSERT_EQ(Natif_ReadDocument(out.bytes.data(), out.bytes.size()), 1);
    LAYER* back = LAY_GetPtr(1);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->iNbCotation, int(before.size()));
    for (size_t i = 0; i < before.size(); ++i)
        ExpectSameDimension(before[i], back->pCotation[i]);
    ASSERT_EQ(iNbStyle, 2);
    // The reader adds after the style already in the list, so the document's style is at index 1.
    EXPECT_STREQ(pDimStyle[1].szName, "House");
    EXPECT_EQ(pDimStyle[1].keep, 0);
    EXPECT_STREQ(pDimStyle[1].style.pszText, "\\M \\U");
    // Saved, opened and saved again, the document is the same bytes.
    MEMSINK again;
    ASSERT_EQ(Natif_WriteDocument(again), 1);
    Natif_ClearHeld();
    LAY_AllDelete();
    CotationStyle_PurgeDocumentStyles();
    ASSERT_EQ(Natif_ReadDocument(again.bytes.data(), again.bytes.size()), 1);
    MEMSINK third;
    ASSERT_EQ(Natif_WriteDocument(third), 1);
    // Compares the second and third savings, both written from a document that had been read. The
    // first, written from layers built in memory, is not compared.
    EXPECT_EQ(third.bytes, again.bytes);
    Release(before);
    Natif_ClearHeld();
}

TEST_F(DimLayerTest, ABlocInsertedWithARotationTurnsItsDimensions)
{
    ASSERT_EQ(Make(0, {0, 1, -1}, 2), 1);
    layer->wFlags |= LAYER_MARKED;
    int32_t* bloc = nullptr;
    const int size = Model_LayerToBloc(&bloc, 0);
    ASSERT_GT(size, 0);
    LAYER* target = LAY_Create(2, 0, 0);
    // Pairs the two layers in one word, 2 in the high half and 1 in the low half, or 0x00020001:
    // what was written from layer 1 goes into layer 2.
    const uint32_t entry = (2u << 16) | 1u;
    const LAYERMAP map{&entry, 1};
    BLOCPARAM p;
    std::memset(&p, 0, sizeof p);
    p.bloc = bloc;
    p.blocSize = size;
    p.transform = 1;
    // Has to be set because the memset left zeros; 1 on each axis keeps lengths, so the numbers
    // below show the rotation alone.
    p.scale = XYZ{1, 1, 1};
    p.rotation = XYZ{0, 0, float(M_PI / 2)};
    p.referenceNode = -1;
    p.unitCode = iWorldUnitCode;
    ASSERT_EQ(Model_BlocToLayer(&p, &map, 1, 0, 0), 1);
    ASSERT_EQ(target->iNbCotation, 1);
    const COTATION& d = target->pCotation[0];
    // Made as type 0, it arrives as type 3 with stored directions, and the difference between them
    // now runs along y.
    EXPECT_EQ(d.iType, 3);
    EXPECT_NEAR(d.pData->dir.flDirB[1] - d.pData->dir.flDirA[1], 1.0, 1e-5);
    // The line offset (10, 70) turns to (-70, 10) with the nodes.
    EXPECT_NEAR(d.pData->lin.flLineOffset[0], -70, 1e-3);
    EXPECT_NEAR(d.pData->lin.flLineOffset[1], 10, 1e-3);
    // A quarter turn takes (x, y) to (-y, x), so node 1 goes from (100, 0) to (0, 100).
    EXPECT_NEAR(target->pNode[1].y, 100, 1e-3);
    AllocPtr2_(&bloc, 0, 0);
}

TEST_F(DimLayerTest, UndoOfPartsWithoutDimensionsCutsNewDimensionsBack)
{
    ASSERT_EQ(Make(0, {0, 1, -1}, 2), 1);
    // Only the nodes are recorded here. The undo therefore has no dimensions to put back and can
    // only cut the list to its earlier length of 1, dropping the one added last.
    Undo_AddToUndo(layer->iNum, 1, 468, 1, UNDO_NODES);
    ASSERT_EQ(Make(2, {0, 4, -1}, 2), 1);
    ASSERT_EQ(layer->iNbCotation, 2);
    UNDO_Undo(pUndoSystem, 0);
    ASSERT_EQ(layer->iNbCotation, 1);
    EXPECT_EQ(layer->pCotation[0].iType, 0);
}

// The dimensions of every layer that holds some, recorded as one step; restoring them undoes that step without a
// redo.
TEST_F(DimLayerTest, AllDimensionsRecordedAndRestored)
{
    ASSERT_EQ(Make(0, {0, 1, -1}, 2), 1);
    ASSERT_EQ(layer->iNbCotation, 1);
    // Both values are read before recording: the step count must rise by one and fall back, while
    // the redo index must not move at all.
    const uint32_t steps = pUndoSystem->nbSteps;
    const int32_t redo = pUndoSystem->redoLastIndex;
    UNDO_AddAllSpecifedEntities(UNDO_DIMENSIONS);
    EXPECT_EQ(pUndoSystem->nbSteps, steps + 1);
    ASSERT_EQ(Make(2, {0, 4, -1}, 2), 1);
    ASSERT_EQ(layer->iNbCotation, 2);
    UNDO_RestoreAll();
    EXPECT_EQ(layer->iNbCotation, 1);
    EXPECT_EQ(pUndoSystem->nbSteps, steps);
    EXPECT_EQ(pUndoSystem->redoLastIndex, redo);  // nothing saved for a redo
}
