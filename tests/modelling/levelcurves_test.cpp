// Level curves of known terrains: the sections of a faceted cone and of a paraboloid's ring of generators are
// circles of the radii worked out here; the series' spacing, the working-plane series, the restored profile
// setting and the refusal of a working plane without a normal.
#include <cmath>
#include <map>
#include <string>

#include "fixture.h"
#include "model/facet.h"
#include "model/node.h"
#include "model/vector.h"
#include "modelling/cutplane.h"
#include "modelling/levelcurves.h"
#include "windowing/sound.h"

namespace {

class LevelCurves : public ModellingTest {
protected:
    void SetUp() override
    {
        ModellingTest::SetUp();
        fdBaseAltitude = 0, fdDistanceBetweenCutPlanes = 1, iNbCutPlanes = 1, isDirection = 1;
        bInsertCurves = 0, bOptimizeAfterCuts = 0;
    }
    // A surface of revolution about z: rings of `sides` nodes at the radii and heights given (a radius 0 is one
    // node on the axis), joined by triangles and quadrangles whose edges run along the generators.
    void revolution(const std::vector<std::pair<float, float>>& rings, int sides)
    {
        std::vector<int> first;
        for (auto [r, z] : rings) {
            first.push_back(layer->iNbNode);
            const int n = r == 0 ? 1 : sides;
            for (int k = 0; k < n; ++k)
                Node_AddLone(layer, r * std::cos(2 * M_PI * k / sides), r * std::sin(2 * M_PI * k / sides), z, 0);
        }
        for (size_t j = 0; j + 1 < rings.size(); ++j)
            for (int k = 0; k < sides; ++k) {
                const int k1 = (k + 1) % sides;
                const bool apexBelow = rings[j].first == 0, apexAbove = rings[j + 1].first == 0;
                const uint32_t a = uint32_t(first[j] + (apexBelow ? 0 : k)), b = uint32_t(first[j] + (apexBelow ? 0 : k1));
                const uint32_t c = uint32_t(first[j + 1] + (apexAbove ? 0 : k1)),
                               d = uint32_t(first[j + 1] + (apexAbove ? 0 : k));
                if (apexBelow)
                    Facet_Add(layer, 1, 3, 3, a, c, d, 0, nullptr, 0, 0);
                else if (apexAbove)
                    Facet_Add(layer, 1, 3, 3, a, b, c, 0, nullptr, 0, 0);
                else
                    Facet_Add(layer, 1, 3, 4, a, b, c, d, nullptr, 0, 0);
                Vector_Add(layer, int(a), int(d), 0, nullptr, 1, 0);
                Vector_Add(layer, int(a), int(b), 0, nullptr, 1, 0);
            }
    }
    // The nodes made by the cuts, by height (rounded to 1e-4).
    std::map<long, std::vector<int>> newNodesByHeight(int firstNew) const
    {
        std::map<long, std::vector<int>> byZ;
        for (int i = firstNew; i < layer->iNbNode; ++i)
            byZ[std::lround(layer->pNode[i].z * 1e4)].push_back(i);
        return byZ;
    }
    double radius(int i) const { return std::hypot(layer->pNode[i].x, layer->pNode[i].y); }
};

// A cone of radius 2 and height 4 (apex up), cut at z = 1, 2, 3: circles of radius 2 (1 - z / 4) through every
// generator.
TEST_F(LevelCurves, SectionsOfAConeAreCirclesOfTheExpectedRadii)
{
    revolution({{2, 0}, {0, 4}}, 24);
    const int before = layer->iNbNode;
    selectAll();
    fdBaseAltitude = 1, fdDistanceBetweenCutPlanes = 1, iNbCutPlanes = 3;
    bProfilOnly = 1;
    run(700);
    EXPECT_EQ(bProfilOnly, 1) << "the profile setting is restored";
    EXPECT_EQ(Hourglass(2, 0), 0) << "the busy state, which holds input back, is over";
    const auto byZ = newNodesByHeight(before);
    ASSERT_EQ(byZ.size(), 3u);
    for (const auto& [key, nodes] : byZ) {
        const double z = key / 1e4;
        EXPECT_TRUE(z == 1 || z == 2 || z == 3) << z;
        EXPECT_GE(nodes.size(), 24u) << "every generator is cut at z " << z;
        for (int i : nodes)
            EXPECT_NEAR(radius(i), 2 * (1 - z / 4), 1e-5) << "z " << z;
    }
}

// A paraboloid z = r^2 sampled on rings r = 0.5, 1, 1.5, 2; cut at the heights between rings, each section node
// lies on a generator chord, at the radius where the chord reaches the plane's height.
TEST_F(LevelCurves, SectionsOfAParaboloidFollowItsGenerators)
{
    const float radii[] = {0.5f, 1, 1.5f, 2};
    std::vector<std::pair<float, float>> rings;
    for (float r : radii)
        rings.emplace_back(r, r * r);
    revolution(rings, 16);
    const int before = layer->iNbNode;
    selectAll();
    fdBaseAltitude = 0.5, fdDistanceBetweenCutPlanes = 1.25, iNbCutPlanes = 3;  // z = 0.5, 1.75, 3
    bInsertCurves = 1;
    run(700);
    const auto byZ = newNodesByHeight(before);
    ASSERT_EQ(byZ.size(), 3u);
    for (const auto& [key, nodes] : byZ) {
        const double z = key / 1e4;
        int k = 0;
        while (k + 1 < 4 && radii[k + 1] * radii[k + 1] < z)
            ++k;
        const double r0 = radii[k], r1 = radii[k + 1];
        const double expected = r0 + (z - r0 * r0) / (r1 * r1 - r0 * r0) * (r1 - r0);
        EXPECT_GE(nodes.size(), 16u) << z;
        for (int i : nodes)
            EXPECT_NEAR(radius(i), expected, 1e-5) << "z " << z;
    }
}

// The working plane and its parallels: the second plane lies one spacing along the plane's normal; a plane of
// aligned points is refused, the model left as it was.
TEST_F(LevelCurves, WorkingPlaneSeries)
{
    revolution({{2, 0}, {0, 4}}, 12);
    const int before = layer->iNbNode;
    selectAll();
    pPlan[0].origin = XYZ{5, 5, 1}, pPlan[0].axis1 = XYZ{6, 5, 1}, pPlan[0].axis2 = XYZ{5, 6, 1};
    iNumCurPlan = 0;
    isDirection = 4, fdBaseAltitude = 99, fdDistanceBetweenCutPlanes = 0.5, iNbCutPlanes = 2;
    run(700);
    const auto byZ = newNodesByHeight(before);
    ASSERT_EQ(byZ.size(), 2u);
    EXPECT_EQ(byZ.begin()->first, 10000);
    EXPECT_EQ(byZ.rbegin()->first, 15000);

    fresh();
    revolution({{2, 0}, {0, 4}}, 12);
    selectAll();
    const std::string shape = snapshot();
    pPlan[0].origin = XYZ{0, 0, 1}, pPlan[0].axis1 = XYZ{1, 0, 1}, pPlan[0].axis2 = XYZ{2, 0, 1};
    alerts.clear();
    run(700);
    EXPECT_EQ(snapshot(), shape);
    EXPECT_EQ(alerts.size(), 1u);
}

// The cuts, the model check that follows them and the optional optimisation are one undo step: one undo gives
// the model back as it was, one redo the cut model again.
TEST_F(LevelCurves, TheSeriesIsOneUndoStep)
{
    for (uint8_t optimise : {0, 1}) {
        SCOPED_TRACE(int(optimise));
        UNDO_Reset(pUndoSystem);
        fresh();
        revolution({{2, 0}, {0, 4}}, 12);
        selectAll();
        const std::string shape = snapshot();
        fdBaseAltitude = 1, fdDistanceBetweenCutPlanes = 1, iNbCutPlanes = 2, bInsertCurves = 1;
        bOptimizeAfterCuts = optimise;
        run(700);
        const std::string cut = snapshot();
        ASSERT_NE(cut, shape);
        EXPECT_EQ(pUndoSystem->nbSteps, 1u);
        UNDO_Undo(pUndoSystem, 1);
        EXPECT_EQ(LayerSnapshot(LAY_GetPtr(1)), shape);
        UNDO_Redo(pUndoSystem);
        EXPECT_EQ(LayerSnapshot(LAY_GetPtr(1)), cut);
        layer = LAY_GetPtr(1);
    }
}

// The settings dialog: the fields and radios are read at OK, a count of 0 becomes 1; Cancel stores nothing.
TEST_F(LevelCurves, SettingsDialog)
{
    revolution({{2, 0}, {0, 4}}, 8);
    selectAll();
    SetModalDialogResponder([](HWND d) {
        Edit_SetText(d, 6, "2.5");
        Edit_SetText(d, 7, "0.25");
        Edit_SetText(d, 8, "0");
        plat::PressControl(GETDITEM(d, 10));
        plat::PressControl(GETDITEM(d, 16));
        Button_SetCheck(d, 18, 1);
        plat::PressControl(GETDITEM(d, 1));
    });
    run(701);
    EXPECT_DOUBLE_EQ(fdBaseAltitude, 2.5);
    EXPECT_DOUBLE_EQ(fdDistanceBetweenCutPlanes, 0.25);
    EXPECT_EQ(iNbCutPlanes, 1);
    EXPECT_EQ(isDirection, 2);
    EXPECT_EQ(bInsertCurves, 1);
    EXPECT_EQ(bOptimizeAfterCuts, 1);
    SetModalDialogResponder([](HWND d) {
        Edit_SetText(d, 6, "7");
        plat::PressControl(GETDITEM(d, 2));
    });
    run(701);
    EXPECT_DOUBLE_EQ(fdBaseAltitude, 2.5);
}

}  // namespace
