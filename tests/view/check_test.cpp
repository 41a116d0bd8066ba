/*
 * Damages small layers by hand and checks what the model's analysis finds, what it writes in the
 * notebook and what its repair leaves. Most tests run one check first without repair, expecting a
 * finding and unchanged data, then with repair, and often once more to see that nothing is left to
 * find. The later tests drive the whole analysis and its dialog over several layers and look at
 * the undo steps as well. The current layer, the undo system, the pen and line type counts and the
 * notebook are globals, so the tests set them up and compare against their state at the start.
 */
#include "fixture.h"
#include "../layernames.h"

#include <cmath>
#include <cstring>
#include <string>

#include "model/facet.h"
#include "model/heap.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "model/vector.h"
#include "panels/notebook.h"
#include "shell/globals.h"
#include "drawing/linetype.h"
#include "panels/linestyle.h"
#include "view/check.h"
#include "view/objcheck.h"
#include "view/undo.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "windowing/dialog.h"
#include "windowing/strings.h"

class CheckTest : public ViewTest {
protected:
    // The mark is taken after the base set-up, so text that is already in the notebook by then
    // stays out of Notebook().
    void SetUp() override
    {
        ViewTest::SetUp();
        mark = NoteBook_Text().size();
    }
    // What the notebook received since the test began.
    std::string Notebook() const { return NoteBook_Text().substr(mark); }
    // Builds the expected finding from the program's own string of that number, so the tests do
    // not depend on its wording. Values not given are passed as null: Filled(798, {"L1", "8",
    // "10"}) passes three strings and two nulls. There is room for five; the resize would drop
    // more.
    static std::string Filled(int number, std::initializer_list<std::string> values)
    {
        std::vector<std::string> v(values);
        v.resize(5);
        auto arg = [&](size_t i) { return i < values.size() ? v[i].c_str() : nullptr; };
        return ParamTextWithCR(LS(number), arg(0), arg(1), arg(2), arg(3), arg(4));
    }
    // A unit square with nodes 0 to 3, so 4 is the first node index past the end. The name, such
    // as "L1" for layer 1, is what the findings are expected to quote.
    static LAYER* Square(int num)
    {
        LAYER* l = LayerWithNodes(num, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        std::snprintf(l->szName, 40, "L%d", num);
        return l;
    }
    // Makes a node list in a block from AllocPtr2_, four bytes a node, to be handed to Object_Add.
    // The indices are not looked at, so a test can put a bad one such as -1 in the list.
    static int32_t* List(std::initializer_list<int32_t> nodes)
    {
        int32_t* list = nullptr;
        AllocPtr2_(&list, 0, int(nodes.size() * 4));
        int k = 0;
        for (int32_t n : nodes)
            list[k++] = n;
        return list;
    }
    // Length of the notebook text when the test began; also usable as a starting position for
    // searches in the whole text.
    size_t mark = 0;
};

TEST_F(CheckTest, VectorBlockLargerThanItsCount)
{
    // The ten vectors join neighbouring corners, (0,1), (1,2), (2,3), (3,0) and round again, so
    // the sole fault is the block's size against the count of 8. The repeated vectors are not a
    // fault: the last check returns 0 with eight of them still there.
    LAYER* l = Square(1);
    AllocPtr2_(&l->pVector, 0, 10 * int(sizeof(VECTOR)));
    for (int i = 0; i < 10; ++i)
        l->pVector[i] = VECTOR{i % 4, (i + 1) % 4, 0};
    l->iNbVector = 8;
    // The first flag after the layer asks for the repair; the last one is on where the findings
    // are read back from the notebook.
    EXPECT_EQ(Model_CheckVectors(l, 0, 0, 1), 1);
    EXPECT_NE(Notebook().find(Filled(798, {"L1", "8", "10"})), std::string::npos) << Notebook();
    EXPECT_EQ(_msize(l->pVector), 10 * int(sizeof(VECTOR)));   // analysing alone changes nothing
    EXPECT_EQ(Model_CheckVectors(l, 1, 0, 0), 1);
    EXPECT_EQ(_msize(l->pVector), 8 * int(sizeof(VECTOR)));
    EXPECT_EQ(Model_CheckVectors(l, 1, 0, 0), 0);
}

// The findings name a layer as its user reads it: a name in any letters, an older document's Mac Roman name.
TEST_F(CheckTest, FindingsNameTheLayerAsWritten)
{
    // Each name gets a layer number of its own, since the layers of the earlier cases stay in the
    // model.
    int num = 1;
    for (const LAYERNAMECASE& c : LayerNameCases()) {
        LAYER* l = Square(num++);
        NameLayer(l, c);
        AllocPtr2_(&l->pVector, 0, 10 * int(sizeof(VECTOR)));
        for (int i = 0; i < 10; ++i)
            l->pVector[i] = VECTOR{i % 4, (i + 1) % 4, 0};
        l->iNbVector = 8;
        OBJECT* o = Object_Add(l, "Kids", List({0, 1}), 2, 0, 1, 0, 1);
        o->iNbChild = 2;  // no child list
        // What the pane shows (the transcript keeps the old Western text).
        const auto shown = [] { return plat::Utf16ToUtf8(NoteBook_Pane(NoteBook.curPane)->text); };
        // Taken anew for each case, so that the searches below cannot be satisfied by the findings
        // of an earlier layer.
        const size_t before = shown().size();
        EXPECT_EQ(Model_CheckVectors(l, 0, 0, 1), 1);
        EXPECT_EQ(Model_CheckObjects(l, 0, 0, 1), 1);
        const std::string found = shown().substr(before);
        EXPECT_NE(found.find("Layer \"" + c.shown + "\": 8 vectors in a block of 10."), std::string::npos) << found;
        EXPECT_NE(found.find("Layer \"" + c.shown + "\": the object \"Kids\" has a damaged list"), std::string::npos)
            << found;
        // The expected findings hold no question mark, so one here would point to a letter lost in
        // a conversion.
        EXPECT_EQ(found.find('?'), std::string::npos) << found;
    }
}

TEST_F(CheckTest, VectorsToMissingOrSameNodes)
{
    LAYER* l = Square(1);
    AllocPtr2_(&l->pVector, 0, 3 * int(sizeof(VECTOR)));
    // One vector of each kind: (2,1) is good but has its nodes in descending order, (1,1) joins a
    // node to itself, and (0,4) names a node past the last, 3. The repair drops the last two and
    // turns the first into (1,2); the analysis alone does not even swap its nodes.
    l->pVector[0] = VECTOR{2, 1, 0};
    l->pVector[1] = VECTOR{1, 1, 0};
    l->pVector[2] = VECTOR{0, 4, 0};
    l->iNbVector = 3;
    EXPECT_EQ(Model_CheckVectors(l, 0, 0, 1), 1);
    EXPECT_NE(Notebook().find(Filled(800, {"L1", "1", "1"})), std::string::npos);
    EXPECT_EQ(l->iNbVector, 3);
    EXPECT_EQ(l->pVector[0].iNode1, 2);
    EXPECT_EQ(Model_CheckVectors(l, 1, 0, 0), 1);
    ASSERT_EQ(l->iNbVector, 1);
    EXPECT_EQ(l->pVector[0].iNode1, 1);
    EXPECT_EQ(l->pVector[0].iNode2, 2);
}

TEST_F(CheckTest, PensAndLineTypesPastTheirTables)
{
    LAYER* l = Square(1);
    // These counts are globals that outlive the test, so they are kept here and put back at the
    // end. The checks in between are all EXPECTs, which let the test run on to that point after a
    // failure.
    const USERPENSIZE pens = tabUserPens;
    const int lineTypes = iNbLineStyle;
    tabUserPens.iNb = 3;
    iNbLineStyle = 5;
    AllocPtr2_(&l->pVector, 0, 3 * int(sizeof(VECTOR)));
    // The pen sits from bit 24 and the line type from bit 16. Pens count from 0, so with 3 of them
    // the last is 2, while the last of 5 line types is 5 itself: pen 9 with line type 7 becomes
    // pen 2 with line type 5.
    l->pVector[0] = VECTOR{0, 1, VEC_EXPLICIT | (9u << 24) | (7u << 16)};   // pen and line type past the tables
    l->pVector[1] = VECTOR{1, 2, VEC_EXPLICIT | (2u << 24) | (5u << 16)};   // the last of each: kept
    l->pVector[2] = VECTOR{2, 3, (9u << 24) | (7u << 16)};                  // the layer's style: not looked at
    l->iNbVector = 3;
    EXPECT_EQ(Model_CheckVectors(l, 0, 0, 0), 0);   // not a fault, and done without repair too
    EXPECT_EQ(l->pVector[0].dwStyle, VEC_EXPLICIT | (2u << 24) | (5u << 16));
    EXPECT_EQ(l->pVector[1].dwStyle, VEC_EXPLICIT | (2u << 24) | (5u << 16));
    EXPECT_EQ(l->pVector[2].dwStyle, (9u << 24) | (7u << 16));
    // The layer record's line type: reported by the analysis, brought to the last line type by the repair.
    l->iLineType = 6;
    EXPECT_EQ(Model_CheckLayerRoot(l, 0, 0, 1), 1);
    EXPECT_NE(Notebook().find(Filled(796, {"L1"})), std::string::npos);
    EXPECT_EQ(l->iLineType, 6);
    EXPECT_EQ(Model_CheckLayerRoot(l, 1, 0, 0), 1);
    EXPECT_EQ(l->iLineType, 5);
    EXPECT_EQ(Model_CheckLayerRoot(l, 1, 0, 0), 0);
    tabUserPens = pens;
    iNbLineStyle = lineTypes;
}

TEST_F(CheckTest, FacetsWithBadIndicesAndSmallPolygons)
{
    LAYER* l = Square(1);
    uint32_t* poly = nullptr;
    AllocPtr2_(&poly, 0, 16);
    for (uint32_t k = 0; k < 4; ++k)
        poly[k] = k;
    Facet_Add(l, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    // Points into the layer's facet array, so it is written through before the next Facet_Add and
    // not used after it; the checks below index the array afresh.
    FACET* f = &l->pFacet[0];
    FACET* added = nullptr;
    (void)added;
    // Assigning the flags, rather than adding one, makes the triangle just added a polygon and
    // nothing else. With four nodes it is small enough to be stored as a quadrangle, which the
    // repair is expected to do, taking nodes 0 to 3 from the list.
    f->wFlags = FACET_POLYGON;
    f->poly.iNbNode = 4;
    f->poly.pNodeList = poly;
    Facet_Add(l, 1, 2, 3, 0, 1, 4, 0, nullptr, 0, 0);   // node 4 = the node count
    EXPECT_EQ(Model_CheckFacets(l, 0, 0, 1), 1);
    EXPECT_NE(Notebook().find(Filled(805, {"L1"})), std::string::npos);
    EXPECT_EQ(l->iNbFacet, 2);
    EXPECT_TRUE(l->pFacet[0].wFlags & FACET_POLYGON);
    EXPECT_EQ(Model_CheckFacets(l, 1, 0, 0), 1);
    // An assertion, because the lines below read facet 0. The facet with node 4 is deleted, while
    // the polygon is converted and kept.
    ASSERT_EQ(l->iNbFacet, 1);
    EXPECT_FALSE(l->pFacet[0].wFlags & (FACET_POLYGON | FACET_TRIANGLE));   // a quadrangle now
    EXPECT_EQ(l->pFacet[0].iNode[3], 3u);
    EXPECT_EQ(Model_CheckFacets(l, 1, 0, 0), 0);
}

TEST_F(CheckTest, SubnormalAndNaNCoordinates)
{
    const float tiny = std::numeric_limits<float>::denorm_min();
    LAYER* l = LayerWithNodes(1, {{tiny, std::nanf(""), 0}, {1, 1, 1}});
    std::snprintf(l->szName, 40, "N");
    // Returns 0 although both values are reported: for this check alone they do not count as a
    // fault. The whole analysis does count a NaN, as the next test shows.
    EXPECT_EQ(Model_CheckNodes(l, 0, 0, 1), 0);
    EXPECT_NE(Notebook().find("1 SubNormal FP values in layer N"), std::string::npos);
    EXPECT_NE(Notebook().find(Filled(797, {"1", "N"})), std::string::npos);
    EXPECT_EQ(l->pNode[0].x, tiny);
    // A NaN compares unequal even to itself, so it takes isnan to see that it was left alone.
    EXPECT_TRUE(std::isnan(l->pNode[0].y));
    EXPECT_EQ(Model_CheckNodes(l, 1, 0, 0), 0);
    EXPECT_EQ(l->pNode[0].x, 0);
    EXPECT_EQ(l->pNode[0].y, 0);
    // A node block that does not match its count stops the layer's checks.
    AllocPtr2_(&l->pNode, -1, 3 * int(sizeof(NODE)));
    // The block now has room for three nodes while the layer was made with two.
    EXPECT_EQ(Model_CheckNodes(l, 0, 0, 1), 1);
    EXPECT_NE(Notebook().find(Filled(795, {"N"})), std::string::npos);
}

// An analysis that tells nodes that are not numbers says that it found faults, with or without repair; once they
// are repaired, the next analysis finds none.
TEST_F(CheckTest, NodesThatAreNotNumbersAreAFaultOfTheAnalysis)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {std::nanf(""), 1, 0}});
    pLayerCur = l;
    EXPECT_EQ(Model_CheckAndRepareDataBase(0, 0, 0, CHECK_NODES, 1), 1);
    EXPECT_TRUE(std::isnan(l->pNode[2].x));
    // The result tells what was found, not what is left, so the run that repairs the node returns
    // 1 too.
    EXPECT_EQ(Model_CheckAndRepareDataBase(1, 0, 0, CHECK_NODES, 1), 1);
    EXPECT_EQ(l->pNode[2].x, 0);
    EXPECT_EQ(Model_CheckAndRepareDataBase(0, 0, 0, CHECK_ALL, 1), 0);
}

TEST_F(CheckTest, DegenerateFacets)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}});
    Facet_Add(l, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);   // on a line
    Facet_Add(l, 1, 2, 3, 0, 1, 3, 0, nullptr, 0, 0);
    EXPECT_EQ(Model_CheckDegeneratedFacets(l, 0, 0, 0), 1);
    EXPECT_EQ(l->iNbFacet, 2);
    EXPECT_EQ(Model_CheckDegeneratedFacets(l, 1, 0, 0), 1);
    ASSERT_EQ(l->iNbFacet, 1);
    // The colours 1 and 2 tell the two facets apart: the flat one is gone and the real triangle
    // has moved to index 0.
    EXPECT_EQ(l->pFacet[0].iColor, 2);
}

TEST_F(CheckTest, MarkersOfTheTriangulationCheckAndTheUsersOwnObjects)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    Facet_Add(l, 1, 1, 4, 0, 1, 2, 3, nullptr, 0, 0);   // a flat quadrangle: no triangle can be made
    // The name starts like a marker's, so a removal that went by the beginning of the name would
    // take this object as well.
    Object_Add(l, "Bad Facet of mine", List({4, 5}), 2, 0, 0, 0, 1);
    EXPECT_EQ(Model_CheckDegeneratedFacetsByTriangulator(l, 0, 0, 0), 1);
    EXPECT_EQ(l->iNbObject, 1);   // without the make-objects flag nothing is made
    EXPECT_EQ(l->iNbFacet, 1);
    // The second run must end with the same three objects as the first: the markers of the earlier
    // run are replaced, not added to. The bad facet itself stays, since this check only marks it.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(Model_CheckDegeneratedFacetsByTriangulator(l, 1, 0, 0), 1);
        EXPECT_EQ(l->iNbFacet, 1);
        EXPECT_EQ(l->iNbObject, 3) << "run " << run;   // the user's, one "Bad Facet" and "All 1 Bad Facets"
    }
    Model_RemoveBadFacetsObjects(1);
    ASSERT_EQ(l->iNbObject, 1);
    EXPECT_STREQ(l->pObject[0].szName, "Bad Facet of mine");
}

TEST_F(CheckTest, RemovingMarkersLeavesTheFlaggedObjectsOfOtherLayers)
{
    // The current layer holds the markers; another layer holds an object an earlier command left flagged.
    LAYER* other = LayerWithNodes(2, {{0, 0, 0}, {1, 0, 0}});
    OBJECT* flagged = Object_Add(other, "Flagged before", List({0, 1}), 2, 0, 0, 0, 1);
    flagged->wFlags |= OBJ_FLAGGED;
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}});
    Facet_Add(l, 1, 1, 4, 0, 1, 2, 3, nullptr, 0, 0);
    OBJECT* mine = Object_Add(l, "Mine", List({0, 4}), 2, 0, 0, 0, 1);
    // The user's own object carries the flag as well, so a removal that deleted whatever is
    // flagged would lose it. The pointer is not used after this line, as the check below adds
    // objects to the same layer.
    mine->wFlags |= OBJ_FLAGGED;
    ASSERT_EQ(Model_CheckDegeneratedFacetsByTriangulator(l, 1, 0, 0), 1);
    ASSERT_EQ(l->iNbObject, 3);
    pLayerCur = l;
    Model_RemoveBadFacetsObjects(3);
    ASSERT_EQ(l->iNbObject, 1);
    EXPECT_STREQ(l->pObject[0].szName, "Mine");
    EXPECT_FALSE(l->pObject[0].wFlags & OBJ_FLAGGED);   // cleared in the scope
    ASSERT_EQ(other->iNbObject, 1);
    EXPECT_TRUE(other->pObject[0].wFlags & OBJ_FLAGGED);   // kept outside it, flag and all
}

TEST_F(CheckTest, ObjectsWithDamagedListsAndSnaps)
{
    LAYER* l = Square(1);
    OBJECT* o = Object_Add(l, "Kids", List({0, 1}), 2, 0, 1, 0, 1);
    o->iNbChild = 2;   // no child list
    o = Object_Add(l, "Snappy", List({0, 1, 2}), 3, 0, 1, 0, 1);
    AllocPtr2_(&o->pSnap, 0, int(sizeof(SNAP)));
    o->iNbSnap = 1;
    o->pSnap[0] = SNAP{60, "frame", 0, 0, 1, 4};
    EXPECT_EQ(Model_CheckObjects(l, 0, 0, 1), 1);
    EXPECT_NE(Notebook().find(Filled(814, {"L1", "Kids"})), std::string::npos);
    EXPECT_NE(Notebook().find(Filled(815, {"L1", "Snappy", "frame"})), std::string::npos);
    EXPECT_EQ(l->pObject[0].iNbChild, 0);   // a child count without a list is cleared even without repair
    // The snap, in contrast, waits for the repair, so of the damage made above it is what the next
    // run still has to find.
    EXPECT_EQ(l->pObject[1].iNbSnap, 1);
    EXPECT_EQ(Model_CheckObjects(l, 1, 0, 0), 1);
    ASSERT_EQ(l->iNbObject, 2);   // repaired, not deleted
    EXPECT_EQ(l->pObject[0].iNbChild, 0);
    EXPECT_EQ(l->pObject[1].iNbSnap, 0);
    EXPECT_EQ(Model_CheckObjects(l, 1, 0, 0), 0);

    // A node index of -1 in the object's own node list is not mended: the repair deletes the whole
    // object, where a bad child or snap list was merely emptied.
    Object_Add(l, "Lost", List({0, -1}), 2, 0, 1, 0, 1);
    EXPECT_EQ(Model_CheckObjects(l, 0, 0, 0), 1);
    EXPECT_EQ(l->iNbObject, 3);
    EXPECT_EQ(Model_CheckObjects(l, 1, 0, 0), 1);
    EXPECT_EQ(l->iNbObject, 2);
}

TEST_F(CheckTest, AFailingDataStoreIsReplacedOnlyWhenRepairing)
{
    LAYER* l = Square(1);
    OBJECT* o = Object_Add(l, "Stored", List({0, 1, 2}), 3, 0, 1, 0, 1);
    if (o->pData)
        AllocPtr2_(&o->pData, 0, 0);
    // A store that announces more entries than its block holds.
    AllocPtr2_(&o->pData, 0, 8);
    // A 32-bit count read from these bytes is 0x7f7f7f7f, or 2139062143, far more than eight bytes
    // can hold and still positive, so it cannot pass for an empty store.
    std::memset(o->pData, 0x7f, 8);
    EXPECT_EQ(Model_CheckObjects(l, 0, 0, 1), 1);
    EXPECT_NE(Notebook().find("Bad DataBase detected in 001-L1 Object: Stored"), std::string::npos);
    EXPECT_NE(l->pObject[0].pData, nullptr);
    EXPECT_EQ(Model_CheckObjects(l, 1, 0, 0), 1);
    ASSERT_EQ(l->iNbObject, 1);
    EXPECT_EQ(l->pObject[0].iNbNode, 3);
    // The damaged store is gone; a new one holds the object's unique identifier again.
    EXPECT_TRUE(Object_HasUUID(&l->pObject[0]));
    EXPECT_EQ(Model_CheckObjects(l, 1, 0, 0), 0);
}

TEST_F(CheckTest, DimensionArrayAgainstItsCount)
{
    LAYER* l = Square(1);
    // The count claims four dimensions, though none were made for this layer; the repair brings
    // the count down to 0.
    l->iNbCotation = 4;
    EXPECT_EQ(Model_CheckCotations(l, 0, 0, 0), 1);   // with every flag off: found, nothing changed
    EXPECT_EQ(l->iNbCotation, 4);
    EXPECT_EQ(Model_CheckCotations(l, 1, 0, 1), 1);
    EXPECT_EQ(l->iNbCotation, 0);
    EXPECT_NE(Notebook().find(Filled(817, {"4", "L1"})), std::string::npos);
}

TEST_F(CheckTest, TheAnalysisReportsAndRepairsAsOneUndoStep)
{
    iUndoNbMax = 100;
    pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
    ASSERT_NE(pUndoSystem, nullptr);
    LAYER* good = Square(1);
    Facet_Add(good, 1, 1, 4, 0, 1, 2, 3, nullptr, 0, 0);
    LAYER* bad = Square(2);
    Facet_Add(bad, 1, 1, 3, 0, 1, 7, 0, nullptr, 0, 0);
    // A second fault beside the facet's node 7, this one in the layer record, so the undo below
    // has to bring back two kinds of data from one step.
    bad->iColor = 300;
    pLayerCur = good;
    // Returns 0 because both faults are in layer 2, outside the scope; the same call over all
    // layers returns 1.
    EXPECT_EQ(Model_CheckAndRepareDataBase(0, 0, 1, CHECK_ALL, 3), 0);   // the current layer only
    EXPECT_NE(Notebook().find("MODEL DATA BASE ANALYSIS"), std::string::npos);
    EXPECT_NE(Notebook().find(".......CHECKING LAYER 1-L1"), std::string::npos);
    EXPECT_EQ(Notebook().find("CHECKING LAYER 2"), std::string::npos);
    EXPECT_EQ(Model_CheckAndRepareDataBase(0, 0, 1, CHECK_ALL, 1), 1);
    EXPECT_EQ(bad->iNbFacet, 1);
    EXPECT_EQ(bad->iColor, 300);
    EXPECT_EQ(pUndoSystem->nbSteps, 0u);
    EXPECT_EQ(NoteBook_ActivePane(), 2);
    // Findings are typed in red bold.
    const size_t at = NoteBook_Text().find(Filled(805, {"L2"}), mark);
    ASSERT_NE(at, std::string::npos);
    bool red = false;
    // A run covers start up to but not including start + length, so a finding that begins where
    // one run ends belongs to the next.
    for (const NOTEBOOKRUN& run : NoteBook_Runs())
        if (run.start <= at && at < run.start + run.length)
            red = run.style.bold && run.style.textColor[0] == 0xffff;
    EXPECT_TRUE(red);

    EXPECT_EQ(Model_CheckAndRepareDataBase(1, 0, 0, CHECK_ALL, 1), 1);
    EXPECT_EQ(bad->iNbFacet, 0);
    EXPECT_EQ(bad->iColor, 0);
    EXPECT_EQ(pLayerCur, good);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
    UNDO_Undo(pUndoSystem, 1);
    // Looked up by number, so the test does not rely on the undo keeping the same layer record.
    EXPECT_EQ(LAY_GetPtr(2)->iNbFacet, 1);
    EXPECT_EQ(LAY_GetPtr(2)->iColor, 300);
    UNDO_Free(pUndoSystem, 1);
    // The pointer is a global, and must not be left pointing at the freed system for the tests
    // that follow.
    pUndoSystem = nullptr;
}

TEST_F(CheckTest, WhatTheAnalysisSetsRightIsOneUndoStepAndAnAnalysisThatChangesNothingLeavesNone)
{
    iUndoNbMax = 100;
    pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
    ASSERT_NE(pUndoSystem, nullptr);
    const USERPENSIZE pens = tabUserPens;
    tabUserPens.iNb = 3;
    LAYER* l = Square(1);
    AllocPtr2_(&l->pVector, 0, int(sizeof(VECTOR)));
    l->pVector[0] = VECTOR{0, 1, VEC_EXPLICIT | (2u << 24)};
    l->iNbVector = 1;
    pLayerCur = l;
    // Something to redo.
    Undo_AddToUndo(1, 1, 546, 1, UNDO_ALL);
    // A change that is recorded and undone leaves one step to redo: redoLastIndex is then 0, and
    // -1 means that there is none. The runs that change nothing must leave it in place.
    l->pNode[0].x = 9;
    UNDO_Undo(pUndoSystem, 1);
    ASSERT_EQ(pUndoSystem->redoLastIndex, 0);
    EXPECT_EQ(Model_CheckAndRepareDataBase(0, 0, 0, CHECK_ALL, 1), 0);
    EXPECT_EQ(pUndoSystem->nbSteps, 0u);
    EXPECT_EQ(pUndoSystem->redoLastIndex, 0);
    EXPECT_EQ(Model_CheckAndRepareDataBase(1, 0, 0, CHECK_ALL, 1), 0);   // a repair of nothing
    EXPECT_EQ(pUndoSystem->nbSteps, 0u);
    EXPECT_EQ(pUndoSystem->redoLastIndex, 0);
    // An explicit pen past the user pens is brought to the last pen by the analysis too: undo gives it back.
    l->pVector[0].dwStyle = VEC_EXPLICIT | (9u << 24);
    // Run without the repair flag, but pen 9 becomes pen 2, the last of three. As the model has
    // changed, the run leaves one undo step and the steps to redo are dropped.
    Model_CheckAndRepareDataBase(0, 0, 0, CHECK_ALL, 1);
    EXPECT_EQ(l->pVector[0].dwStyle, VEC_EXPLICIT | (2u << 24));
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
    EXPECT_EQ(pUndoSystem->redoLastIndex, -1);
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_EQ(LAY_GetPtr(1)->pVector[0].dwStyle, VEC_EXPLICIT | (9u << 24));
    tabUserPens = pens;
    UNDO_Free(pUndoSystem, 1);
    pUndoSystem = nullptr;
}

TEST_F(CheckTest, TheDialogRunsTheChosenChecksInTheChosenScope)
{
    LAYER* a = Square(1);
    LAYER* b = Square(2);
    Facet_Add(b, 1, 1, 3, 0, 1, 9, 0, nullptr, 0, 0);
    pLayerCur = a;
    // Stands in for the user while the modal dialog is open. It sets the scope and presses "VOly"
    // twice, each press running an analysis with the dialog still open, then leaves with "Canc".
    // The first run covers the current layer and the second takes in layer 2 with its bad facet.
    SetModalDialogResponder([](HWND dialog) {
        EXPECT_EQ(plat::GetControlValue(GrabCRef(dialog, plat::FourCC("VNod"), 0)), 1);
        plat::PressControl(GrabCRef(dialog, plat::FourCC("VODi"), 0));
        EXPECT_EQ(plat::GetControlValue(GrabCRef(dialog, plat::FourCC("VFac"), 0)), 0);
        plat::PressControl(GrabCRef(dialog, plat::FourCC("V3DF"), 0));
        plat::SetControlValue(GrabCRef(dialog, plat::FourCC("VWhr"), 0), 3);   // the current layer
        plat::PressControl(GrabCRef(dialog, plat::FourCC("VOly"), 0));
        plat::SetControlValue(GrabCRef(dialog, plat::FourCC("VWhr"), 0), 1);
        plat::PressControl(GrabCRef(dialog, plat::FourCC("VOly"), 0));
        plat::PressControl(GrabCRef(dialog, plat::FourCC("Canc"), 0));
    });
    Model_CheckDataBaseCommand();
    // Removes the responder, so that it does not answer the dialogs of later tests.
    SetModalDialogResponder({});
    const std::string text = Notebook();
    // Finds the heading of the second run, which splits the text into the two analyses. If there
    // is no heading at all, npos + 1 wraps to 0 and the outer search fails as well, so the
    // assertion catches both cases.
    const size_t second = text.find("MODEL DATA BASE ANALYSIS", text.find("MODEL DATA BASE ANALYSIS") + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(text.substr(0, second).find("CHECKING LAYER 2"), std::string::npos);
    EXPECT_NE(text.find(Filled(805, {"L2"}), second), std::string::npos);
    EXPECT_EQ(b->iNbFacet, 1);   // analysed only
    EXPECT_TRUE(NoteBook_IsShown());
}
