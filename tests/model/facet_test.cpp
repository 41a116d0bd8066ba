#include "fixture.h"

#include <cmath>
#include <cstring>

#include "booleans/kernel/orient.h"
#include "documents/endian.h"
#include "model/facet.h"
#include "model/heap.h"
#include "panels/linestyle.h"

class FacetTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        layer = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 1.5f, 0}, {2, 2, 1}});
    }
    static uint32_t* List(std::initializer_list<uint32_t> words)
    {
        uint32_t* list = nullptr;
        AllocPtr2_(&list, 0, static_cast<int>(words.size()) * 4);
        int i = 0;
        for (uint32_t w : words)
            list[i++] = w;
        return list;
    }
    LAYER* layer = nullptr;
};

TEST_F(FacetTest, AddShapesAndRefusals)
{
    EXPECT_EQ(Facet_Add(layer, 1, 3, 2, 0, 1, 0, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(layer->iNbFacet, 0);
    EXPECT_EQ(Facet_Add(layer, 1, 3, 0x4001, 0, 0, 0, 0, nullptr, 0, 0), 0);
    uint32_t* big = nullptr;
    ASSERT_EQ(AllocPtr2_(&big, 0, 0x4000 * 4), 1);
    EXPECT_EQ(Facet_Add(layer, 1, 3, 0x4000, 0, 0, 0, 0, big, 0, 0), 1);
    EXPECT_TRUE(layer->pFacet[0].wFlags & FACET_POLYGON);
    EXPECT_EQ(layer->pFacet[0].poly.iNbNode, 0x4000);
    EXPECT_EQ(Facet_Add(layer, 1, 9, 3, 0, 1, 2, 0, nullptr, 0, 1), 1);
    const FACET& t = layer->pFacet[1];
    EXPECT_EQ(t.wFlags, FACET_TRIANGLE);
    EXPECT_EQ(t.iColor, 9);
    EXPECT_EQ(t.iNode[0], 2u);
    EXPECT_EQ(t.iNode[2], 0u);
    iFrontColor = 44;
    EXPECT_EQ(Facet_Add(layer, 0, 9, 4, 0, 1, 2, 3, nullptr, 0, 1), 1);
    const FACET& q = layer->pFacet[2];
    EXPECT_EQ(q.wFlags, 0);
    EXPECT_EQ(q.iColor, 44);
    EXPECT_EQ(q.iNode[0], 3u);
    EXPECT_EQ(q.iNode[3], 0u);
    EXPECT_TRUE(layer->wFlags & LAYER_FACETSCHANGED);
}

TEST_F(FacetTest, DeleteMovesTheLastAndKeepsTheSelection)
{
    for (int i = 0; i < 5; ++i)
        Facet_Add(layer, 1, i, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_AddToSelection(layer, 2, 0, 0, 0, nullptr);
    Facet_AddToSelection(layer, 4, 0, 0, 0, nullptr);
    Facet_Del(layer, 2, 1);
    EXPECT_EQ(layer->iNbFacet, 4);
    EXPECT_EQ(layer->pFacet[2].iColor, 4);
    ASSERT_EQ(layer->selFacet.iNb, 1);
    EXPECT_EQ(layer->selFacet.pList[0], 2);
    EXPECT_EQ(_msize(layer->pFacet), 4 * static_cast<int>(sizeof(FACET)));
    LAYER* one = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    Facet_Add(one, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_AddToSelection(one, 0, 0, 0, 0, nullptr);
    Facet_Del(one, 0, 1);
    EXPECT_EQ(one->selFacet.iNb, 0);
    EXPECT_EQ(one->selFacet.pList, nullptr);
}

TEST_F(FacetTest, NodeDeletionShrinksPolygons)
{
    Facet_Add(layer, 1, 1, 5, 0, 0, 0, 0, List({0, 1, 2, 3, 4}), 0, 0);
    int32_t map[6] = {0, INT_MAX, 1, INT_MAX, 2, 3};
    Facet_DelNode(layer, map, -1);
    ASSERT_EQ(layer->iNbFacet, 1);
    EXPECT_EQ(layer->pFacet[0].wFlags, FACET_TRIANGLE);
    EXPECT_EQ(layer->pFacet[0].iNode[1], 1u);
    EXPECT_EQ(layer->pFacet[0].iNode[2], 2u);
    int32_t map2[6] = {INT_MAX, 0, 1, INT_MAX, 2, 3};
    Facet_DelNode(layer, map2, -1);
    EXPECT_EQ(layer->iNbFacet, 0);
}

TEST_F(FacetTest, InvertAndInsert)
{
    Facet_Add(layer, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Invert(layer, &layer->pFacet[0]);
    EXPECT_EQ(layer->pFacet[0].iNode[0], 2u);
    EXPECT_EQ(layer->pFacet[0].iNode[2], 0u);
    Facet_Invert(layer, &layer->pFacet[0]);
    ASSERT_EQ(Facet_InsertNewNode(&layer->pFacet[0], 2, 5), 1);
    EXPECT_EQ(FACET_NodeCount(&layer->pFacet[0]), 4);
    EXPECT_EQ(layer->pFacet[0].iNode[3], 5u);
    ASSERT_EQ(Facet_InsertNewNode(&layer->pFacet[0], 0, 4), 1);
    const FACET& p = layer->pFacet[0];
    ASSERT_TRUE(p.wFlags & FACET_POLYGON);
    const uint32_t expect[5] = {0, 4, 1, 2, 5};
    EXPECT_EQ(std::memcmp(p.poly.pNodeList, expect, 20), 0);
    EXPECT_EQ(Facet_FindNodePairInFacet(&p, 2, 5), 2);
    EXPECT_EQ(Facet_FindNodePairInFacet(&p, 5, 2), 2);
    EXPECT_EQ(Facet_FindNodePairInFacet(&p, 5, 0), 5);
    EXPECT_EQ(Facet_FindNodePairInFacet(&p, 0, 2), -1);
}

TEST_F(FacetTest, InsertARunOfNodes)
{
    Facet_Add(layer, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(layer, 1, 1, 3, 1, 0, 3, 0, nullptr, 0, 0);
    const int32_t facets[] = {0, 1};
    const int32_t run[] = {4, 5};
    Facet_InsertNodeListInFacetList(layer, facets, 2, run, 2, 0, 1);
    const uint32_t a[5] = {0, 4, 5, 1, 2}, b[5] = {1, 5, 4, 0, 3};
    EXPECT_EQ(std::memcmp(layer->pFacet[0].poly.pNodeList, a, 20), 0);
    EXPECT_EQ(std::memcmp(layer->pFacet[1].poly.pNodeList, b, 20), 0);
}

TEST_F(FacetTest, PlanarityAndNormals)
{
    Facet_Add(layer, 1, 1, 3, 0, 1, 5, 0, nullptr, 0, 0);
    double dev = -1;
    EXPECT_EQ(Facet_IsPlanar(layer, 0, &dev), 1);
    EXPECT_EQ(dev, 0.0);
    Facet_Add(layer, 1, 1, 4, 0, 1, 1, 3, nullptr, 0, 0);
    EXPECT_EQ(Facet_IsPlanar(layer, 1, &dev), 0);
    EXPECT_EQ(dev, 90.0);
    EXPECT_TRUE(layer->pFacet[1].bState & FACET_STATE_NOTPLANAR);
    Facet_Add(layer, 1, 1, 4, 0, 1, 2, 3, nullptr, 0, 0);
    EXPECT_EQ(Facet_IsPlanar(layer, 2, &dev), 1);
    EXPECT_NEAR(dev, 0.0, 1e-4);
    float x, y, z;
    Facet_GetNormale(layer, 2, &x, &y, &z);
    EXPECT_FLOAT_EQ(z, 1.0f);
    Facet_Add(layer, 1, 1, 4, 0, 1, 2, 5, nullptr, 0, 0);   // one corner raised by 1
    EXPECT_EQ(Facet_IsPlanar(layer, 3, &dev), 0);
    EXPECT_GT(dev, 20.0);
}

TEST_F(FacetTest, OrientationByView)
{
    Facet_Add(layer, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);    // normal +z
    iLastShow = 1;
    Facet_OrientOnView(layer, 0);
    EXPECT_EQ(layer->pFacet[0].iNode[0], 0u);
    Facet_Orient(layer, 0);
    EXPECT_EQ(layer->pFacet[0].iNode[0], 2u);
    // In the XZ views both operations use the same direction.
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});   // normal +y
    Facet_Add(l, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    iLastShow = 3;
    Facet_Orient(l, 0);
    EXPECT_EQ(l->pFacet[0].iNode[0], 0u);
    Facet_OrientOnView(l, 0);
    EXPECT_EQ(l->pFacet[0].iNode[0], 0u);
    iLastShow = 1;
}

TEST_F(FacetTest, ListsFromNodesAndSelections)
{
    int count = -1;
    EXPECT_EQ(Facet_FacetListFromNodeList(layer, nullptr, 0, &count), nullptr);
    EXPECT_EQ(count, 0);
    Facet_Add(layer, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(layer, 1, 2, 3, 0, 2, 3 | NODEWORD_SHARED, 0, nullptr, 0, 0);
    Facet_Add(layer, 1, 3, 3, 2, 3, 4, 0, nullptr, 0, 0);
    const int32_t nodes[] = {3, 0, 2};
    int32_t* list = Facet_FacetListFromNodeList(layer, nodes, 3, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], 1);
    AllocPtr2_(&list, 0, 0);
    for (int n : {0, 1, 2, 3})
        Selection_AddNode(layer, n, 0, 0, 1);
    EXPECT_EQ(Facet_SelectionCreateWithNodeSelectionForLayer(layer), 1);
    ASSERT_EQ(layer->selFacet.iNb, 2);
    EXPECT_EQ(Facet_SelectionCount(), 2);
    Facet_SelectionFlagFacets();
    Facet_SetAttributs(2, 1);
    Facet_SetAttributs(3, 2);
    Facet_SetAttributs(6, 255);
    EXPECT_EQ(layer->pFacet[0].wFlags & (FACET_TRANSPARENT | FACET_FINISHMASK), FACET_TRANSPARENT | 0x80);
    EXPECT_TRUE(layer->pFacet[1].bAttr & FACET_ATTR_XRAY);
    EXPECT_FALSE(layer->pFacet[2].wFlags & FACET_TRANSPARENT);
    Facet_SelectionFree(layer);
    Facet_AddToSelection(layer, 2, 1, 0, 0, nullptr);
    Node_SelectionFree(layer);
    Facet_NodeSelectionFromFacetSelectionForLayer(layer);
    ASSERT_EQ(layer->selNode.iNb, 3);
    EXPECT_EQ(layer->selNode.pList[0], 2);
    EXPECT_EQ(layer->selNode.pList[2], 4);
    // Whether a node is in the node selection (its flag bits aside).
    EXPECT_EQ(NodeInSelection(layer, 4), 1);
    EXPECT_EQ(NodeInSelection(layer, 1), 0);
    layer->selNode.pList[0] |= 0x40000000;
    EXPECT_EQ(NodeInSelection(layer, 2), 1);
    layer->selNode.pList[0] &= 0x3fffffff;
    EXPECT_EQ(NodeInSelection(nullptr, 2), 0);
    // Toggling removes a selected facet again.
    Facet_AddToSelection(layer, 2, 0, 1, 1, nullptr);
    EXPECT_EQ(layer->selFacet.iNb, 0);
}

TEST_F(FacetTest, ShortestQuadrangleOrder)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}});
    for (int n : {0, 1, 2, 3})
        Selection_AddNode(l, n, 0, 0, 1);
    Facet_CheckSelection();
    const int32_t expect[4] = {0, 2, 1, 3};
    EXPECT_EQ(std::memcmp(l->selNode.pList, expect, 16), 0);
    Facet_CheckSelection();   // already one of the shortest: kept
    EXPECT_EQ(std::memcmp(l->selNode.pList, expect, 16), 0);
}

TEST_F(FacetTest, StoredBytes)
{
    FACET f = {};
    f.wFlags = FACET_TRANSPARENT | FACET_TRIANGLE | FACET_WIREFRAME | (2 << 6) | FACET_OBJECTMARK;
    f.iColor = 200;
    f.bAttr = 0x85;
    f.sLeft = -3;
    f.iNode[0] = 0x40000001;
    f.iNode[1] = 2;
    f.iNode[2] = 0x80000003;
    uint8_t s[68];
    // The spare fields kept beside the facet go to their stored places as they are.
    FACETSPARE spare = {{0x12, 0x34}, {0x56, 0x78}, 0x01020304};
    Facet_ConvertEndian(&f, s, 0, nullptr, &spare);
    EXPECT_EQ(s[2], 0x12);
    EXPECT_EQ(s[3], 0x34);
    EXPECT_EQ(s[10], 0x56);
    EXPECT_EQ(s[11], 0x78);
    int32_t origin;
    std::memcpy(&origin, s + 64, 4);
    EXPECT_EQ(origin, 0x01020304);
    // transparent at bit 7, triangle at bit 4, wireframe at bit 2, finish 2 in bits 1-0
    EXPECT_EQ(s[0], 0x80 | 0x10 | 0x04 | 0x02);
    EXPECT_EQ(s[1], 0x01);
    const uint8_t color[4] = {0, 0, 0, 200};
    EXPECT_EQ(std::memcmp(s + 4, color, 4), 0);
    EXPECT_EQ(s[8], 0x85);
    EXPECT_EQ(s[20], 0xff);
    EXPECT_EQ(s[21], 0xfd);
    const uint8_t nodes[12] = {0x40, 0, 0, 1, 0, 0, 0, 2, 0x80, 0, 0, 3};
    EXPECT_EQ(std::memcmp(s + 44, nodes, 12), 0);
    FACET back;
    FACETSPARE spareBack{};
    Facet_ConvertEndian(&back, s, 1, nullptr, &spareBack);
    EXPECT_EQ(std::memcmp(&spareBack, &spare, sizeof spare), 0);
    EXPECT_EQ(back.wFlags, f.wFlags);
    EXPECT_EQ(back.iColor, 200);
    EXPECT_EQ(back.iNode[2], 0x80000003u);
    EXPECT_EQ(back.sLeft, -3);

    FACET p = {};
    p.wFlags = FACET_POLYGON;
    p.poly.iNbNode = 7;
    Facet_ConvertEndian(&p, s, 0, nullptr, nullptr);
    EXPECT_EQ(s[0], 0x20);
    EXPECT_EQ(s[2] | s[3] | s[10] | s[11] | s[64] | s[65] | s[66] | s[67], 0);  // no spare fields: 0
    const uint8_t count[4] = {0, 0, 0, 7};
    EXPECT_EQ(std::memcmp(s + 44, count, 4), 0);
    for (int i = 48; i < 64; ++i)
        EXPECT_EQ(s[i], 0) << i;   // no address is written
    Facet_ConvertEndian(&back, s, 1, nullptr, nullptr);
    EXPECT_EQ(back.poly.iNbNode, 7);
    EXPECT_EQ(back.poly.pNodeList, nullptr);
}

// The ghost layer keeps, beside its facets, the layer and the facet each piece was cut from: a facet added to it
// later, or after its facets were put away, is a facet of no origin, and no other layer has a table at all.
TEST_F(FacetTest, GhostPiecesKeepTheirOriginBesideThem)
{
    LAYER* ghost = pLayer[LAYER_SLOT_GHOST];
    ASSERT_NE(ghost, nullptr);
    for (XYZ p : {XYZ{0, 0, 0}, XYZ{1, 0, 0}, XYZ{0, 1, 0}})
        Node_AddLone(ghost, p.x, p.y, p.z, 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Facet_Add(ghost, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0), 1);
    ASSERT_EQ(Facet_SetPieceOrigin(ghost, 0, layer, 7), 1);
    ASSERT_EQ(Facet_SetPieceOrigin(ghost, 2, layer, 0), 1);
    ASSERT_EQ(Facet_SetPieceOrigin(ghost, 5000, layer, 9), 1);  // past the table: it grows, keeping what it held
    struct Case {
        const LAYER* in;
        int facet;
        const LAYER* origin;
        int32_t originFacet;
    };
    const Case cases[] = {{ghost, 0, layer, 7}, {ghost, 1, nullptr, 0}, {ghost, 2, layer, 0},
                          {ghost, 4999, nullptr, 0}, {ghost, 5000, layer, 9}, {ghost, -1, nullptr, 0},
                          {ghost, 1 << 28, nullptr, 0}, {layer, 0, nullptr, 0}, {nullptr, 0, nullptr, 0}};
    for (const Case& c : cases) {
        int32_t originFacet = -1;
        EXPECT_EQ(Facet_PieceOrigin(c.in, c.facet, &originFacet), c.origin) << c.facet;
        EXPECT_EQ(originFacet, c.originFacet) << c.facet;
    }
    EXPECT_EQ(Facet_SetPieceOrigin(ghost, -1, layer, 1), 0);
    EXPECT_EQ(layer->pPieceOrigin, nullptr);
    EXPECT_EQ(layer->pSpare, nullptr);

    // The partition tree gives its pieces back by their count: a facet added in their place has no origin.
    ghost->iNbFacet = 0;
    ASSERT_EQ(Facet_Add(ghost, 1, 1, 3, 0, 1, 2, 0, nullptr, 1, 0), 1);  // in the room the pieces left
    int32_t originFacet = -1;
    EXPECT_EQ(Facet_PieceOrigin(ghost, 0, &originFacet), nullptr);
    EXPECT_EQ(originFacet, 0);
    EXPECT_EQ(Facet_PieceOrigin(ghost, 2), layer);

    // Putting the facets away puts their tables away.
    Facet_DisposeHandle(ghost);
    EXPECT_EQ(ghost->pPieceOrigin, nullptr);
    EXPECT_EQ(ghost->pSpare, nullptr);
    ASSERT_EQ(Facet_Add(ghost, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0), 1);
    EXPECT_EQ(Facet_PieceOrigin(ghost, 0), nullptr);
    EXPECT_EQ(ghost->pPieceOrigin, nullptr);
}

// A facet added to a layer drops the priority list and empties the ghost layer of whatever it holds; a ghost layer
// already empty is left as it is.
TEST_F(FacetTest, AFacetAddedEmptiesTheGhostLayerOfEachThingItHolds)
{
    LAYER* ghost = pLayer[LAYER_SLOT_GHOST];
    ASSERT_NE(ghost, nullptr);
    struct Case {
        const char* holds;
        void (*put)(LAYER*);
    };
    const Case cases[] = {
        {"a node", [](LAYER* g) { Node_AddLone(g, 1, 2, 3, 0); }},
        {"room for nodes", [](LAYER* g) { Node_AddNb(g, 10); }},
        {"a facet", [](LAYER* g) {
             for (int k = 0; k < 3; ++k) Node_AddLone(g, float(k), float(k * k), 0, 0);
             Facet_Add(g, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
             g->iNbNode = g->iNodeCapacity = 0;
             AllocPtr2_(&g->pNode, 0, 0);
         }},
        {"eye coordinates", [](LAYER* g) { AllocPtr2_(&g->pEye, 0, 12); }},
        {"a node selection", [](LAYER* g) {
             AllocPtr2_(&g->selNode.pList, 0, 4);
             g->selNode.iNb = 1;
         }},
        {"reserved nodes", [](LAYER* g) { g->iNbReserved = 3; }},
        {"dimensions not marked changed", [](LAYER* g) { g->wFlags &= uint16_t(~LAYER_DIMSCHANGED); }},
    };
    for (const Case& c : cases) {
        LAY_HandleDispose(ghost);
        ASSERT_TRUE(LAY_HoldsNothing(ghost));
        c.put(ghost);
        EXPECT_FALSE(LAY_HoldsNothing(ghost)) << c.holds;
        ASSERT_EQ(Facet_Add(layer, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0), 1);
        EXPECT_TRUE(LAY_HoldsNothing(ghost)) << c.holds;
        EXPECT_EQ(ghost->iNbNode, 0) << c.holds;
        EXPECT_EQ(ghost->iNbFacet, 0) << c.holds;
        EXPECT_EQ(ghost->pEye, nullptr) << c.holds;
    }
    ASSERT_EQ(Facet_Add(layer, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0), 1);
    EXPECT_TRUE(LAY_HoldsNothing(ghost));
}

// The ghost layer's table of origins follows its facets when some are deleted: the last facet moved into the
// place of a deleted one, and the facets after a dropped one moved down, keep the layer and facet they were cut
// from.
TEST_F(FacetTest, GhostPiecesKeepTheirOriginWhenFacetsAreDeleted)
{
    LAYER* ghost = pLayer[LAYER_SLOT_GHOST];
    LAYER* other = pLayer[LAYER_SLOT_WORKING];
    LAYER* third = pLayer[LAYER_SLOT_INSTANCE];
    ASSERT_NE(ghost, nullptr);
    ASSERT_TRUE(other && third && other != layer && third != layer && other != third);
    for (XYZ p : {XYZ{0, 0, 0}, XYZ{1, 0, 0}, XYZ{0, 1, 0}, XYZ{1, 1, 0}})
        Node_AddLone(ghost, p.x, p.y, p.z, 0);
    // Colours name the facets; the fourth node is in the second facet only.
    const int corners[5][3] = {{0, 1, 2}, {0, 1, 3}, {0, 1, 2}, {0, 1, 2}, {0, 2, 1}};
    LAYER* const origins[5] = {other, nullptr, other, third, layer};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Facet_Add(ghost, 1, 10 + i, 3, corners[i][0], corners[i][1], corners[i][2], 0, nullptr, 0, 0), 1);
        ASSERT_EQ(Facet_SetPieceOrigin(ghost, i, origins[i], 100 + i), 1);
    }
    auto expect = [&](std::initializer_list<std::pair<int, LAYER*>> facets, const char* step) {
        ASSERT_EQ(ghost->iNbFacet, static_cast<int>(facets.size())) << step;
        int i = 0;
        for (const auto& [color, origin] : facets) {
            EXPECT_EQ(ghost->pFacet[i].iColor, color) << step << ", facet " << i;
            int32_t originFacet = -1;
            EXPECT_EQ(Facet_PieceOrigin(ghost, i, &originFacet), origin) << step << ", facet " << i;
            EXPECT_EQ(originFacet, origin ? 100 + color - 10 : 0) << step << ", facet " << i;
            ++i;
        }
    };

    Facet_Del(ghost, 0, 0);  // the last facet takes its place
    expect({{14, layer}, {11, nullptr}, {12, other}, {13, third}}, "deleted");

    int32_t map[4] = {0, 1, 2, INT_MAX};  // the fourth node goes: the second facet keeps two corners and goes
    Facet_DelNode(ghost, map, 1);
    expect({{14, layer}, {12, other}, {13, third}}, "node deleted");

    Facet_Del(ghost, 2, 1);  // the last one itself
    expect({{14, layer}, {12, other}}, "last deleted");
    ASSERT_EQ(Facet_Add(ghost, 1, 20, 3, 0, 1, 2, 0, nullptr, 0, 0), 1);
    expect({{14, layer}, {12, other}, {20, nullptr}}, "added after");
}

// A facet's crease weights and spare fields are kept beside it in its layer: they follow it when a deletion moves
// it, go with it, and a facet added later starts smooth, its spare fields 0; a layer given only smooth weights and
// spare fields of 0 keeps no table at all.
TEST_F(FacetTest, CreaseWeightsFollowTheirFacets)
{
    // Colours name the facets; the fifth node is in the second and third facets only.
    const uint32_t corners[4][4] = {{0, 1, 2, 3}, {0, 1, 2, 4}, {0, 4, 5, 0}, {0, 1, 2, 3}};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(Facet_Add(layer, 1, 10 + i, i == 2 ? 3 : 4, corners[i][0], corners[i][1], corners[i][2],
                            corners[i][3], nullptr, 0, 0),
                  1);
    ASSERT_EQ(Facet_SetCreases(layer, 0, FACETCREASE{}), 1);
    ASSERT_EQ(Facet_SetSpare(layer, 0, FACETSPARE{}), 1);
    EXPECT_EQ(layer->pCrease, nullptr);
    EXPECT_EQ(layer->pSpare, nullptr);
    for (int i = 1; i < 4; ++i) {
        ASSERT_EQ(Facet_SetCreases(layer, i, FACETCREASE{{float(i), 0, 0, 0.5f}}), 1);
        ASSERT_EQ(Facet_SetSpare(layer, i, FACETSPARE{{uint8_t(i), 0}, {0, 0x80}, 0}), 1);
    }
    auto expect = [&](std::initializer_list<std::pair<int, float>> facets, const char* step) {
        ASSERT_EQ(layer->iNbFacet, static_cast<int>(facets.size())) << step;
        int i = 0;
        for (const auto& [color, weight] : facets) {
            EXPECT_EQ(layer->pFacet[i].iColor, color) << step << ", facet " << i;
            EXPECT_EQ(Facet_Creases(layer, i).w[0], weight) << step << ", facet " << i;
            const FACETSPARE spare = Facet_Spare(layer, i);
            EXPECT_EQ(spare.pad[0], uint8_t(weight)) << step << ", facet " << i;
            EXPECT_EQ(spare.unused[1], weight != 0 ? 0x80 : 0) << step << ", facet " << i;
            ++i;
        }
    };
    Facet_Del(layer, 0, 0);  // the last facet takes its place
    expect({{13, 3.0f}, {11, 1.0f}, {12, 2.0f}}, "deleted");
    int32_t map[6] = {0, 1, 2, 3, INT_MAX, 4};  // the fifth node goes, and with it the triangle
    Facet_DelNode(layer, map, -1);
    expect({{13, 3.0f}, {11, 1.0f}}, "node deleted");
    ASSERT_EQ(Facet_Add(layer, 1, 20, 3, 0, 1, 2, 0, nullptr, 0, 0), 1);
    expect({{13, 3.0f}, {11, 1.0f}, {20, 0.0f}}, "added after");
    EXPECT_EQ(Facet_Creases(layer, 2).w[3], 0.0f);
    Facet_DisposeHandle(layer);
    EXPECT_EQ(layer->pCrease, nullptr);
    EXPECT_EQ(layer->pSpare, nullptr);
}
