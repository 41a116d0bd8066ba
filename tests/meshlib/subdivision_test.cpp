// Subdivision levels: linear splits, Stam-Loop smoothing, the closing of transitions and the adaptive settling.
#include <sched.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "../cores.h"
#include "opsfixture.h"

using namespace nusko;

namespace {

// A cube from -1 to 1 in each axis.
MeshInput bigCube()
{
    MeshInput m = cube();
    for (float& c : m.nodes)
        c = 2.0f * c - 1.0f;
    return m;
}

// The level-0 vertex made from a caller node.
NkMeshVertex* vertexOf(int32_t node)
{
    NkMesh& l = level(0);
    for (int32_t i = 0; i < l.vertexCount; ++i)
        if (l.OriginNode(l.vertices[i]) == node)
            return &l.vertices[i];
    return nullptr;
}

float dist(const TqFloat3& p, float x, float y, float z)
{
    return std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) + (p.z - z) * (p.z - z));
}

// Two quadrangles and two triangles around a raised centre vertex.
MeshInput mixedFan()
{
    MeshInput m;
    m.node(0.1f, 0.2f, 0.7f);
    m.node(1, 0, 0), m.node(0, 1, 0), m.node(-1, 0, 0), m.node(0, -1, 0);
    m.node(1, 1, 0.3f), m.node(-1, -1, -0.2f);
    m.quad(0, 1, 5, 2);
    m.tri(0, 2, 3);
    m.quad(0, 3, 6, 4);
    m.tri(0, 4, 1);
    return m;
}

}  // namespace

using SubdivisionTest = MeshLibTest;

TEST_F(SubdivisionTest, OneQuadrangleSplitsIntoTheTabledChildren)
{
    MeshInput m = grid(1);
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkSubdivideMeshLinear(1), 1);
    const NkMesh& s = level(0);
    const NkMesh& t = level(1);
    EXPECT_EQ(t.vertexCount, 9);
    EXPECT_EQ(t.edgeCount, 12);
    EXPECT_EQ(t.quadCount, 4);
    EXPECT_EQ(t.triangleCount, 0);
    // Midpoints follow the copies in source edge order, then the face point.
    for (int32_t i = 0; i < 4; ++i) {
        const NkMeshEdge& e = s.edges[i];
        EXPECT_EQ(t.ParentEdge(t.vertices[4 + i]), &e);
        EXPECT_FLOAT_EQ(t.vertices[4 + i].position.x, 0.5f * (e.end0->position.x + e.end1->position.x));
        EXPECT_FLOAT_EQ(t.Sharpness(t.vertices[4 + i]), kBorderCrease);
    }
    EXPECT_FLOAT_EQ(t.vertices[8].position.x, 0.5f);
    EXPECT_FLOAT_EQ(t.vertices[8].position.y, 0.5f);
    const NkMeshFacet& f = s.facets[0];
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(s.Child(f, k)->Corner(k), s.ChildOf(*f.Corner(k))) << k;  // child k keeps corner k
        EXPECT_EQ(s.Child(f, k)->MadeBy(), NkCode("KERN"));
    }
    int halves = 0, inner = 0;
    for (int32_t i = 0; i < t.edgeCount; ++i) {
        const NkMeshEdge& e = t.edges[i];
        if (t.Parent(e)) {
            ++halves;
            EXPECT_TRUE(e.facet0 && !e.facet1);
            EXPECT_FLOAT_EQ(t.Crease(e), kBorderCrease - 1.0f);
        } else {
            ++inner;
            EXPECT_TRUE(e.facet0 && e.facet1);
            EXPECT_EQ(e.hidden, 1);
        }
    }
    EXPECT_EQ(halves, 8);
    EXPECT_EQ(inner, 4);
    EXPECT_TRUE(consistent(t));
}

TEST_F(SubdivisionTest, OneTriangleKeepsItsWindingInTheCentre)
{
    MeshInput m;
    m.node(0, 0, 0), m.node(1, 0, 0), m.node(0, 1, 0);
    m.tri(0, 1, 2);
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkSubdivideMeshLinear(1), 1);
    const NkMesh& t = level(1);
    EXPECT_EQ(t.vertexCount, 6);
    EXPECT_EQ(t.edgeCount, 9);
    EXPECT_EQ(t.triangleCount, 4);
    const NkMeshFacet& centre = *level(0).Child(level(0).facets[0], 3);
    EXPECT_GT(TqDot(TqLoad(t.Normal(centre)), TqLoad(level(0).Normal(level(0).facets[0]))), 0.99f);
    EXPECT_TRUE(consistent(t));
}

TEST_F(SubdivisionTest, VertexSharpnessFollowsTheCreasesAround)
{
    // A fan of quadrangles around vertex 0 whose inner edges carry chosen creases (the outline is a border).
    struct Case {
        float creases[4];
        float sharpness;
    };
    const Case cases[] = {
        {{0.5f, 0.3f, 0.0f, 0.0f}, 0.4f},
        {{2.0f, 0.5f, 0.0f, 0.0f}, 0.5f},
        {{2.0f, 3.0f, 0.0f, 0.0f}, 2.5f},
        {{3.0f, 0.0f, 0.0f, 0.0f}, 3.0f},
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        NkRemoveMeshes();
        MeshInput m;
        m.node(0, 0, 0);
        const float ring[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        for (auto& p : ring)
            m.node(p[0], p[1], 0.0f);
        // Quadrangle k: 0, spoke 2k, 2k+1, spoke 2k+2; its side 0 is the spoke 0-(2k+1) ... crease k on it.
        for (int k = 0; k < 4; ++k) {
            MESHQUAD& q = m.quad(0, uint32_t(1 + 2 * k), uint32_t(2 + 2 * k), uint32_t(1 + (2 * k + 2) % 8));
            q.crease[0] = c.creases[k];
        }
        ASSERT_EQ(m.generate(), 1);
        ASSERT_EQ(NkSubdivideMeshLinear(1), 1);
        EXPECT_NEAR(level(1).Sharpness(level(1).vertices[0]), c.sharpness, 1e-6f) << c.creases[0] << " " << c.creases[1];
    }
}

TEST_F(SubdivisionTest, CubeCountsAtEachLevel)
{
    MeshInput m = bigCube();
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkSubdivideMeshLinear(2), 2);
    // Closed quadrangle meshes: F' = 4F, E' = 2E + 4F, V' = V + E + F.
    EXPECT_EQ(level(1).vertexCount, 26);
    EXPECT_EQ(level(1).edgeCount, 48);
    EXPECT_EQ(level(1).quadCount, 24);
    EXPECT_EQ(level(2).vertexCount, 98);
    EXPECT_EQ(level(2).edgeCount, 192);
    EXPECT_EQ(level(2).quadCount, 96);
    // Linear subdivision moves nothing: every point lies on the cube.
    for (int32_t i = 0; i < level(2).vertexCount; ++i) {
        const TqFloat3& p = level(2).vertices[i].position;
        EXPECT_NEAR(std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))), 1.0f, 1e-6f);
    }
    EXPECT_EQ(NkIsClosed(2), 1);
    EXPECT_EQ(NkIsMeshTopologyCorrect(2), 1);
    EXPECT_TRUE(consistent(level(2)));
}

TEST_F(SubdivisionTest, StamLoopCubeConvergesToTheCatmullClarkLimit)
{
    MeshInput m = bigCube();
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkSubdivideMeshStamLoop(5), 5);
    // Catmull-Clark vertex rule on the cube corner (1, 1, 1): (Q + 2R + (n - 3) P) / n with n = 3, Q the mean of
    // the face centres (1/3 each) and R of the edge midpoints (2/3 each): 5/9.
    ASSERT_NE(vertexOf(7), nullptr);
    const TqFloat3& c1 = level(0).ChildOf(*vertexOf(7))->position;
    EXPECT_NEAR(c1.x, 5.0f / 9.0f, 1e-5f);
    EXPECT_NEAR(c1.y, 5.0f / 9.0f, 1e-5f);
    EXPECT_NEAR(c1.z, 5.0f / 9.0f, 1e-5f);
    // Limit of a valence-3 corner: (n^2 P + 4 sum(neighbours) + sum(diagonals)) / (n (n + 5)) = 1/2 each axis.
    float previous = 1e9f;
    for (uint32_t k = 0; k <= 5; ++k) {
        const NkMeshVertex* v = vertexOf(7);
        for (uint32_t j = 0; j < k; ++j)
            v = level(j).ChildOf(*v);
        const float d = dist(v->position, 0.5f, 0.5f, 0.5f);
        EXPECT_LT(d, previous) << "level " << k;
        previous = d;
    }
    EXPECT_LT(previous, 0.01f);
    EXPECT_EQ(level(5).quadCount, 6 * 1024);
    EXPECT_EQ(NkIsClosed(5), 1);
    EXPECT_TRUE(consistent(level(5)));
    // Facet normals come from the smoothed points and face outwards like the cube's.
    const NkMesh& last = level(5);
    for (int32_t i = 0; i < last.facetCount; ++i) {
        const NkMeshFacet& f = last.facets[i];
        const TqFloat3& p = f.Corner(0)->position;
        const float outward = TqDot(TqLoad(last.Normal(f)), TqLoad(p)) * TqDot(TqLoad(level(0).Normal(level(0).facets[0])),
                                                                           TqLoad(level(0).facets[0].Corner(0)->position));
        ASSERT_GT(outward, 0.0f) << i;
    }
}

TEST_F(SubdivisionTest, SmoothRuleWeightsOfAMixedVertex)
{
    // Vertex 0 with 4 edges, 2 quadrangles and 2 triangles: W = 1 + 4/2 + 2/4 = 3.5, weights 2/7, 1/7, 1/14,
    // then the low-valence correction 0.21380 on R - P.
    MeshInput m;
    m.node(0.1f, 0.2f, 0.7f);                                                    // 0
    m.node(1, 0, 0), m.node(0, 1, 0), m.node(-1, 0, 0), m.node(0, -1, 0);       // 1..4: E N W S
    m.node(1, 1, 0.3f), m.node(-1, -1, -0.2f);                                   // 5, 6: NE, SW
    m.quad(0, 1, 5, 2);
    m.tri(0, 2, 3);
    m.quad(0, 3, 6, 4);
    m.tri(0, 4, 1);
    ASSERT_EQ(m.generate(), 1);
    NkMesh& l = level(0);
    uint32_t rule = 0;
    NkMeshVertex* v = vertexOf(0);
    ASSERT_NE(v, nullptr);
    const __m128 R = l.GetSmoothVertexStamLoop(v, rule);
    auto P = [&](int k) { return &m.nodes[size_t(3 * k)]; };
    for (int axis = 0; axis < 3; ++axis) {
        const float p = P(0)[axis];
        float r = 2.0f / 7.0f * p + (P(1)[axis] + P(2)[axis] + P(3)[axis] + P(4)[axis]) / 7.0f +
                  (P(5)[axis] + P(6)[axis]) / 14.0f;
        r += (r - p) * 0.21380f;
        const float got = axis == 0 ? TqX(R) : axis == 1 ? TqY(R) : TqZ(R);
        EXPECT_NEAR(got, r, 1e-5f) << axis;
    }
    EXPECT_EQ(rule, 4u | 0x20u | 0x40u);
    // The vertex rule: a vertex of the base level, copy of no vertex, keeps its position and its rule word; the
    // adaptive form behaves the same.
    for (int adaptive = 0; adaptive < 2; ++adaptive) {
        uint32_t vertexRule = 0;
        const __m128 S = adaptive ? l.SmoothVertexAdaptiveStamLoop(v, vertexRule) : l.SmoothVertexStamLoop(v, vertexRule);
        EXPECT_EQ(TqLength(_mm_sub_ps(S, TqLoad(v->position))), 0.0f) << adaptive;
        EXPECT_EQ(vertexRule, 0u) << adaptive;
    }
}

TEST_F(SubdivisionTest, UnselectedNeighbourClosesWithoutTJunction)
{
    // Two quadrangles side by side; only the first is split. The second becomes three "CONN" triangles.
    MeshInput m = grid(1);
    m.node(2, 0, 0), m.node(2, 1, 0);
    m.quad(1, 4, 5, 3).selected = 0;
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkSubdivideMeshLinear(1), 1);
    const NkMesh& t = level(1);
    EXPECT_EQ(t.vertexCount, 6 + 4 + 1);
    EXPECT_EQ(t.quadCount, 4);
    EXPECT_EQ(t.triangleCount, 3);
    int conn = 0;
    for (int32_t i = 0; i < t.facetCount; ++i)
        if (t.facets[i].MadeBy() == NkCode("CONN")) {
            ++conn;
            EXPECT_EQ(t.facets[i].settled, 1);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(t.facets[i].side[k]->mark, 1);
        }
    EXPECT_EQ(conn, 3);
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);
    EXPECT_EQ(NkIsATVertex(1), 0);
    EXPECT_TRUE(consistent(t));
    // Stam-Loop pins the unselected quadrangle: its corners keep their places.
    NkPopMeshes(1);
    ASSERT_EQ(NkSubdivideMeshStamLoop(2), 2);
    for (int32_t i = 0; i < level(2).vertexCount; ++i) {
        const NkMeshVertex& v = level(2).vertices[i];
        const int32_t node = level(2).OriginNode(v);
        if (node == 4 || node == 5 || node == 1 || node == 3) {
            EXPECT_EQ(level(2).Marks(v).flags, 3);
        }
    }
    EXPECT_TRUE(consistent(level(2)));
    EXPECT_EQ(NkIsATVertex(2), 0);
}

TEST_F(SubdivisionTest, EveryClosingPatternOfAQuadrangle)
{
    // A centre quadrangle, unselected, surrounded by four quadrangles; each mask of selected neighbours halves
    // those sides and must close without T-junctions, consistently and without losing area.
    for (int mask = 0; mask < 16; ++mask) {
        NkRemoveMeshes();
        MeshInput m = grid(3);
        // Grid cells (i, j) in row-major order; the centre is cell 4, its neighbours 1 (below), 5, 7, 3.
        const int neighbour[4] = {1, 5, 7, 3};
        for (MESHQUAD& q : m.quads)
            q.selected = 0;
        for (int k = 0; k < 4; ++k)
            if (mask & (1 << k))
                m.quads[size_t(neighbour[k])].selected = 1;
        ASSERT_EQ(m.generate(), 1);
        ASSERT_EQ(NkSubdivideMeshLinear(1), 1);
        const NkMesh& t = level(1);
        EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1) << mask;
        EXPECT_EQ(NkIsATVertex(1), 0) << mask;
        EXPECT_TRUE(consistent(t)) << mask;
        float area = 0.0f;
        for (int32_t i = 0; i < t.facetCount; ++i) {
            const NkMeshFacet& f = t.facets[i];
            for (int k = 1; k + 1 < f.CornerCount(); ++k)
                area += TqDot(TqCross(_mm_sub_ps(TqLoad(f.Corner(k)->position), TqLoad(f.Corner(0)->position)),
                                      _mm_sub_ps(TqLoad(f.Corner(k + 1)->position), TqLoad(f.Corner(0)->position))),
                              TqLoad(t.Normal(f))) * 0.5f;
        }
        EXPECT_NEAR(area, 9.0f, 1e-4f) << mask;
    }
}

TEST_F(SubdivisionTest, TrianglesCloseInEveryPattern)
{
    // A fan of six triangles around a centre; splitting chosen triangles halves sides of their neighbours.
    for (int mask = 0; mask < 64; mask += 5) {
        NkRemoveMeshes();
        MeshInput m;
        m.node(0, 0, 0);
        for (int k = 0; k < 6; ++k)
            m.node(std::cos(float(k) * 1.0471976f), std::sin(float(k) * 1.0471976f), 0.0f);
        for (int k = 0; k < 6; ++k)
            m.tri(0, uint32_t(1 + k), uint32_t(1 + (k + 1) % 6)).selected = (mask >> k) & 1;
        ASSERT_EQ(m.generate(), 1);
        ASSERT_EQ(NkSubdivideMeshLinear(1), 1);
        EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1) << mask;
        EXPECT_EQ(NkIsATVertex(1), 0) << mask;
        EXPECT_TRUE(consistent(level(1))) << mask;
    }
}

TEST_F(SubdivisionTest, LevelLimitAndEmptyRequests)
{
    MeshInput m = grid(1);
    ASSERT_EQ(m.generate(), 1);
    EXPECT_EQ(NkSubdivideMeshLinear(0), 0);
    EXPECT_EQ(NkGetLevelCount(), 1);
    // With nothing selected each step copies the level with every crease lowered by one.
    NkMeshSelectAllFacets(0);
    ASSERT_EQ(NkSubdivideMeshLinear(29), 29);
    EXPECT_EQ(NkGetLevelCount(), 30);
    EXPECT_EQ(level(29).quadCount, 1);
    EXPECT_EQ(level(29).vertexCount, 4);
    EXPECT_FLOAT_EQ(level(29).Crease(level(29).edges[0]), kBorderCrease - 29.0f);
    EXPECT_EQ(NkSubdivideMeshStamLoop(3), 0);
    EXPECT_EQ(NkGetLevelCount(), 30);
    EXPECT_EQ(NkSubdivideMeshStamLoop(2), 2);
    EXPECT_EQ(NkGetLevelCount(), 32);
    EXPECT_EQ(NkSubdivideMeshLinear(1), 0);
}

TEST_F(SubdivisionTest, ALevelWithoutFacetsAppendsNothingAndSaysSo)
{
    MeshInput m = grid(1);
    ASSERT_EQ(m.generate(), 1);
    // Seen as holding no facet (the counts the driver reads), the level gives nothing to subdivide.
    NkMesh& l = level(0);
    const int32_t quads = l.quadCount;
    l.quadCount = 0;
    EXPECT_EQ(NkSubdivideMeshStamLoop(3), 0);
    EXPECT_EQ(NkGetLevelCount(), 1);
    l.quadCount = quads;
}

TEST_F(SubdivisionTest, NoContextOrNoLevelIsRefused)
{
    EXPECT_EQ(NkSubdivideMeshStamLoop(1), 0);
    EXPECT_EQ(NkSubdivideMeshAdaptiveStamLoop(1, 0.01f), 0);
}

TEST_F(SubdivisionTest, AdaptiveSettlesHardCornersAndFlatRegions)
{
    // Every cube edge between smoothing groups of crease 1000: every corner has three hard edges, so the
    // pre-pass settles every facet and the step copies them unsplit.
    MeshInput m = bigCube();
    for (size_t k = 0; k < m.quads.size(); ++k)
        m.quads[k].group = int32_t(k);
    ASSERT_EQ(m.generate(0, 1000.0f), 1);
    ASSERT_EQ(NkSubdivideMeshAdaptiveStamLoop(1, 0.001f), 1);
    EXPECT_EQ(level(1).quadCount, 6);
    EXPECT_EQ(NkCurrentContext()->adaptiveLevel[1], 1);
    EXPECT_EQ(NkCurrentContext()->adaptiveBase[1], 0);

    // A smooth cube is refined where it moves; a large tolerance settles all after one step.
    NkRemoveMeshes();
    MeshInput s = bigCube();
    ASSERT_EQ(s.generate(), 1);
    ASSERT_EQ(NkSubdivideMeshAdaptiveStamLoop(2, 10.0f), 2);
    EXPECT_EQ(level(1).quadCount, 24);
    EXPECT_EQ(level(2).quadCount, 24);
    EXPECT_EQ(NkIsClosed(2), 1);
    EXPECT_TRUE(consistent(level(2)));
    // A tiny tolerance keeps refining everything.
    NkRemoveMeshes();
    MeshInput u = bigCube();
    ASSERT_EQ(u.generate(), 1);
    ASSERT_EQ(NkSubdivideMeshAdaptiveStamLoop(2, 1e-6f), 2);
    EXPECT_EQ(level(2).quadCount, 96);
}

// The smoothing reads each vertex's ring from sums gathered by passes over the level's arrays; they must be what
// the walk around the vertex gathers, on closed and open levels, quadrangles, triangles and both mixed, and on a
// level made by subdivision (whose rings were built by the splits).
TEST_F(SubdivisionTest, TheGatheredRingsAreTheWalkedRings)
{
    struct Case {
        const char* name;
        MeshInput input;
        uint32_t levels;
    } cases[] = {{"cube", cube(), 0}, {"cube twice smoothed", cube(), 2}, {"open grid", grid(3), 0},
                 {"open grid smoothed", grid(3), 1}, {"mixed fan", mixedFan(), 0}, {"mixed fan smoothed", mixedFan(), 1}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        NkPopContext();
        NkPushContext();
        ASSERT_EQ(c.input.generate(), 1);
        if (c.levels) {
            ASSERT_EQ(NkSubdivideMeshStamLoop(c.levels), int(c.levels));
        }
        NkMesh& l = level(c.levels);
        ASSERT_EQ(l.topologyError, 0);
        std::vector<NkRingSums> sums(size_t(l.vertexCount));
        std::vector<NkRingOpposite> opposite(size_t(l.vertexCount));
        l.GatherRingSums({sums.data(), opposite.data()});
        // A level without quadrangles gathers the same rings without the opposite table.
        std::vector<NkRingSums> alone(size_t(l.vertexCount));
        if (!l.HoldsQuadrangles()) {
            l.GatherRingSums({alone.data(), nullptr});
            EXPECT_EQ(std::memcmp(alone.data(), sums.data(), sums.size() * sizeof(NkRingSums)), 0);
        }
        for (int32_t i = 0; i < l.vertexCount; ++i) {
            uint32_t walkedRule = 0, gatheredRule = 0, aloneRule = 0;
            const __m128 walked = l.GetSmoothVertexStamLoop(&l.vertices[i], walkedRule);
            const __m128 gathered = l.RingRule(&l.vertices[i], sums[size_t(i)], &opposite[size_t(i)], gatheredRule);
            EXPECT_EQ(gatheredRule, walkedRule) << i;
            EXPECT_LT(TqLength(_mm_sub_ps(walked, gathered)), 1e-5f) << i;
            if (!l.HoldsQuadrangles()) {
                const __m128 without = l.RingRule(&l.vertices[i], sums[size_t(i)], nullptr, aloneRule);
                EXPECT_EQ(aloneRule, gatheredRule) << i;
                EXPECT_EQ(std::memcmp(&without, &gathered, sizeof without), 0) << i;
            }
        }
    }
}

// The builds of a level to smooth add every new edge and facet to the ring sums as they make it; the sums must be
// those a gathering pass over the built level finds, to the bit (the smoothed positions depend on the order of the
// additions), for the linear and the adaptive build, on quadrangles, triangles, both mixed, an open border, a
// split next to an unselected facet, and a level that was itself subdivided.
TEST_F(SubdivisionTest, RingsSummedWhileBuildingAreTheGatheredRings)
{
    auto halfSelected = [] {
        MeshInput m = grid(2);
        m.quads[1].selected = 0;
        return m;
    };
    auto tetrahedron = [] {
        MeshInput m;
        m.node(0, 0, 0), m.node(1, 0, 0.1f), m.node(0.2f, 1, 0), m.node(0.3f, 0.3f, 1);
        m.tri(0, 2, 1), m.tri(0, 1, 3), m.tri(1, 2, 3), m.tri(2, 0, 3);
        return m;
    };
    struct Case {
        const char* name;
        MeshInput input;
        uint32_t levels;
    } cases[] = {{"cube", cube(), 0},
                 {"cube smoothed", cube(), 1},
                 {"open grid", grid(3), 0},
                 {"mixed fan", mixedFan(), 0},
                 {"mixed fan smoothed", mixedFan(), 1},
                 {"half selected", halfSelected(), 0},
                 {"tetrahedron smoothed", tetrahedron(), 2}};
    for (Case& c : cases) {
        for (bool adaptive : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (adaptive ? " adaptive" : " linear"));
            NkPopContext();
            NkPushContext();
            ASSERT_EQ(c.input.generate(), 1);
            if (c.levels) {
                ASSERT_EQ(NkSubdivideMeshStamLoop(c.levels), int(c.levels));
            }
            NkMesh& source = level(c.levels);
            const size_t room = size_t(source.vertexCount) + size_t(source.edgeCount) + size_t(source.quadCount);
            std::vector<NkRingSums> built(room);
            std::vector<NkRingOpposite> builtOpposite(room);
            NkMesh t{};
            ASSERT_EQ(adaptive ? source.SubdivideAdaptiveLinear(t, {built.data(), builtOpposite.data()})
                               : source.SubdivideLinearForSmoothing(t, {built.data(), builtOpposite.data()}),
                      1);
            ASSERT_EQ(t.topologyError, 0);
            ASSERT_LE(size_t(t.vertexCount), room);
            std::vector<NkRingSums> gathered(size_t(t.vertexCount));
            std::vector<NkRingOpposite> gatheredOpposite(size_t(t.vertexCount));
            t.GatherRingSums({gathered.data(), gatheredOpposite.data()});
            for (int32_t i = 0; i < t.vertexCount; ++i) {
                EXPECT_EQ(std::memcmp(&built[size_t(i)], &gathered[size_t(i)], sizeof(NkRingSums)), 0) << i;
                EXPECT_EQ(std::memcmp(&builtOpposite[size_t(i)], &gatheredOpposite[size_t(i)], sizeof(NkRingOpposite)), 0)
                    << i;
            }
            t.Reset();
            // A source without quadrangles builds the same rings without the opposite table.
            if (!source.HoldsQuadrangles()) {
                std::vector<NkRingSums> alone(room);
                ASSERT_EQ(adaptive ? source.SubdivideAdaptiveLinear(t, {alone.data(), nullptr})
                                   : source.SubdivideLinearForSmoothing(t, {alone.data(), nullptr}),
                          1);
                for (int32_t i = 0; i < t.vertexCount; ++i)
                    EXPECT_EQ(std::memcmp(&alone[size_t(i)], &built[size_t(i)], sizeof(NkRingSums)), 0) << i;
                t.Reset();
            }
        }
    }
}

namespace {

// Every field of a built level and of what its source keeps of it, links as places in their arrays (0 for null,
// place + 1 else), floats as their bits: two builds of one source, or of two like sources, are the same level when
// these are equal.
std::vector<uint64_t> describe(const NkMesh& source, const NkMesh& t, const NkRingSums* ring)
{
    std::vector<uint64_t> d;
    auto place = [](const void* p, const void* first, size_t size) -> uint64_t {
        return p ? uint64_t((static_cast<const char*>(p) - static_cast<const char*>(first)) / ptrdiff_t(size)) + 1 : 0;
    };
    auto vertex = [&](const NkMeshVertex* v) { return place(v, t.vertices, sizeof *v); };
    auto edge = [&](const NkMeshEdge* e) { return place(e, t.edges, sizeof *e); };
    auto facet = [&](const NkMeshFacet* f) { return place(f, t.facets, sizeof *f); };
    auto sourceVertex = [&](const NkMeshVertex* v) { return place(v, source.vertices, sizeof *v); };
    auto sourceEdge = [&](const NkMeshEdge* e) { return place(e, source.edges, sizeof *e); };
    auto sourceFacet = [&](const NkMeshFacet* f) { return place(f, source.facets, sizeof *f); };
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return uint64_t(b);
    };
    d.insert(d.end(), {uint64_t(t.vertexCount), uint64_t(t.edgeCount), uint64_t(t.facetCount),
                       uint64_t(t.triangleCount), uint64_t(t.quadCount), uint64_t(t.topologyError),
                       uint64_t(t.depth), uint64_t(t.copyCount), uint64_t(t.traitCount)});
    for (const TqFloat4* b : {&t.boxMin, &t.boxMax})
        d.insert(d.end(), {bits(b->x), bits(b->y), bits(b->z), bits(b->w)});
    for (int32_t i = 0; i < t.vertexCount; ++i) {
        const NkMeshVertex& v = t.vertices[i];
        d.insert(d.end(), {bits(v.position.x), bits(v.position.y), bits(v.position.z), edge(v.firstEdge),
                           vertex(t.ChildOf(v)), uint64_t(uint32_t(t.OriginNode(v))), uint64_t(uint8_t(t.Marks(v).flags)),
                           uint64_t(t.Marks(v).hardCount), uint64_t(t.Marks(v).softCount), bits(t.Sharpness(v)),
                           sourceVertex(t.Parent(v)), sourceEdge(t.ParentEdge(v)), sourceFacet(t.ParentFacet(v))});
        if (ring)
            d.insert(d.end(), {bits(ring[i].neighbours[0]), bits(ring[i].neighbours[1]), bits(ring[i].neighbours[2]),
                               uint64_t(ring[i].n), uint64_t(ring[i].t), uint64_t(ring[i].q)});
    }
    for (int32_t i = 0; i < t.edgeCount; ++i) {
        const NkMeshEdge& e = t.edges[i];
        d.insert(d.end(), {vertex(e.end0), vertex(e.end1), facet(e.facet0), facet(e.facet1), edge(e.Next0()),
                           edge(e.Next1()), bits(t.Crease(e)), uint64_t(e.hidden), uint64_t(e.quadDiagonal),
                           uint64_t(e.mark), sourceEdge(t.Parent(e))});
    }
    for (int32_t i = 0; i < t.facetCount; ++i) {
        const NkMeshFacet& f = t.facets[i];
        for (int k = 0; k < 4; ++k)
            d.push_back(edge(f.side[k]));
        const NkFacetTraits& traits = t.Traits(f);
        d.insert(d.end(), {uint64_t(f.cornerAtEnd0), uint64_t(uint8_t(f.settled)), uint64_t(f.MadeBy()),
                           uint64_t(t.TraitsPlaceAt(size_t(i))), uint64_t(uint32_t(traits.group)), uint64_t(traits.userWord),
                           uint64_t(uint32_t(traits.selected)), uint64_t(uint32_t(traits.fromPolygon)),
                           sourceFacet(t.Parent(f))});
        if (t.facetNormals)
            d.insert(d.end(), {bits(t.facetNormals[i].x), bits(t.facetNormals[i].y), bits(t.facetNormals[i].z)});
    }
    for (int32_t i = 0; i < source.vertexCount; ++i)
        d.push_back(vertex(source.ChildOf(source.vertices[i])));
    for (int32_t i = 0; i < source.edgeCount; ++i)
        d.push_back(edge(source.HalfA(source.edges[i])));
    for (int32_t i = 0; i < source.facetCount; ++i)
        d.push_back(facet(source.Child(source.facets[i], 0)));
    return d;
}

// Two levels built one from the other, each with what its source keeps of it.
std::vector<uint64_t> describeTwoLevels(const NkMesh& base, const NkMesh& one, const NkMesh& two)
{
    std::vector<uint64_t> d = describe(base, one, nullptr);
    const std::vector<uint64_t> next = describe(one, two, nullptr);
    d.insert(d.end(), next.begin(), next.end());
    return d;
}

// A closed surface of triangles: a torus of w x h quadrangles, each cut into two.
MeshInput triangleTorus(int w, int h)
{
    MeshInput m;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const double u = 2 * M_PI * i / w, v = 2 * M_PI * j / h;
            m.node(float((3 + std::cos(v)) * std::cos(u)), float((3 + std::cos(v)) * std::sin(u)), float(std::sin(v)));
        }
    auto at = [&](int i, int j) { return uint32_t(((j + h) % h) * w + (i + w) % w); };
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            m.tri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            m.tri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return m;
}

}  // namespace

// A level of triangles that are all split is built in parts side by side: it must be the level the build element by
// element makes, to the bit, whatever the number of parts (their edges cut anywhere, more parts than vertices
// included), with the ring sums of the smoothing and without them, with the facets' normals and without them; on
// closed and open surfaces, creased, hidden and grouped sides, several kinds of facet traits, and a level that was
// itself subdivided. Levels it cannot build (a quadrangle among the triangles, a facet left unsplit, an edge without
// a facet, which the parts only meet once they have begun) go element by element whatever is asked.
TEST_F(SubdivisionTest, ALevelBuiltInPartsIsTheLevelBuiltElementByElement)
{
    const ProcessorSets processors;
    ASSERT_TRUE(processors.ok);
    auto creasedTetrahedron = [] {
        MeshInput m;
        m.node(0, 0, 0), m.node(1, 0, 0.1f), m.node(0.2f, 1, 0), m.node(0.3f, 0.3f, 1);
        m.tri(0, 2, 1).crease[0] = 0.5f;
        MESHTRIANGLE& b = m.tri(0, 1, 3);
        b.crease[1] = 2.0f, b.userWord = 7;
        m.tri(1, 2, 3, 1).index[2] |= NK_HIDDEN_SIDE;
        m.tri(2, 0, 3).crease[2] = 0.25f;
        return m;
    };
    auto openFan = [] {
        MeshInput m;
        m.node(0, 0, 0.2f);
        for (int k = 0; k < 7; ++k)
            m.node(std::cos(float(k)), std::sin(float(k)), 0.1f * float(k % 2));
        for (uint32_t k = 1; k < 7; ++k)
            m.tri(0, k, k + 1).userWord = k % 3;
        return m;
    };
    auto withQuad = [&] {
        MeshInput m = creasedTetrahedron();
        m.node(2, 2, 0), m.node(3, 2, 0), m.node(3, 3, 0), m.node(2, 3, 0);
        m.quad(4, 5, 6, 7);
        return m;
    };
    // Coordinates so small that the midpoints and sums fall below the normal floats: the parts must flush them as
    // the calling thread does.
    auto tinyTorus = [] {
        MeshInput m = triangleTorus(9, 7);
        for (float& c : m.nodes)
            c *= 1e-38f;
        return m;
    };
    // A coordinate not a number, which the box's widening vertex after vertex passes on to the next: the box of a
    // level built in parts is still that one.
    auto notANumber = [] {
        MeshInput m = triangleTorus(9, 7);
        m.nodes[3 * 20 + 1] = std::numeric_limits<float>::quiet_NaN();
        return m;
    };
    auto oneUnselected = [] {
        MeshInput m = triangleTorus(6, 4);
        m.triangles[5].selected = 0;
        return m;
    };
    struct Case {
        const char* name;
        MeshInput input;
        uint32_t levels;
        bool looseEdge = false;  // an edge of no facet added to the source, found only once the parts have begun
    } cases[] = {{"creased tetrahedron", creasedTetrahedron(), 0},
                 {"creased tetrahedron smoothed", creasedTetrahedron(), 1},
                 {"open fan", openFan(), 0},
                 {"open fan smoothed", openFan(), 1},
                 {"torus", triangleTorus(9, 7), 0},
                 {"torus smoothed", triangleTorus(9, 7), 1},
                 {"tiny torus", tinyTorus(), 0},
                 {"a coordinate not a number", notANumber(), 0},
                 {"with a quadrangle", withQuad(), 0},
                 {"one facet unselected", oneUnselected(), 0},
                 {"torus with a loose edge", triangleTorus(9, 7), 0, true}};
    for (Case& c : cases) {
        NkPopContext();
        NkPushContext();
        ASSERT_EQ(c.input.generate(), 1) << c.name;
        if (c.levels) {
            ASSERT_EQ(NkSubdivideMeshStamLoop(c.levels), int(c.levels)) << c.name;
        }
        NkMesh& source = level(c.levels);
        if (c.looseEdge) {
            ASSERT_LT(uint32_t(source.edgeCount), source.edgeCapacity);
            source.NewEdge(&source.vertices[0], &source.vertices[source.vertexCount / 2], 0.0f, 0);
        }
        const size_t room = size_t(source.vertexCount) + size_t(source.edgeCount) + size_t(source.quadCount);
        for (bool smoothing : {true, false}) {
            for (bool sums : {true, false}) {
                if (!smoothing && sums)
                    continue;  // the linear build gathers no sums
                auto build = [&](uint32_t parts) {
                    std::vector<NkRingSums> ring(sums ? room : 0);
                    std::vector<NkRingOpposite> opposite(sums ? room : 0);
                    NkMesh t{};
                    t.Init();
                    const int built = smoothing ? source.SubdivideLinearForSmoothing(
                                                      t, {ring.empty() ? nullptr : ring.data(),
                                                          opposite.empty() ? nullptr : opposite.data()},
                                                      parts)
                                                : source.SubdivideLinear(t, parts);
                    std::vector<uint64_t> d = describe(source, t, ring.empty() ? nullptr : ring.data());
                    d.push_back(uint64_t(built));
                    t.Reset();
                    return d;
                };
                const std::vector<uint64_t> alone = build(1);
                // Parts 0 is one for each processor: on one processor, the build in one part, whose copies and
                // halves are made in one step and whose midpoints' sums are added by the facets.
                for (uint32_t parts : {0u, 2u, 3u, 7u, 64u}) {
                    SCOPED_TRACE(std::string(c.name) + (smoothing ? " to smooth" : " linear") +
                                 (sums ? " with sums" : "") + ", parts " + std::to_string(parts));
                    if (parts == 0) {
                        ASSERT_EQ(sched_setaffinity(0, sizeof processors.one, &processors.one), 0);
                    }
                    const std::vector<uint64_t> inParts = build(parts);
                    if (parts == 0) {
                        ASSERT_EQ(sched_setaffinity(0, sizeof processors.all, &processors.all), 0);
                    }
                    ASSERT_EQ(inParts.size(), alone.size());
                    size_t first = 0;
                    while (first < alone.size() && inParts[first] == alone[first])
                        ++first;
                    EXPECT_EQ(first, alone.size()) << "first difference at " << first;
                }
            }
        }
    }
}

// A level built by splitting every triangle in order reads its creases, traits, nodes and origins off the level
// before; setting one of them makes the level keep them all, and every element (and the level built from it) reads
// what it read before.
TEST_F(SubdivisionTest, ALevelInOrderKeepsWhatItReadsOnceAValueIsSet)
{
    MeshInput m = triangleTorus(12, 8);
    m.triangles[5].crease[1] = 2.5f;  // a line of halves with creases to read down the levels
    m.triangles[9].group = 3;
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkSubdivideMeshStamLoop(2), 2);
    NkMesh& one = level(1);
    NkMesh& two = level(2);
    ASSERT_TRUE(one.parentsInOrder && two.parentsInOrder);
    ASSERT_TRUE(!two.edgeCreases && !two.facetTraits && !two.vertexOrigins && !two.vertexFrom);
    auto both = [&] { return describeTwoLevels(level(0), one, two); };
    const std::vector<uint64_t> before = both();
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"a crease of the level before", [&] { one.SetCrease(one.edges[3], one.Crease(one.edges[3])); }},
        {"a crease", [&] { two.SetCrease(two.edges[7], two.Crease(two.edges[7])); }},
        {"a facet's traits", [&] { two.SetTraitsPlace(two.facets[5], two.TraitsPlaceAt(5)); }},
        {"a node", [&] { two.SetOriginNode(two.vertices[2], two.OriginNode(two.vertices[2])); }},
        {"a copy's origin", [&] { two.SetParent(two.vertices[4], two.Parent(two.vertices[4])); }},
        {"a midpoint's origin",
         [&] {
             NkMeshVertex& mid = two.vertices[one.vertexCount + 1];
             two.SetParentEdge(mid, two.ParentEdge(mid));
         }},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(both(), before) << c.name;
    }
    EXPECT_TRUE(one.edgeCreases && two.edgeCreases && two.facetTraits && two.vertexOrigins && two.vertexFrom);
}

// Levels built in order from a level without creases keep neither their vertices' marks nor a sharpness table: they
// read the marks off the level before, and setting one (a copy's, a midpoint's, one of the level before) keeps them
// all as they read.
TEST_F(SubdivisionTest, ALevelWithoutCreasesReadsItsVerticesMarksOffTheLevelBefore)
{
    MeshInput m = triangleTorus(12, 8);
    ASSERT_EQ(m.generate(), 1);
    level(0).MarksOf(level(0).vertices[3]).flags = 1;
    level(0).edges[10].mark = 1;
    ASSERT_EQ(NkSubdivideMeshStamLoop(2), 2);
    NkMesh& one = level(1);
    NkMesh& two = level(2);
    ASSERT_TRUE(one.parentsInOrder && two.parentsInOrder);
    ASSERT_TRUE(!one.vertexMarks && !two.vertexMarks && !one.copySharpness && !two.copySharpness);
    EXPECT_EQ(one.Marks(one.vertices[3]).flags, 1);
    EXPECT_EQ(two.Marks(two.vertices[3]).flags, 1);
    EXPECT_EQ(one.Marks(one.vertices[level(0).vertexCount + 10]).flags, 1);
    auto both = [&] { return describeTwoLevels(level(0), one, two); };
    const std::vector<uint64_t> before = both();
    const size_t mid = size_t(one.vertexCount) + 2;
    for (auto [name, mesh, i] : {std::tuple{"a copy's", &two, size_t(5)}, std::tuple{"a midpoint's", &two, mid},
                                 std::tuple{"one of the level before", &one, size_t(7)}}) {
        NkMeshVertex& v = mesh->vertices[i];
        mesh->MarksOf(v).flags = mesh->Marks(v).flags;
        EXPECT_EQ(both(), before) << name;
    }
    EXPECT_TRUE(one.vertexMarks && two.vertexMarks);
}

// The levels of a large surface are built and smoothed in parts on the processors the process may use: the same
// levels, to the bit, as on one processor, where every step runs in one part.
TEST_F(SubdivisionTest, LevelsOnEveryProcessorAreTheLevelsOnOne)
{
    const ProcessorSets processors;
    ASSERT_TRUE(processors.ok);
    const cpu_set_t &all = processors.all, &one = processors.one;
    auto levels = [](const cpu_set_t& processors) {
        EXPECT_EQ(sched_setaffinity(0, sizeof processors, &processors), 0);
        std::vector<uint64_t> d;
        NkPopContext();
        NkPushContext();
        // 262,144 vertices in the second level, enough for it to be smoothed in parts and for its ring sums'
        // table to be zeroed in parts (in the second round, over pages the first gave back, which are not zeros).
        if (triangleTorus(128, 128).generate() == 1 && NkSubdivideMeshStamLoop(2) == 2)
            for (uint32_t l = 1; l <= 2; ++l) {
                const std::vector<uint64_t> one = describe(level(l - 1), level(l), nullptr);
                d.insert(d.end(), one.begin(), one.end());
            }
        return d;
    };
    const std::vector<uint64_t> alone = levels(one), everywhere = levels(all);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    ASSERT_FALSE(alone.empty());
    ASSERT_EQ(everywhere.size(), alone.size());
    size_t first = 0;
    while (first < alone.size() && everywhere[first] == alone[first])
        ++first;
    EXPECT_EQ(first, alone.size()) << "first difference at " << first;
}
