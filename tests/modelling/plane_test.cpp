// The cut by the working plane, the projections onto the projection plane and the prolonging of vectors to the
// working plane, run through their commands on small solids and checked against what the geometry gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "booleans/kernel/orient.h"
#include "drawing/drawwin.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "modelling/cutplane.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "shell/command.h"
#include "view/planes.h"
#include "view/selection.h"
#include "view/undo.h"
#include "view/zoom.h"

namespace {

class Planes : public ModellingTest {
protected:
    void workingPlane(XYZ p0, XYZ p1, XYZ p2)
    {
        pPlan[0].origin = p0, pPlan[0].axis1 = p1, pPlan[0].axis2 = p2;
        iNumCurPlan = 0;
    }
    // A box from lo to hi: 8 nodes, 12 vectors, 6 quadrangles facing outward, everything selected.
    void box(XYZ lo, XYZ hi)
    {
        for (int i = 0; i < 8; ++i)
            Node_AddLone(layer, i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 0);
        const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                  {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (const auto& e : edges)
            Vector_Add(layer, e[0], e[1], 0, nullptr, 0, 0);
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces)
            Facet_Add(layer, 1, 5, 4, uint32_t(f[0]), uint32_t(f[1]), uint32_t(f[2]), uint32_t(f[3]), nullptr, 0, 0);
        selectAll();
    }
    // The vectors of the layer with their ends in either order counted once.
    size_t distinctVectors() const
    {
        std::set<std::pair<int, int>> seen;
        for (int v = 0; v < layer->iNbVector; ++v)
            seen.insert(std::minmax(layer->pVector[v].iNode1, layer->pVector[v].iNode2));
        return seen.size();
    }
    const OBJECT* object(const char* name) const
    {
        for (int i = 0; i < layer->iNbObject; ++i)
            if (std::strcmp(layer->pObject[i].szName, name) == 0)
                return &layer->pObject[i];
        return nullptr;
    }
};

}  // namespace

TEST_F(Planes, AnOnPlaneMarkIsWithinOneHundredThousandth)
{
    const double up[3] = {0, 0, 1};
    EXPECT_EQ(Plane_Side(up, 1, 0, 0, 1.000009f), PLANESIDE_ON);
    EXPECT_EQ(Plane_Side(up, 1, 0, 0, 1.00002f), PLANESIDE_ABOVE);
    EXPECT_EQ(Plane_Side(up, 1, 0, 0, 0.99998f), PLANESIDE_BELOW);
    PLAN flat{};
    flat.axis1 = XYZ{1, 0, 0};
    flat.axis2 = XYZ{2, 0, 0};  // the two sides parallel: no plane
    double n[3], d;
    EXPECT_EQ(Plane_Equation(&flat, n, &d), 0);
}

TEST_F(Planes, ACutBoxFallsIntoTwoPiecesWhoseVolumesAddUp)
{
    // The plane passes through the origin, so the open section of each piece (it lies in the plane) adds nothing
    // to the volume measured from the origin: each piece measures what lies on its side of the plane.
    struct Row {
        const char* what;
        XYZ lo, hi, p0, p1, p2;
        double above, below;
        int nodes, facets;
    };
    const Row rows[] = {
        {"a horizontal plane", {0, 0, -0.3f}, {1, 1, 0.7f}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 0.7, 0.3, 16, 10},
        {"a slanted plane", {0, 0, -0.1f}, {1, 1, 0.9f}, {0, 0, 0}, {1, 0, 0.5f}, {1, 1, 0.5f}, 0.65, 0.35, 16, 10},
        // Two vertical edges lie in the plane and the top and bottom are cut along their diagonals.
        {"a plane through two edges", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 0}, {1, 1, 1}, 0.5, 0.5, 12, 8},
    };
    for (const Row& r : rows) {
        fresh();
        box(r.lo, r.hi);
        // An object over the side y = 0, which every plane here splits.
        int32_t* list = nullptr;
        ASSERT_TRUE(AllocPtr2_(&list, 0, 4 * 4));
        list[0] = 0, list[1] = 1, list[2] = 5, list[3] = 4;
        Object_Add(layer, "wall#004", list, 4, 0, 0, 0, 1);
        workingPlane(r.p0, r.p1, r.p2);
        const std::string before = snapshot();
        run(432);
        EXPECT_EQ(layer->iNbNode, r.nodes) << r.what;
        EXPECT_EQ(layer->iNbFacet, r.facets) << r.what << ": the crossing facets are split, no cap is made";
        EXPECT_EQ(layer->selNode.iNb, 0) << r.what;
        EXPECT_EQ(size_t(layer->iNbVector), distinctVectors()) << r.what << ": each vector once";
        for (const char* name : {"CBP_P", "CBP_M", "CBP_PP", "CBP_MP", "wall_P#004", "wall_M#004"})
            EXPECT_NE(object(name), nullptr) << r.what << ": " << name;
        const OBJECT* up = object("CBP_P");
        const OBJECT* down = object("CBP_M");
        ASSERT_TRUE(up && down) << r.what;
        const std::set<int> above(up->pNodeList, up->pNodeList + up->iNbNode);
        const std::set<int> below(down->pNodeList, down->pNodeList + down->iNbNode);
        for (int node : above)
            EXPECT_EQ(below.count(node), 0u) << r.what << ": the pieces share no node";
        const double va = EnclosedVolume(layer, [&](int node) { return above.count(node) > 0; });
        const double vb = EnclosedVolume(layer, [&](int node) { return below.count(node) > 0; });
        EXPECT_NEAR(va, r.above, 1e-5) << r.what;
        EXPECT_NEAR(vb, r.below, 1e-5) << r.what;
        EXPECT_NEAR(va + vb, 1, 1e-5) << r.what;
        // Each piece is one part, consistently oriented, open only along its section ring.
        for (const std::set<int>* piece : {&above, &below}) {
            const ORIENTREPORT& report = orient(std::vector<int>(piece->begin(), piece->end()));
            EXPECT_EQ(report.parts, 1) << r.what;
            EXPECT_EQ(report.turned, 0) << r.what;
            EXPECT_EQ(report.dubiousFacets + report.dubiousEdges, 0) << r.what;
            EXPECT_EQ(report.borderEdges, 4) << r.what;
        }
        run(311);
        EXPECT_EQ(snapshot(), before) << r.what << ": one undo gives the box back";
    }
}

// Two vertical quadrangles sharing the edge (0,0,0)-(1,0,0), cut by z = 0: the shared edge lies in the plane and
// stays on the upper side, its twin joins the doubles, and each is stored once: the 7 vectors, the twin and the
// two lower ends moved onto the doubles.
TEST_F(Planes, AVectorInThePlaneIsStoredOnceWithItsTwin)
{
    const float p[6][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {1, 0, -1}, {0, 0, -1}};
    for (const auto& q : p)
        Node_AddLone(layer, q[0], q[1], q[2], 0);
    const int edges[7][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 4}, {4, 5}, {5, 0}};
    for (const auto& e : edges)
        Vector_Add(layer, e[0], e[1], 0, nullptr, 0, 0);
    Facet_Add(layer, 1, 5, 4, 0, 1, 2, 3, nullptr, 0, 0);
    Facet_Add(layer, 1, 5, 4, 1, 0, 5, 4, nullptr, 0, 0);
    selectAll();
    workingPlane({0, 0, 0}, {1, 0, 0}, {1, 1, 0});
    run(432);
    EXPECT_EQ(layer->iNbNode, 8);
    EXPECT_EQ(layer->iNbVector, 8);
    EXPECT_EQ(distinctVectors(), 8u);
    EXPECT_EQ(layer->iNbFacet, 2);
}

TEST_F(Planes, TheProfileOnlyCutTracesTheSectionAndLeavesTheBox)
{
    bProfilOnly = 1;
    box({0, 0, 0}, {1, 1, 1});
    workingPlane({0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f});
    run(432);
    EXPECT_EQ(layer->iNbNode, 8 + 8) << "a crossing shared by two facets gives one node per facet";
    EXPECT_EQ(layer->iNbVector, 12 + 4);
    EXPECT_EQ(layer->iNbFacet, 6);
    EXPECT_EQ(layer->selNode.iNb, 8);
    for (int i = 8; i < 16; ++i)
        EXPECT_FLOAT_EQ(layer->pNode[i].z, 0.5f);
    EXPECT_NE(object("CBP_PP"), nullptr);
}

TEST_F(Planes, AllOnOneSideChangesNothingButTheSelection)
{
    box({0, 0, 0}, {1, 1, 1});
    workingPlane({0, 0, 2}, {1, 0, 2}, {1, 1, 2});
    run(432);
    EXPECT_EQ(layer->iNbNode, 8);
    EXPECT_EQ(layer->iNbFacet, 6);
    EXPECT_EQ(layer->selNode.iNb, 0);
}

TEST_F(Planes, ProjectionsPutTheirNodesOnThePlane)
{
    struct Row {
        const char* what;
        int32_t command;
        uint8_t triangles;
        int nodes, vectors, facets;
        bool originalsStay;
    };
    const Row rows[] = {
        {"moved onto the plane", 895, 0, 4, 4, 0, false},
        {"a projected copy", 433, 0, 8, 8, 0, true},
        {"a linked copy with quadrangles", 896, 0, 8, 12, 4, true},
        {"a linked copy with triangles", 896, 1, 8, 12, 8, true},
    };
    // The plane z = 10 + x, projected along -z.
    pProj[0].pts[0] = XYZ{0, 0, 10}, pProj[0].pts[1] = XYZ{1, 0, 11}, pProj[0].pts[2] = XYZ{0, 1, 10};
    pProj[0].pts[3] = XYZ{0, 0, 0}, pProj[0].pts[4] = XYZ{0, 0, 1};
    iNumCurProj = 0;
    for (const Row& r : rows) {
        fresh();
        const XYZ square[4] = {{0, 0, 1}, {2, 0, 1}, {2, 3, 1}, {0, 3, 1}};
        for (const XYZ& p : square)
            Node_AddLone(layer, p.x, p.y, p.z, 0);
        for (int i = 0; i < 4; ++i)
            Vector_Add(layer, i, (i + 1) % 4, 0, nullptr, 0, 0);
        selectAll();
        bFacetTriangle = r.triangles;
        const std::string before = snapshot();
        run(r.command);
        EXPECT_EQ(layer->iNbNode, r.nodes) << r.what;
        EXPECT_EQ(layer->iNbVector, r.vectors) << r.what;
        EXPECT_EQ(layer->iNbFacet, r.facets) << r.what;
        ASSERT_EQ(layer->selNode.iNb, 4) << r.what;
        for (int i = 0; i < 4; ++i) {
            const NODE& p = layer->pNode[layer->selNode.pList[i]];
            EXPECT_NEAR(p.z, 10 + p.x, 1e-5) << r.what << ": every projected node lies on the plane";
            EXPECT_FLOAT_EQ(p.x, square[i].x) << r.what << ": along -z, x stays";
            EXPECT_FLOAT_EQ(p.y, square[i].y) << r.what;
        }
        if (r.originalsStay) {
            for (int i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(layer->pNode[i].z, 1) << r.what;
        }
        run(311);
        EXPECT_EQ(snapshot(), before) << r.what;
    }
    bFacetTriangle = 0;
}

TEST_F(Planes, VectorsOnOneSideAreProlongedToThePlane)
{
    // Below z = 5: a vertical vector grows a node on the plane from its upper end; a crossing vector gets nothing.
    Node_AddLone(layer, 0, 0, 1, 0);
    Node_AddLone(layer, 0, 0, 2, 0);
    Node_AddLone(layer, 3, 0, 4, 0);
    Node_AddLone(layer, 3, 0, 6, 0);
    Vector_Add(layer, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(layer, 2, 3, 0, nullptr, 0, 0);
    selectAll();
    workingPlane({0, 0, 5}, {1, 0, 5}, {1, 1, 5});
    run(732);
    ASSERT_EQ(layer->iNbNode, 5);
    EXPECT_FLOAT_EQ(layer->pNode[4].z, 5);
    EXPECT_FLOAT_EQ(layer->pNode[4].x, 0);
    ASSERT_EQ(layer->iNbVector, 3);
    EXPECT_EQ(layer->pVector[2].iNode1, 1);
    EXPECT_EQ(layer->pVector[2].iNode2, 4);
    EXPECT_EQ(layer->selNode.iNb, 0);
}
