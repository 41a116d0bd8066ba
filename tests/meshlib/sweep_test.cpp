// Sectional push-pull: stages, frames, caps, scales, insets, twists and loops.
#include <cmath>
#include <cstring>

#include "opsfixture.h"

using namespace nusko;

namespace {

NkExtrusionSegment stage(float theta, float phi, float length)
{
    NkExtrusionSegment s;
    std::memset(&s, 0, sizeof s);
    s.theta = theta, s.phi = phi, s.length = length;
    s.scaleX = s.scaleY = s.scaleZ = 1.0f;
    s.sectionTension = 0.5f;
    s.profileTension = 0.25f;
    return s;
}

const NkCoordinateSystem kStart = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};

// A lone square of side a in the z = 0 plane, centred on the origin, facing +z.
MeshInput square(float a = 1.0f)
{
    MeshInput m;
    const float h = 0.5f * a;
    m.node(-h, -h, 0), m.node(h, -h, 0), m.node(h, h, 0), m.node(-h, h, 0);
    m.quad(0, 1, 2, 3);
    return m;
}

bool near3(const float* v, float x, float y, float z)
{
    return std::fabs(v[0] - x) < 1e-4f && std::fabs(v[1] - y) < 1e-4f && std::fabs(v[2] - z) < 1e-4f;
}

}  // namespace

using SweepTest = MeshLibTest;

TEST_F(SweepTest, OneStraightStageWithBothCaps)
{
    MeshInput m = square();
    ASSERT_EQ(m.generate(), 1);
    NkExtrusionSegment s = stage(0, 0, 10);
    int32_t loop = 0;
    ASSERT_EQ(NkSectionalPushPull(&kStart, 2.0f, &s, 1, 1, 1, &loop, 3.0f), 1);
    const NkMesh& r = level(1);
    EXPECT_EQ(r.vertexCount, 8);
    EXPECT_EQ(r.facetCount, 6);
    EXPECT_EQ(countMadeBy(r, NkCode("UNCH")), 1);
    EXPECT_EQ(countMadeBy(r, NkCode("KERN")), 1);
    EXPECT_EQ(countMadeBy(r, NkCode("PA1M")), 4);
    for (int32_t i = 4; i < 8; ++i)
        EXPECT_NEAR(r.vertices[i].position.z, 10.0f, 1e-5f);
    for (int32_t i = 0; i < r.facetCount; ++i)
        EXPECT_EQ(r.Traits(r.facets[i]).fromPolygon, 0);
    EXPECT_EQ(NkIsClosed(1), 1);
    EXPECT_TRUE(consistent(r));
    EXPECT_NEAR(std::fabs(volume(r)), 10.0, 1e-4);
    EXPECT_TRUE(near3(s.endOrigin, 0, 0, 10));
    EXPECT_TRUE(near3(s.endZAxis, 0, 0, 1));
    EXPECT_EQ(loop, 0);
    float lo[3], hi[3];
    ASSERT_EQ(NkGetMeshBoundingBox(1, lo, hi), 1);
    EXPECT_NEAR(hi[2], 10.0f, 1e-5f);

    // Without the end cap the far ring is open and its edges get the border crease.
    NkPopMeshes(1);
    ASSERT_EQ(NkSectionalPushPull(&kStart, 2.0f, &s, 1, 1, 0, &loop, 3.0f), 1);
    const NkMesh& o = level(1);
    EXPECT_EQ(o.facetCount, 5);
    int open = 0;
    for (int32_t i = 0; i < o.edgeCount; ++i)
        if (o.edges[i].IsBorder()) {
            ++open;
            EXPECT_FLOAT_EQ(o.Crease(o.edges[i]), kBorderCrease);
            EXPECT_NEAR(o.edges[i].end0->position.z, 10.0f, 1e-5f);
        }
    EXPECT_EQ(open, 4);
}

TEST_F(SweepTest, StepsTurnTheFrame)
{
    struct Case {
        float theta, phi, length;
        float origin[3], x[3], y[3], z[3];
    };
    const Case cases[] = {
        {0, 90, 2, {-2, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},   // direction -X
        {90, 90, 2, {0, -2, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // direction -Y
        {0, 0, -5, {0, 0, -5}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},  // turned back: phi 180, flipped
    };
    for (const Case& c : cases) {
        NkRemoveMeshes();
        MeshInput m = square();
        ASSERT_EQ(m.generate(), 1);
        NkExtrusionSegment s = stage(c.theta, c.phi, c.length);
        int32_t loop = 0;
        ASSERT_EQ(NkSectionalPushPull(&kStart, 0.0f, &s, 1, 1, 1, &loop, 0.0f), 1);
        EXPECT_TRUE(near3(s.endOrigin, c.origin[0], c.origin[1], c.origin[2])) << c.theta << " " << c.phi;
        EXPECT_TRUE(near3(s.endXAxis, c.x[0], c.x[1], c.x[2])) << c.theta << " " << c.phi;
        EXPECT_TRUE(near3(s.endYAxis, c.y[0], c.y[1], c.y[2])) << c.theta << " " << c.phi;
        EXPECT_TRUE(near3(s.endZAxis, c.z[0], c.z[1], c.z[2])) << c.theta << " " << c.phi;
        EXPECT_EQ(NkIsClosed(1), 1);
    }
}

TEST_F(SweepTest, ScalesInsetsAndTwists)
{
    // A 4 x 4 square; the first of two stages doubles x and insets the outline by 1 (at scale 1, so the inset is
    // doubled along x too): both rings run over x from -2 to 2 and y from -1 to 1.
    MeshInput m = square(4.0f);
    ASSERT_EQ(m.generate(), 1);
    NkExtrusionSegment s[2] = {stage(0, 0, 1), stage(0, 0, 1)};
    s[0].scaleX = 2.0f;
    s[0].distance = 1.0f;
    int32_t loop = 0;
    ASSERT_EQ(NkSectionalPushPull(&kStart, 0.0f, s, 2, 1, 1, &loop, 0.0f), 1);
    const NkMesh& r = level(1);
    ASSERT_EQ(r.vertexCount, 12);
    for (int32_t i = 4; i < 12; ++i) {
        const TqFloat3& p = r.vertices[i].position;
        EXPECT_NEAR(std::fabs(p.x), 2.0f, 1e-4f) << i;
        EXPECT_NEAR(std::fabs(p.y), 1.0f, 1e-4f) << i;
        EXPECT_NEAR(p.z, i < 8 ? 1.0f : 2.0f, 1e-4f) << i;
    }
    EXPECT_EQ(NkIsClosed(1), 1);
    EXPECT_TRUE(consistent(r));

    // A quarter twist on the first stage turns its ring frame and every later one; the last stage's stored axes
    // are those before its own twist.
    NkPopMeshes(1);
    NkExtrusionSegment t[2] = {stage(0, 0, 1), stage(0, 0, 1)};
    t[0].rotation = 90.0f;
    t[1].rotation = 90.0f;
    ASSERT_EQ(NkSectionalPushPull(&kStart, 0.0f, t, 2, 1, 1, &loop, 0.0f), 1);
    EXPECT_TRUE(near3(t[0].endXAxis, 0, 1, 0));
    EXPECT_TRUE(near3(t[1].endXAxis, 0, 1, 0));
    EXPECT_TRUE(near3(t[1].endYAxis, -1, 0, 0));
}

TEST_F(SweepTest, LoopClosesBackToTheStart)
{
    MeshInput m = square();
    ASSERT_EQ(m.generate(), 1);
    NkExtrusionSegment s[3] = {stage(0, 0, 10), stage(0, 90, 10), {}};
    int32_t loop = 1;
    ASSERT_EQ(NkSectionalPushPull(&kStart, 0.0f, s, 2, 1, 1, &loop, 0.0f), 1);
    const NkMesh& r = level(1);
    // Two stages and the closing one, four sides each; no caps on a loop.
    EXPECT_EQ(r.facetCount, 12);
    EXPECT_EQ(countMadeBy(r, NkCode("PA1M")), 12);
    int closing = 0;
    for (int32_t i = 0; i < r.facetCount; ++i)
        closing += r.Traits(r.facets[i]).fromPolygon == 2 ? 1 : 0;
    EXPECT_EQ(closing, 4);
    EXPECT_EQ(NkIsClosed(1), 1);
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);
    EXPECT_TRUE(consistent(r));
    // The flag reports the side of the last origin (-10, 0, 10) along the start z axis: above it, so 0.
    EXPECT_EQ(loop, 0);
}

TEST_F(SweepTest, LoopFlagOnlyWhereALoopCanBeBuilt)
{
    // One stage: the flag comes back set, but no loop is built (caps as asked).
    MeshInput m = square();
    ASSERT_EQ(m.generate(), 1);
    NkExtrusionSegment s[2] = {stage(0, 0, 1), {}};
    int32_t loop = 1;
    ASSERT_EQ(NkSectionalPushPull(&kStart, 0.0f, s, 1, 1, 1, &loop, 0.0f), 1);
    EXPECT_EQ(loop, 1);
    EXPECT_EQ(level(1).facetCount, 6);

    // A selection inside a grid: its border is not on the mesh border, so no loop.
    NkRemoveMeshes();
    MeshInput g = grid(3);
    for (size_t k = 0; k < g.quads.size(); ++k)
        g.quads[k].selected = k == 4;
    ASSERT_EQ(g.generate(), 1);
    NkExtrusionSegment t[3] = {stage(0, 0, 1), stage(0, 0, 1), {}};
    loop = 1;
    ASSERT_EQ(NkSectionalPushPull(&kStart, 0.0f, t, 2, 1, 1, &loop, 0.0f), 1);
    EXPECT_EQ(loop, 0);
    EXPECT_EQ(countMadeBy(level(1), NkCode("PASF")), 8);
    EXPECT_EQ(NkIsMeshTopologyCorrect(1), 1);

    NkRemoveMeshes();
    EXPECT_EQ(NkSectionalPushPull(&kStart, 0.0f, t, 2, 1, 1, &loop, 0.0f), 0);
}

TEST_F(SweepTest, InsetFollowsStraightAndCornerBorders)
{
    // Two unit quadrangles side by side, x from 0 to 2 and y from 0 to 1: the middle border vertices lie on
    // straight borders and take their inset from the facet normal crossed with the border.
    MeshInput m;
    m.node(0, 0, 0), m.node(1, 0, 0), m.node(2, 0, 0), m.node(0, 1, 0), m.node(1, 1, 0), m.node(2, 1, 0);
    m.quad(0, 1, 4, 3);
    m.quad(1, 2, 5, 4);
    ASSERT_EQ(m.generate(), 1);
    NkExtrusionSegment s = stage(0, 0, 1);
    s.distance = 0.25f;
    int32_t loop = 0;
    ASSERT_EQ(NkSectionalPushPull(&kStart, 0.0f, &s, 1, 1, 1, &loop, 0.0f), 1);
    const NkMesh& r = level(1);
    ASSERT_EQ(r.vertexCount, 12);
    for (int32_t i = 6; i < 12; ++i) {
        const TqFloat3& p = r.vertices[i].position;
        EXPECT_NEAR(p.z, 1.0f, 1e-5f);
        EXPECT_TRUE(std::fabs(p.y - 0.25f) < 1e-4f || std::fabs(p.y - 0.75f) < 1e-4f) << i;
        EXPECT_TRUE(std::fabs(p.x - 0.25f) < 1e-4f || std::fabs(p.x - 1.0f) < 1e-4f ||
                    std::fabs(p.x - 1.75f) < 1e-4f)
            << i;
    }
    EXPECT_EQ(NkIsClosed(1), 1);
    EXPECT_TRUE(consistent(r));
}
