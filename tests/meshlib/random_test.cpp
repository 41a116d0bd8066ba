// Random facet soups: generation either builds a level that keeps every invariant of the data model, or
// refuses cleanly; everything built can be read back, queried, quadrangulated and read as polygons.
#include <random>
#include <set>

#include "meshfixture.h"
#include "meshlib/nkhierarchy.h"

namespace {

// A failed ASSERT leaves only this function, so the caller goes on to the next level and the test
// still counts as failed.
void checkInvariants(const nusko::NkMesh& m)
{
    ASSERT_EQ(m.triangleCount + m.quadCount, m.facetCount);
    for (int32_t i = 0; i < m.edgeCount; ++i) {
        const nusko::NkMeshEdge& e = m.edges[i];
        ASSERT_NE(e.end0, e.end1);
        for (const nusko::NkMeshVertex* v : {e.end0, e.end1}) {  // both ends belong to this level
            // Checked before the rings are walked, because the walk below starts from these
            // pointers.
            ASSERT_GE(v, m.vertices);
            ASSERT_LT(v, m.vertices + m.vertexCount);
        }
        for (const nusko::NkMeshVertex* v : {e.end0, e.end1}) {
            int found = 0, steps = 0;
            // The step limit ends the walk if a broken ring loops instead of reaching null. An
            // edge missing from the ring gives found = 0, one linked twice gives 2.
            for (const nusko::NkMeshEdge* r = v->firstEdge; r && steps <= m.edgeCount; r = r->NextAround(v), ++steps)
                found += r == &e;
            ASSERT_EQ(found, 1) << "edge " << i << " in the ring of its end";
        }
    }
    for (int32_t i = 0; i < m.facetCount; ++i) {
        const nusko::NkMeshFacet& f = m.facets[i];
        int n = f.CornerCount();
        for (int k = 0; k < n; ++k) {
            const nusko::NkMeshEdge* e = f.side[k];
            const nusko::NkMeshVertex *a = f.Corner(k), *b = f.Corner((k + 1) % n);
            // Side k joins corner k to the next one, wrapping at the end: in a triangle, side 2
            // joins corners 2 and 0. Either direction passes, as two facets may run a shared edge
            // opposite ways.
            ASSERT_TRUE((e->end0 == a && e->end1 == b) || (e->end0 == b && e->end1 == a));
            ASSERT_TRUE(e->facet0 == &f || e->facet1 == &f);
        }
    }
    for (int32_t i = 0; i < m.vertexCount; ++i) {
        const nusko::TqFloat3& p = m.vertices[i].position;
        // Comparisons with NaN are false, so a NaN coordinate fails here too.
        ASSERT_TRUE(p.x >= m.boxMin.x && p.x <= m.boxMax.x && p.y >= m.boxMin.y && p.y <= m.boxMax.y &&
                    p.z >= m.boxMin.z && p.z <= m.boxMax.z);
    }
}

}  // namespace

TEST_F(MeshLibTest, RandomFacetSoupsKeepTheInvariants)
{
    // The standard fixes the output of mt19937 for a given seed, and plain remainders avoid the
    // library distributions, whose results vary between implementations.
    std::mt19937 random(2024);
    int built = 0, refused = 0;
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        MeshInput m;
        // From 4 to 15 nodes on a lattice of 5 x 5 x 3 points, so different nodes can share a
        // position.
        const uint32_t nodes = 4 + random() % 12;
        for (uint32_t k = 0; k < nodes; ++k) {
            // Drawn one by one (z first), so that every compiler makes the same soups: the order in which a call's
            // arguments are worked out is the compiler's.
            const float z = float(random() % 3), y = float(random() % 5), x = float(random() % 5);
            m.node(x, y, z);
        }
        // Corners are drawn independently, so a facet can name the same node twice. About one
        // corner in eight also carries the hidden-side flag within its index.
        auto pick = [&](int n) {
            std::vector<uint32_t> v;
            while (int(v.size()) < n) {
                uint32_t c = random() % nodes;
                if (random() % 8 == 0)
                    c |= NK_HIDDEN_SIDE;
                v.push_back(c);
            }
            return v;
        };
        // The count is drawn once, in the initialiser: 0 to 7 triangles, then 0 to 5 quadrangles
        // and 0 to 2 polygons. All three are zero with odds of 1 in 144, which gives the empty
        // input handled in the refusal branch.
        for (int k = int(random() % 8); k > 0; --k) {
            auto v = pick(3);
            m.tri(v[0], v[1], v[2], int32_t(random() % 2)).crease[random() % 3] = float(random() % 3);
        }
        for (int k = int(random() % 6); k > 0; --k) {
            auto v = pick(4);
            m.quad(v[0], v[1], v[2], v[3]);
        }
        for (int k = int(random() % 3); k > 0; --k)
            m.polygon(pick(3 + int(random() % 6)));
        if (m.generate(int(random() % 2))) {
            ++built;
            ASSERT_TRUE(m.refused.empty());
            const nusko::NkMeshHierarchy& h = *nusko::NkCurrentContext();
            // Generating from polygons can leave a second level, so the check covers each one.
            for (uint32_t l = 0; l < h.levelCount; ++l)
                checkInvariants(h.levels[l]);
            NkIsClosed(0);
            NkIsOneMesh(0);
            NkIsATVertex(0);
            if (NkQuadrangulate(0.1f))
                checkInvariants(nusko::NkCurrentContext()->Last());
            Extracted plain(0, 0);
            ASSERT_EQ(plain.result, 1);
            Extracted polygons(0, 1, 1);
            ASSERT_EQ(polygons.result, 1);
            // Flag bits share the index word and must be masked off before the range check.
            for (uint32_t p = 0; p < polygons.polygonCount; ++p)
                for (uint32_t k = 0; k < polygons.polygons[p].count; ++k)
                    ASSERT_LT(polygons.polygons[p].index[k] & NK_INDEX_MASK, polygons.nodeCount);
            // What came out goes back in.
            MeshInput again;
            // The copied facets refer to nodes by position, so the nodes must be added in the
            // order they were read.
            for (uint32_t i = 0; i < plain.nodeCount; ++i)
                again.node(plain.nodes[i].x, plain.nodes[i].y, plain.nodes[i].z);
            again.triangles.assign(plain.triangles, plain.triangles + plain.triangleCount);
            again.quads.assign(plain.quads, plain.quads + plain.quadCount);
            EXPECT_EQ(again.generate(), 1);
        } else {
            ++refused;
            // Nothing to build at all fails without a record; anything else names what it refused.
            EXPECT_EQ(m.refused.empty(), m.triangles.empty() && m.quads.empty() && m.polygons.empty());
            // This also requires that no level of an earlier, successful trial remains.
            EXPECT_EQ(NkGetLevelCount(), 0);
            for (const MESHDUBIOUS& d : m.refused) {
                EXPECT_TRUE(d.kind >= 0 && d.kind <= 2);
                EXPECT_TRUE(d.reason >= 1 && d.reason <= 3);
            }
        }
    }
    // Both outcomes must occur at least 21 times in the 300 trials; otherwise one branch could go
    // almost untested while the test passed.
    EXPECT_GT(built, 20);
    EXPECT_GT(refused, 20);
}
