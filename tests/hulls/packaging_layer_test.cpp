/*
 * Checks how convex hull and box results become objects of a layer. A calculator fills a
 * HULLREQUEST, then Packaging_AddSoftPackage or Packaging_AddHardPackage adds nodes, facets and an
 * object from it and writes a line with volume and surface. The last test goes through
 * Packaging_ComputeSelectionBoxes instead, from selected nodes to the notebook, the clipboard and
 * an alert. The tests share a fixture that owns the global layer table.
 */
#include "hulls/packaging.h"

#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "shell/metrics.h"
#include "view/selection.h"
#include "model/node.h"
#include "panels/notebook.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives each test a fresh layer table with one user layer. A test that calls FreeTable itself must
// run LAY_InitTable and set layer again, because TearDown disposes whatever layer points to.
class PackagingLayer : public ::testing::Test {
protected:
    LAYER* layer = nullptr;
    void SetUp() override
    {
        ASSERT_EQ(LAY_InitTable(), 1);
        bInterLayerSelect = 1;
        layer = LAY_Create(0, 0, 0);
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override { FreeTable(); }
    // Empties the user layer before the table goes: freeing a layer that holds facets also clears the ghost
    // working layer, which the table frees before the user layers.
    void FreeTable()
    {
        LAY_HandleDispose(layer);
        LAY_FreeTable();
    }
};

// The unit cube, with x, y and z taken from bits 0, 1 and 2 of the index: corner 5 is (1, 0, 1).
std::vector<float> CubeCorners()
{
    std::vector<float> pts;
    for (int i = 0; i < 8; i++)
        pts.insert(pts.end(), {(i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f, (i & 4) ? 1.0f : 0.0f});
    return pts;
}

// A hull request together with the point storage it refers to and the results it receives. It is
// used where it is built: a copy would hold the same result pointers, and both destructors would
// release them.
struct Request {
    std::vector<float> points;
    HULLREQUEST r = {};
    Request(std::vector<float> pts, int flags) : points(std::move(pts))
    {
        r.flags = flags;
        r.points = points.data();
        // Counts points, not floats: the 30 floats of a cube with two inner points give 10.
        r.pointCount = static_cast<int32_t>(points.size() / 3);
    }
    ~Request()
    {
        // A result may already have been taken over and its pointer cleared, as the soft package
        // does with the hull arrays, so only those still held are released.
        if (r.hullVertices)
            AllocPtr2_(&r.hullVertices, 0, 0);
        if (r.hullTriangles)
            AllocPtr2_(&r.hullTriangles, 0, 0);
        if (r.corners)
            AllocPtr2_(&r.corners, 0, 0);
    }
};

// The exact report line, with the world unit read at run time so that the comparison does not
// depend on which unit is set.
std::string Expected(const char* name, double volume, double surface)
{
    const char* unit = szWorldUnit[iWorldUnitCode];
    char line[200];
    std::snprintf(line, sizeof line, "%s\tVolume: %.3f %s3  Surface: %.3f %s2\n", name, volume, unit, surface, unit);
    return line;
}

}  // namespace

TEST_F(PackagingLayer, SoftPackageOfACube)
{
    std::vector<float> pts = CubeCorners();
    pts.insert(pts.end(), {0.5f, 0.5f, 0.5f, 0.2f, 0.7f, 0.4f});    // inside
    for (bool exact : {false, true}) {
        // Each calculator starts on an empty table. Otherwise the second pass would find the nodes
        // and object of the first and the counts below would double.
        FreeTable();
        ASSERT_EQ(LAY_InitTable(), 1);
        layer = LAY_Create(0, 0, 0);
        Request q(pts, HULL_WANTHULL);
        ASSERT_TRUE(exact ? GetConvexHullGTE(&q.r) : GetConvexHull(&q.r));
        char line[200] = "";
        ASSERT_EQ(Packaging_AddSoftPackage(layer, &q.r, line, sizeof line), 1);
        // Adding the package empties these two fields of the request, so the hull arrays cannot be
        // used again afterwards.
        EXPECT_EQ(q.r.hullVertices, nullptr);
        EXPECT_EQ(q.r.hullTriangles, nullptr);
        // Only the hull's own vertices become nodes, with the exact calculator too.
        EXPECT_EQ(layer->iNbNode, 8) << (exact ? "exact" : "fast");
        ASSERT_EQ(layer->iNbObject, 1);
        EXPECT_STREQ(layer->pObject[0].szName, "PACK_SOFT");
        EXPECT_EQ(layer->pObject[0].iNbNode, 8);
        // A cube of side 1 has volume 1 and six faces of area 1.
        EXPECT_EQ(std::string(line), Expected("PACK_SOFT", 1.0, 6.0));
        // Measured on the triangles, then merged into the cube's six faces, all marked.
        EXPECT_EQ(layer->iNbFacet, 6);
        for (int f = 0; f < layer->iNbFacet; f++)
            EXPECT_TRUE(layer->pFacet[f].wFlags & FACET_TRANSPARENT);
        // Adding the package must not leave its nodes selected.
        EXPECT_EQ(layer->selNode.iNb, 0);
    }
}

TEST_F(PackagingLayer, HardPackageFacesEdgesAndColours)
{
    // A box 2 x 1 x 4 along the axes: longest axis 3, then 1, thinnest 2.
    std::vector<float> pts;
    for (int i = 0; i < 8; i++)
        pts.insert(pts.end(), {(i & 1) ? 2.0f : 0.0f, (i & 2) ? 1.0f : 0.0f, (i & 4) ? 4.0f : 0.0f});
    for (bool exact : {false, true}) {
        FreeTable();
        ASSERT_EQ(LAY_InitTable(), 1);
        layer = LAY_Create(0, 0, 0);
        Request q(pts, HULL_WANTBOX);
        ASSERT_TRUE(exact ? GetConvexHullGTE(&q.r) : GetConvexHull(&q.r));
        ASSERT_NE(q.r.corners, nullptr);
        char line[100] = "";
        ASSERT_EQ(Packaging_AddHardPackage(layer, &q.r, 42, line, sizeof line), 1);
        ASSERT_EQ(layer->iNbNode, 8);
        ASSERT_EQ(layer->iNbObject, 1);
        EXPECT_STREQ(layer->pObject[0].szName, "PACK_HARD");
        // Volume is 2 * 1 * 4 = 8 and surface 2 * (2 * 1 + 2 * 4 + 1 * 4) = 28.
        EXPECT_EQ(std::string(line), Expected("PACK_HARD", 8.0, 28.0));
        ASSERT_EQ(layer->iNbFacet, 6);
        ASSERT_EQ(layer->iNbVector, 12);

        // Which box axis is which world axis, and its sign, as the calculator returned them.
        auto worldOf = [&](int k) {
            for (int j = 0; j < 3; j++)
                if (std::fabs(q.r.axis[k][j]) > 0.5f)
                    return j;
            return -1;
        };
        // The box axis along world z, the longest side. The calculators may number their axes
        // differently, so it is looked up.
        int L = -1;
        for (int k = 0; k < 3; k++)
            if (worldOf(k) == 2)
                L = k;
        ASSERT_GE(L, 0);
        // Facets come in pairs across one box axis, starting with the longest and going on
        // cyclically. With L = 1 the order is 1, 2, 0: facets 0 and 1 lie across axis 1, facets 2
        // and 3 across axis 2, facets 4 and 5 across axis 0.
        const int axisOrder[3] = {L, (L + 1) % 3, (L + 2) % 3};
        for (int f = 0; f < 6; f++) {
            const FACET& facet = layer->pFacet[f];
            EXPECT_FALSE(facet.wFlags & (FACET_TRIANGLE | FACET_POLYGON)) << "a quadrangle";
            EXPECT_TRUE(facet.wFlags & FACET_TRANSPARENT);
            int axis = axisOrder[f / 2];
            int world = worldOf(axis);
            // The two faces across the longest side (z, length 4) take the colour passed in, 42.
            // Those across the middle side (x, length 2) have 6 and those across the thinnest (y,
            // length 1) have 8.
            int expectedColour = world == 2 ? 42 : world == 0 ? 6 : 8;
            EXPECT_EQ(facet.iColor, expectedColour) << "facet " << f;
            // All four corners lie on the minus side (first of the pair) or plus side along that box axis.
            float sign = (f % 2 == 0) ? -1.0f : 1.0f;
            for (int k = 0; k < 4; k++) {
                const NODE& n = layer->pNode[facet.iNode[k]];
                // Signed distance of the corner from the centre along the box axis. It is measured
                // along the axis as returned, so a reversed axis still puts the minus face first;
                // across the longest side it is -2, then 2.
                float d = (n.x - q.r.centre[0]) * q.r.axis[axis][0] + (n.y - q.r.centre[1]) * q.r.axis[axis][1] +
                          (n.z - q.r.centre[2]) * q.r.axis[axis][2];
                EXPECT_NEAR(d, sign * q.r.halfExtent[axis], 1e-5f) << "facet " << f << " corner " << k;
            }
        }
        // Twelve distinct edges, each joining corners that differ along exactly one axis.
        std::set<std::pair<int, int>> edges;
        for (int v = 0; v < 12; v++) {
            const VECTOR& e = layer->pVector[v];
            // The smaller node goes first, so an edge drawn in either direction counts as the same
            // one. Twelve different pairs among eight corners, each along one axis, are all the
            // edges of a box.
            edges.insert({std::min(e.iNode1, e.iNode2), std::max(e.iNode1, e.iNode2)});
            const NODE &a = layer->pNode[e.iNode1], &b = layer->pNode[e.iNode2];
            int differ = (a.x != b.x) + (a.y != b.y) + (a.z != b.z);
            EXPECT_EQ(differ, 1);
        }
        EXPECT_EQ(edges.size(), 12u);
    }
}

TEST_F(PackagingLayer, SoftPackageOfThreePoints)
{
    // The fast calculator's flat triangle in both windings still makes an object on three new nodes.
    Request q({0, 0, 0, 1, 0, 0, 0, 1, 0}, HULL_WANTHULL);
    ASSERT_TRUE(GetConvexHull(&q.r));
    ASSERT_EQ(q.r.calculator, HULL_FAST);
    char line[200] = "";
    EXPECT_EQ(Packaging_AddSoftPackage(layer, &q.r, line, sizeof line), 1);
    // Both windings share their nodes, so there are three and not six.
    EXPECT_EQ(layer->iNbNode, 3);
    ASSERT_EQ(layer->iNbObject, 1);
    EXPECT_STREQ(layer->pObject[0].szName, "PACK_SOFT");
    // How far the two coincident triangles get merged is left open.
    EXPECT_GE(layer->iNbFacet, 1);
}

namespace {

// Counts objects called exactly name, or name followed by '#' and anything more. "PACK" therefore
// does not count "PACK_SOFT", whose next character is '_'.
int CountNamed(const LAYER* l, const char* name)
{
    int n = 0;
    for (int o = 0; o < l->iNbObject; ++o)
        if (std::strncmp(l->pObject[o].szName, name, std::strlen(name)) == 0 &&
            (l->pObject[o].szName[std::strlen(name)] == 0 || l->pObject[o].szName[std::strlen(name)] == '#'))
            ++n;
    return n;
}

// Adds the points as lone nodes, then selects every node of the layer, including any already
// there. The layer has to be empty if only these points are to be packaged.
void SelectCorners(LAYER* l, const std::vector<float>& pts)
{
    for (size_t i = 0; i < pts.size() / 3; ++i)
        Node_AddLone(l, pts[3 * i], pts[3 * i + 1], pts[3 * i + 2], 0);
    for (int n = 0; n < l->iNbNode; ++n)
        Selection_AddNode(l, n, 0, 0, 1);
}

}  // namespace

TEST_F(PackagingLayer, CommandsMakeTheObjectsAndReportThem)
{
    static int argc = 1;
    static char name[] = "test_hulls";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(plat::InitApplication(argc, argv));
    // Alerts are answered with their default button, so none waits for a user.
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    LAY_ChangeCur(layer, 0);
    SelectCorners(layer, CubeCorners());
    // The notebook may already hold text, so only what is added after this length is searched.
    size_t before = NoteBook_Text().size();
    ASSERT_TRUE(Packaging_ComputeSelectionBoxes(layer, PACK_SOFT | PACK_HARD, nullptr));
    EXPECT_EQ(CountNamed(layer, "PACK_SOFT"), 1);
    EXPECT_EQ(CountNamed(layer, "PACK_HARD"), 1);
    EXPECT_EQ(CountNamed(layer, "PACK"), 1);
    std::string report = NoteBook_Text().substr(before);
    EXPECT_NE(report.find("PACK_SOFT\tVolume: 1.000"), std::string::npos) << report;
    EXPECT_NE(report.find("PACK_HARD\tVolume: 1.000"), std::string::npos) << report;
    EXPECT_NE(report.find("Job done by"), std::string::npos) << report;

    // One volume: its line is on the clipboard too.
    LAY_HandleDispose(layer);
    SelectCorners(layer, CubeCorners());
    ASSERT_TRUE(Packaging_ComputeSelectionBoxes(layer, PACK_SOFT, nullptr));
    // An empty clipboard becomes an empty string, which fails the check instead of throwing.
    EXPECT_NE(plat::ClipboardGetText().value_or("").find("PACK_SOFT\tVolume: 1.000"), std::string::npos);

    // Points on one plane: nothing is added and the user is told.
    LAY_HandleDispose(layer);
    SelectCorners(layer, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    // Taken after the corners are added, since those are nodes too.
    int objects = layer->iNbObject, nodes = layer->iNbNode;
    // Drops the alerts recorded so far, so the single one counted below comes from this command.
    plat::TakeAlertRecord();
    EXPECT_FALSE(Packaging_ComputeSelectionBoxes(layer, PACK_SOFT | PACK_HARD, nullptr));
    EXPECT_EQ(layer->iNbObject, objects);
    EXPECT_EQ(layer->iNbNode, nodes);
    EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);
    // Removes the automatic answer so that it does not carry over to later tests.
    plat::SetAlertResponder({});
}
