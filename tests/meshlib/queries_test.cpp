// Queries, frames, the polygon bridge, facet orientation and quadrangulation.
#include <random>
#include <string>

#include "meshfixture.h"
#include "meshlib/nkhierarchy.h"

namespace {

nusko::NkMesh& level(uint32_t k) { return nusko::NkCurrentContext()->levels[k]; }

// Both meshes in one input.
MeshInput merged(MeshInput a, const MeshInput& b)
{
    uint32_t offset = uint32_t(a.nodes.size() / 3);
    a.nodes.insert(a.nodes.end(), b.nodes.begin(), b.nodes.end());
    for (MESHQUAD q : b.quads) {
        for (uint32_t& i : q.index)
            i += offset;
        a.quads.push_back(q);
    }
    return a;
}

// A torus of n x m quadrangles, every winding inward.
MeshInput torus(int n, int m)
{
    MeshInput t;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            float u = 6.2831853f * float(i) / float(n), v = 6.2831853f * float(j) / float(m);
            t.node((3 + std::cos(v)) * std::cos(u), (3 + std::cos(v)) * std::sin(u), std::sin(v));
        }
    auto at = [&](int i, int j) { return uint32_t((i % n) * m + (j % m)); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            t.quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    return t;
}

// Whether every facet of the level faces away from the given centre (for convex pieces).
bool outward(const nusko::NkMesh& m, float cx, float cy, float cz)
{
    for (int32_t i = 0; i < m.facetCount; ++i) {
        const nusko::NkMeshFacet& f = m.facets[i];
        float c[3] = {0, 0, 0};
        for (int k = 0; k < f.CornerCount(); ++k) {
            c[0] += f.Corner(k)->position.x / float(f.CornerCount());
            c[1] += f.Corner(k)->position.y / float(f.CornerCount());
            c[2] += f.Corner(k)->position.z / float(f.CornerCount());
        }
        auto n = cross(&f.Corner(0)->position.x, &f.Corner(1)->position.x, &f.Corner(2)->position.x);
        if (n[0] * (c[0] - cx) + n[1] * (c[1] - cy) + n[2] * (c[2] - cz) <= 0)
            return false;
    }
    return true;
}

// Neighbours run along every shared edge in opposite directions.
bool consistent(const nusko::NkMesh& m)
{
    for (int32_t i = 0; i < m.edgeCount; ++i) {
        const nusko::NkMeshEdge& e = m.edges[i];
        if (e.IsBorder())
            continue;
        auto forward = [&](const nusko::NkMeshFacet* f) {
            int k = nusko::NkMesh::SideOf(*f, &e);
            return f->Corner(k) == e.end0;
        };
        if (forward(e.facet0) == forward(e.facet1))
            return false;
    }
    return true;
}

}  // namespace

TEST_F(MeshLibTest, ClosedOnePieceAndTVertexQueries)
{
    struct Case {
        const char* name;
        MeshInput input;
        int closed, onePiece, tVertex;
    };
    std::vector<Case> cases;
    cases.push_back({"cube", cube(), 1, 1, 0});
    cases.push_back({"two cubes", merged(cube(), cube(3, 0, 0)), 1, 0, 0});
    {
        MeshInput m;
        m.node(0, 0, 0), m.node(1, 0, 0), m.node(1, 1, 0), m.node(0, 1, 0);
        m.tri(0, 1, 2);
        m.tri(0, 2, 3);
        cases.push_back({"open square", m, 0, 1, 0});
    }
    {
        MeshInput m;  // a long side bordered by two smaller quadrangles that meet at its midpoint
        m.node(0, 0, 0), m.node(2, 0, 0), m.node(2, 1, 0), m.node(0, 1, 0);
        m.node(1, 1, 0), m.node(0, 2, 0), m.node(1, 2, 0), m.node(2, 2, 0);
        m.quad(0, 1, 2, 3);
        m.quad(3, 4, 6, 5);
        m.quad(4, 2, 7, 6);
        cases.push_back({"T-vertex", m, 0, 0, 1});  // the big quadrangle shares no edge
    }
    cases.push_back({"torus", torus(8, 6), 1, 1, 0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.input.generate(), 1);
        EXPECT_EQ(NkIsClosed(0), c.closed);
        EXPECT_EQ(NkIsOneMesh(0), c.onePiece);
        EXPECT_EQ(NkIsATVertex(0), c.tVertex);
        EXPECT_EQ(NkIsMeshTopologyCorrect(0), 1);
        EXPECT_EQ(NkIsClosed(1), 0);
        EXPECT_EQ(NkIsOneMesh(1), 0);
    }
}

TEST_F(MeshLibTest, OptimalFrameAndRotation)
{
    MeshInput m;
    m.node(0, 0, 0), m.node(1, 0, 0), m.node(1, 1, 0), m.node(0, 1, 0), m.node(5, 5, 5);
    m.quad(0, 1, 2, 3);
    m.tri(1, 4, 2).selected = 0;
    ASSERT_EQ(m.generate(), 1);
    NkCoordinateSystem f{};
    ASSERT_EQ(NkGetOptimalCoordonateSystem(&f), 1);
    EXPECT_NEAR(f.origin[0], 0.5f, 1e-5f);
    EXPECT_NEAR(f.origin[1], 0.5f, 1e-5f);
    EXPECT_NEAR(f.origin[2], 0.0f, 1e-5f);
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(f.x[k], x[k], 1e-4f);
        EXPECT_NEAR(f.y[k], y[k], 1e-4f);
        EXPECT_NEAR(f.z[k], z[k], 1e-4f);
    }
    NkCoordinateSystem r = f;
    EXPECT_EQ(NkRotateCoordinateSystem(&r, 90, 0), 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(r.x[k], f.y[k], 1e-5f);
        EXPECT_NEAR(r.y[k], -f.x[k], 1e-5f);
        EXPECT_NEAR(r.z[k], f.z[k], 1e-5f);
    }
    // Without a selected facet there is no frame.
    NkMeshSelectAllFacets(0);
    EXPECT_EQ(NkGetOptimalCoordonateSystem(&f), 0);
    NkRemoveMeshes();
    EXPECT_EQ(NkGetOptimalCoordonateSystem(&f), 0);
}

TEST(MeshBridge, ConnectPolygonsPairsNearestCorners)
{
    const float nodes[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 2, 0, 1, 2, 0, 0, 2, 1, 0, 2};
    uint32_t lower[] = {0, 1, 2, 3}, upper[] = {4, 5, 6, 7};  // upper starts above node 2
    MESHPOLYGON a{lower, 4, 0, nullptr, 0, 0, 0}, b{upper, 4, 0, nullptr, 0, 0, 0};
    MESHQUAD* q = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(NkConnectPolygons(nodes, 12, 8, &a, &b, &q, &n), 1);
    ASSERT_EQ(n, 4u);
    for (uint32_t k = 0; k < n; ++k) {
        EXPECT_EQ(q[k].madeBy, nusko::NkCode("CONN"));
        // Corner 0 pairs with corner 3 and corner 1 with corner 2: each lower corner with the one above it.
        for (auto [lo, up] : {std::pair{0, 3}, std::pair{1, 2}}) {
            const float* p = &nodes[3 * q[k].index[lo]];
            const float* r = &nodes[3 * q[k].index[up]];
            EXPECT_EQ(p[0], r[0]);
            EXPECT_EQ(p[1], r[1]);
            EXPECT_EQ(r[2], 2.0f);
        }
    }
    std::free(q);
    lower[1] |= NK_HIDDEN_SIDE;
    ASSERT_EQ(NkConnectPolygons(nodes, 12, 8, &a, &b, &q, &n), 1);
    EXPECT_EQ(n, 3u);
    std::free(q);
    b.count = 3;
    EXPECT_EQ(NkConnectPolygons(nodes, 12, 8, &a, &b, &q, &n), 0);
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(n, 0u);
}

TEST_F(MeshLibTest, OrientationMakesPiecesConsistentAndOutward)
{
    std::mt19937 random(12345);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        MeshInput m = trial == 0 ? cube(0, 0, 0, true) : cube();
        for (MESHQUAD& q : m.quads)
            if (trial > 0 && random() % 2)
                std::swap(q.index[1], q.index[3]);
        ASSERT_EQ(m.generate(), 1);
        EXPECT_TRUE(consistent(level(0)));
        EXPECT_TRUE(outward(level(0), 0.5f, 0.5f, 0.5f));
        // A second call flips nothing.
        std::vector<nusko::NkMeshVertex*> before;
        for (int32_t i = 0; i < level(0).facetCount; ++i)
            before.push_back(level(0).facets[i].Corner(1));
        level(0).SetFacetsOrientation();
        for (int32_t i = 0; i < level(0).facetCount; ++i)
            EXPECT_EQ(level(0).facets[i].Corner(1), before[size_t(i)]);
    }
    {
        MeshInput t = torus(12, 8);
        ASSERT_EQ(t.generate(), 1);
        EXPECT_TRUE(consistent(level(0)));
        // Outward on a torus: away from the tube's centre circle.
        for (int32_t i = 0; i < level(0).facetCount; ++i) {
            const nusko::NkMeshFacet& f = level(0).facets[i];
            float c[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k)
                for (int a = 0; a < 3; ++a)
                    c[a] += (&f.Corner(k)->position.x)[a] * 0.25f;
            float r = std::sqrt(c[0] * c[0] + c[1] * c[1]);
            float tube[3] = {c[0] - 3 * c[0] / r, c[1] - 3 * c[1] / r, c[2]};
            const nusko::TqFloat4& n = level(0).Normal(f);
            EXPECT_GT(n.x * tube[0] + n.y * tube[1] + n.z * tube[2], 0.0f) << i;
        }
    }
    {
        // Two separate cubes, one given inward: each is turned outward on its own.
        MeshInput a = merged(cube(), cube(3, 0, 0, true));
        ASSERT_EQ(a.generate(), 1);
        nusko::NkMesh& l = level(0);
        for (int32_t i = 0; i < l.facetCount; ++i) {
            const nusko::NkMeshFacet& f = l.facets[i];
            float cx = f.Corner(0)->position.x < 2 ? 0.5f : 3.5f;
            float c[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k)
                for (int ax = 0; ax < 3; ++ax)
                    c[ax] += (&f.Corner(k)->position.x)[ax] * 0.25f;
            const nusko::TqFloat4& n = l.Normal(f);
            EXPECT_GT(n.x * (c[0] - cx) + n.y * (c[1] - 0.5f) + n.z * (c[2] - 0.5f), 0.0f);
        }
    }
    {
        // A single open quadrangle keeps its winding, either way round.
        for (bool down : {false, true}) {
            MeshInput q;
            q.node(0, 0, 0), q.node(1, 0, 0), q.node(1, 1, 0), q.node(0, 1, 0);
            if (down)
                q.quad(0, 3, 2, 1);
            else
                q.quad(0, 1, 2, 3);
            ASSERT_EQ(q.generate(), 1);
            EXPECT_NEAR(level(0).Normal(level(0).facets[0]).z, down ? -1.0f : 1.0f, 1e-5f);
        }
    }
}

// A level whose pieces agree side by side is oriented without walking from facet to facet: each piece must end as
// the walk leaves it. The same pieces are generated alone and beside a far pair of triangles that run their shared
// side the same way, which sends the whole level through the walk (the pair lies past the pieces' box, so their rays
// start where they did); the pieces' windings must be the same both ways.
TEST_F(MeshLibTest, OrientationWithoutTheWalkIsTheWalks)
{
    auto quadsAsTriangles = [](const MeshInput& m) {
        MeshInput t;
        t.nodes = m.nodes;
        for (const MESHQUAD& q : m.quads)
            t.tri(q.index[0], q.index[1], q.index[2]), t.tri(q.index[0], q.index[2], q.index[3]);
        return t;
    };
    struct Case {
        const char* name;
        MeshInput input;
    } cases[] = {{"cube inward", cube(0, 0, 0, true)},
                 {"cube", cube()},
                 {"triangles of an inward cube", quadsAsTriangles(cube(0, 0, 0, true))},
                 {"torus inward", torus(12, 8)},
                 {"two cubes, one inward", merged(cube(), cube(3, 0, 0, true))},
                 {"three cubes and a torus", merged(merged(merged(cube(), cube(3, 0, 0, true)), cube(0, 3, 0)), torus(6, 4))}};
    auto windings = [](MeshInput m, bool farPair) {
        const uint32_t facets = uint32_t(m.quads.size() + m.triangles.size());
        if (farPair) {  // of the input's kind, so that they come after its facets
            const uint32_t a = m.node(100, 100, 100), b = m.node(101, 100, 100);
            if (m.quads.empty()) {
                m.tri(a, b, m.node(100, 101, 100));
                m.tri(a, b, m.node(100, 100, 101));
            } else {
                m.quad(a, b, m.node(101, 101, 100), m.node(100, 101, 100));
                m.quad(a, b, m.node(101, 100, 101), m.node(100, 100, 101));
            }
        }
        std::vector<int32_t> w;
        NkRemoveMeshes();
        if (m.generate() != 1)
            return w;
        const nusko::NkMesh& l = level(0);
        for (uint32_t i = 0; i < facets; ++i)
            for (int k = 0; k < l.facets[i].CornerCount(); ++k)
                w.push_back(l.OriginNode(*l.facets[i].Corner(k)));
        return w;
    };
    for (const Case& c : cases) {
        const std::vector<int32_t> alone = windings(c.input, false), walked = windings(c.input, true);
        ASSERT_FALSE(alone.empty()) << c.name;
        EXPECT_EQ(alone, walked) << c.name;
    }
}

TEST_F(MeshLibTest, QuadrangulationPairsGoodTriangles)
{
    struct Case {
        const char* name;
        std::vector<std::array<float, 3>> nodes;
        std::vector<std::array<uint32_t, 3>> triangles;
        float tolerance;
        int quads;
        bool polygons = false;
    };
    const float fold = std::tan(1.0f * 0.017453292f);  // lifts the far corner by 1 degree
    const float s60 = std::sqrt(3.0f) / 2;
    std::vector<Case> cases = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}, 0.1f, 1},
        {"dart", {{0, 0, 0}, {2, 0, 0}, {1, 0.3f, 0}, {1, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}, 0.1f, 0},
        {"fold at 0.1", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-0.5f, 0.5f, 0.5f * 1.4142136f * fold}},
         {{0, 1, 2}, {0, 2, 3}}, 0.1f, 0},
        {"fold at 2", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-0.5f, 0.5f, 0.5f * 1.4142136f * fold}},
         {{0, 1, 2}, {0, 2, 3}}, 2.0f, 1},
        {"rhombus 60", {{0, 0, 0}, {1, 0, 0}, {1.5f, s60, 0}, {0.5f, s60, 0}}, {{0, 1, 2}, {0, 2, 3}}, 0.1f, 1},
        {"rhombus 20",
         {{0, 0, 0}, {1, 0, 0}, {1 + std::cos(0.34906585f), std::sin(0.34906585f), 0},
          {std::cos(0.34906585f), std::sin(0.34906585f), 0}},
         {{0, 1, 2}, {0, 2, 3}}, 0.1f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshInput m;
        for (auto& p : c.nodes)
            m.node(p[0], p[1], p[2]);
        for (auto& t : c.triangles)
            m.tri(t[0], t[1], t[2]);
        ASSERT_EQ(m.generate(), 1);
        ASSERT_EQ(NkQuadrangulate(c.tolerance), 1);
        EXPECT_EQ(level(1).quadCount, c.quads);
        EXPECT_EQ(level(1).facetCount, 2 - c.quads);
        for (int32_t i = 0; i < level(1).edgeCount; ++i)
            EXPECT_EQ(level(1).edges[i].quadDiagonal, 0);
        if (std::string(c.name) == "square") {
            // The first triangle's cycle with the far corner inserted at the diagonal.
            const nusko::NkMeshFacet& q = level(1).facets[0];
            EXPECT_EQ(level(1).OriginNode(*q.Corner(0)), 0);
            EXPECT_EQ(level(1).OriginNode(*q.Corner(1)), 1);
            EXPECT_EQ(level(1).OriginNode(*q.Corner(2)), 2);
            EXPECT_EQ(level(1).OriginNode(*q.Corner(3)), 3);
            EXPECT_EQ(level(1).Parent(q), &level(0).facets[0]);
            // The pairing stays with the source level: a second build reuses it, whatever its tolerance.
            NkPopMeshes(1);
            ASSERT_EQ(NkQuadrangulate(30.0f), 1);
            EXPECT_EQ(level(1).quadCount, 1);
        }
    }
}

TEST_F(MeshLibTest, QuadrangulationRespectsWordsAndKeepsQuadrangles)
{
    MeshInput m;
    m.node(0, 0, 0), m.node(1, 0, 0), m.node(1, 1, 0), m.node(0, 1, 0), m.node(2, 0, 0), m.node(2, 1, 0);
    m.tri(0, 1, 2).userWord = 1;
    m.tri(0, 2, 3).userWord = 2;
    MESHQUAD& q = m.quad(1, 4, 5, 2);
    q.userWord = 9;
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkQuadrangulate(0.1f), 1);
    EXPECT_EQ(level(1).triangleCount, 2);
    EXPECT_EQ(level(1).quadCount, 1);
    const nusko::NkMeshFacet& kept = level(1).facets[2];
    EXPECT_EQ(level(1).Traits(kept).userWord, 9u);
    EXPECT_EQ(level(1).OriginNode(*kept.Corner(0)), 1);
    EXPECT_EQ(kept.MadeBy(), 0);
    // An empty level cannot be quadrangulated.
    nusko::NkMesh empty, result;
    empty.Init();
    result.Init();
    EXPECT_EQ(empty.Quadrangulate(0.1f, result), 0);
    EXPECT_EQ(result.facetCount, 0);
}

TEST_F(MeshLibTest, PolygonPairingAcceptsLowerQuality)
{
    // A rhombus of 45 and 135 degrees scores 4 x 45 degrees = 3.14: paired from a polygon, not from triangles.
    const float c = std::sqrt(0.5f);
    MeshInput poly;
    poly.node(0, 0, 0), poly.node(1, 0, 0), poly.node(1 + c, c, 0), poly.node(c, c, 0);
    poly.polygon({0, 1, 2, 3});
    ASSERT_EQ(poly.generate(1), 1);
    ASSERT_EQ(NkGetLevelCount(), 2);
    EXPECT_EQ(level(1).quadCount, 1);
    MeshInput tris;
    tris.nodes = poly.nodes;
    tris.tri(0, 1, 2);
    tris.tri(0, 2, 3);
    ASSERT_EQ(tris.generate(1), 1);
    EXPECT_EQ(NkGetLevelCount(), 1);  // no polygon, no pairing at generation
    ASSERT_EQ(NkQuadrangulate(0.1f), 1);
    EXPECT_EQ(level(1).quadCount, 0);
}
