// The context stack and the level hierarchy.
#include <cstring>

#include "meshfixture.h"
#include "meshlib/nkhierarchy.h"

using nusko::NkContextCount;
using nusko::NkCurrentContext;

TEST(MeshContexts, FirstUseVersionAndStackLimits)
{
    // Runs first in this program (tests of a suite run in order, and this suite sorts before the others).
    EXPECT_STREQ(NkGetVersionString(), "1.22.1");
    const uint64_t start = NkContextCount();
    if (start == 0) {
        // Generation before any push builds in context 0.
        MeshInput m = cube();
        ASSERT_EQ(m.generate(), 1);
        EXPECT_EQ(NkContextCount(), 1u);
        EXPECT_EQ(NkGetLevelCount(), 1);
        NkRemoveMeshes();
        EXPECT_EQ(NkGetLevelCount(), 0);
    }
    const uint64_t base = NkContextCount();
    ASSERT_GE(base, 1u);
    while (NkContextCount() < 256)
        ASSERT_EQ(NkPushContext(), 1);
    EXPECT_EQ(NkPushContext(), 0);
    EXPECT_EQ(NkContextCount(), 256u);
    EXPECT_EQ(NkPushContextAndClonateHierarchyRoot(), 0);
    while (NkContextCount() > base)
        ASSERT_EQ(NkPopContext(), 1);
    // Popping context 0 is allowed; the next push takes it into use again.
    while (NkContextCount() > 0)
        ASSERT_EQ(NkPopContext(), 1);
    EXPECT_EQ(NkPopContext(), 0);
    EXPECT_EQ(NkPopContextAndCopyHierarchyResult(), 0);
    EXPECT_EQ(NkQuadrangulate(0.1f), 0);
    EXPECT_EQ(NkPushContext(), 1);
    EXPECT_EQ(NkContextCount(), 1u);
}

TEST_F(MeshLibTest, PushCopiesAndPopCopyBack)
{
    MeshInput m = cube();
    m.triangles.clear();
    // An open box: the border edges of a copied result get the border crease again.
    m.quads.pop_back();
    ASSERT_EQ(m.generate(), 1);
    nusko::NkMesh& base = NkCurrentContext()->levels[0];
    for (int32_t i = 0; i < base.edgeCount; ++i)
        base.SetCrease(base.edges[i], 5.0f);
    ASSERT_EQ(NkPushContextAndClonateHierarchyRoot(), 1);
    EXPECT_EQ(NkGetLevelCount(), 1);
    nusko::NkMesh& root = NkCurrentContext()->levels[0];
    EXPECT_EQ(root.facetCount, 5);
    for (int32_t i = 0; i < root.edgeCount; ++i)
        EXPECT_EQ(root.Crease(root.edges[i]), 5.0f);
    ASSERT_EQ(NkPopContext(), 1);

    ASSERT_EQ(NkPushContextAndClonateHierarchyResult(), 1);
    nusko::NkMesh& result = NkCurrentContext()->levels[0];
    int borders = 0;
    for (int32_t i = 0; i < result.edgeCount; ++i) {
        const nusko::NkMeshEdge& e = result.edges[i];
        EXPECT_EQ(result.Crease(e), e.IsBorder() ? 1000.0f : 5.0f);
        borders += e.IsBorder();
    }
    EXPECT_EQ(borders, 4);
    // The trial's result goes down as a one-level context.
    ASSERT_EQ(NkQuadrangulate(0.1f), 1);
    EXPECT_EQ(NkGetLevelCount(), 2);
    ASSERT_EQ(NkPopContextAndCopyHierarchyResult(), 1);
    EXPECT_EQ(NkGetLevelCount(), 1);
    EXPECT_EQ(NkCurrentContext()->levels[0].facetCount, 5);
    EXPECT_EQ(NkIsClosed(0), 0);
}

TEST_F(MeshLibTest, LevelsStopAtThirtyTwoAndPopClearsLinks)
{
    MeshInput m;
    m.node(0, 0, 0), m.node(1, 0, 0), m.node(1, 1, 0), m.node(0, 1, 0);
    m.tri(0, 1, 2);
    m.tri(0, 2, 3);
    ASSERT_EQ(m.generate(), 1);
    for (int k = 1; k < 32; ++k)
        ASSERT_EQ(NkQuadrangulate(0.1f), 1) << k;
    EXPECT_EQ(NkGetLevelCount(), 32);
    nusko::NkMeshHierarchy* h = NkCurrentContext();
    EXPECT_EQ(NkQuadrangulate(0.1f), 0);
    EXPECT_EQ(NkGetLevelCount(), 32);
    NkPopMeshes(30);
    EXPECT_EQ(NkGetLevelCount(), 2);
    EXPECT_EQ(h->levels[1].ChildOf(h->levels[1].vertices[0]), nullptr);
    EXPECT_EQ(h->levels[2].facetCount, 0);
    EXPECT_EQ(h->levels[2].groupCrease, 10000.0f);
    // The dropped level's box is empty again.
    EXPECT_EQ(h->levels[2].boxMin.x, 1e20f);
    ASSERT_EQ(NkQuadrangulate(0.1f), 1);
    EXPECT_NE(h->levels[1].ChildOf(h->levels[1].vertices[0]), nullptr);
    NkPopMeshes(0);  // only the links of the last level into the next
    EXPECT_EQ(NkGetLevelCount(), 3);
    EXPECT_EQ(h->levels[2].ChildOf(h->levels[2].vertices[0]), nullptr);
    NkPopMeshes(5);
    EXPECT_EQ(NkGetLevelCount(), 0);
    EXPECT_EQ(NkQuadrangulate(0.1f), 0);
}

TEST(MeshLevel, ConstructResetAndCopy)
{
    nusko::NkMesh a, b;
    a.Init();
    b.Init();
    EXPECT_EQ(a.Construct(0, 0, 0), 0);
    EXPECT_EQ(a.groupCrease, 10000.0f);
    EXPECT_EQ(a.boxMax.y, -1e20f);
    ASSERT_EQ(a.Construct(10, 40, 10), 1);
    nusko::NkMeshVertex* kept = a.vertices;
    ASSERT_EQ(a.Construct(5, 20, 5), 1);  // smaller counts keep the arrays
    EXPECT_EQ(a.vertices, kept);
    EXPECT_EQ(a.vertexCapacity, 10u);

    // A quadrangle and a triangle sharing a side, copied twice into the same level.
    float nodes[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0.5f, 0};
    a.nodeCoordinates = nodes;
    a.nodeStride = 12;
    a.EmptyBox();
    ASSERT_EQ(a.MakeNodeTable(), 1);
    a.AddQuadrangle(0, 1, 2, 3, 1, 2, 3, 4, 0, 1, 0, 0, 7, 1, 0);
    a.AddTriangle(1, 4, 2, 0, 0, 9, 0, 0, 1, 8, 0, 0);
    EXPECT_EQ(a.edgeCount, 6);
    EXPECT_EQ(a.Crease(*a.FindEdge(&a.vertices[1], &a.vertices[2])), 9.0f);
    EXPECT_EQ(a.FindEdge(&a.vertices[1], &a.vertices[2])->hidden, 1);
    b = a;
    nusko::NkMeshVertex* first = b.vertices;
    b = a;
    EXPECT_EQ(b.vertices, first);
    ASSERT_EQ(b.facetCount, 2);
    EXPECT_EQ(b.quadCount, 1);
    EXPECT_EQ(b.boxMax.x, 2.0f);
    for (int32_t i = 0; i < b.facetCount; ++i)
        for (int k = 0; k < b.facets[i].CornerCount(); ++k) {
            const nusko::NkMeshVertex* v = b.facets[i].Corner(k);
            EXPECT_TRUE(v >= b.vertices && v < b.vertices + b.vertexCount);
            const nusko::NkMeshEdge* e = b.facets[i].side[k];
            EXPECT_TRUE(e >= b.edges && e < b.edges + b.edgeCount);
            EXPECT_EQ(std::memcmp(&v->position, &a.facets[i].Corner(k)->position, sizeof v->position), 0);
        }
    EXPECT_EQ(b.Traits(b.facets[1]).userWord, 8u);

    // An empty source gives an empty copy with its box and flags.
    nusko::NkMesh empty;
    empty.Init();
    empty.orientationDone = 1;
    empty.boxMin.x = -3.0f;
    b = empty;
    EXPECT_EQ(b.facetCount, 0);
    EXPECT_EQ(b.orientationDone, 1);
    EXPECT_EQ(b.boxMin.x, -3.0f);
    a.Reset();
    b.Reset();
}
