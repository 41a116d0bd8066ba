// Vertex maps and sectors, and the shell that keeps every moved facet parallel to its source.
#include <cmath>

#include "opsfixture.h"

using namespace nusko;

namespace {

constexpr float kHalfPi = 1.5707964f;

}  // namespace

using ShellTest = MeshLibTest;

TEST_F(ShellTest, SectorsOfASharpCube)
{
    MeshInput m = cube();
    ASSERT_EQ(m.generate(), 1);
    NkMesh& l = level(0);
    for (int32_t i = 0; i < l.edgeCount; ++i)
        l.edges[i].mark = 0;
    ASSERT_EQ(l.GenerateVerticesMaps(), 1);
    for (int32_t i = 0; i < l.vertexCount; ++i) {
        const NkMeshVertex& v = l.vertices[i];
        ASSERT_NE(l.MapOf(v), nullptr);
        ASSERT_EQ(l.MapOf(v)->sectorCount, 3u) << i;
        int n = 0;
        for (const NkMeshSector* s = l.MapOf(v)->firstSector; s; s = s->next, ++n) {
            ASSERT_NE(s->facets, nullptr);
            const NkMeshFacet& f = *s->facets->facet;
            EXPECT_EQ(s->facets->next, nullptr);
            EXPECT_NEAR(s->angle, kHalfPi, 1e-5f);
            EXPECT_NEAR(std::fabs(TqDot(TqLoad(s->normal), TqLoad(l.Normal(f)))), 1.0f, 1e-5f);
            // The bisector runs along the facet's diagonal from the vertex.
            int k = 0;
            while (f.Corner(k) != &v)
                ++k;
            const __m128 diagonal = TqUnit(_mm_sub_ps(TqLoad(f.Corner((k + 2) % 4)->position), TqLoad(v.position)));
            EXPECT_NEAR(TqDot(TqLoad(s->bisector), diagonal), 1.0f, 1e-4f);
        }
        EXPECT_EQ(n, 3);
    }
    l.ReleaseVerticesMaps();
    EXPECT_EQ(l.MapOf(l.vertices[0]), nullptr);
    EXPECT_EQ(l.sectors, nullptr);
}

TEST_F(ShellTest, SectorsOfASmoothGrid)
{
    MeshInput m = grid(2);
    ASSERT_EQ(m.generate(), 1);
    NkMesh& l = level(0);
    for (int32_t i = 0; i < l.edgeCount; ++i)
        l.edges[i].mark = 1;
    ASSERT_EQ(l.GenerateVerticesMaps(), 1);
    for (int32_t i = 0; i < l.vertexCount; ++i) {
        const NkMeshVertex& v = l.vertices[i];
        ASSERT_EQ(l.MapOf(v)->sectorCount, 1u);
        const NkMeshSector& s = *l.MapOf(v)->firstSector;
        int facets = 0;
        for (const NkMeshFacetLink* f = s.facets; f; f = f->next)
            ++facets;
        const int32_t node = l.OriginNode(v);
        const bool centre = node == 4;
        const bool corner = node == 0 || node == 2 || node == 6 || node == 8;
        if (centre) {
            EXPECT_EQ(s.startEdge, nullptr);
            EXPECT_EQ(facets, 0);
        } else {
            EXPECT_EQ(facets, corner ? 1 : 2) << node;
            EXPECT_NEAR(s.angle, corner ? kHalfPi : 2.0f * kHalfPi, 1e-5f);
        }
    }
    l.ReleaseVerticesMaps();
}

TEST_F(ShellTest, FlatGridMovesAlongItsNormal)
{
    MeshInput m = grid(3);
    ASSERT_EQ(m.generate(), 1);
    const float nz = level(0).Normal(level(0).facets[0]).z;
    ASSERT_EQ(NkShell(0.25f), 1);
    const NkMesh& r = level(1);
    EXPECT_EQ(r.vertexCount, 16 + 12);
    EXPECT_EQ(countMadeBy(r, NkCode("PA1M")), 12);
    EXPECT_EQ(countMadeBy(r, NkCode("KERN")), 9);
    for (int32_t i = 0; i < r.vertexCount; ++i) {
        const TqFloat3& p = r.vertices[i].position;
        if (i >= 16 || r.ChildOf(r.vertices[i]) == nullptr) {
            const bool moved = i >= 16 || (p.x > 0.5f && p.x < 2.5f && p.y > 0.5f && p.y < 2.5f);
            if (moved) {
                EXPECT_NEAR(p.z, 0.25f * nz, 1e-5f) << i;
            }
        }
    }
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);
}

TEST_F(ShellTest, OpenBoxCornerAndFold)
{
    // The three faces of a cube at x = 1, y = 1 and z = 1, facing outwards.
    MeshInput m = cube();
    MeshInput box;
    box.nodes = m.nodes;
    for (int k : {1, 3, 5})
        box.quads.push_back(m.quads[size_t(k)]);
    ASSERT_EQ(box.generate(), 1);
    ASSERT_EQ(NkShell(0.1f), 1);
    const NkMesh& r = level(1);
    // The twin of the corner (node 7) sits 0.1 from all three planes; the fold vertex (node 6, on x = 0 ... the
    // edge y = 1, z = 1) moves by 0.1 √2 along the bisector of its two planes.
    for (int32_t i = 0; i < level(0).vertexCount; ++i) {
        const NkMeshVertex& v = r.vertices[i];
        const TqFloat3& p = r.ChildOf(v) ? r.ChildOf(v)->position : v.position;
        const TqFloat3& o = level(0).vertices[i].position;
        if (r.OriginNode(v) == 7) {
            EXPECT_NEAR(std::fabs(p.x - o.x), 0.1f, 1e-5f);
            EXPECT_NEAR(std::fabs(p.y - o.y), 0.1f, 1e-5f);
            EXPECT_NEAR(std::fabs(p.z - o.z), 0.1f, 1e-5f);
        }
        if (r.OriginNode(v) == 6) {  // (0, 1, 1): on the fold between y = 1 and z = 1
            EXPECT_NEAR(p.x, 0.0f, 1e-5f);
            EXPECT_NEAR(std::fabs(p.y - 1.0f), 0.1f, 1e-5f);
            EXPECT_NEAR(std::fabs(p.z - 1.0f), 0.1f, 1e-5f);
        }
    }
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);
}

TEST_F(ShellTest, ClosedCubeKeepsItsFacesParallel)
{
    // Every corner moves to the point 0.2 from its three planes: the cube becomes 1.4 or 0.6 on a side.
    MeshInput m = cube();
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkShell(0.2f), 1);
    const double v = std::fabs(volume(level(1)));
    EXPECT_TRUE(std::fabs(v - 1.4 * 1.4 * 1.4) < 1e-4 || std::fabs(v - 0.6 * 0.6 * 0.6) < 1e-4) << v;
    EXPECT_EQ(NkIsClosed(1), 1);
    // The offsets stay on the level and are reused; an extrusion in between replaces them.
    EXPECT_EQ(level(0).shellNormalsValid, 1);
    NkPopMeshes(1);
    ASSERT_EQ(NkExtrude(0.2f), 1);
    EXPECT_EQ(level(0).shellNormalsValid, 0);
    EXPECT_EQ(level(0).weightedNormalsValid, 1);
    NkPopMeshes(1);
    NkRemoveMeshes();
    EXPECT_EQ(NkShell(0.2f), 0);
}

TEST_F(ShellTest, ThreePlanesWithoutACommonPointStayFinite)
{
    // Around vertex 0 vertical facets only: a quadrangle in the plane y = 0 going up on the -x side, two facets
    // in x = 0 on the +y side, a quadrangle in y = 0 going down on the +x side. Their normals all lie in the
    // horizontal plane, so the offset planes share no point.
    MeshInput m;
    const uint32_t v = m.node(0, 0, 0);
    const uint32_t up = m.node(0, 0, 1), down = m.node(0, 0, -1);
    const uint32_t a = m.node(-1, 0, 1), b = m.node(-1, 0, 0);
    const uint32_t c = m.node(0, 1, 1), d = m.node(0, 1, -1);
    const uint32_t e = m.node(1, 0, 0), f = m.node(1, 0, -1);
    m.quad(v, b, a, up);
    m.quad(v, up, c, d);
    m.tri(v, d, down);
    m.quad(v, down, f, e);
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkShell(0.1f), 1);
    const NkMesh& r = level(1);
    for (int32_t i = 0; i < r.vertexCount; ++i) {
        const TqFloat3& p = r.vertices[i].position;
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        ASSERT_LT(std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z), 10.0f) << i;
    }
}
