// Bevel of sharp edges: cubes, flat grids, straight sharp edges, border vertices and smoothing groups.
#include <cmath>

#include "opsfixture.h"

using namespace nusko;

using BevelTest = MeshLibTest;

TEST_F(BevelTest, CubeCornersAndEdges)
{
    for (float angle : {30.0f, 0.0f}) {
        NkRemoveMeshes();
        MeshInput m = cube();
        ASSERT_EQ(m.generate(), 1);
        ASSERT_EQ(NkCutBevel(0.1f, angle), 1);
        const NkMesh& r = level(1);
        EXPECT_EQ(r.facetCount, 26);
        EXPECT_EQ(r.vertexCount, 24);
        EXPECT_EQ(countMadeBy(r, NkCode("KERN")), 6);
        EXPECT_EQ(countMadeBy(r, NkCode("BEVE")), 12 + 8);
        EXPECT_EQ(r.quadCount, 18);
        EXPECT_EQ(r.triangleCount, 8);
        EXPECT_EQ(NkIsClosed(1), 1);
        EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);
        EXPECT_TRUE(consistent(r));
        // Every inner vertex stays on its face and lies 0.1 inside both edges of it: its coordinates are 0.1 or
        // 0.9 on two axes and 0 or 1 on the third.
        for (int32_t i = 0; i < r.vertexCount; ++i) {
            const TqFloat3& p = r.vertices[i].position;
            int onFace = 0, inset = 0;
            for (float x : {p.x, p.y, p.z}) {
                onFace += (std::fabs(x) < 1e-5f || std::fabs(x - 1.0f) < 1e-5f) ? 1 : 0;
                inset += (std::fabs(x - 0.1f) < 1e-5f || std::fabs(x - 0.9f) < 1e-5f) ? 1 : 0;
            }
            EXPECT_EQ(onFace, 1) << i;
            EXPECT_EQ(inset, 2) << i;
        }
    }
}

TEST_F(BevelTest, FlatGridStaysAsItIs)
{
    MeshInput m = grid(3);
    m.quads[0].group = 1;  // a smoothing group across smooth edges
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkCutBevel(0.2f, 10.0f), 1);
    const NkMesh& r = level(1);
    EXPECT_EQ(r.facetCount, 9);
    EXPECT_EQ(r.vertexCount, 16);
    EXPECT_EQ(countMadeBy(r, NkCode("UNCH")), 9);
    int borderCreases = 0, groupCreases = 0;
    for (int32_t i = 0; i < r.edgeCount; ++i) {
        borderCreases += r.edges[i].IsBorder() && r.Crease(r.edges[i]) == kBorderCrease ? 1 : 0;
        groupCreases += !r.edges[i].IsBorder() && r.Crease(r.edges[i]) == level(0).groupCrease ? 1 : 0;
    }
    EXPECT_EQ(borderCreases, 12);
    EXPECT_EQ(groupCreases, 2);
    for (int32_t i = 0; i < r.vertexCount; ++i)
        EXPECT_GE(r.OriginNode(r.vertices[i]), 0);
}

TEST_F(BevelTest, FoldedStripSlidesAlongItsBorderAndInsetsItsMiddle)
{
    // Two rows of two quadrangles folded 90 degrees along x = 1: the fold is a sharp edge from border to border
    // through the middle vertex (1, 1, 0), where the two sharp halves continue each other.
    MeshInput m;
    for (int j = 0; j <= 2; ++j) {
        m.node(0, float(j), 0), m.node(1, float(j), 0), m.node(1, float(j), 1);
    }
    for (int j = 0; j < 2; ++j) {
        const uint32_t b = uint32_t(3 * j), t = uint32_t(3 * j + 3);
        m.quad(b, b + 1, t + 1, t);
        m.quad(b + 1, b + 2, t + 2, t + 1);
    }
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkCutBevel(0.25f, 30.0f), 1);
    const NkMesh& r = level(1);
    EXPECT_EQ(countMadeBy(r, NkCode("BEVE")), 2);  // two band quadrangles, no patch
    EXPECT_EQ(r.vertexCount, 9 + 3);
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);
    EXPECT_TRUE(consistent(r));
    for (int32_t i = 0; i < r.vertexCount; ++i) {
        const TqFloat3& p = r.vertices[i].position;
        if (r.OriginNode(r.vertices[i]) >= 0)
            continue;
        // The fold's inner vertices lie 0.25 from the fold on their own face: y stays 0, 1 or 2, the border ones
        // slide along y = 0 and y = 2.
        EXPECT_TRUE(std::fabs(p.y) < 1e-5f || std::fabs(p.y - 1.0f) < 1e-5f || std::fabs(p.y - 2.0f) < 1e-5f)
            << i;
        const bool onFloor = std::fabs(p.z) < 1e-5f;
        EXPECT_NEAR(onFloor ? p.x : p.z, onFloor ? 0.75f : 0.25f, 1e-4f) << i;
    }
}

TEST_F(BevelTest, NoFacetIsRefused)
{
    EXPECT_EQ(NkCutBevel(0.1f, 30.0f), 0);
}

TEST_F(BevelTest, FiveSectorsMakeAFan)
{
    // A pentagonal pyramid on a base of five triangles around its centre.
    MeshInput m;
    const uint32_t apex = m.node(0, 0, 1), centre = m.node(0, 0, 0);
    for (int k = 0; k < 5; ++k)
        m.node(std::cos(1.2566371f * float(k)), std::sin(1.2566371f * float(k)), 0.0f);
    for (int k = 0; k < 5; ++k) {
        const uint32_t a = uint32_t(2 + k), b = uint32_t(2 + (k + 1) % 5);
        m.tri(a, b, apex);
        m.tri(b, a, centre);
    }
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkCutBevel(0.05f, 20.0f), 1);
    const NkMesh& r = level(1);
    // Bands on the five slanted and five base edges; a fan of five at the apex, a triangle at each base corner.
    EXPECT_EQ(countMadeBy(r, NkCode("BEVE")), 10 + 5 + 5);
    EXPECT_EQ(r.vertexCount, 5 + 5 * 3 + 1 + 1);
    EXPECT_EQ(NkIsClosed(1), 1);
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);
    EXPECT_TRUE(consistent(r));
}

TEST_F(BevelTest, VertexWhereAClosedFanMeetsABorderFanIsRefused)
{
    // A 2 x 2 grid whose centre is inside a closed fan, and a quadrangle that touches the centre from above only:
    // the grid's facets at the centre belong to no sector, so the bevel refuses instead of leaving a hole.
    MeshInput m = grid(2);
    const uint32_t a = m.node(1, 1.5f, 1), b = m.node(1, 2, 2), c = m.node(1, 1, 2);
    m.quad(4, a, b, c);
    ASSERT_EQ(m.generate(), 1);
    EXPECT_EQ(NkCutBevel(0.1f, 30.0f), 0);
    EXPECT_EQ(NkGetLevelCount(), 1);
    EXPECT_EQ(level(0).vertexMaps, nullptr);
}
