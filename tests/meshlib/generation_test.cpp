// Generation from caller facets and extraction back to them.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "meshfixture.h"
#include "meshlib/nkhierarchy.h"

namespace {

// A facet as the cycle of its sides (start node, crease, hidden), rotated to start at its least node.
using Side = std::tuple<uint32_t, float, int>;
using Cycle = std::vector<Side>;

Cycle canonical(Cycle c)
{
    auto least = std::min_element(c.begin(), c.end(),
                                  [](const Side& a, const Side& b) { return std::get<0>(a) < std::get<0>(b); });
    std::rotate(c.begin(), least, c.end());
    return c;
}

Cycle reversedCycle(const Cycle& c)
{
    // Side k (from node k to node k + 1) becomes the side from node k + 1 to node k.
    Cycle r;
    size_t n = c.size();
    for (size_t k = 0; k < n; ++k) {
        const Side& s = c[(2 * n - 1 - k) % n];  // the side ending at the node we start from
        r.push_back({std::get<0>(c[(n - k) % n]), std::get<1>(s), std::get<2>(s)});
    }
    return canonical(r);
}

template <class Record, int N>
Cycle cycleOf(const Record& r, const MESHNODE* nodes, const MESHNODE* through)
{
    Cycle c;
    for (int k = 0; k < N; ++k) {
        uint32_t v = r.index[k] & NK_INDEX_MASK;
        uint32_t node = nodes ? uint32_t(nodes[v].originNode) : v;
        if (through)
            node = uint32_t(through[node].originNode);
        c.push_back({node, r.crease[k], (r.index[k] & NK_HIDDEN_SIDE) ? 1 : 0});
    }
    return canonical(c);
}

// The facets of an extracted level by caller node; `through` maps the nodes of a level generated from an
// earlier extraction back to the first caller's nodes.
std::multiset<Cycle> facetsOf(const Extracted& e, const MESHNODE* through = nullptr)
{
    std::multiset<Cycle> s;
    for (uint32_t t = 0; t < e.triangleCount; ++t)
        s.insert(cycleOf<MESHTRIANGLE, 3>(e.triangles[t], e.nodes, through));
    for (uint32_t q = 0; q < e.quadCount; ++q)
        s.insert(cycleOf<MESHQUAD, 4>(e.quads[q], e.nodes, through));
    return s;
}

std::multiset<Cycle> facetsOf(const MeshInput& m, float borderCrease, const std::set<std::pair<uint32_t, uint32_t>>& border)
{
    std::multiset<Cycle> s;
    auto add = [&](const uint32_t* idx, const float* cr, int n) {
        Cycle c;
        for (int k = 0; k < n; ++k) {
            uint32_t a = idx[k] & NK_INDEX_MASK, b = idx[(k + 1) % n] & NK_INDEX_MASK;
            bool onBorder = border.count({std::min(a, b), std::max(a, b)}) > 0;
            c.push_back({a, onBorder ? borderCrease : cr[k], (idx[k] & NK_HIDDEN_SIDE) ? 1 : 0});
        }
        s.insert(canonical(c));
    };
    for (const MESHTRIANGLE& t : m.triangles)
        add(t.index, t.crease, 3);
    for (const MESHQUAD& q : m.quads)
        add(q.index, q.crease, 4);
    return s;
}

std::set<std::pair<uint32_t, uint32_t>> borderOf(const MeshInput& m)
{
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    auto add = [&](const uint32_t* idx, int n) {
        for (int k = 0; k < n; ++k) {
            uint32_t a = idx[k] & NK_INDEX_MASK, b = idx[(k + 1) % n] & NK_INDEX_MASK;
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    };
    for (const MESHTRIANGLE& t : m.triangles)
        add(t.index, 3);
    for (const MESHQUAD& q : m.quads)
        add(q.index, 4);
    std::set<std::pair<uint32_t, uint32_t>> border;
    for (auto& [e, n] : uses)
        if (n == 1)
            border.insert(e);
    return border;
}

// A 3 x 2 grid of quadrangles with a strip of triangles, creases and hidden marks on inner sides.
MeshInput creasedGrid()
{
    MeshInput m;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            m.node(float(x), float(y), 0.1f * float(x * y));
    auto at = [](int x, int y) { return uint32_t(y * 4 + x); };
    for (int x = 0; x < 3; ++x) {
        MESHQUAD& q = m.quad(at(x, 0), at(x + 1, 0), at(x + 1, 1), at(x, 1));
        q.crease[2] = 0.25f * float(x + 1);  // the side shared with the row above
        q.userWord = 100 + uint32_t(x);
    }
    for (int x = 0; x < 3; ++x) {
        MESHTRIANGLE& a = m.tri(at(x, 1), at(x + 1, 1), at(x + 1, 2));
        a.index[2] |= NK_HIDDEN_SIDE;  // the diagonal, hidden in both its triangles
        a.crease[0] = 0.25f * float(x + 1);
        MESHTRIANGLE& b = m.tri(at(x, 1), at(x + 1, 2), at(x, 2));
        b.index[0] |= NK_HIDDEN_SIDE;
    }
    return m;
}

// A closed torus of w x h cells, as quadrangles or as two triangles each, with a user word of its own on every
// facet: large enough to be taken out on several processors.
MeshInput torus(int w, int h, bool quads)
{
    MeshInput m;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const float u = 6.2831853f * float(i) / float(w), v = 6.2831853f * float(j) / float(h);
            m.node((4 + std::cos(v)) * std::cos(u), (4 + std::cos(v)) * std::sin(u), std::sin(v));
        }
    auto at = [&](int i, int j) { return uint32_t((j % h) * w + i % w); };
    uint32_t word = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (quads) {
                m.quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)).userWord = ++word;
                continue;
            }
            m.tri(at(i, j), at(i + 1, j), at(i + 1, j + 1)).userWord = ++word;
            m.tri(at(i, j), at(i + 1, j + 1), at(i, j + 1)).userWord = ++word;
        }
    return m;
}

}  // namespace

TEST_F(MeshLibTest, RoundTripsKeepEveryFacetAndCrease)
{
    struct Case {
        const char* name;
        MeshInput input;
    };
    std::vector<Case> cases;
    cases.push_back({"cube", cube()});
    cases.push_back({"grid", creasedGrid()});
    {
        MeshInput m = cube();  // a cube in two smoothing groups: the edges between them take the group crease
        for (int k = 0; k < 3; ++k)
            m.quads[size_t(k)].group = 1;
        cases.push_back({"groups", m});
    }
    cases.push_back({"large triangles", torus(240, 200, false)});
    cases.push_back({"large quadrangles", torus(300, 240, true)});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.input.generate(0, 7.5f), 1);
        ASSERT_EQ(NkIsMeshTopologyCorrect(0), 1);
        Extracted plain(0, 0);
        ASSERT_EQ(plain.result, 1);
        EXPECT_EQ(plain.nodeCount, c.input.nodes.size() / 3);
        for (uint32_t i = 0; i < plain.nodeCount; ++i) {
            const MESHNODE& n = plain.nodes[i];
            ASSERT_LT(uint32_t(n.originNode), plain.nodeCount) << i;
            const float* at = &c.input.nodes[size_t(n.originNode) * 3];
            ASSERT_TRUE(n.x == at[0] && n.y == at[1] && n.z == at[2]) << i;
        }
        std::multiset<Cycle> expected = facetsOf(c.input, 1000.0f, borderOf(c.input));
        if (std::string(c.name) == "groups") {
            // Sides between the two groups carry 7.5 in both facets.
            std::multiset<Cycle> fixed;
            std::map<std::pair<uint32_t, uint32_t>, std::set<int>> groups;
            for (const MESHQUAD& q : c.input.quads)
                for (int k = 0; k < 4; ++k) {
                    uint32_t a = q.index[k], b = q.index[(k + 1) % 4];
                    groups[{std::min(a, b), std::max(a, b)}].insert(q.group);
                }
            for (Cycle cy : expected) {
                for (size_t k = 0; k < cy.size(); ++k) {
                    uint32_t a = std::get<0>(cy[k]), b = std::get<0>(cy[(k + 1) % cy.size()]);
                    if (groups[{std::min(a, b), std::max(a, b)}].size() == 2)
                        std::get<1>(cy[k]) = 7.5f;
                }
                fixed.insert(cy);
            }
            expected = fixed;
        }
        EXPECT_EQ(facetsOf(plain), expected);
        // Reversed output: the same sides traversed the other way.
        Extracted reversed(0, 1);
        std::multiset<Cycle> back;
        for (const Cycle& cy : facetsOf(reversed))
            back.insert(reversedCycle(cy));
        EXPECT_EQ(back, expected);
        // Generating again from the output gives the same level.
        MeshInput again;
        for (uint32_t i = 0; i < plain.nodeCount; ++i)
            again.node(plain.nodes[i].x, plain.nodes[i].y, plain.nodes[i].z);
        again.triangles.assign(plain.triangles, plain.triangles + plain.triangleCount);
        again.quads.assign(plain.quads, plain.quads + plain.quadCount);
        for (MESHTRIANGLE& t : again.triangles)
            t.group = 0;
        ASSERT_EQ(again.generate(0, 7.5f), 1);
        Extracted second(0, 1);
        EXPECT_EQ(facetsOf(second, plain.nodes), facetsOf(reversed));
        for (uint32_t q = 0; q < second.quadCount; ++q)
            EXPECT_EQ(second.quads[q].userWord, reversed.quads[q].userWord);
    }
}

TEST_F(MeshLibTest, ReversedTriangleMovesMarksAndCreases)
{
    MeshInput m;
    m.node(0, 0, 0), m.node(1, 0, 0), m.node(0, 1, 0);
    MESHTRIANGLE& t = m.tri(0, 1 | NK_HIDDEN_SIDE, 2);
    t.crease[0] = 1, t.crease[1] = 2, t.crease[2] = 3;
    t.userWord = 0xCAFE;
    ASSERT_EQ(m.generate(), 1);
    Extracted e(0, 1);
    ASSERT_EQ(e.triangleCount, 1u);
    const MESHTRIANGLE& r = e.triangles[0];
    EXPECT_EQ(r.index[0], 0u);
    EXPECT_EQ(r.index[1], 2u | NK_HIDDEN_SIDE);  // the side from c2 to c1
    EXPECT_EQ(r.index[2], 1u);
    // Border sides carry the border crease after generation.
    EXPECT_EQ(r.crease[0], 1000.0f);
    EXPECT_EQ(r.userWord, 0xCAFEu);
    EXPECT_EQ(r.fromPolygon, 0);
    EXPECT_EQ(e.nodes[2].originNode, 2);
    EXPECT_EQ(e.polygons, nullptr);
    EXPECT_EQ(e.polygonCount, 0u);
    float lo[3], hi[3];
    ASSERT_EQ(NkGetMeshBoundingBox(0, lo, hi), 1);
    EXPECT_EQ(lo[0], 0.0f);
    EXPECT_EQ(hi[1], 1.0f);
    EXPECT_EQ(NkGetMeshBoundingBox(1, lo, hi), 0);
    Extracted none(3, 0);
    EXPECT_EQ(none.result, 0);
}

TEST_F(MeshLibTest, RefusedFacetsFailTheGenerationCleanly)
{
    struct Case {
        const char* name;
        MeshInput input;
        std::vector<std::array<int32_t, 2>> refused;  // kind, index (reason checked below)
        int32_t reason;
    };
    std::vector<Case> cases;
    {
        // Three triangles on one edge: not a manifold surface.
        MeshInput m;
        m.node(0, 0, 0), m.node(1, 0, 0), m.node(0.5f, 1, 0), m.node(0.5f, -1, 0), m.node(0.5f, 0, 1);
        m.tri(0, 1, 2);
        m.tri(1, 0, 3);
        m.tri(0, 1, 4);
        cases.push_back({"non-manifold", m, {{0, 2}}, NK_DUBIOUS_SIDE_FULL});
    }
    {
        MeshInput m = cube();
        m.quads[2].index[1] = 99;  // names no node
        cases.push_back({"bad index", m, {{1, 2}}, NK_DUBIOUS_BAD_CORNERS});
    }
    {
        MeshInput m = cube();
        m.tri(0, 1, 1 | NK_HIDDEN_SIDE);  // a repeated corner
        cases.push_back({"repeated corner", m, {{0, 0}}, NK_DUBIOUS_BAD_CORNERS});
    }
    {
        MeshInput m;  // a bow-tie polygon
        m.node(0, 0, 0), m.node(1, 1, 0), m.node(1, 0, 0), m.node(0, 1, 0);
        m.polygon({0, 1, 2, 3});
        cases.push_back({"bow-tie", m, {{2, 0}}, NK_DUBIOUS_TRIANGULATION});
    }
    {
        MeshInput m;  // a polygon with a point that is not a number
        m.node(0, 0, 0), m.node(1, 0, 0), m.node(1, 1, 0), m.node(std::nanf(""), 1, 0);
        m.polygon({0, 1, 2, 3});
        cases.push_back({"not a number", m, {{2, 0}}, NK_DUBIOUS_TRIANGULATION});
    }
    {
        // A polygon whose triangles meet an edge that two quadrangles already hold.
        MeshInput m;
        m.node(0, 0, 0), m.node(1, 0, 0), m.node(1, 1, 0), m.node(0, 1, 0), m.node(0, -1, 0), m.node(1, -1, 0);
        m.node(0.5f, 0, 1);
        m.quad(0, 1, 2, 3);
        m.quad(1, 0, 4, 5);
        m.polygon({0, 1, 6});
        cases.push_back({"polygon side full", m, {{2, 0}}, NK_DUBIOUS_SIDE_FULL});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.input.generate(), 0);
        ASSERT_EQ(c.input.refused.size(), c.refused.size());
        for (size_t k = 0; k < c.refused.size(); ++k) {
            EXPECT_EQ(c.input.refused[k].kind, c.refused[k][0]);
            EXPECT_EQ(c.input.refused[k].index, c.refused[k][1]);
            EXPECT_EQ(c.input.refused[k].reason, c.reason);
        }
        EXPECT_EQ(NkGetLevelCount(), 0);
        Extracted e(0, 0);
        EXPECT_EQ(e.result, 0);
    }
}

TEST_F(MeshLibTest, PolygonsAreTriangulatedWithTheirSidesAndComeBack)
{
    // An L-shaped hexagon given clockwise, with a crease and a hidden mark on its sides, and a closing
    // duplicate of its first node at the end.
    MeshInput m;
    m.node(0, 0, 0), m.node(0, 2, 0), m.node(1, 2, 0), m.node(1, 1, 0), m.node(2, 1, 0), m.node(2, 0, 0);
    m.node(0, 0, 1e-8f);
    m.polygon({0, 1, 2 | NK_HIDDEN_SIDE, 3, 4, 5, 6}, {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.4f, 0.0f}, 42);
    ASSERT_EQ(m.generate(1), 1);
    nusko::NkMesh& level0 = nusko::NkCurrentContext()->levels[0];
    EXPECT_EQ(level0.triangleCount, 4);
    EXPECT_EQ(level0.vertexCount, 6);  // the duplicate is not used
    for (int32_t i = 0; i < level0.facetCount; ++i) {
        EXPECT_EQ(level0.Traits(level0.facets[i]).fromPolygon, 1);
        EXPECT_EQ(level0.Traits(level0.facets[i]).userWord, 42u);
    }
    // Quadrangles from polygons: level 1 pairs the triangles back.
    ASSERT_EQ(NkGetLevelCount(), 2);
    EXPECT_GE(nusko::NkCurrentContext()->levels[1].quadCount, 1);
    EXPECT_EQ(nusko::NkCurrentContext()->levels[1].facetCount + nusko::NkCurrentContext()->levels[1].quadCount, 4);

    // The level read back as polygons gives the hexagon with its own sides.
    Extracted e(0, 0, 1);
    ASSERT_EQ(e.result, 1);
    ASSERT_EQ(e.polygonCount, 1u);
    EXPECT_EQ(e.triangleCount, 0u);
    EXPECT_EQ(e.nodeCount, 6u);
    const MESHPOLYGON& p = e.polygons[0];
    ASSERT_EQ(p.count, 6u);
    EXPECT_EQ(p.userWord, 42u);
    Cycle got, want;
    for (uint32_t k = 0; k < 6; ++k)
        got.push_back({uint32_t(e.nodes[p.index[k] & NK_INDEX_MASK].originNode), p.crease[k],
                       (p.index[k] & NK_HIDDEN_SIDE) ? 1 : 0});
    const float creases[6] = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.4f};
    for (uint32_t k = 0; k < 6; ++k)
        want.push_back({k, creases[k] > 0 ? 1000.0f : 0.0f, k == 2});
    got = canonical(got);
    want = canonical(want);
    // All its sides are border sides (crease 1000); the hidden mark stays on its side, whichever the winding.
    EXPECT_TRUE(got == want || got == reversedCycle(want));
}

TEST_F(MeshLibTest, DegeneratePolygonsAddNothing)
{
    MeshInput m;
    m.node(0, 0, 0), m.node(1, 0, 0), m.node(2, 0, 0), m.node(1, 1, 0);
    m.polygon({0, 0, 0});        // one point
    m.polygon({0, 1, 2});        // collinear
    m.polygon({0, 1, 0, 1});     // back and forth
    m.polygon({0, 1});           // too short
    m.polygon({0, 1, 1, 3});     // a repeated node: one triangle
    ASSERT_EQ(m.generate(), 1);
    EXPECT_TRUE(m.refused.empty());
    EXPECT_EQ(nusko::NkCurrentContext()->levels[0].facetCount, 1);
}

TEST_F(MeshLibTest, RegeneratedPolygonsFollowFlatRegions)
{
    struct Case {
        const char* name;
        MeshInput input;
        uint32_t polygons, corners, nodes, triangles, quads;
        int topologyError;
    };
    std::vector<Case> cases;
    {
        MeshInput m;  // a flat fan of six triangles around one inner vertex
        uint32_t c = m.node(0, 0, 0);
        for (int k = 0; k < 6; ++k)
            m.node(std::cos(float(k) * 1.0471976f), std::sin(float(k) * 1.0471976f), 0);
        for (uint32_t k = 0; k < 6; ++k)
            m.tri(c, 1 + k, 1 + (k + 1) % 6);
        cases.push_back({"fan", m, 1, 6, 6, 0, 0, 0});
    }
    {
        MeshInput m;  // a flat 3 x 3 grid of quadrangles
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                m.node(float(x), float(y), 0);
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 3; ++x)
                m.quad(y * 4 + x, y * 4 + x + 1, y * 4 + x + 5, y * 4 + x + 4);
        cases.push_back({"grid", m, 1, 12, 12, 0, 0, 0});
    }
    {
        MeshInput m;  // a flat ring of eight quadrangles around a hole
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                m.node(float(x), float(y), 0);
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 3; ++x)
                if (x != 1 || y != 1)
                    m.quad(y * 4 + x, y * 4 + x + 1, y * 4 + x + 5, y * 4 + x + 4);
        cases.push_back({"ring", m, 0, 0, 16, 0, 8, 1});
    }
    {
        MeshInput m;  // two triangles folded by 30 degrees, and a lone one
        m.node(0, 0, 0), m.node(1, 0, 0), m.node(0, 1, 0), m.node(1, 1, 0.5f);
        m.tri(0, 1, 2);
        m.tri(1, 3, 2);
        cases.push_back({"folded", m, 0, 0, 4, 2, 0, 0});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.input.generate(), 1);
        Extracted e(0, 1, 1);
        ASSERT_EQ(e.result, 1);
        EXPECT_EQ(e.polygonCount, c.polygons);
        if (c.polygons)
            EXPECT_EQ(e.polygons[0].count, c.corners);
        else
            EXPECT_EQ(e.polygons, nullptr);
        EXPECT_EQ(e.nodeCount, c.nodes);
        EXPECT_EQ(e.triangleCount, c.triangles);
        EXPECT_EQ(e.quadCount, c.quads);
        EXPECT_EQ(nusko::NkCurrentContext()->levels[0].topologyError, c.topologyError);
        for (uint32_t k = 0; k < e.polygonCount; ++k)
            for (uint32_t j = 0; j < e.polygons[k].count; ++j)
                EXPECT_LT(e.polygons[k].index[j] & NK_INDEX_MASK, e.nodeCount);
    }
}

TEST_F(MeshLibTest, PolygonMergingHonoursUserWords)
{
    MeshInput m;
    m.node(0, 0, 0), m.node(1, 0, 0), m.node(1, 1, 0), m.node(0, 1, 0);
    m.tri(0, 1, 2).userWord = 1;
    m.tri(0, 2, 3).userWord = 2;
    ASSERT_EQ(m.generate(), 1);
    {
        Extracted apart(0, 1, 1, 0.001f, 1, 1);
        EXPECT_EQ(apart.polygonCount, 0u);
        EXPECT_EQ(apart.triangleCount, 2u);
    }
    Extracted merged(0, 1, 1, 0.001f, 0, 1);
    EXPECT_EQ(merged.polygonCount, 1u);
    EXPECT_EQ(merged.polygons[0].count, 4u);
    EXPECT_EQ(merged.triangleCount, 0u);
}

TEST_F(MeshLibTest, RegionTouchingItselfAtAVertex)
{
    // A flat 3 x 3 grid without its centre and one corner cell: the hole meets the outside at one vertex, so
    // the outline runs through that vertex twice when some start facet closes it.
    MeshInput m;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            m.node(float(x), float(y), 0);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 3; ++x)
            if (!(x == 1 && y == 1) && !(x == 2 && y == 2))
                m.quad(y * 4 + x, y * 4 + x + 1, y * 4 + x + 5, y * 4 + x + 4);
    ASSERT_EQ(m.generate(), 1);
    Extracted e(0, 0, 1);
    ASSERT_EQ(e.result, 1);
    if (e.polygonCount == 1) {
        EXPECT_EQ(e.polygons[0].count, 16u);
        EXPECT_EQ(e.quadCount, 0u);
        std::multiset<uint32_t> corners;
        for (uint32_t k = 0; k < 16; ++k)
            corners.insert(uint32_t(e.nodes[e.polygons[0].index[k] & NK_INDEX_MASK].originNode));
        EXPECT_EQ(corners.count(10), 2u);  // the touching vertex
    } else {
        EXPECT_EQ(e.polygonCount, 0u);
        EXPECT_EQ(e.quadCount, 7u);
    }
}
