// The mesh operations on awkward input: refused non-manifold generation, a vertex where two fans meet, and
// semi-sharp creases in the smoothing.
#include <cmath>

#include "opsfixture.h"

using namespace nusko;

using OperationsInputTest = MeshLibTest;

namespace {

// Two unit quadrangles that touch at node 2 only.
MeshInput bowtie()
{
    MeshInput m;
    m.node(0, 0, 0), m.node(1, 0, 0), m.node(1, 1, 0), m.node(0, 1, 0);
    m.node(2, 1, 0), m.node(2, 2, 0), m.node(1, 2, 0);
    m.quad(0, 1, 2, 3);
    m.quad(2, 4, 5, 6);
    return m;
}

}  // namespace

TEST_F(OperationsInputTest, EveryOperationRefusesWhenGenerationRefused)
{
    // Three quadrangles on one edge: generation refuses and leaves no level, so nothing has a mesh to work on.
    MeshInput m;
    m.node(0, 0, 0), m.node(1, 0, 0), m.node(1, 1, 0), m.node(0, 1, 0), m.node(1, 0, 1), m.node(0, 0, 1),
        m.node(1, -1, 0), m.node(0, -1, 0);
    m.quad(0, 1, 2, 3);
    m.quad(1, 0, 5, 4);
    m.quad(0, 1, 6, 7);
    ASSERT_EQ(m.generate(), 0);
    const float up[3] = {0, 0, 1};
    NkExtrusionSegment s{};
    s.scaleX = s.scaleY = s.scaleZ = 1.0f;
    s.length = 1.0f;
    const NkCoordinateSystem frame = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    int32_t loop = 0;
    EXPECT_EQ(NkSubdivideMeshLinear(1), 0);
    EXPECT_EQ(NkSubdivideMeshStamLoop(1), 0);
    EXPECT_EQ(NkSubdivideMeshAdaptiveStamLoop(1, 0.01f), 0);
    EXPECT_EQ(NkExtrude(1.0f), 0);
    EXPECT_EQ(NkPushPull(up, 1.0f), 0);
    EXPECT_EQ(NkShell(1.0f), 0);
    EXPECT_EQ(NkCutBevel(0.1f, 30.0f), 0);
    EXPECT_EQ(NkCutRing(0.5f, 0.0f, 0.0f, 0, 1), 0);
    EXPECT_EQ(NkSectionalPushPull(&frame, 0.0f, &s, 1, 1, 1, &loop, 0.0f), 0);
    EXPECT_EQ(NkGetLevelCount(), 0);
}

TEST_F(OperationsInputTest, TwoFansMeetingAtOneVertex)
{
    MeshInput m = bowtie();
    ASSERT_EQ(m.generate(), 1);
    // The shared vertex gets one sector per fan, both in its map.
    NkMesh& l = level(0);
    for (int32_t i = 0; i < l.edgeCount; ++i)
        l.edges[i].mark = 1;
    ASSERT_EQ(l.GenerateVerticesMaps(), 1);
    for (int32_t i = 0; i < l.vertexCount; ++i)
        if (l.OriginNode(l.vertices[i]) == 2) {
            EXPECT_EQ(l.MapOf(l.vertices[i])->sectorCount, 2u);
        }
    l.ReleaseVerticesMaps();

    // Each operation builds a level on it; subdivision and bevel keep it a clean surface.
    ASSERT_EQ(NkSubdivideMeshStamLoop(2), 2);
    EXPECT_EQ(level(2).quadCount, 32);
    EXPECT_EQ(NkIsMeshTopologyCorrect(2), 1);
    EXPECT_TRUE(consistent(level(2)));
    NkPopMeshes(2);
    ASSERT_EQ(NkCutBevel(0.1f, 30.0f), 1);
    EXPECT_EQ(level(1).facetCount, 2);
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);
    NkPopMeshes(1);
    // The shell and the extrusions give the shared vertex one twin, where the two rims meet on one edge: the
    // result says so instead of hiding it.
    ASSERT_EQ(NkShell(0.5f), 1);
    EXPECT_EQ(level(1).vertexCount, 7 + 7);
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 0);
}

TEST_F(OperationsInputTest, SemiSharpCreasesHoldTheMidpoints)
{
    // A cube whose edge between nodes 6 and 7 carries a crease; after one smoothing step the midpoint of that
    // edge stays on it for a crease of 2, lies halfway between the smooth place and the edge for 0.5, and takes
    // the smooth place for 0.
    auto midpointOf = [](float crease) {
        NkRemoveMeshes();
        MeshInput m = cube();
        for (MESHQUAD& q : m.quads)
            for (int k = 0; k < 4; ++k) {
                const uint32_t a = q.index[k], b = q.index[(k + 1) % 4];
                if ((a == 6 && b == 7) || (a == 7 && b == 6))
                    q.crease[k] = crease;
            }
        EXPECT_EQ(m.generate(), 1);
        EXPECT_EQ(NkSubdivideMeshStamLoop(1), 1);
        const NkMesh& s = level(0);
        for (int32_t i = 0; i < s.edgeCount; ++i) {
            const NkMeshEdge& e = s.edges[i];
            const int32_t a = s.OriginNode(*e.end0), b = s.OriginNode(*e.end1);
            if ((a == 6 && b == 7) || (a == 7 && b == 6))
                return s.Midpoint(e)->position;
        }
        return TqFloat3{};
    };
    const TqFloat3 smooth = midpointOf(0.0f);
    const TqFloat3 hard = midpointOf(2.0f);
    const TqFloat3 half = midpointOf(0.5f);
    // The edge runs from (0, 1, 1) to (1, 1, 1).
    EXPECT_NEAR(hard.x, 0.5f, 1e-5f);
    EXPECT_NEAR(hard.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hard.z, 1.0f, 1e-5f);
    EXPECT_LT(smooth.y, 0.99f);
    EXPECT_NEAR(half.y, 0.5f * (smooth.y + 1.0f), 1e-5f);
    EXPECT_NEAR(half.z, 0.5f * (smooth.z + 1.0f), 1e-5f);
}
