#include "fixture.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "documents/endian.h"
#include "model/heap.h"
#include "model/vecindex.h"
#include "model/vector.h"
#include "drawing/drawwin.h"
#include "panels/linestyle.h"
#include "view/edition.h"

#include <string>
#include <vector>

class VectorTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        csCurrentStyle = {0, 0, 0, 1, 1, 1};
        bLastRayFirstNode = 0;
        layer = LAY_Create(0, 0, 0);
        for (int i = 0; i < 10; ++i)
            Node_AddLone(layer, static_cast<float>(i), 0, 0, 0);
    }
    LAYER* layer = nullptr;
};

TEST_F(VectorTest, OrderingAndRefusals)
{
    EXPECT_EQ(Vector_Add(layer, 4, 4, 0, nullptr, 0, 0), -1);
    EXPECT_EQ(Vector_Add(layer, 7, 3, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(layer->pVector[0].iNode1, 3);
    EXPECT_EQ(layer->pVector[0].iNode2, 7);
    EXPECT_EQ(Vector_Add(layer, -1, -2, 0, nullptr, 0, 0), 1);
    EXPECT_EQ(layer->pVector[1].iNode1, 8);
    EXPECT_EQ(layer->pVector[1].iNode2, 9);
    // (-1, N-1) names the same node twice once resolved: no loop on one node.
    EXPECT_EQ(Vector_Add(layer, -1, 9, 0, nullptr, 0, 0), -1);
    EXPECT_EQ(layer->iNbVector, 2);
    EXPECT_EQ(layer->wFlags & (LAYER_FACETSCHANGED | LAYER_DIMSCHANGED), LAYER_FACETSCHANGED | LAYER_DIMSCHANGED);
}

TEST_F(VectorTest, DuplicatesAndLookups)
{
    Vector_Add(layer, 3, 7, 0, nullptr, 0, 0);
    EXPECT_EQ(Vector_Add(layer, 7, 3, 0, nullptr, 1, 0), 0);
    EXPECT_EQ(layer->iNbVector, 1);
    EXPECT_EQ(Vector_Add(layer, 7, 3, 0, nullptr, 0, 0), 1);
    EXPECT_EQ(layer->iNbVector, 2);
    EXPECT_EQ(Vector_Exist(layer, 7, 3, 0), -1);
    EXPECT_EQ(Vector_Exist(layer, 7, 3, 1), 0);
    EXPECT_EQ(Vector_Del(layer, 9, 1, 0), 0);
    EXPECT_EQ(Vector_Del(layer, 7, 3, 0), 1);
    EXPECT_EQ(layer->iNbVector, 1);
}

TEST_F(VectorTest, PreallocatedBatch)
{
    ASSERT_EQ(Vector_AddNb(layer, 5), 1);
    VECTOR* block = layer->pVector;
    for (int i = 0; i < 5; ++i)
        ASSERT_GE(Vector_Add(layer, i, i + 1, 0, nullptr, 0, 1), 0);
    EXPECT_EQ(layer->pVector, block);
    EXPECT_EQ(_msize(layer->pVector), 5 * 12);
}

TEST_F(VectorTest, KindsAndRestyling)
{
    csCurrentStyle.iKind = 2;
    Vector_Add(layer, 0, 1, 0, nullptr, 0, 0);
    EXPECT_EQ(layer->pVector[0].dwStyle & 0x1c, VEC_RAYSECOND);
    Vector_Add(layer, 1, 2, 0, nullptr, 0, 0);
    Vector_ChangeStyle(layer, 0);
    Vector_ChangeStyle(layer, 1);
    EXPECT_EQ(layer->pVector[0].dwStyle & 0xc, VEC_RAYSECOND);
    EXPECT_EQ(layer->pVector[1].dwStyle & 0xc, VEC_RAYFIRST);
    csCurrentStyle = {12, 3, 2, 1, 0, 1};
    Vector_ChangeStyle(layer, 0);
    EXPECT_EQ(layer->pVector[0].dwStyle, VEC_EXPLICIT | (12u << 8) | (2u << 16) | (3u << 24));
    csCurrentStyle.iLayerStyle = 1;
    Vector_ChangeStyle(layer, 0);
    EXPECT_EQ(layer->pVector[0].dwStyle, (12u << 8) | (2u << 16) | (3u << 24));
}

TEST_F(VectorTest, NodeRenumbering)
{
    Vector_Add(layer, 3, 4, 0, nullptr, 0, 0);
    Vector_Add(layer, 4, 9, 0, nullptr, 0, 0);
    Vector_Add(layer, 5, 9, 0, nullptr, 0, 0);
    int32_t map[10];
    for (int i = 0; i < 10; ++i)
        map[i] = i < 4 ? i : (i == 4 ? INT_MAX : i - 1);
    Vector_DelNode(layer, map, -1);
    ASSERT_EQ(layer->iNbVector, 1);
    EXPECT_EQ(layer->pVector[0].iNode1, 4);
    EXPECT_EQ(layer->pVector[0].iNode2, 8);
}

TEST_F(VectorTest, SelectionFlagsAndDeletion)
{
    Vector_Add(layer, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(layer, 1, 2, 0, nullptr, 0, 0);
    Vector_Add(layer, 2, 3, 0, nullptr, 0, 0);
    layer->pVector[2].dwStyle |= VEC_FLAGGED;
    EXPECT_EQ(Vector_FlagBySelection(1), 0);
    EXPECT_FALSE(layer->pVector[2].dwStyle & VEC_FLAGGED);
    Selection_AddNode(layer, 0, 0, 0, 1);
    Selection_AddNode(layer, 1, 0, 0, 1);
    Selection_AddNode(layer, 2, 0, 0, 1);
    EXPECT_EQ(Vector_FlagBySelection(1), 2);
    EXPECT_NEAR(Vector_GetLengthOfAllVectorsInSel(), 2.0, 1e-12);
    Vector_SetSelectionVibility(0);
    EXPECT_TRUE(layer->pVector[0].dwStyle & VEC_HIDDEN);
    EXPECT_FALSE(layer->pVector[2].dwStyle & VEC_HIDDEN);
    layer->wFlags |= LAYER_LOCKED;
    Vector_DelSelection();
    EXPECT_EQ(layer->iNbVector, 3);
    layer->wFlags &= ~LAYER_LOCKED;
    Vector_DelSelection();
    ASSERT_EQ(layer->iNbVector, 1);
    EXPECT_EQ(layer->pVector[0].iNode1, 2);
}

TEST_F(VectorTest, NodeIterationAndMatch)
{
    unsigned char restart = 1;
    EXPECT_EQ(Vector_NodeInVector(layer, 3, &restart), -1);
    EXPECT_EQ(restart, 1);
    Vector_Add(layer, 3, 5, 0, nullptr, 0, 0);
    Vector_Add(layer, 1, 2, 0, nullptr, 0, 0);
    Vector_Add(layer, 3, 0, 0, nullptr, 0, 0);
    EXPECT_EQ(Vector_NodeInVector(layer, 3, &restart), 5);
    EXPECT_EQ(Vector_NodeInVector(layer, 3, &restart), 0);
    EXPECT_EQ(Vector_NodeInVector(layer, 3, &restart), -1);
    match.iAperture = 5;
    EXPECT_TRUE(Vector_Match(50, 4, 0, 0, 100, 0));
    EXPECT_FALSE(Vector_Match(50, 5, 0, 0, 100, 0));
    EXPECT_FALSE(Vector_Match(106, 0, 0, 0, 100, 0));
    EXPECT_TRUE(Vector_Match(53, 50, 0, 0, 100, 100));
    EXPECT_FALSE(Vector_Match(60, 50, 0, 0, 100, 100));
}

TEST_F(VectorTest, LengthByView)
{
    XYZ p = {5, 1, 2}, q = {2, 5, 2};
    EXPECT_DOUBLE_EQ(Vector_GetLengthByCotView(&p, &q, 0, 1), -3.0);
    EXPECT_DOUBLE_EQ(Vector_GetLengthByCotView(&p, &q, 1, 4), 0.0);
    EXPECT_DOUBLE_EQ(Vector_GetLengthByCotView(&p, &q, 1, 1), 4.0);
    EXPECT_DOUBLE_EQ(Vector_GetLengthByCotView(&p, &q, 2, 1), 5.0);
}

// The slots of an edge table that hold a segment.
static int Held(const int32_t* table, int slots)
{
    int held = 0;
    for (int i = 0; i < slots; ++i)
        held += table[i] != -1;
    return held;
}

TEST_F(VectorTest, EdgeTableRelocatesAndKeepsColours)
{
    // Node 0 is the first node of nine vectors: the ninth edge makes room by moving one to its neighbour's row.
    for (int i = 1; i <= 9; ++i) {
        csCurrentStyle = {i, 0, 0, 1, 0, 1};
        Vector_Add(layer, 0, i, 0, nullptr, 0, 0);
    }
    int16_t* colors = nullptr;
    uint8_t* hidden = nullptr;
    int32_t* table = Vector_OldFashionVectorMakeTable(7, &colors, &hidden);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Held(table, 10 * 8), 9);
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(Vector_GetColorIndexFromColorTable(table, colors, 0, i), i);
    AllocPtr2_(&table, 0, 0);
    AllocPtr2_(&colors, 0, 0);
    AllocPtr2_(&hidden, 0, 0);
    int32_t* t4 = Vector_OldFashionVectorMakeTable4Entries(7);
    ASSERT_NE(t4, nullptr);
    AllocPtr2_(&t4, 0, 0);
}

TEST(EdgeTablePlacement, ChainsOfFullRowsOnTablesOfTheirOwn)
{
    // Rows 0 and 1 full, row 2 with room: 9 goes into row 0, whose first entry moves to row 1, whose first moves
    // to row 2.
    int32_t table[3 * 4] = {1, 1, 1, 1, 2, 2, 2, 2, -1, -1, -1, -1};
    ASSERT_EQ(Vector_OldFashionVectorFindPlace4Entries(table, 0, 9, 1), 1);
    const int32_t placed[3 * 4] = {9, 1, 1, 1, 0, 2, 2, 2, 1, -1, -1, -1};
    EXPECT_EQ(std::memcmp(table, placed, sizeof table), 0);
    // A full row at depth 10 has no chain left; rows that only point at each other have no room: either way
    // nothing changes.
    EXPECT_EQ(Vector_OldFashionVectorFindPlace4Entries(table, 0, 7, 10), 0);
    int32_t closed[2 * 4] = {1, 1, 1, 1, 0, 0, 0, 0};
    const int32_t before[2 * 4] = {1, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(Vector_OldFashionVectorFindPlace4Entries(closed, 0, 1, 1), 0);
    EXPECT_EQ(std::memcmp(closed, before, sizeof closed), 0);
    // The 8-slot placement carries colours and hidden values with the entries it moves.
    int32_t t8[2 * 8];
    int16_t colors[2 * 8] = {};
    uint8_t hidden[2 * 8] = {};
    for (int k = 0; k < 8; ++k) {
        t8[k] = 1;
        colors[k] = static_cast<int16_t>(10 + k);
        hidden[k] = k == 0;
        t8[8 + k] = -1;
    }
    ASSERT_EQ(Vector_OldFashionVectorFindPlace(t8, 0, 5, 42, colors, 0, hidden, 1), 1);
    EXPECT_EQ(t8[0], 5);
    EXPECT_EQ(colors[0], 42);
    EXPECT_EQ(hidden[0], 0);
    EXPECT_EQ(t8[8], 0);
    EXPECT_EQ(colors[8], 10);
    EXPECT_EQ(hidden[8], 1);
}

// Segments written straight into the layer, repeats included, as pasted node text brings them.
static void PutSegment(LAYER* layer, int a, int b, uint32_t style)
{
    ASSERT_EQ(Vector_AddNb(layer, 1), 1);
    layer->pVector[layer->iNbVector++] = VECTOR{a, b, style};
}

TEST_F(VectorTest, EdgeTableWithRepeatedSegmentsAndFullRows)
{
    // Every pair of the ten nodes three times over: 135 segments for 80 slots, 45 of them distinct. Each row
    // fills before the last pairs come, so the room is searched for across full rows.
    for (int copy = 0; copy < 3; ++copy)
        for (int a = 0; a < 10; ++a)
            for (int b = a + 1; b < 10; ++b)
                PutSegment(layer, a, b, VEC_EXPLICIT | (uint32_t(10 * a + b + copy) << 8) | (copy ? uint32_t(VEC_HIDDEN) : 0u));
    int16_t* colors = nullptr;
    uint8_t* hidden = nullptr;
    int32_t* table = Vector_OldFashionVectorMakeTable(7, &colors, &hidden);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Held(table, 10 * 8), 45);
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b) {
            // The first copy's colour; visible, since one copy is.
            EXPECT_EQ(Vector_GetColorIndexFromColorTable(table, colors, a, b), 10 * a + b);
            int at = -1;
            for (int k = 0; k < 8; ++k) {
                if (table[8 * a + k] == b)
                    at = 8 * a + k;
                if (table[8 * b + k] == a)
                    at = 8 * b + k;
            }
            ASSERT_GE(at, 0);
            EXPECT_EQ(hidden[at], 0);
        }
    AllocPtr2_(&table, 0, 0);
    AllocPtr2_(&colors, 0, 0);
    AllocPtr2_(&hidden, 0, 0);
}

TEST_F(VectorTest, EdgeTableWithoutRoomIsRefused)
{
    // Eighteen nodes all joined: 153 segments for 144 slots. The table is refused (message 180) at once.
    for (int i = 10; i < 18; ++i)
        Node_AddLone(layer, static_cast<float>(i), 1, 0, 0);
    for (int a = 0; a < 18; ++a)
        for (int b = a + 1; b < 18; ++b)
            PutSegment(layer, a, b, 0);
    EXPECT_EQ(Vector_OldFashionVectorMakeTable(7, nullptr, nullptr), nullptr);
    EXPECT_EQ(Vector_OldFashionVectorMakeTable4Entries(7), nullptr);
}

TEST(VectorStoredForm, Bytes)
{
    VECTOR v = {0x01020304, 7, VEC_FLAGGED | VEC_HIDDEN | VEC_EXPLICIT | (0x2au << 8) | (3u << 16) | (5u << 24)};
    Vector_ConvertEndian(&v);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&v);
    const uint8_t expect[12] = {1, 2, 3, 4, 0, 0, 0, 7, 0x80 | 0x04 | 0x01, 0x2a, 3, 0x50};
    EXPECT_EQ(std::memcmp(b, expect, 12), 0);
    Vector_ConvertEndian(&v);
    EXPECT_EQ(v.iNode1, 0x01020304);
    EXPECT_EQ(v.dwStyle, VEC_FLAGGED | VEC_HIDDEN | VEC_EXPLICIT | (0x2au << 8) | (3u << 16) | (5u << 24));
}

class PickTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        csCurrentStyle = {0, 0, 0, 1, 1, 1};
        rectDrawWin = MODELRECT{0, 0, 200, 200};
        match.iAperture = 5;
        match.bNodeLayerOption = 0;
        isav = jsav = 0;
    }
    // A layer painted in the window, with nodes at screen positions equal to their x and y.
    LAYER* Painted(int num, std::initializer_list<XYZ> points)
    {
        LAYER* l = LayerWithNodes(num, points);
        for (int i = 0; i < l->iNbNode; ++i) {
            l->pNode[i].xs = l->pNode[i].x;
            l->pNode[i].ys = l->pNode[i].y;
        }
        l->iPaintState = 2;
        return l;
    }
};

TEST_F(PickTest, FindCyclesFromTheCurrentLayer)
{
    LAYER* a = Painted(0, {{10, 50, 0}, {190, 50, 0}, {10, 52, 0}, {190, 52, 0}});
    LAYER* b = Painted(1, {{10, 51, 0}, {190, 51, 0}});
    Vector_Add(a, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(a, 2, 3, 0, nullptr, 0, 0);
    Vector_Add(b, 0, 1, 0, nullptr, 0, 0);
    LAY_ChangeCur(b, 0);
    LAYER* hit = nullptr;
    int near = -1, far = -1;
    ASSERT_EQ(Vector_Find(180, 51, &hit, &near, &far, 0, 0), 1);
    EXPECT_EQ(hit, b);
    EXPECT_EQ(near, 1);
    EXPECT_EQ(far, 0);
    ASSERT_EQ(Vector_Find(180, 51, &hit, &near, &far, 1, 0), 1);
    EXPECT_EQ(hit, a);
    ASSERT_EQ(Vector_Find(180, 51, &hit, &near, &far, 1, 0), 1);
    EXPECT_EQ(hit, a);
    EXPECT_EQ(near, 3);
    // The last vector of the slot before the current one: the continued search ends at once.
    EXPECT_EQ(isav, INT_MAX);
    EXPECT_EQ(Vector_Find(180, 51, &hit, &near, &far, 1, 0), 0);
    EXPECT_EQ(Vector_Find(100, 150, &hit, &near, &far, 0, 0), 0);
    b->iPaintState = 0;
    ASSERT_EQ(Vector_Find(180, 51, &hit, &near, &far, 0, 0), 1);
    EXPECT_EQ(hit, a);
}

TEST_F(PickTest, RaysAndTheirSegments)
{
    LAYER* l = Painted(0, {{50, 100, 0}, {60, 100, 0}, {250, 10, 0}, {260, 10, 0}});
    csCurrentStyle.iKind = 2;   // a half-line beyond the second node
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(l, 2, 3, 0, nullptr, 0, 0);   // its ray leaves the window at once
    LAYER* hit = nullptr;
    int first = -1, second = -1;
    ASSERT_EQ(Vector_EpureFind(150, 101, &hit, &first, &second), 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Vector_EpureFind(20, 101, &hit, &first, &second), 0);   // behind the first node
    int x1, y1, x2, y2;
    ASSERT_EQ(Vector_CalculRay(&l->pNode[0], &l->pNode[1], &x1, &y1, &x2, &y2, 0, &rectDrawWin), 1);
    EXPECT_EQ(x1, 60);
    EXPECT_EQ(x2, 200);
    EXPECT_EQ(y2, 100);
    EXPECT_EQ(Vector_CalculRay(&l->pNode[2], &l->pNode[3], &x1, &y1, &x2, &y2, 0, &rectDrawWin), 0);
}

TEST_F(VectorTest, PastedNodeTextWithFullRowsCopiesAtOnce)
{
    // Ten lines of node text: node 0 linked eight times to node 1, each other node eight times to node 0. The 80
    // segments, 9 of them distinct, fill the 80 slots of the table that copying the nodes as text builds, and
    // the last ones find only full rows around them (a search over every chain of rows took a minute).
    auto line = [](int node, int link) {
        std::string t = std::to_string(node) + "\t0\t0";
        for (int k = 0; k < 8; ++k)
            t += "\t" + std::to_string(link);
        return t + "\r";
    };
    std::string text = line(0, 1);
    for (int i = 1; i < 10; ++i)
        text += line(i, 0);
    LAYER* pasted = LAY_Create(1, 0, 0);
    ASSERT_TRUE(Edition_ReadNodeText(pasted, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    ASSERT_EQ(pasted->iNbNode, 10);
    ASSERT_EQ(pasted->iNbVector, 80);
    std::vector<uint8_t> copied;
    ASSERT_TRUE(Edition_NodeText(pasted, copied));
    LAYER* again = LAY_Create(2, 0, 0);
    ASSERT_TRUE(Edition_ReadNodeText(again, copied.data(), copied.size()));
    EXPECT_EQ(again->iNbNode, 10);
    // The copy holds each distinct segment once: node 0 to each other node.
    EXPECT_EQ(again->iNbVector, 9);
    for (int b = 1; b < 10; ++b)
        EXPECT_GE(Vector_Exist(again, 0, b, 1), 0) << b;
}

// The search through the screen index answers as the walk over the vectors does: the same vector, the same ends
// and the same cursor, over whole runs of continued searches, for documents of several layers (hidden, locked,
// not painted, outside the view), vectors of one point, repeated and overlapping vectors, ends not drawn, long
// vectors leaving the window, and points on the window's edges and beyond them.
class IndexedPickTest : public PickTest {
protected:
    void TearDown() override
    {
        iVectorIndexFrom = kIndexFrom;
        Vector_ReleaseScreenIndex();
        PickTest::TearDown();
    }
    const int kIndexFrom = iVectorIndexFrom;

    // A layer of n nodes placed at random over the window and a margin around it, with m vectors between them.
    LAYER* Scattered(int num, int n, int m, uint32_t seed)
    {
        uint32_t s = seed;
        auto next = [&s](int range) {
            s = s * 1664525u + 1013904223u;
            return int((s >> 8) % uint32_t(range));
        };
        LAYER* l = LAY_Create(num, 0, 0);
        for (int i = 0; i < n; ++i) {
            // Whole and fractional places, a few far away.
            const float x = float(next(300) - 50) + (i % 3 == 0 ? 0.5f : 0.f) + (i % 41 == 0 ? 5000.f : 0.f);
            Node_AddLone(l, x, float(next(300) - 50) + (i % 5 == 0 ? 0.75f : 0.f), 0, 0);
        }
        for (int i = 0; i < l->iNbNode; ++i) {
            l->pNode[i].xs = l->pNode[i].x, l->pNode[i].ys = l->pNode[i].y;
            if (i % 17 == 0) l->pNode[i].bFlags |= NODE_NOTDRAWN;
        }
        for (int k = 0; k < m; ++k) {
            int a = next(n), b = next(n);
            if (a == b) b = (a + 1) % n;
            Vector_Add(l, a, b, 0, nullptr, 0, 0);
        }
        // Repeated vectors and vectors of one point on the screen.
        Vector_Add(l, 1, 2, 0, nullptr, 0, 0);
        Vector_Add(l, 1, 2, 0, nullptr, 0, 0);
        l->pNode[4].xs = l->pNode[3].xs, l->pNode[4].ys = l->pNode[3].ys;
        Vector_Add(l, 3, 4, 0, nullptr, 0, 0);
        l->iPaintState = 2;
        return l;
    }

    // A layer of short vectors: a path of n nodes wandering over the window by steps of a few pixels, each node
    // joined to the next and to the one after it, so that the index's cells are small.
    LAYER* Wandering(int num, int n, uint32_t seed)
    {
        uint32_t s = seed;
        auto next = [&s](int range) {
            s = s * 1664525u + 1013904223u;
            return int((s >> 8) % uint32_t(range));
        };
        LAYER* l = LAY_Create(num, 0, 0);
        float x = 100, y = 100;
        for (int i = 0; i < n; ++i) {
            x = std::clamp(x + float(next(13) - 6) + 0.25f * float(i % 4), -20.f, 220.f);
            y = std::clamp(y + float(next(13) - 6), -20.f, 220.f);
            Node_AddLone(l, x, y, 0, 0);
        }
        for (int i = 0; i < l->iNbNode; ++i) l->pNode[i].xs = l->pNode[i].x, l->pNode[i].ys = l->pNode[i].y;
        for (int i = 0; i + 2 < n; ++i) {
            Vector_Add(l, i, i + 1, 0, nullptr, 0, 0);
            if (i % 3 == 0) Vector_Add(l, i, i + 2, 0, nullptr, 0, 0);
        }
        l->iPaintState = 2;
        return l;
    }

    struct Hit {
        int result;
        LAYER* layer;
        int nearer, farther, slot, index;
        bool operator==(const Hit& o) const
        {
            return result == o.result && layer == o.layer && nearer == o.nearer && farther == o.farther &&
                   slot == o.slot && index == o.index;
        }
    };
    // A first search at the point and the continued ones after it, until none is found (at most 40).
    static std::vector<Hit> Run(int x, int y, unsigned char mode)
    {
        std::vector<Hit> run;
        for (int k = 0; k < 40; ++k) {
            Hit h{0, nullptr, -1, -1, 0, 0};
            h.result = Vector_Find(x, y, &h.layer, &h.nearer, &h.farther, k > 0, mode);
            h.slot = isav, h.index = jsav;
            run.push_back(h);
            if (!h.result) break;
        }
        return run;
    }
    // Every point of the table, the walk and the index alike; the number of points with a vector under them.
    int CompareAll(const std::vector<std::pair<int, int>>& points)
    {
        int hits = 0;
        for (unsigned char mode = 0; mode < 2; ++mode)
            for (auto [x, y] : points) {
                iVectorIndexFrom = INT_MAX;
                isav = jsav = 0;
                const std::vector<Hit> walk = Run(x, y, mode);
                iVectorIndexFrom = 0;
                isav = jsav = 0;
                const std::vector<Hit> indexed = Run(x, y, mode);
                EXPECT_TRUE(walk == indexed) << "at " << x << ", " << y << " mode " << int(mode) << ": the walk found "
                                             << walk.size() - 1 << ", the index " << indexed.size() - 1;
                hits += walk[0].result;
            }
        return hits;
    }
    static std::vector<std::pair<int, int>> Points()
    {
        std::vector<std::pair<int, int>> p;
        for (int y = -12; y <= 212; y += 7)
            for (int x = -12; x <= 212; x += 5) p.push_back({x, y});
        for (int e : {-6, -5, -4, 0, 1, 199, 200, 201, 204, 205, 206})
            p.push_back({e, 100}), p.push_back({100, e}), p.push_back({e, e});
        p.push_back({-30000, 100}), p.push_back({100, 30000});
        return p;
    }
};

TEST_F(IndexedPickTest, AnswersAsTheWalk)
{
    LAYER* a = Scattered(0, 300, 700, 1);
    LAYER* b = Scattered(1, 200, 400, 2);
    LAYER* c = Scattered(2, 150, 300, 3);
    LAYER* d = Scattered(3, 100, 200, 4);
    LAYER* e = Scattered(4, 100, 200, 5);
    Wandering(5, 3000, 6);
    LAY_Lock(c);
    d->iPaintState = 0;                                           // not painted
    e->wFlags = uint16_t((e->wFlags & ~LAYER_VIEWCONEMASK) | LAYER_VIEWCONE_OUT);  // outside the view
    LAY_ChangeCur(b, 0);
    const std::vector<std::pair<int, int>> points = Points();
    EXPECT_GT(CompareAll(points), 100);
    // Only the current layer, by either option.
    bInterLayerSelect = 0;
    match.bNodeLayerOption = 1;
    EXPECT_GT(CompareAll(points), 10);
    // The hidden layers left out of the searches.
    bInterLayerSelect = 1;
    match.bNodeLayerOption = 0;
    iLayerAction = LAYERACTION_GROUP;
    a->wFlags &= uint16_t(~LAYER_VISIBLE);
    EXPECT_GT(CompareAll(points), 10);
    // Other apertures, the aperture of nothing among them.
    iLayerAction = LAYERACTION_ALL;
    for (int g : {0, 1, 12}) {
        match.iAperture = g;
        CompareAll(points);
    }
}

// An index is read only for the picture it was made from: a new projection, an edit of the vectors, a resized
// window, nodes no longer drawn, all give the walk's answer at once.
TEST_F(IndexedPickTest, FollowsTheViewAndTheModel)
{
    LAYER* l = Scattered(0, 300, 700, 7);
    Wandering(1, 2000, 8);
    LAY_ChangeCur(l, 0);
    const std::vector<std::pair<int, int>> points = Points();
    CompareAll(points);
    for (int i = 0; i < l->iNbNode; ++i) l->pNode[i].xs = 200 - l->pNode[i].xs;  // the view turned round
    CompareAll(points);
    Vector_Add(l, 10, 20, 0, nullptr, 0, 0);
    Vector_DelByNum(l, 0);
    l->pVector[5].iNode2 = 30;
    CompareAll(points);
    rectDrawWin = MODELRECT{10, 20, 150, 180};
    CompareAll(points);
    for (int i = 0; i < l->iNbNode; i += 2) l->pNode[i].bFlags |= NODE_NOTDRAWN;
    EXPECT_GT(CompareAll(points), 10);
}

// Deleting in constant time: the last vector fills the hole; the array shrinks only when asked.
TEST_F(VectorTest, DeleteMovesTheLastVectorIntoTheHole)
{
    for (int i = 0; i < 4; ++i)
        Vector_Add(layer, i, i + 1, 0, nullptr, 0, 0);
    EXPECT_EQ(Vector_Delete(layer, 1, 0), 0);
    ASSERT_EQ(layer->iNbVector, 3);
    EXPECT_EQ(layer->pVector[1].iNode1, 3);
    EXPECT_EQ(_msize(layer->pVector), 4 * 12);  // not shrunk
    EXPECT_EQ(Vector_Delete(layer, 0, 1), 0);
    EXPECT_EQ(_msize(layer->pVector), 2 * 12);
    EXPECT_EQ(Vector_Delete(layer, 5, 1), 0);  // outside: nothing
    EXPECT_EQ(layer->iNbVector, 2);
    Vector_Delete(layer, 0, 1);
    Vector_Delete(layer, 0, 1);
    EXPECT_EQ(layer->iNbVector, 0);
    EXPECT_EQ(layer->pVector, nullptr);
}

// A run of vectors is what the same calls of Vector_Add one by one make: their ends ordered and resolved, a pair
// of one node left out, the styles of the current style's kind, the layer marked changed.
TEST_F(VectorTest, ARunMakesWhatTheCallsOneByOneMake)
{
    const int32_t ends[] = {7, 3, 2, 5, -1, -2, 4, 4, -1, 9, 0, 1};
    LAYER* one = LAY_Create(1, 0, 0);
    for (int i = 0; i < 10; ++i)
        Node_AddLone(one, static_cast<float>(i), 0, 0, 0);
    for (int kind : {0, 1, 3, 5, 6}) {
        csCurrentStyle.iKind = kind;
        one->iNbVector = layer->iNbVector = 0;
        ASSERT_TRUE(Vector_AddNb(one, 6));
        for (int k = 0; k < 6; ++k)
            Vector_Add(one, ends[2 * k], ends[2 * k + 1], 0, nullptr, 0, 1);
        ASSERT_TRUE(Vector_AddNb(layer, 6));
        EXPECT_EQ(Vector_AddRun(layer, ends, 6), 4);
        ASSERT_EQ(layer->iNbVector, one->iNbVector);
        for (int v = 0; v < one->iNbVector; ++v) {
            EXPECT_EQ(layer->pVector[v].iNode1, one->pVector[v].iNode1) << kind << " " << v;
            EXPECT_EQ(layer->pVector[v].iNode2, one->pVector[v].iNode2) << kind << " " << v;
            EXPECT_EQ(layer->pVector[v].dwStyle, one->pVector[v].dwStyle) << kind << " " << v;
        }
        EXPECT_EQ(layer->wFlags & (LAYER_FACETSCHANGED | LAYER_DIMSCHANGED), LAYER_FACETSCHANGED | LAYER_DIMSCHANGED);
    }
    // Past the room reserved the array grows for the run.
    EXPECT_EQ(Vector_AddRun(layer, ends, 6), 4);
    ASSERT_EQ(layer->iNbVector, 8);
    EXPECT_EQ(layer->pVector[7].iNode1, 0);
    EXPECT_EQ(layer->pVector[7].iNode2, 1);
}
