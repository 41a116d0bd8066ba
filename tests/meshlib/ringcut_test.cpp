// Ring cut across strips of quadrangles: closed rings, open strips, stops at unselected facets and triangles.
#include <cmath>

#include "opsfixture.h"

using namespace nusko;

namespace {

// An open cylinder of n quadrangles around the z axis, from z = 0 to z = 2: node k at the bottom, n + k at the top.
MeshInput cylinder(int n)
{
    MeshInput m;
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < n; ++k) {
            const float a = 6.2831853f * float(k) / float(n);
            m.node(std::cos(a), std::sin(a), 2.0f * float(row));
        }
    for (int k = 0; k < n; ++k)
        m.quad(uint32_t(k), uint32_t((k + 1) % n), uint32_t(n + (k + 1) % n), uint32_t(n + k));
    return m;
}

// A strip of n unit quadrangles along x: node i at y = 0, n + 1 + i at y = 1.
MeshInput strip(int n)
{
    MeshInput m;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i <= n; ++i)
            m.node(float(i), float(row), 0.0f);
    for (int i = 0; i < n; ++i)
        m.quad(uint32_t(i), uint32_t(i + 1), uint32_t(n + 2 + i), uint32_t(n + 1 + i));
    return m;
}

}  // namespace

using RingCutTest = MeshLibTest;

TEST_F(RingCutTest, CylinderRowClosesOnItself)
{
    MeshInput m = cylinder(8);
    ASSERT_EQ(m.generate(), 1);
    // Start edge: the vertical edge from node 0 (bottom) to node 8 (top), cut at a quarter of its height.
    ASSERT_EQ(NkCutRing(1.0f, 0.0f, 0.5f, 0, 8), 1);
    const NkMesh& r = level(1);
    EXPECT_EQ(r.vertexCount, 16 + 8);
    EXPECT_EQ(r.quadCount, 16);
    EXPECT_EQ(r.triangleCount, 0);
    EXPECT_EQ(countMadeBy(r, NkCode("OCUT")), 16);
    EXPECT_EQ(r.quadsPaired, 1);
    for (int32_t i = 16; i < r.vertexCount; ++i)
        EXPECT_NEAR(r.vertices[i].position.z, 0.5f, 1e-5f);
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);
    EXPECT_EQ(NkIsATVertex(1), 0);
    EXPECT_TRUE(consistent(level(1)));
}

TEST_F(RingCutTest, BothEndsStoppingAtOneFacetSplitItOnce)
{
    // One quadrangle of the row unselected: the walk runs both ways round to it, and it is closed once across its
    // two cut sides instead of twice.
    MeshInput m = cylinder(8);
    m.quads[4].selected = 0;
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkCutRing(1.0f, 0.0f, 0.5f, 0, 8), 1);
    const NkMesh& r = level(1);
    EXPECT_EQ(r.vertexCount, 16 + 8);
    EXPECT_EQ(countMadeBy(r, NkCode("OCUT")), 14);
    EXPECT_EQ(r.quadCount, 16);
    EXPECT_EQ(r.triangleCount, 0);
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);
    EXPECT_EQ(NkIsATVertex(1), 0);
    EXPECT_TRUE(consistent(r));
}

TEST_F(RingCutTest, OpenStripFromItsMiddleAndItsStops)
{
    // Cut across the strip from the edge between nodes 2 and 2 + 6 at k = 0.3: both directions reach the border.
    MeshInput m = strip(5);
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkCutRing(2.0f, 0.3f, 0.0f, 2, 8), 1);
    const NkMesh& r = level(1);
    EXPECT_EQ(r.vertexCount, 12 + 6);
    EXPECT_EQ(r.quadCount, 10);
    for (int32_t i = 12; i < r.vertexCount; ++i)
        EXPECT_NEAR(r.vertices[i].position.y, 0.3f, 1e-5f);
    EXPECT_EQ(NkIsATVertex(1), 0);

    // The last cell unselected: it stops the ring and is closed by three triangles around its cut point.
    NkRemoveMeshes();
    MeshInput s = strip(5);
    s.quads[4].selected = 0;
    ASSERT_EQ(s.generate(), 1);
    ASSERT_EQ(NkCutRing(2.0f, 0.3f, 0.0f, 2, 8), 1);
    const NkMesh& q = level(1);
    EXPECT_EQ(q.vertexCount, 12 + 5);
    EXPECT_EQ(countMadeBy(q, NkCode("OCUT")), 8);
    EXPECT_EQ(q.triangleCount, 3);
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);
    EXPECT_EQ(NkIsATVertex(1), 0);
    EXPECT_TRUE(consistent(level(1)));
}

TEST_F(RingCutTest, TrianglesAtTheEndOfAStrip)
{
    // A strip of two quadrangles ending in a triangle. An equilateral-ish end triangle stops the ring; a thin
    // one entered through a long side is crossed.
    for (bool thin : {false, true}) {
        NkRemoveMeshes();
        MeshInput m = strip(2);  // nodes 0..2 at y = 0, 3..5 at y = 1
        const uint32_t apex = m.node(thin ? 2.2f : 2.9f, thin ? 0.1f : 0.5f, 0.0f);
        // Thin: triangle 2, apex, 5 with the short side 2-apex; it is entered through side 5-2.
        m.tri(2, apex, 5);
        ASSERT_EQ(m.generate(), 1);
        ASSERT_EQ(NkCutRing(0.0f, 0.5f, 0.0f, 0, 3), 1) << thin;
        const NkMesh& r = level(1);
        EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1) << thin;
        EXPECT_EQ(NkIsATVertex(1), 0) << thin;
        EXPECT_TRUE(consistent(r)) << thin;
        EXPECT_EQ(countMadeBy(r, NkCode("OCUT")), thin ? 4 + 2 : 4) << thin;
        EXPECT_EQ(r.vertexCount, 7 + (thin ? 4 : 3)) << thin;
    }
}

TEST_F(RingCutTest, RefusedRequests)
{
    MeshInput m = strip(3);
    ASSERT_EQ(m.generate(), 1);
    struct Case {
        float x, y;
        uint32_t a, b;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 1, 5},   // at the start vertex: k = 0
        {1.0f, 1.0f, 1, 5},   // at the other end: k = 1
        {1.0f, 0.5f, 1, 99},  // no such node
        {1.0f, 0.5f, 0, 2},   // no edge between them
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NkCutRing(c.x, c.y, 0.0f, c.a, c.b), 0) << c.a << " " << c.b;
        EXPECT_EQ(NkGetLevelCount(), 1);
    }
    NkMeshSelectAllFacets(0);
    EXPECT_EQ(NkCutRing(1.0f, 0.5f, 0.0f, 1, 5), 0);
    EXPECT_EQ(NkGetLevelCount(), 1);
}
