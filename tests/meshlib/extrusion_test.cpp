// Extrusion of selected facets along the weighted vertex normals, and push-pull along one direction.
#include <cmath>

#include "opsfixture.h"

using namespace nusko;

namespace {

constexpr float kHalfPi = 1.5707964f;

// A 3 x 3 grid with only the centre quadrangle selected.
MeshInput gridWithCentre()
{
    MeshInput m = grid(3);
    for (size_t k = 0; k < m.quads.size(); ++k)
        m.quads[k].selected = k == 4;
    return m;
}

}  // namespace

using ExtrusionTest = MeshLibTest;

TEST_F(ExtrusionTest, WeightedNormalOfCorners)
{
    MeshInput m;
    m.node(0, 0, 0), m.node(1, 0, 0), m.node(1, 1, 0), m.node(0, 1, 0);
    m.quad(0, 1, 2, 3);
    ASSERT_EQ(m.generate(), 1);
    const NkMeshFacet& f = level(0).facets[0];
    float total = 0.0f;
    for (int k = 0; k < 4; ++k) {
        __m128 angle;
        const __m128 n = f.EvalWeightedNormalAt(f.Corner(k), angle);
        EXPECT_NEAR(TqX(angle), kHalfPi, 1e-5f);
        EXPECT_NEAR(TqLength(n), kHalfPi, 1e-4f);
        EXPECT_NEAR(std::fabs(TqDot(n, TqLoad(level(0).Normal(f)))), kHalfPi, 1e-4f);
        total += TqX(angle);
    }
    EXPECT_NEAR(total, 4.0f * kHalfPi, 1e-4f);

    // A quadrangle whose corner-2 triangle is degenerate still gives a finite normal; a zero side gives angle 0.
    NkRemoveMeshes();
    MeshInput d;
    d.node(0, 0, 0), d.node(2, 0, 0), d.node(1, 1, 0), d.node(0, 2, 0), d.node(5, 5, 5);
    d.quad(0, 1, 2, 3);  // P1, P2, P3 on one line
    ASSERT_EQ(d.generate(), 1);
    const NkMeshFacet& g = level(0).facets[0];
    __m128 angle;
    const __m128 n = g.EvalWeightedNormalAt(g.Corner(2), angle);
    EXPECT_TRUE(std::isfinite(TqX(n)) && std::isfinite(TqZ(n)));
    EXPECT_NEAR(std::fabs(TqZ(n)), TqX(angle), 1e-4f);
}

TEST_F(ExtrusionTest, CentreQuadrangleOfAGrid)
{
    MeshInput m = gridWithCentre();
    ASSERT_EQ(m.generate(), 1);
    const NkMesh& s = level(0);
    const int32_t V = s.vertexCount, E = s.edgeCount, F = s.facetCount;
    ASSERT_EQ(NkExtrude(0.5f), 1);
    const NkMesh& r = level(1);
    EXPECT_EQ(r.vertexCount, V + 4);
    EXPECT_EQ(r.edgeCount, E + 8);
    EXPECT_EQ(r.facetCount, F + 4);
    EXPECT_EQ(countMadeBy(r, NkCode("KERN")), 1);
    EXPECT_EQ(countMadeBy(r, NkCode("PASF")), 4);
    EXPECT_EQ(countMadeBy(r, NkCode("PA1M")), 0);
    const float side = std::fabs(s.Normal(s.facets[4]).z) > 0.5f ? s.Normal(s.facets[4]).z : 0.0f;
    for (int32_t i = V; i < r.vertexCount; ++i)
        EXPECT_NEAR(r.vertices[i].position.z, 0.5f * side, 1e-5f);
    // The box holds the moved points.
    float lo[3], hi[3];
    ASSERT_EQ(NkGetMeshBoundingBox(1, lo, hi), 1);
    EXPECT_NEAR(std::fmax(std::fabs(lo[2]), std::fabs(hi[2])), 0.5f, 1e-5f);
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);
    EXPECT_TRUE(consistent(r));

    // Push-pull along the grid normal by the same distance gives the same points, whatever the direction's length.
    const float dir[3] = {0.0f, 0.0f, 5.0f * side};
    NkPopMeshes(1);
    ASSERT_EQ(NkPushPull(dir, 0.5f), 1);
    const NkMesh& p = level(1);
    ASSERT_EQ(p.vertexCount, r.vertexCount);
    for (int32_t i = 0; i < p.vertexCount; ++i) {
        EXPECT_NEAR(p.vertices[i].position.x, r.vertices[i].position.x, 1e-5f);
        EXPECT_NEAR(p.vertices[i].position.z, r.vertices[i].position.z, 1e-5f);
    }
}

TEST_F(ExtrusionTest, PushPullOfACubeFaceChangesTheVolume)
{
    // Each case: distance; the top face moves by it along z and the volume follows.
    for (float d : {0.75f, -0.25f, 0.0f}) {
        NkRemoveMeshes();
        MeshInput m = cube();
        for (MESHQUAD& q : m.quads)
            q.selected = 0;
        m.quads[1].selected = 1;  // z = 1
        ASSERT_EQ(m.generate(), 1);
        const double before = volume(level(0));
        const float up[3] = {0.0f, 0.0f, 1.0f};
        ASSERT_EQ(NkPushPull(up, d), 1);
        const NkMesh& r = level(1);
        EXPECT_EQ(r.vertexCount, 12);
        EXPECT_EQ(r.edgeCount, 20);
        EXPECT_EQ(r.facetCount, 10);
        EXPECT_EQ(countMadeBy(r, NkCode("PASF")), 4);
        EXPECT_EQ(NkIsClosed(1), 1);
        EXPECT_TRUE(consistent(r));
        EXPECT_NEAR(std::fabs(volume(r)), 1.0 + d, 1e-5) << d;
        EXPECT_GT(volume(r) * before, -1e-9);  // same orientation as the source
        float lo[3], hi[3];
        ASSERT_EQ(NkGetMeshBoundingBox(1, lo, hi), 1);
        EXPECT_NEAR(hi[2], std::fmax(1.0f, 1.0f + d), 1e-6f);
    }
}

TEST_F(ExtrusionTest, WholeClosedCubeMovesAlongItsNormals)
{
    MeshInput m = cube(-0.5f, -0.5f, -0.5f);
    ASSERT_EQ(m.generate(), 1);
    const double before = std::fabs(volume(level(0)));
    ASSERT_EQ(NkExtrude(0.3f), 1);
    const NkMesh& r = level(1);
    EXPECT_EQ(r.vertexCount, 8);
    EXPECT_EQ(r.facetCount, 6);
    EXPECT_EQ(countMadeBy(r, NkCode("KERN")), 6);
    // Each corner moves along (±1, ±1, ±1)/√3: the cube grows to a side of 1 + 2·0.3/√3 (or shrinks).
    const double grown = std::pow(1.0 + 2.0 * 0.3 / std::sqrt(3.0), 3.0);
    const double shrunk = std::pow(1.0 - 2.0 * 0.3 / std::sqrt(3.0), 3.0);
    const double after = std::fabs(volume(r));
    EXPECT_TRUE(std::fabs(after - grown) < 1e-4 || std::fabs(after - shrunk) < 1e-4) << after;
    EXPECT_NE(after, before);
    EXPECT_EQ(NkIsClosed(1), 1);
    // A second extrusion of the same level reuses the normals: the same result again.
    const float x0 = r.vertices[0].position.x;
    NkPopMeshes(1);
    EXPECT_EQ(level(0).weightedNormalsValid, 1);
    ASSERT_EQ(NkExtrude(0.3f), 1);
    EXPECT_FLOAT_EQ(level(1).vertices[0].position.x, x0);
}

TEST_F(ExtrusionTest, OpenSurfaceAndRegionsAtTheMeshBorder)
{
    // The whole open grid: side facets stand on the mesh border and carry "PA1M".
    MeshInput m = grid(2);
    ASSERT_EQ(m.generate(), 1);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    ASSERT_EQ(NkPushPull(up, 1.0f), 1);
    EXPECT_EQ(countMadeBy(level(1), NkCode("PA1M")), 8);
    EXPECT_EQ(countMadeBy(level(1), NkCode("PASF")), 0);
    EXPECT_EQ(level(1).vertexCount, 9 + 8);
    EXPECT_TRUE(consistent(level(1)));

    // A corner cell of the grid: two inner border edges ("PASF") and two on the mesh border ("PA1M").
    NkRemoveMeshes();
    MeshInput c = grid(2);
    for (size_t k = 1; k < c.quads.size(); ++k)
        c.quads[k].selected = 0;
    ASSERT_EQ(c.generate(), 1);
    ASSERT_EQ(NkPushPull(up, 1.0f), 1);
    EXPECT_EQ(countMadeBy(level(1), NkCode("PASF")), 2);
    EXPECT_EQ(countMadeBy(level(1), NkCode("PA1M")), 2);
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);
    EXPECT_TRUE(consistent(level(1)));
}

TEST_F(ExtrusionTest, RegionsTouchingAtOneVertexShareItsTwinAndReportTheFold)
{
    // Cells (0, 0) and (1, 1) of a 2 x 2 grid meet at the centre vertex only.
    MeshInput m = grid(2);
    m.quads[1].selected = m.quads[2].selected = 0;
    ASSERT_EQ(m.generate(), 1);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    ASSERT_EQ(NkPushPull(up, 1.0f), 1);
    const NkMesh& r = level(1);
    EXPECT_EQ(r.vertexCount, 9 + 7);
    EXPECT_EQ(countMadeBy(r, NkCode("KERN")), 2);
    EXPECT_EQ(countMadeBy(r, NkCode("PASF")), 4);
    EXPECT_EQ(countMadeBy(r, NkCode("PA1M")), 4);
    // The four walls meet on the one edge from the centre to its twin: the result says it is not a manifold.
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 0);
}

TEST_F(ExtrusionTest, HiddenBorderEdgeStillGetsItsWall)
{
    // The top face of the cube and its neighbour at y = 0 both hide their common edge (nodes 4 and 5).
    MeshInput m = cube();
    for (MESHQUAD& q : m.quads)
        q.selected = 0;
    m.quads[1].selected = 1;
    m.quads[1].index[0] |= NK_HIDDEN_SIDE;  // top: 4 -> 5
    m.quads[2].index[2] |= NK_HIDDEN_SIDE;  // front: 5 -> 4
    ASSERT_EQ(m.generate(), 1);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    ASSERT_EQ(NkPushPull(up, 0.5f), 1);
    EXPECT_EQ(countMadeBy(level(1), NkCode("PASF")), 4);
    EXPECT_EQ(NkIsClosed(1), 1);
    EXPECT_NEAR(std::fabs(volume(level(1))), 1.5, 1e-5);
}

TEST_F(ExtrusionTest, NoSelectionCopiesAndBadRequestsAreRefused)
{
    MeshInput m = cube();
    ASSERT_EQ(m.generate(), 1);
    NkMeshSelectAllFacets(0);
    ASSERT_EQ(NkExtrude(1.0f), 1);
    EXPECT_EQ(level(1).vertexCount, 8);
    EXPECT_EQ(level(1).facetCount, 6);
    EXPECT_EQ(countMadeBy(level(1), NkCode("KERN")), 0);
    EXPECT_NEAR(std::fabs(volume(level(1))), 1.0, 1e-6);

    const float none[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(NkPushPull(none, 1.0f), 0);
    EXPECT_EQ(NkGetLevelCount(), 2);
    NkRemoveMeshes();
    const float up[3] = {0.0f, 0.0f, 1.0f};
    EXPECT_EQ(NkPushPull(up, 1.0f), 0);
    EXPECT_EQ(NkExtrude(1.0f), 0);
}
