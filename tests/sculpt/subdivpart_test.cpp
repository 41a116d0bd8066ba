// Subdividing part of a mesh in place from the subdivision palette: the facets beside the part stay, and the
// surface written joins them without a crack. The new nodes along the part's outline become nodes of the facets
// beside it, every edge has two facets unless it lies on the mesh's outline, the new outline edges take the weight
// the edge they split had, and one undo gives back the layer node for node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "platform/events.h"
#include "program.h"
#include "shapes.h"
#include "sculpt/cagepalette.h"
#include "sculpt/meshbridge.h"
#include "sculpt/sculpt3d.h"
#include "sculpt/sculpttool.h"
#include "sculpt/subdivtool.h"
#include "shell/appevents.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"

namespace {

// The nodes of a facet, without their edge marks.
std::vector<uint32_t> nodesOf(const FACET& f)
{
    std::vector<uint32_t> out;
    const uint32_t* w = FACET_NodeWords(&f);
    for (int j = 0; w && j < FACET_NodeCount(&f); ++j)
        out.push_back(w[j] & NODEWORD_INDEX);
    return out;
}

// The weight of the facet's side from node a to the next, as the facet keeps it; -1 without such a side.
float sideWeight(const LAYER* layer, int f, uint32_t a, uint32_t b)
{
    float w = -1;
    return MESH_GetCreaseValueForEdge(layer, f, int(a), int(b), &w) ? w : -1;
}

// A strip of facets in the plane z = 0, the left quadrangle 0 1 4 3 (x 0 to 1) subdivided by the palette and the
// facets right of it (x 1 to 2) left out of it, over the document's main journal.
class SubdivPart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartSculptJournal("subdivpart", &layer));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                Node_AddLone(layer, float(x), float(y), 0, 0);
        LAY_ChangeCur(layer, 0);
        SUBDIV3D_Init(&SubDiv3D);
        plat::ProcessPendingEvents();
    }
    void TearDown() override { EndSculptJournal(); }
    // The left quadrangle 0 1 4 3 and, right of it, the quadrangle 1 2 5 4 or the triangles 1 2 5 and 1 5 4.
    void strip(bool triangles)
    {
        shapes::Quad(layer, 0, 1, 4, 3);
        if (triangles)
            shapes::Tri(layer, 1, 2, 5), shapes::Tri(layer, 1, 5, 4);
        else
            shapes::Quad(layer, 1, 2, 5, 4);
        shapes::ModelWinding(layer, 0);
    }
    // Records the layer as the menu command does, opens the palette on the left quadrangle's nodes and presses its
    // "Subdivide" with the kind and count given.
    void subdivideLeft(int type, int count)
    {
        Undo_AddToUndo(layer->iNum, 1, 852, 1, -1);
        SubDiv3D.type = int16_t(type);
        CAGEPALETTE_KindCount(&SubDiv3D) = int16_t(count);
        Selection_Free(layer);
        for (int n : {0, 1, 3, 4})
            Selection_AddNode(layer, n, 0, 0, 0);
        SUBDIV3D_DialogMain(&SubDiv3D);
        ASSERT_TRUE(SUBDIV3D_DialogIsOpen());
        SUBDIV3D_OnCommand(&SubDiv3D, plat::FourCC("OK__"));
        plat::ProcessPendingEvents();
        ASSERT_FALSE(SUBDIV3D_DialogIsOpen());
        layer = LAY_GetPtr(1);
        ASSERT_NE(layer, nullptr);
    }
    // The facet that keeps the given corners of the facets right of the part (all of them, in their order).
    const FACET* besideWith(const std::vector<uint32_t>& corners) const
    {
        for (int f = 0; f < layer->iNbFacet; ++f) {
            const std::vector<uint32_t> n = nodesOf(layer->pFacet[f]);
            size_t found = 0;
            for (uint32_t c : n)
                if (found < corners.size() && c == corners[found])
                    ++found;
            bool besideOnly = true;  // none of the part's own corners 0 and 3
            for (uint32_t c : n)
                besideOnly = besideOnly && c != 0 && c != 3;
            if (found == corners.size() && besideOnly && (std::find(n.begin(), n.end(), 2u) != n.end() ||
                                                          std::find(n.begin(), n.end(), 5u) != n.end()))
                return &layer->pFacet[f];
        }
        return nullptr;
    }
    // The nodes that lie on the shared edge x = 1 strictly between its ends, and lie there before the subdivision
    // moved anything: the new nodes on the part's outline beside the facets that stay.
    std::vector<uint32_t> newNodesOnSharedEdge(int firstNew) const
    {
        std::vector<uint32_t> out;
        for (int n = firstNew; n < layer->iNbNode; ++n)
            if (std::fabs(layer->pNode[n].x - 1.0f) < 1e-5f)
                out.push_back(uint32_t(n));
        return out;
    }
    LAYER* layer = nullptr;
};

// The facets beside the part take the new nodes of its outline into theirs: a quadrangle becomes a polygon, a
// triangle a quadrangle or a polygon; the layer is then a patch whose every edge has two facets, or one on the
// patch's own outline, and no edge is used twice the same way.
TEST_F(SubdivPart, TheFacetsBesideThePartTakeTheNewNodesOfItsOutline)
{
    struct Case {
        const char* name;
        bool triangles;  // the right half is two triangles 1 2 5, 1 5 4 (else one quadrangle 1 2 5 4)
        int type, count;
        int newOnEdge;   // new nodes on the shared edge
        int outline;     // sides on the patch's outline afterwards
    };
    const Case cases[] = {
        {"a quadrangle beside, linear once", false, 1, 1, 1, 3 * 2 + 3},
        {"a quadrangle beside, Stam-Loop once", false, 2, 1, 1, 3 * 2 + 3},
        {"a quadrangle beside, adaptive once", false, 3, 1, 1, 3 * 2 + 3},
        {"a quadrangle beside, Stam-Loop twice", false, 2, 2, 3, 3 * 4 + 3},
        {"triangles beside, linear once", true, 1, 1, 1, 3 * 2 + 3},
        {"triangles beside, Stam-Loop twice", true, 2, 2, 3, 3 * 4 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        strip(c.triangles);
        subdivideLeft(c.type, c.count);
        // The facet beside that holds 1 and 4 (for the triangles: 1 5 4) holds the new nodes of the part's outline
        // between them too, and no other new node.
        const FACET* beside = besideWith({4, 1});
        ASSERT_NE(beside, nullptr) << "no facet beside the part holds 4 and 1";
        const std::vector<uint32_t> n = nodesOf(*beside);
        EXPECT_EQ(int(n.size()), (c.triangles ? 3 : 4) + c.newOnEdge);
        EXPECT_EQ(int(std::count_if(n.begin(), n.end(), [](uint32_t m) { return m >= 6; })), c.newOnEdge);
        const shapes::Sides s = shapes::SidesOf(layer);
        EXPECT_EQ(s.twice, 0);
        EXPECT_EQ(s.border, c.outline) << "an edge of the part's outline has one facet: a crack";
        // The right half keeps its facets and the nodes it does not share with the part.
        int right = 0;
        for (int f = 0; f < layer->iNbFacet; ++f) {
            const std::vector<uint32_t> m = nodesOf(layer->pFacet[f]);
            right += std::find(m.begin(), m.end(), 2u) != m.end() || std::find(m.begin(), m.end(), 5u) != m.end();
        }
        EXPECT_EQ(right, c.triangles ? 2 : 1);
        EXPECT_FLOAT_EQ(layer->pNode[2].x, 2.0f);
        EXPECT_FLOAT_EQ(layer->pNode[5].y, 1.0f);
    }
}

// The new edges along the part's outline carry the weight the edge they split had: no sharp edge the user did not
// set, and a weight the user set stays. The part's facets hold it on their pieces, and so does a facet beside that
// stays a triangle or quadrangle (a polygon keeps one weight for all its sides; the edge's weight is the heavier of
// its two facets'). The vector of the split edge makes way for the vectors of its pieces.
TEST_F(SubdivPart, TheNewOutlineEdgesTakeTheWeightOfTheEdgeTheySplit)
{
    struct Case {
        float weight;
        bool triangles;  // beside: the triangles 1 2 5, 1 5 4, the second becoming a quadrangle (else a quadrangle)
    };
    for (const Case c : {Case{0.0f, false}, Case{2.5f, false}, Case{0.0f, true}, Case{2.5f, true}}) {
        SCOPED_TRACE(c.triangles ? "triangles beside" : "a quadrangle beside");
        SCOPED_TRACE(c.weight);
        TearDown();
        SetUp();
        strip(c.triangles);
        for (int f = 0; f < layer->iNbFacet; ++f)
            MESH_SetCreaseValueForEdge(layer, f, 1, 4, c.weight);
        if (c.triangles)  // the beside triangle's other sides keep their own weights
            MESH_SetCreaseValueForEdge(layer, 2, 4, 5, 0.5f);
        Vector_Add(layer, 1, 4, 0, nullptr, 1, 0);
        subdivideLeft(1, 1);
        const std::vector<uint32_t> onEdge = newNodesOnSharedEdge(6);
        ASSERT_EQ(onEdge.size(), 1u);
        const uint32_t m = onEdge[0];
        const MESHEDGEWEIGHTS edges = MESH_EdgeWeights(layer);
        for (uint32_t end : {1u, 4u}) {
            float w = -1;
            ASSERT_TRUE(MESH_EdgeWeight(edges, end, m, &w));
            EXPECT_FLOAT_EQ(w, c.weight) << "the piece " << end << "-" << m;
        }
        int held = 0;
        for (int f = 0; f < layer->iNbFacet; ++f) {
            const FACET& facet = layer->pFacet[f];
            const bool beside = !(facet.wFlags & FACET_POLYGON) && sideWeight(layer, f, 1, m) >= 0 &&
                                sideWeight(layer, f, 4, m) >= 0;
            if (beside) {
                ++held;
                EXPECT_FLOAT_EQ(sideWeight(layer, f, 1, m), c.weight);
                EXPECT_FLOAT_EQ(sideWeight(layer, f, 4, m), c.weight);
                EXPECT_FLOAT_EQ(sideWeight(layer, f, 4, 5), 0.5f);
                EXPECT_FLOAT_EQ(sideWeight(layer, f, 5, 1), 0.0f);
            }
        }
        EXPECT_EQ(held, c.triangles ? 1 : 0);
        // Nowhere on the patch's outline is a side made sharp.
        for (int f = 0; f < layer->iNbFacet; ++f) {
            const std::vector<uint32_t> n = nodesOf(layer->pFacet[f]);
            for (size_t j = 0; j < n.size(); ++j)
                EXPECT_LT(sideWeight(layer, f, n[j], n[(j + 1) % n.size()]), 100.0f);
        }
        bool whole = false, toMiddle = false;
        for (int v = 0; v < layer->iNbVector; ++v) {
            const int lo = std::min(layer->pVector[v].iNode1, layer->pVector[v].iNode2);
            const int hi = std::max(layer->pVector[v].iNode1, layer->pVector[v].iNode2);
            whole = whole || (lo == 1 && hi == 4);
            toMiddle = toMiddle || (lo == 1 && hi == int(m));
        }
        EXPECT_FALSE(whole) << "the vector of the split edge is still there";
        EXPECT_TRUE(toMiddle);
    }
}

// One undo gives back the layer as it was before the palette opened, node for node and facet for facet.
TEST_F(SubdivPart, UndoGivesBackTheLayerNodeForNode)
{
    strip(true);
    std::vector<std::vector<uint32_t>> facets;
    for (int f = 0; f < layer->iNbFacet; ++f)
        facets.push_back(nodesOf(layer->pFacet[f]));
    std::vector<std::pair<float, float>> nodes;
    for (int n = 0; n < layer->iNbNode; ++n)
        nodes.emplace_back(layer->pNode[n].x, layer->pNode[n].y);
    subdivideLeft(2, 2);
    ASSERT_GT(layer->iNbNode, 6);
    UNDO_Undo(pUndoSystem, 1);
    layer = LAY_GetPtr(1);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->iNbNode, int(nodes.size()));
    for (int n = 0; n < layer->iNbNode; ++n) {
        EXPECT_FLOAT_EQ(layer->pNode[n].x, nodes[size_t(n)].first);
        EXPECT_FLOAT_EQ(layer->pNode[n].y, nodes[size_t(n)].second);
    }
    ASSERT_EQ(layer->iNbFacet, int(facets.size()));
    for (int f = 0; f < layer->iNbFacet; ++f)
        EXPECT_EQ(nodesOf(layer->pFacet[f]), facets[size_t(f)]);
}

}  // namespace
