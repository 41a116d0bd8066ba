// Extrusion and revolution run through their commands on small profiles. Each result is checked against volumes
// and counts worked out here from the shapes themselves, for closure and orientation through the orientation pass
// of the boolean kernel, and for the one undo step that gives the model back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "booleans/kernel/orient.h"
#include "drawing/drawwin.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "modelling/elevation.h"
#include "modelling/revolution.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "shell/command.h"
#include "view/optimize.h"
#include "view/selection.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

namespace {

constexpr double kPi = 3.141592653589793;

class Sweeps : public ModellingTest {
protected:
    // A closed polygon of nodes joined by vectors (two nodes: a segment), all selected; with face, one facet over
    // it in that order.
    void polygon(const std::vector<XYZ>& points, bool face)
    {
        const int first = layer->iNbNode;
        for (const XYZ& p : points)
            Node_AddLone(layer, p.x, p.y, p.z, 0);
        const int n = int(points.size());
        for (int i = 0; i < (n == 2 ? 1 : n); ++i)
            Vector_Add(layer, first + i, first + (i + 1) % n, 0, nullptr, 0, 0);
        if (face && n == 4)
            Facet_Add(layer, 1, 5, 4, uint32_t(first), uint32_t(first + 1), uint32_t(first + 2), uint32_t(first + 3),
                      nullptr, 0, 0);
        for (int i = 0; i < n; ++i)
            Selection_AddNode(layer, first + i, 0, 0, 0);
    }

    // Closed and consistently oriented by the orientation pass: one part, no border, nothing turned or dubious.
    void expectClosedAndOriented(const std::string& what)
    {
        const ORIENTREPORT& report = orient();
        EXPECT_EQ(report.parts, 1) << what;
        EXPECT_EQ(report.borderEdges, 0) << what;
        EXPECT_EQ(report.turned, 0) << what;
        EXPECT_EQ(report.dubiousFacets + report.dubiousEdges, 0) << what;
    }
};

const std::vector<XYZ> kUnitSquare{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

}  // namespace

TEST_F(Sweeps, ExtrudedSquaresArePrismsOfTheirVolume)
{
    struct Row {
        const char* what;
        std::vector<XYZ> base;
        XYZ vector;
        int kind;
        double volume;  // base area times the height across the base
    };
    const std::vector<XYZ> clockwise{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const std::vector<XYZ> rectangle{{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
    const Row rows[] = {
        {"a unit square raised by 2", kUnitSquare, {0, 0, 2}, 4, 2},
        {"the square drawn clockwise", clockwise, {0, 0, 2}, 4, 2},
        {"the square lowered by 2", kUnitSquare, {0, 0, -2}, 4, 2},
        {"a slanted vector keeps the height", kUnitSquare, {1, 0.5f, 2}, 4, 2},
        {"a 2 by 3 rectangle in triangles", rectangle, {0, 0, 0.5f}, 3, 3},
    };
    for (const Row& r : rows) {
        polygon(r.base, true);
        const std::string before = snapshot();
        iElevation_NbEtages = 1;
        flElevation_DX = r.vector.x, flElevation_DY = r.vector.y, flElevation_DZ = r.vector.z;
        bElevation_Liaison = 1;
        iElevation_Facette = r.kind;
        run(449);
        EXPECT_EQ(layer->iNbNode, 8) << r.what;
        EXPECT_EQ(layer->iNbVector, 12) << r.what;
        EXPECT_EQ(layer->iNbFacet, r.kind == 3 ? 2 + 8 : 6) << r.what;
        // Wound as the model's solids are, clockwise seen from outside: a negative volume by the right-hand rule.
        EXPECT_NEAR(EnclosedVolume(layer), -r.volume, 1e-5) << r.what;
        if (r.vector.z > 0 && &r.base == &kUnitSquare) {
            EXPECT_EQ(layer->pFacet[0].iNode[1], 1u) << r.what << ": the user's face, the bottom, is kept as drawn";
        }
        ASSERT_EQ(layer->selNode.iNb, 4) << r.what;
        for (int i = 0; i < 4; ++i) {
            const NODE& copy = layer->pNode[4 + i];
            const NODE& from = layer->pNode[i];
            EXPECT_FLOAT_EQ(copy.x, from.x + r.vector.x) << r.what;
            EXPECT_FLOAT_EQ(copy.z, from.z + r.vector.z) << r.what;
            EXPECT_EQ(layer->selNode.pList[i], 4 + i) << r.what;
        }
        expectClosedAndOriented(r.what);
        run(311);
        EXPECT_EQ(snapshot(), before) << r.what << ": one undo gives the square back";
        fresh();
    }
}

TEST_F(Sweeps, StoreysOfAnOutline)
{
    // The outline of a square without a face, three storeys: 12 nodes, 12 links, the copies' 12 vectors and 12
    // quadrangles (24 triangles), every copy's node selected.
    for (int kind : {4, 3}) {
        polygon(kUnitSquare, false);
        iElevation_Facette = kind;
        Selection_Elevation(3, 0, 0, 1, 1, 1);
        EXPECT_EQ(layer->iNbNode, 16);
        EXPECT_EQ(layer->iNbVector, 4 + 12 + 12);
        EXPECT_EQ(layer->iNbFacet, kind == 3 ? 24 : 12);
        EXPECT_EQ(layer->selNode.iNb, 12);
        EXPECT_FLOAT_EQ(layer->pNode[15].z, 3);
        // The bands run one way round: the wall has no seam where two facets cross an edge the same way.
        const ORIENTREPORT& report = orient();
        EXPECT_EQ(report.turned, 0);
        EXPECT_EQ(report.parts, 1);
        fresh();
    }
}

TEST_F(Sweeps, ACountThatWouldOverflowTheArraysIsRefused)
{
    polygon(kUnitSquare, true);
    const std::string before = snapshot();
    Selection_Elevation(2147483647, 0, 0, 1, 1, 1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(alerts.empty());
}

TEST_F(Sweeps, RevolvedRectanglesAreTubesOfTheRightVolume)
{
    // A rectangle from radius r to R and height h, turned once round in N steps, is a prism over the annulus
    // between two regular N-gons: h (N / 2) sin(2 pi / N) (R^2 - r^2), which tends to pi (R^2 - r^2) h.
    const double r = 1, R = 2, h = 3;
    struct Row {
        const char* what;
        REVOLUTIONAXIS axis;
        std::vector<XYZ> profile;  // the rectangle in a plane through the axis
        int steps, kind;
    };
    REVOLUTIONAXIS aboutZ;  // perpendicular to XY through the origin
    REVOLUTIONAXIS aboutX;
    aboutX.plane = 1;
    REVOLUTIONAXIS twoPoints;
    twoPoints.ortho = 0;
    twoPoints.p1[0] = 5, twoPoints.p1[1] = 0, twoPoints.p1[2] = 0;
    twoPoints.p2[0] = 5, twoPoints.p2[1] = 3, twoPoints.p2[2] = 4;  // along (0, 0.6, 0.8) through (5, 0, 0)
    const std::vector<XYZ> inXZ{{1, 0, 0}, {2, 0, 0}, {2, 0, 3}, {1, 0, 3}};
    const std::vector<XYZ> inXY{{0, 1, 0}, {0, 2, 0}, {3, 2, 0}, {3, 1, 0}};
    // Radius across the axis along x from (5, 0, 0); height along the axis direction (0, 0.6, 0.8).
    auto onAxis = [](double radius, double along) {
        return XYZ{float(5 + radius), float(0.6 * along), float(0.8 * along)};
    };
    const std::vector<XYZ> tilted{onAxis(1, 0), onAxis(2, 0), onAxis(2, 3), onAxis(1, 3)};
    const Row rows[] = {
        {"about z in 4 steps", aboutZ, inXZ, 4, 4},
        {"about z in 36 steps, triangles", aboutZ, inXZ, 36, 3},
        {"about z in 360 steps", aboutZ, inXZ, 360, 4},
        {"about x in 36 steps", aboutX, inXY, 36, 4},
        {"about an axis through two points", twoPoints, tilted, 36, 4},
    };
    double previousError = 1e9;
    for (const Row& row : rows) {
        polygon(row.profile, false);
        const std::string before = snapshot();
        REVOLUTION settings;
        settings.iPas = row.steps;
        settings.iFacet = row.kind;
        SetModalDialogResponder([&](HWND d) {
            // The proposed axis is replaced by the row's, through the dialog's own fields.
            plat::PressControl(GETDITEM(d, row.axis.ortho ? 19 : 20));
            if (row.axis.ortho) {
                plat::PressControl(GETDITEM(d, row.axis.plane == 0 ? 23 : row.axis.plane == 1 ? 21 : 22));
                Edit_SetText(d, 30, "0");
                Edit_SetText(d, 31, "0");
            } else {
                for (int k = 0; k < 6; ++k)
                    Edit_SetFloat(d, 32 + k, (k < 3 ? row.axis.p1 : row.axis.p2)[k % 3], 0, 8);
            }
            Edit_SetText(d, 8, "360");
            Edit_SetInt(d, 9, row.steps);
            plat::PressControl(GETDITEM(d, row.kind == 3 ? 15 : 16));
            plat::PressControl(GETDITEM(d, 1));
        });
        Revolution.iFacet = 4;
        Revolution.bLiaison = 1;
        run(451);
        const int n = row.steps;
        EXPECT_EQ(layer->iNbNode, 4 + 4 * n) << row.what;
        EXPECT_EQ(layer->iNbVector, 4 + 4 * n + 4 * n) << row.what;
        EXPECT_EQ(layer->iNbFacet, 4 * n * (row.kind == 3 ? 2 : 1)) << row.what;
        const double expected = h * n / 2 * std::sin(2 * kPi / n) * (R * R - r * r);
        EXPECT_NEAR(-EnclosedVolume(layer), expected, 2e-4 * expected) << row.what;
        // The last copy lies exactly on the profile.
        for (int i = 0; i < 4; ++i) {
            const NODE& last = layer->pNode[4 + 4 * (n - 1) + i];
            EXPECT_EQ(last.x, layer->pNode[i].x) << row.what;
            EXPECT_EQ(last.z, layer->pNode[i].z) << row.what;
        }
        if (row.axis.ortho && row.axis.plane == 0) {
            const double error = std::fabs(-EnclosedVolume(layer) - kPi * (R * R - r * r) * h);
            EXPECT_LT(error, previousError) << row.what << ": the volume converges as the steps grow";
            previousError = error;
        }
        // Once the coinciding last copy is merged with the profile, the tube is closed and consistently wound.
        Model_Optimize(0);
        expectClosedAndOriented(row.what);
        run(311);  // the merge was not recorded: one undo gives the profile back
        EXPECT_EQ(snapshot(), before) << row.what;
        fresh();
    }
}

TEST_F(Sweeps, AQuarterTurnAndACancelledDialog)
{
    polygon({{1, 0, 0}, {2, 0, 0}}, false);
    const std::string before = snapshot();
    SetModalDialogResponder([](HWND d) { plat::PressControl(GETDITEM(d, 2)); });
    run(451);
    EXPECT_EQ(snapshot(), before) << "Cancel changes nothing";
    REVOLUTIONAXIS axis;
    REVOLUTION quarter;
    quarter.flArc = 90;
    quarter.iPas = 4;
    quarter.bLiaison = 0;
    quarter.iFacet = -3;
    ASSERT_EQ(Selection_RevolutionRun(axis, quarter), 1);
    ASSERT_EQ(layer->iNbNode, 2 + 8);
    for (int k = 1; k <= 4; ++k) {
        const double a = kPi / 8 * k;  // 22.5 degrees a step
        const NODE& p = layer->pNode[2 + 2 * (k - 1)];
        EXPECT_NEAR(p.x, std::cos(a), 1e-6);
        EXPECT_NEAR(p.y, std::sin(a), 1e-6);
    }
    EXPECT_EQ(layer->iNbFacet, 0);
    EXPECT_EQ(layer->iNbVector, 1 + 4);  // the copies' own vectors, no links
}

TEST_F(Sweeps, FilletsFollowAQuarterCircle)
{
    // A unit square in the top view, its fillet of radius 1 in three steps: rings at the angles 0, 45 and 90
    // degrees, offset (1 - sin) and raised (1 - cos); closed, a straight part up to the height and the mirrored
    // quarter back out to the first ring's offset. Each ring is checked by its height and its width.
    iLastShow = 1;
    struct Row {
        const char* what;
        uint8_t close;
        int nodes;
        std::vector<std::pair<float, float>> rings;  // height, |width - 1| / 2, from the first new ring
    };
    const double d = 1 - std::sqrt(0.5);
    const Row rows[] = {
        {"one quarter", 0, 4 + 12, {{0, 1}, {float(d), float(d)}, {1, 0}}},
        {"a closed slab of height 3", 1, 4 + 12 + 4 + 12,
         {{0, 1}, {float(d), float(d)}, {1, 0}, {2, 0}, {2, 0}, {float(2 + std::sqrt(0.5)), float(d)}, {3, 1}}},
    };
    for (const Row& r : rows) {
        fresh();
        polygon(kUnitSquare, false);
        const std::string before = snapshot();
        iElevationConge_Type = 1, iElevationConge_RadiusType = 1, iElevationConge_NbPts = 3;
        flElevationConge_Radius = flElevationConge_Radius1 = 1;
        flElevationConge_Height = 3;
        bElevationConge_Close = r.close;
        run(450);
        ASSERT_EQ(layer->iNbNode, r.nodes) << r.what;
        for (size_t k = 0; k < r.rings.size(); ++k) {
            float lo = 1e9f, hi = -1e9f;
            for (int i = 0; i < 4; ++i) {
                const NODE& p = layer->pNode[4 + 4 * k + size_t(i)];
                EXPECT_NEAR(p.z, r.rings[k].first, 1e-5) << r.what << ", ring " << k;
                lo = std::min(lo, p.x), hi = std::max(hi, p.x);
            }
            EXPECT_NEAR(std::fabs(hi - lo - 1) / 2, r.rings[k].second, 1e-5) << r.what << ", ring " << k;
        }
        bElevationConge_Close = 0;
        run(311);
        EXPECT_EQ(snapshot(), before) << r.what;
    }
}
