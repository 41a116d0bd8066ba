// Every mesh operation on a table of small meshes: a closed result stays closed, every result stays consistently
// oriented and free of over-full edges.
#include <cmath>
#include <functional>
#include <string>

#include "opsfixture.h"

using namespace nusko;

namespace {

// A closed cylinder of n quadrangles around the z axis with triangle fans as caps, facing outwards.
MeshInput closedCylinder(int n)
{
    MeshInput m;
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < n; ++k) {
            const float a = 6.2831853f * float(k) / float(n);
            m.node(std::cos(a), std::sin(a), 2.0f * float(row));
        }
    const uint32_t bottom = m.node(0, 0, 0), top = m.node(0, 0, 2);
    for (int k = 0; k < n; ++k) {
        const uint32_t a = uint32_t(k), b = uint32_t((k + 1) % n);
        m.quad(a, b, uint32_t(n) + b, uint32_t(n) + a);
        m.tri(b, a, bottom);
        m.tri(uint32_t(n) + a, uint32_t(n) + b, top);
    }
    return m;
}

// A 4 x 4 grid with its middle 2 x 2 cells selected.
MeshInput gridPatch()
{
    MeshInput m = grid(4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            m.quads[size_t(j * 4 + i)].selected = (i == 1 || i == 2) && (j == 1 || j == 2);
    return m;
}

struct Operation {
    const char* name;
    std::function<int()> run;
    int levels;
};

}  // namespace

using OperationsTableTest = MeshLibTest;

TEST_F(OperationsTableTest, ResultsKeepClosureAndOrientation)
{
    const float up[3] = {0.0f, 0.3f, 1.0f};
    const NkCoordinateSystem frame = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 2, 0}};
    const Operation operations[] = {
        {"linear", [] { return NkSubdivideMeshLinear(2); }, 2},
        {"stam-loop", [] { return NkSubdivideMeshStamLoop(2); }, 2},
        {"adaptive", [] { return NkSubdivideMeshAdaptiveStamLoop(2, 0.001f); }, 2},
        {"extrude", [] { return NkExtrude(0.3f); }, 1},
        {"push-pull", [&] { return NkPushPull(up, 0.3f); }, 1},
        {"shell", [] { return NkShell(0.2f); }, 1},
        {"bevel", [] { return NkCutBevel(0.05f, 30.0f); }, 1},
        {"sweep",
         [&] {
             NkExtrusionSegment s[2] = {};
             s[0].length = 1.0f;
             s[0].phi = 20.0f;
             s[0].scaleX = s[0].scaleY = s[0].scaleZ = 1.0f;
             s[1] = s[0];
             int32_t loop = 0;
             return NkSectionalPushPull(&frame, 0.0f, s, 2, 1, 1, &loop, 0.0f);
         },
         1},
    };
    struct Shape {
        const char* name;
        std::function<MeshInput()> make;
        bool closed;
    };
    const Shape shapes[] = {
        {"cube", [] { return cube(); }, true},
        {"cylinder", [] { return closedCylinder(8); }, true},
        {"grid patch", gridPatch, false},
    };
    for (const Shape& shape : shapes)
        for (const Operation& op : operations) {
            // A sweep of a whole closed mesh has no border to sweep; it is not a case here.
            if (shape.closed && std::string(op.name) == "sweep")
                continue;
            NkRemoveMeshes();
            MeshInput m = shape.make();
            ASSERT_EQ(m.generate(), 1) << shape.name;
            const std::string what = std::string(shape.name) + " / " + op.name;
            ASSERT_EQ(op.run(), op.levels == 2 ? 2 : 1) << what;
            const uint32_t last = uint32_t(NkGetLevelCount() - 1);
            EXPECT_EQ(last, uint32_t(op.levels)) << what;
            EXPECT_EQ(NkIsMeshTopologyCorrect(last), 1) << what;
            EXPECT_TRUE(consistent(level(last))) << what;
            if (shape.closed) {
                EXPECT_EQ(NkIsClosed(last), 1) << what;
                EXPECT_GT(std::fabs(volume(level(last))), 0.1) << what;
            }
        }
}
