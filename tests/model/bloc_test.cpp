// Layer blocs: writing and reading back in both byte orders, selections, maps, transforms and bad blocs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "model/bloc.h"
#include "drawing/linetype.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/object.h"
#include "model/vector.h"
#include "platform/alerts.h"
#include "shell/metrics.h"

namespace {

int32_t* List(std::initializer_list<int32_t> nodes)
{
    int32_t* list = nullptr;
    AllocPtr2_(&list, 0, static_cast<int>(nodes.size() * 4));
    int i = 0;
    for (int32_t v : nodes)
        list[i++] = v;
    return list;
}

// A layer with every kind of record: 6 nodes, 2 vectors, a triangle, a quadrangle, a polygon with edge flags,
// and three objects (a father with a data store and a snap, a child, an instance).
LAYER* Rich(int num, float dx)
{
    LAYER* layer = LAY_Create(num, 0, 0);
    for (int i = 0; i < 6; ++i)
        Node_AddLone(layer, dx + static_cast<float>(i), static_cast<float>(i * i), -static_cast<float>(i), 0);
    Vector_Add(layer, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(layer, 4, 2, 0, nullptr, 0, 0);
    layer->pVector[1].dwStyle |= VEC_EXPLICIT | (7u << 8);
    Facet_Add(layer, 1, 5, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(layer, 1, 6, 4, 0, 1, 2, 3, nullptr, 0, 0);
    uint32_t* poly = nullptr;
    AllocPtr2_(&poly, 0, 5 * 4);
    const uint32_t words[5] = {1, 2 | NODEWORD_VIRTUAL, 3, 4, 5 | NODEWORD_SHARED};
    std::memcpy(poly, words, sizeof words);
    Facet_Add(layer, 1, 7, 5, 0, 0, 0, 0, poly, 0, 0);
    OBJECT* father = Object_Add(layer, "Father", List({0, 1, 2, 3}), 4, 0, 0, 0, 1);
    int32_t v = 42;
    ObjectDataBase_CreateField(&father->pData, "IDIFC", DBTYPE_DIRECTORY, nullptr, 0);
    ObjectDataBase_CreateField(&father->pData, "IDIFC/Type", DBTYPE_STRING, "IfcWall", 0);
    ObjectDataBase_CreateField(&father->pData, "N", DBTYPE_INT32, &v, 4);
    SNAP snap{SNAP_STOREDSIZE, "*i_snap", 0x01020304u, 0, 1, 2};
    father->pSnap = static_cast<SNAP*>(CloneMemoryBlock(&snap, sizeof snap));
    father->iNbSnap = 1;
    father->wFlags |= 0x0500;  // IFC type index 5
    Object_Add(layer, "Child", List({1, 2}), 2, 1, 0, 0, 1);
    OBJECT* inst = Object_Add(layer, "Door#001", List({4, 5}), 2, 0, 0, 0, 1);
    inst->wFlags |= OBJ_INSTANCE;
    return layer;
}

struct Snapshot {
    std::vector<float> nodes;
    std::vector<uint32_t> vectors;
    std::vector<uint32_t> facets;
    std::vector<std::string> objects;
};

Snapshot Take(const LAYER* layer)
{
    Snapshot s;
    for (int i = 0; i < layer->iNbNode; ++i)
        s.nodes.insert(s.nodes.end(), {layer->pNode[i].x, layer->pNode[i].y, layer->pNode[i].z});
    for (int i = 0; i < layer->iNbVector; ++i)
        s.vectors.insert(s.vectors.end(), {static_cast<uint32_t>(layer->pVector[i].iNode1),
                                           static_cast<uint32_t>(layer->pVector[i].iNode2), layer->pVector[i].dwStyle});
    for (int i = 0; i < layer->iNbFacet; ++i) {
        const FACET* f = &layer->pFacet[i];
        s.facets.push_back(f->wFlags);
        s.facets.push_back(static_cast<uint32_t>(f->iColor));
        const uint32_t* w = FACET_NodeWords(f);
        for (int k = 0; k < FACET_NodeCount(f); ++k)
            s.facets.push_back(w[k]);
    }
    for (int i = 0; i < layer->iNbObject; ++i) {
        const OBJECT* o = &layer->pObject[i];
        std::string t = std::string(o->szName) + "|" + std::to_string(o->wFlags) + "|" + std::to_string(o->iDrawType) +
                        "|" + std::to_string(o->iUniqueNum) + "|n";
        for (int k = 0; k < o->iNbNode; ++k)
            t += " " + std::to_string(o->pNodeList[k]);
        t += "|c";
        for (int k = 0; k < o->iNbChild; ++k)
            t += " " + std::to_string(o->pChildList[k]);
        t += "|d";
        if (o->pData)
            t += std::string(reinterpret_cast<const char*>(o->pData), static_cast<size_t>(_msize(o->pData)));
        t += "|s";
        for (int k = 0; k < o->iNbSnap; ++k)
            t += std::string(reinterpret_cast<const char*>(&o->pSnap[k]), sizeof(SNAP));
        s.objects.push_back(t);
    }
    return s;
}

void ExpectSame(const Snapshot& a, const Snapshot& b)
{
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_EQ(a.vectors, b.vectors);
    EXPECT_EQ(a.facets, b.facets);
    EXPECT_EQ(a.objects, b.objects);
}

struct Bloc {
    int32_t* p = nullptr;
    int size = 0;
    ~Bloc()
    {
        if (p)
            AllocPtr2_(&p, 0, 0);
    }
};

BLOCPARAM Param(int32_t* bloc)
{
    BLOCPARAM param;
    std::memset(&param, 0, sizeof param);
    param.bloc = bloc;
    param.keepObjectIdentity = 1;
    param.referenceNode = -1;
    return param;
}

class BlocTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        plat::SetAlertResponder([](const plat::AlertSpec& spec) { return spec.defaultButton; });
        iWorldUnitCode = kUnitCentimetre;
        flCurrentModelUnitToCm = 1.0f;
    }
    void TearDown() override
    {
        plat::SetAlertResponder(nullptr);
        ModelTest::TearDown();
    }
};

}  // namespace

TEST_F(BlocTest, WholeLayersRoundTripInBothByteOrders)
{
    for (int big = 0; big <= 1; ++big) {
        LAY_InitTable();
        LAYER* a = Rich(3, 0);
        LAYER* b = Rich(7, 100);
        a->wFlags |= LAYER_MARKED;
        b->wFlags |= LAYER_MARKED;
        Snapshot sa = Take(a), sb = Take(b);
        Bloc bloc;
        bloc.size = big ? Model_LayerToBlocForFileSaving(&bloc.p, 0) : Model_LayerToBloc(&bloc.p, 0);
        ASSERT_GT(bloc.size, 0);
        ASSERT_EQ(bloc.size, _msize(bloc.p));
        int32_t head[3];
        std::memcpy(head, bloc.p, sizeof head);
        if (big)
            for (int32_t& w : head)
                w = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(w)));
        EXPECT_EQ(head[0], 2);
        EXPECT_EQ(head[1], 3);
        EXPECT_EQ(head[2], 7);
        // Read into an empty document: the layers come back with their numbers and identical content.
        LAY_InitTable();
        BLOCPARAM param = Param(bloc.p);
        ASSERT_EQ(Model_BlocToLayer(&param, nullptr, 1, 0, big), 1) << big;
        ASSERT_NE(LAY_GetPtr(3), nullptr);
        ASSERT_NE(LAY_GetPtr(7), nullptr);
        ExpectSame(Take(LAY_GetPtr(3)), sa);
        ExpectSame(Take(LAY_GetPtr(7)), sb);
        EXPECT_EQ(param.lastLayerNumber, 7);
        // Read with the wrong byte order: refused, nothing read.
        LAY_InitTable();
        param = Param(bloc.p);
        EXPECT_EQ(Model_BlocToLayer(&param, nullptr, 1, 0, !big), 0);
        EXPECT_EQ(iLastLayer, iFirstLayer - 1);
    }
}

// The bloc written in pieces as it is made is the bloc written whole, byte for byte: for layers of every kind of
// record, one of them large enough to span many pieces, a marked layer without nodes left out as by the whole
// writer; nothing is told for a bloc of no layer, and a piece or a size that cannot be written fails the writing.
TEST_F(BlocTest, TheBlocWrittenInPiecesIsTheBlocWrittenWhole)
{
    LAYER* a = Rich(3, 0);
    LAYER* large = LAY_Create(5, 0, 0);
    constexpr int kNodes = 120000;
    ASSERT_TRUE(Node_AddNb(large, kNodes));
    for (int i = 0; i < kNodes; ++i)
        Node_AddLone(large, float(i), float(i % 7), 0.5f * float(i % 13), 0);
    ASSERT_TRUE(Vector_AddNb(large, kNodes - 1));
    for (int i = 0; i + 1 < kNodes; ++i)
        Vector_Add(large, i, i + 1, 0, nullptr, 0, 0);
    for (int i = 0; i + 3 < kNodes; i += 2)
        Facet_Add(large, 1, 1 + i % 200, 3 + (i / 2) % 2, uint32_t(i), uint32_t(i + 1), uint32_t(i + 2),
                  uint32_t(i + 3), nullptr, 0, 0);
    LAYER* b = Rich(7, 100);
    LAYER* empty = LAY_Create(9, 0, 0);
    for (LAYER* l : {a, large, b, empty})
        l->wFlags |= LAYER_MARKED;
    Bloc whole;
    whole.size = Model_LayerToBlocForFileSaving(&whole.p, 0);
    ASSERT_GT(whole.size, 3 << 20);
    EXPECT_FALSE(empty->wFlags & LAYER_MARKED);
    empty->wFlags |= LAYER_MARKED;

    std::vector<uint8_t> bytes;
    int32_t told = -1, pieces = 0;
    size_t largest = 0;
    const auto size = [&](int32_t n) {
        told = n;
        return true;
    };
    const auto put = [&](const void* data, size_t n) {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
        largest = std::max(largest, n);
        ++pieces;
        return true;
    };
    EXPECT_EQ(Model_LayerToBlocForFileSavingInPieces(size, put), whole.size);
    EXPECT_EQ(told, whole.size);
    ASSERT_EQ(bytes.size(), size_t(whole.size));
    EXPECT_EQ(std::memcmp(bytes.data(), whole.p, bytes.size()), 0);
    EXPECT_GT(pieces, 3);
    EXPECT_LE(largest, size_t(1) << 20);

    // What is read back of the pieces is the layers.
    const Snapshot sa = Take(a), sl = Take(large), sb = Take(b);
    LAY_InitTable();
    BLOCPARAM param = Param(reinterpret_cast<int32_t*>(bytes.data()));
    param.blocSize = int32_t(bytes.size());
    ASSERT_EQ(Model_ReadBloc(&param, nullptr, 1, 0, nullptr), 1);
    ExpectSame(Take(LAY_GetPtr(3)), sa);
    ExpectSame(Take(LAY_GetPtr(5)), sl);
    ExpectSame(Take(LAY_GetPtr(7)), sb);
    EXPECT_EQ(LAY_GetPtr(9), nullptr);

    // No layer that qualifies: nothing told, nothing written.
    LAY_InitTable();
    LAY_Create(4, 0, 0)->wFlags |= LAYER_MARKED;
    told = -1;
    bytes.clear();
    EXPECT_EQ(Model_LayerToBlocForFileSavingInPieces(size, put), 0);
    EXPECT_EQ(told, -1);
    EXPECT_TRUE(bytes.empty());

    // A size or a piece that cannot be written.
    LAY_InitTable();
    Rich(3, 0)->wFlags |= LAYER_MARKED;
    pieces = 0;
    EXPECT_EQ(Model_LayerToBlocForFileSavingInPieces([](int32_t) { return false; }, put), -1);
    EXPECT_EQ(pieces, 0);
    Rich(5, 0)->wFlags |= LAYER_MARKED;
    EXPECT_EQ(Model_LayerToBlocForFileSavingInPieces(size, [](const void*, size_t) { return false; }), -1);
}

TEST_F(BlocTest, MarkedLayerWithoutNodesIsLeftOut)
{
    LAYER* empty = LAY_Create(4, 0, 0);
    empty->wFlags |= LAYER_MARKED;
    Bloc bloc;
    EXPECT_EQ(Model_LayerToBloc(&bloc.p, 0), 0);
    EXPECT_EQ(bloc.p, nullptr);
    EXPECT_FALSE(empty->wFlags & LAYER_MARKED);
}

TEST_F(BlocTest, SelectionOnlyRenumbers)
{
    for (int big = 0; big <= 1; ++big) {
        LAY_InitTable();
        LAYER* layer = Rich(1, 0);
        // Select nodes 3, 2, 1 in that order: the child (1, 2) and vector 0-1's neighbours partly.
        for (int v : {3, 2, 1, 0})
            Selection_AddNode(layer, v, 0, 0, 0);
        layer->wFlags |= LAYER_MARKED;
        pLayerCur = layer;
        Bloc bloc;
        bloc.size = big ? Model_LayerToBlocForFileSaving(&bloc.p, 1) : Model_LayerToBloc(&bloc.p, 1);
        ASSERT_GT(bloc.size, 0);
        LAY_InitTable();
        BLOCPARAM param = Param(bloc.p);
        ASSERT_EQ(Model_BlocToLayer(&param, nullptr, 1, 0, big), 1);
        LAYER* out = LAY_GetPtr(1);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->iNbNode, 4);
        EXPECT_EQ(out->pNode[0].x, 3.0f);  // nodes in selection order
        ASSERT_EQ(out->iNbVector, 1);     // 0-1 only (4-2 has an unselected end)
        EXPECT_EQ(out->pVector[0].iNode1, 2);
        EXPECT_EQ(out->pVector[0].iNode2, 3);
        ASSERT_EQ(out->iNbFacet, 2);      // the triangle and the quadrangle; not the polygon
        EXPECT_EQ(out->pFacet[0].iNode[0], 3u);
        ASSERT_EQ(out->iNbObject, 2);     // Father and Child; not Door
        EXPECT_STREQ(out->pObject[0].szName, "Father");
        EXPECT_EQ(out->pObject[0].iNbChild, 1);
        EXPECT_EQ(out->pObject[0].pChildList[0], 1);
        EXPECT_FALSE(out->pObject[1].wFlags & OBJ_ROOT);
        ASSERT_EQ(out->pObject[0].iNbSnap, 1);
        EXPECT_EQ(out->pObject[0].pSnap[0].iOrigin, 3);
        EXPECT_EQ(out->pObject[0].pSnap[0].dwFlags, 0x01020304u);
    }
}

TEST_F(BlocTest, ReadingIntoAFilledLayerShiftsIndices)
{
    LAYER* layer = Rich(2, 0);
    layer->wFlags |= LAYER_MARKED;
    Bloc bloc;
    bloc.size = Model_LayerToBloc(&bloc.p, 0);
    ASSERT_GT(bloc.size, 0);
    const int nodes = layer->iNbNode, objects = layer->iNbObject;
    BLOCPARAM param = Param(bloc.p);
    param.keepObjectIdentity = 0;
    param.selectResult = 1;
    ASSERT_EQ(Model_BlocToLayer(&param, nullptr, 1, 0, 0), 1);
    ASSERT_EQ(layer->iNbNode, 2 * nodes);
    EXPECT_EQ(layer->pVector[2].iNode1, nodes + 0);
    EXPECT_EQ(layer->pFacet[5].poly.pNodeList[1], static_cast<uint32_t>(nodes + 2) | NODEWORD_VIRTUAL);
    const OBJECT* father = &layer->pObject[objects];
    EXPECT_EQ(father->pNodeList[0], nodes);
    EXPECT_EQ(father->pChildList[0], objects + 1);
    EXPECT_EQ(father->pSnap[0].iPlane, nodes + 2);
    // New names and identifiers; the instance keeps its flag.
    EXPECT_STREQ(father->szName, "Father#001");
    EXPECT_STREQ(layer->pObject[objects + 2].szName, "Door#002");
    EXPECT_TRUE(layer->pObject[objects + 2].wFlags & OBJ_INSTANCE);
    EXPECT_EQ(Object_HasUUID(father), 1);
    EXPECT_EQ(layer->selNode.iNb, nodes);
}

// A large layer is read in parts, on several cores, up to its first polygon and in turn after it: the records come
// back the same wherever the polygons lie (none, the first facet, within the first round of parts, in a later round,
// the last facet), in both byte orders, into an empty layer and into a layer that holds it already.
// Layer 4 of a large bloc: kLargeNodes nodes, a vector between each two that follow, kLargeFacets triangles and
// quadrangles, with polygons of 5 nodes at polygonAt, three after it and last (none for kNoPolygon).
constexpr int kLargeNodes = 90000, kLargeFacets = 70000, kNoPolygon = -1;
LAYER* LargeLayer(int polygonAt)
{
    LAYER* layer = LAY_Create(4, 0, 0);
    Node_AddNb(layer, kLargeNodes);
    for (int i = 0; i < kLargeNodes; ++i)
        Node_AddLone(layer, float(i), float(i % 11), -0.25f * float(i % 17), 0);
    Vector_AddNb(layer, kLargeNodes - 1);
    for (int i = 0; i + 1 < kLargeNodes; ++i)
        Vector_Add(layer, i + 1, i, 0, nullptr, 0, 0);
    Facet_AddNb(layer, kLargeFacets);
    for (int i = 0; i < kLargeFacets; ++i) {
        const uint32_t a = uint32_t(i);
        uint32_t* poly = nullptr;
        const bool polygon = polygonAt != kNoPolygon && (i == polygonAt || i == polygonAt + 3 || i == kLargeFacets - 1);
        if (polygon) {
            AllocPtr2_(&poly, 0, 5 * 4);
            const uint32_t words[5] = {a, a + 1, (a + 2) | NODEWORD_VIRTUAL, a + 3, a + 4};
            std::memcpy(poly, words, sizeof words);
        }
        Facet_Add(layer, 1, 1 + i % 200, polygon ? 5 : 3 + i % 2, a, a + 1, a + 2, a + 3, poly, 0, 0);
    }
    return layer;
}

TEST_F(BlocTest, LargeLayersReadInPartsAsInTurn)
{
    constexpr int kNodes = kLargeNodes, kFacets = kLargeFacets, kNone = kNoPolygon;
    for (const int polygonAt : {kNone, 0, 20001, 65000, kFacets - 1}) {
        for (int big = 0; big <= 1; ++big) {
            LAY_InitTable();
            LAYER* layer = LargeLayer(polygonAt);
            ASSERT_EQ(layer->iNbFacet, kFacets);
            layer->wFlags |= LAYER_MARKED;
            const Snapshot once = Take(layer);
            Bloc bloc;
            bloc.size = big ? Model_LayerToBlocForFileSaving(&bloc.p, 0) : Model_LayerToBloc(&bloc.p, 0);
            ASSERT_GT(bloc.size, 4 << 20);
            LAY_InitTable();
            BLOCPARAM param = Param(bloc.p);
            ASSERT_EQ(Model_BlocToLayer(&param, nullptr, 1, 0, big), 1) << polygonAt << " " << big;
            LAYER* read = LAY_GetPtr(4);
            ASSERT_NE(read, nullptr);
            ExpectSame(Take(read), once);
            // Read again into the same layer: the second copy names its own nodes.
            param = Param(bloc.p);
            ASSERT_EQ(Model_BlocToLayer(&param, nullptr, 1, 0, big), 1) << polygonAt << " " << big;
            ASSERT_EQ(read->iNbNode, 2 * kNodes);
            ASSERT_EQ(read->iNbFacet, 2 * kFacets);
            Snapshot twice = once;
            for (int i = 0; i < kNodes; ++i)
                twice.nodes.insert(twice.nodes.end(), {float(i), float(i % 11), -0.25f * float(i % 17)});
            for (size_t i = 0; i < once.vectors.size(); i += 3)
                twice.vectors.insert(twice.vectors.end(),
                                     {once.vectors[i] + kNodes, once.vectors[i + 1] + kNodes, once.vectors[i + 2]});
            for (int i = 0; i < kFacets; ++i) {
                const FACET* f = &read->pFacet[i];
                twice.facets.push_back(f->wFlags);
                twice.facets.push_back(static_cast<uint32_t>(f->iColor));
                const uint32_t* w = FACET_NodeWords(f);
                for (int k = 0; k < FACET_NodeCount(f); ++k)
                    twice.facets.push_back(w[k] + kNodes);
            }
            ExpectSame(Take(read), twice);
        }
    }
}

TEST_F(BlocTest, LayerMaps)
{
    LAYER* a = Rich(3, 0);
    LAYER* b = Rich(5, 10);
    LAYER* c = Rich(8, 20);
    for (LAYER* l : {a, b, c})
        l->wFlags |= LAYER_MARKED;
    Bloc bloc;
    bloc.size = Model_LayerToBloc(&bloc.p, 0);
    LAYER* target = LAY_Create(12, 0, 0);
    const uint32_t all[] = {(12u << 16) | LAYERMAP_ALL};
    LAYERMAP map{all, 1};
    BLOCPARAM param = Param(bloc.p);
    ASSERT_EQ(Model_BlocToLayer(&param, &map, 1, 0, 0), 1);
    EXPECT_EQ(target->iNbNode, 18);
    EXPECT_EQ(target->pObject[3].pNodeList[0], 6);  // second section's base
    // A map that misses a section, or names a missing layer, is refused before anything is read.
    const uint32_t partial[] = {(12u << 16) | 3u, (12u << 16) | 5u};
    LAYERMAP bad{partial, 2};
    param = Param(bloc.p);
    EXPECT_EQ(Model_BlocToLayer(&param, &bad, 1, 0, 0), 0);
    const uint32_t missing[] = {(99u << 16) | LAYERMAP_ALL};
    LAYERMAP none{missing, 1};
    EXPECT_EQ(Model_BlocToLayer(&param, &none, 1, 0, 0), 0);
    EXPECT_EQ(target->iNbNode, 18);
}

TEST_F(BlocTest, Transforms)
{
    LAYER* src = LAY_Create(1, 0, 0);
    Node_AddLone(src, 1, 1, 5, 0);
    Node_AddLone(src, 3, 2, 5, 0);
    Node_AddLone(src, 2, 5, 5, 0);
    src->wFlags |= LAYER_MARKED;
    Bloc bloc;
    bloc.size = Model_LayerToBlocForFileSaving(&bloc.p, 0);
    src->wFlags &= static_cast<uint16_t>(~LAYER_MARKED);
    struct Case {
        const char* what;
        int unit;
        bool toSize;
        XYZ scale, translation, rotation;
        int ref;
        std::vector<float> expect;
    };
    const float pi2 = static_cast<float>(M_PI / 2);
    const Case cases[] = {
        {"millimetres into centimetres", kUnitMillimetre, false, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, -1,
         {0.1f, 0.1f, 0.5f, 0.3f, 0.2f, 0.5f, 0.2f, 0.5f, 0.5f}},
        {"scale to size", kUnitCentimetre, true, {2, 2, 2}, {0, 0, 1}, {0, 0, 0}, -1,
         {1, 0.5f, 11, 3, 1, 11, 2, 2.5f, 11}},
        {"quarter turn about node 0", kUnitCentimetre, false, {1, 1, 1}, {10, 0, 0}, {0, 0, pi2}, 0,
         {10, 0, 0, 9, 2, 0, 6, 1, 0}},
    };
    for (const Case& c : cases) {
        LAYER* out = LAY_Create(20, 0, 0);
        const uint32_t entry[] = {(20u << 16) | LAYERMAP_ALL};
        LAYERMAP map{entry, 1};
        BLOCPARAM param = Param(bloc.p);
        param.transform = 1;
        param.unitCode = c.unit;
        param.scaleToSize = c.toSize;
        param.scale = c.scale;
        param.translation = c.translation;
        param.rotation = c.rotation;
        param.referenceNode = c.ref;
        ASSERT_EQ(Model_BlocToLayer(&param, &map, 1, 0, 1), 1) << c.what;
        ASSERT_EQ(out->iNbNode, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(out->pNode[i].x, c.expect[3 * i], 1e-5) << c.what << " node " << i;
            EXPECT_NEAR(out->pNode[i].y, c.expect[3 * i + 1], 1e-5) << c.what << " node " << i;
            EXPECT_NEAR(out->pNode[i].z, c.expect[3 * i + 2], 1e-5) << c.what << " node " << i;
        }
        LAY_Delete(out, 0);
    }
}

// A large layer's vectors and facets are checked in parts: a node index past the nodes is found in any of them,
// before and after the first polygon, and the facets after a polygon (which the parts after it read from the wrong
// place) are still taken for what they are.
TEST_F(BlocTest, LargeLayersAreCheckedWhole)
{
    constexpr int kNodes = kLargeNodes, kVectors = kLargeNodes - 1, kFacets = kLargeFacets;
    struct Case {
        const char* what;
        int polygonAt;
        int vector, facet;  // the record given a node index past the nodes (-1: none)
    };
    const Case cases[] = {
        {"sound, no polygon", kNoPolygon, -1, -1},
        {"sound, polygons from the middle", 35001, -1, -1},
        {"first vector", kNoPolygon, 0, -1},
        {"last vector", kNoPolygon, kVectors - 1, -1},
        {"vector of a middle part", 20001, 41234, -1},
        {"first facet", kNoPolygon, -1, 0},
        {"last facet", kNoPolygon, -1, kFacets - 2},
        {"facet of a middle part", kNoPolygon, -1, 41234},
        {"facet just before the first polygon", 35001, -1, 35000},
        {"facet of an earlier part than the first polygon", 65000, -1, 30000},
        {"facet just after the first polygons", 20001, -1, 20010},
        {"facet of a later part than the first polygon", 20001, -1, 50000},
    };
    for (const Case& c : cases) {
        for (int big = 0; big <= 1; ++big) {
            LAY_InitTable();
            LargeLayer(c.polygonAt)->wFlags |= LAYER_MARKED;
            Bloc bloc;
            bloc.size = big ? Model_LayerToBlocForFileSaving(&bloc.p, 0) : Model_LayerToBloc(&bloc.p, 0);
            uint8_t* bytes = reinterpret_cast<uint8_t*>(bloc.p);
            auto put = [&](long long at, uint32_t v) {
                if (big)
                    v = __builtin_bswap32(v);
                std::memcpy(bytes + at, &v, 4);
            };
            // The count and directory of one layer, its number and node count, the nodes and the vector count.
            const long long vectors = 8 + 8 + 12LL * kNodes + 4, facets = vectors + 12LL * kVectors + 4;
            if (c.vector >= 0)
                put(vectors + 12LL * c.vector + 4, uint32_t(kNodes));
            if (c.facet >= 0) {
                // Each polygon before it holds its 5 node words after its record.
                const int polygonsBefore = c.polygonAt == kNoPolygon || c.facet <= c.polygonAt ? 0
                                           : c.facet <= c.polygonAt + 3                         ? 1
                                                                                                : 2;
                put(facets + 68LL * c.facet + 20LL * polygonsBefore + 44 + 8, uint32_t(kNodes + 5));
            }
            const bool sound = c.vector < 0 && c.facet < 0;
            EXPECT_EQ(Model_BlocIsReadable(bloc.p, bloc.size, big, nullptr), sound ? 1 : 0) << c.what << " " << big;
            LAY_InitTable();
            BLOCPARAM param = Param(bloc.p);
            EXPECT_EQ(Model_BlocToLayer(&param, nullptr, 1, 0, big), sound ? 1 : 0) << c.what << " " << big;
            const LAYER* read = LAY_GetPtr(4);
            EXPECT_EQ(read ? read->iNbFacet : 0, sound ? kFacets : 0) << c.what << " " << big;
        }
    }
}

TEST_F(BlocTest, TruncatedAndCorruptedBlocsChangeNothing)
{
    for (int big = 0; big <= 1; ++big) {
        LAY_InitTable();
        LAYER* src = Rich(2, 0);
        src->wFlags |= LAYER_MARKED;
        Bloc bloc;
        bloc.size = big ? Model_LayerToBlocForFileSaving(&bloc.p, 0) : Model_LayerToBloc(&bloc.p, 0);
        LAYER* target = Rich(9, 50);
        Snapshot before = Take(target);
        const uint32_t entry[] = {(9u << 16) | LAYERMAP_ALL};
        LAYERMAP map{entry, 1};
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(bloc.p);
        auto tryRead = [&](std::vector<uint8_t> data) {
            int32_t* copy = static_cast<int32_t*>(CloneMemoryBlock(data.data(), static_cast<int>(data.size())));
            BLOCPARAM param = Param(copy);
            int r = Model_BlocToLayer(&param, &map, 1, 0, big);
            AllocPtr2_(&copy, 0, 0);
            return r;
        };
        std::vector<uint8_t> whole(bytes, bytes + bloc.size);
        for (int cut = 0; cut < bloc.size; cut += 7) {
            std::vector<uint8_t> part(whole.begin(), whole.begin() + cut);
            if (part.empty())
                part.push_back(0);
            EXPECT_EQ(tryRead(part), 0) << "cut at " << cut;
        }
        // Damage one word at a time: a node count, a vector index, a polygon count, a child index.
        auto word = [&](size_t at, uint32_t v) {
            std::vector<uint8_t> d = whole;
            if (big)
                v = __builtin_bswap32(v);
            std::memcpy(d.data() + at, &v, 4);
            return d;
        };
        const size_t section = 8;                        // count and directory of one layer
        const size_t vectors = section + 8 + 12 * 6;     // after number, node count and six nodes
        EXPECT_EQ(tryRead(word(0, 0)), 0);               // layer count 0
        EXPECT_EQ(tryRead(word(0, 2000)), 0);            // layer count beyond 1999
        EXPECT_EQ(tryRead(word(section + 4, 0)), 0);     // no nodes
        EXPECT_EQ(tryRead(word(section + 4, 0x7fffffff)), 0);
        EXPECT_EQ(tryRead(word(vectors + 4, 6)), 0);     // vector end past the nodes
        EXPECT_EQ(tryRead(word(vectors + 4, 0xffffffff)), 0);
        const size_t facets = vectors + 4 + 24;
        const size_t polygon = facets + 4 + 2 * 68;
        EXPECT_EQ(tryRead(word(polygon + 44, 0x4001)), 0);  // polygon count beyond 0x4000
        EXPECT_EQ(tryRead(word(polygon + 68 + 4, 6)), 0);   // polygon node past the nodes
        const size_t objects = polygon + 68 + 20;
        EXPECT_EQ(tryRead(word(objects, 0x10000000)), 0);   // object count beyond the bloc
        EXPECT_EQ(tryRead(word(objects + 4 + 84, 99)), 0);  // Father's first node
        ExpectSame(Take(target), before);
        // The undamaged bloc reads.
        EXPECT_EQ(tryRead(whole), 1);
    }
}

TEST_F(BlocTest, FacetSectionRoutines)
{
    LAYER* layer = Rich(1, 0);
    Snapshot before = Take(layer);
    std::vector<uint8_t> buffer(static_cast<size_t>(Facet_GetSizeOfBloc(layer)));
    EXPECT_EQ(buffer.size(), 4u + 3 * 68 + 5 * 4);
    uint8_t* p = buffer.data();
    Facet_LayerToBloc(layer, &p);
    EXPECT_EQ(p, buffer.data());
    Facet_DisposeHandle(layer);
    uint8_t* q = buffer.data();
    uint8_t* end = Facet_BlocToLayer(layer, &q, buffer.size());
    EXPECT_EQ(end, buffer.data() + buffer.size());
    EXPECT_EQ(layer->iNbFacet, 3);
    EXPECT_EQ(Take(layer).facets, before.facets);
    Facet_DisposeHandle(layer);
    uint32_t zero = 0;
    uint8_t* z = reinterpret_cast<uint8_t*>(&zero);
    EXPECT_EQ(Facet_BlocToLayer(layer, &z, 4), z);
    EXPECT_EQ(layer->iNbFacet, 0);
}

// Undo parts come from a journal on disk: a part whose counts its bytes do not hold is refused whole (the count
// times the record size overflowed 32 bits, and the read ran past the part).
TEST_F(BlocTest, DamagedFacetAndObjectPartsAreRefused)
{
    LAYER* layer = Rich(1, 0);
    std::vector<uint8_t> facets(static_cast<size_t>(Facet_GetSizeOfBloc(layer)));
    uint8_t* p = facets.data();
    Facet_LayerToBloc(layer, &p);
    std::vector<uint8_t> objects(static_cast<size_t>(Object_GetSizeOfBloc(layer, 0, 0)));
    p = objects.data();
    Object_LayerToBloc(layer, &p, nullptr, 0, 0);
    ASSERT_EQ(p, objects.data() + objects.size());
    Facet_DisposeHandle(layer);
    Object_DisposeHandle(&layer->pObject, &layer->iNbObject);

    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    auto readFacets = [&](std::vector<uint8_t> part, size_t length) {
        uint8_t* q = part.data();
        uint8_t* end = Facet_BlocToLayer(layer, &q, length);
        int read = layer->iNbFacet;
        Facet_DisposeHandle(layer);
        return end ? read : -1;
    };
    EXPECT_EQ(readFacets(facets, facets.size()), 3);
    const size_t polygon = 4 + 2 * 68;   // the third facet: a polygon of 5 nodes
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        size_t length;
    };
    const Case facetCases[] = {
        {"count past the part", 0, 4, facets.size()},
        {"count whose byte size overflows", 0, 0x7fffffff, facets.size()},
        {"negative count", 0, 0x80000000u, facets.size()},
        {"polygon list past the part", polygon + 44, 6, facets.size()},
        {"polygon past the largest facet", polygon + 44, FACET_MAXNODES + 1, facets.size()},
        {"part cut short", 0, 3, facets.size() - 1},
        {"part without its count", 0, 3, 3},
    };
    for (const Case& c : facetCases) {
        std::vector<uint8_t> part = facets;
        put32(part, c.at, c.value);
        EXPECT_EQ(readFacets(part, c.length), -1) << c.what;
    }

    auto readObjects = [&](std::vector<uint8_t> part, size_t length) {
        uint8_t* q = part.data();
        int ok = Object_BlocToLayer(layer, &q, length, 0, 0, 0, 1);
        int read = layer->iNbObject;
        Object_DisposeHandle(&layer->pObject, &layer->iNbObject);
        return ok ? read : -1;
    };
    EXPECT_EQ(readObjects(objects, objects.size()), 3);
    const Case objectCases[] = {
        {"count past the part", 0, 4, objects.size()},
        {"count whose byte size overflows", 0, 0x7fffffff, objects.size()},
        {"part cut short", 0, 3, objects.size() - 1},
    };
    for (const Case& c : objectCases) {
        std::vector<uint8_t> part = objects;
        put32(part, c.at, c.value);
        EXPECT_EQ(readObjects(part, c.length), -1) << c.what;
    }
    // Indices are restored as recorded, even those that name no node: undoing a repair brings them back.
    std::vector<uint8_t> part = facets;
    put32(part, 4 + 44, 6);
    EXPECT_EQ(readFacets(part, part.size()), 3);
    part = objects;
    put32(part, 4 + OBJECT_STOREDSIZE, 6);
    EXPECT_EQ(readObjects(part, part.size()), 3);
}

TEST_F(BlocTest, LineTypesAndPensTheDocumentLacksAreClamped)
{
    LAYER* layer = LAY_Create(3, 0, 0);
    Node_AddLone(layer, 0, 0, 0, 0);
    Node_AddLone(layer, 1, 0, 0, 0);
    ASSERT_GE(Vector_Add(layer, 0, 1, 0, nullptr, 0, 0), 0);
    layer->pVector[0].dwStyle = VEC_EXPLICIT | (200u << 16) | (9u << 24) | VEC_FLAGGED;
    layer->wFlags |= LAYER_MARKED;
    Bloc bloc;
    bloc.size = Model_LayerToBloc(&bloc.p, 0);
    ASSERT_GT(bloc.size, 0);
    const int savedTypes = iNbLineStyle, savedPens = tabUserPens.iNb;
    iNbLineStyle = 12;
    tabUserPens.iNb = 4;
    LAYER* target = LAY_Create(4, 0, 0);
    uint32_t entry = (4u << 16) | LAYERMAP_ALL;
    LAYERMAP map{&entry, 1};
    BLOCPARAM param = Param(bloc.p);
    ASSERT_EQ(Model_BlocToLayer(&param, &map, 1, 0, 0), 1);
    ASSERT_EQ(target->iNbVector, 1);
    uint32_t style = target->pVector[0].dwStyle;
    EXPECT_EQ((style & VEC_LINETYPEMASK) >> 16, 12u);
    EXPECT_EQ((style & VEC_PENMASK) >> 24, 3u);
    EXPECT_EQ(style & VEC_FLAGGED, 0u);
    // Pens transposed from the source document's table to the nearest user pen.
    tabUserPens.iNb = savedPens;
    USERPENSIZE source{};
    source.iNb = 2;
    source.pen[0].flWidth = 18;
    source.pen[1].flWidth = 95;
    VECTOR v{0, 1, VEC_EXPLICIT | (1u << 24)};
    LineStyle_TransposePenOfVector(&v, &source, &tabUserPens);
    EXPECT_EQ((v.dwStyle & VEC_PENMASK) >> 24, 6u);  // 100 is the nearest of the default pens to 95
    iNbLineStyle = savedTypes;
}
