// The Delaunay triangulation of node clouds: 10^5 random nodes give 2n - 2 - h triangles, each passing the
// empty-circle test against its neighbours; the command's question, its vectors, the facets it removes first, and
// its refusal of clouds that span no triangle.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "documents/filestate.h"
#include "fixture.h"
#include "shell/command.h"
#include "model/facet.h"
#include "model/node.h"
#include "model/vector.h"
#include "modelling/delaunaynodes.h"
#include "panels/linestyle.h"

namespace {

class DelaunayNodes : public ModellingTest {
protected:
    void answer(int button)
    {
        plat::SetAlertResponder([this, button](const plat::AlertSpec& s) {
            alerts.push_back(s.message);
            shown = s;
            return button;
        });
    }
    plat::AlertSpec shown;
};

// The number of points on the convex hull (monotone chain, collinear points left out).
int hullCount(std::vector<std::pair<double, double>> p)
{
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    auto cross = [](auto o, auto a, auto b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<double, double>> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    return int(k) - 1;
}

// > 0 when d lies inside the circle through a, b, c (counter-clockwise), in long double.
long double inCircle(const NODE& a, const NODE& b, const NODE& c, const NODE& d)
{
    const long double ax = a.x - d.x, ay = a.y - d.y, bx = b.x - d.x, by = b.y - d.y, cx = c.x - d.x, cy = c.y - d.y;
    return (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
           (cx * cx + cy * cy) * (ax * by - bx * ay);
}

TEST_F(DelaunayNodes, RandomCloudIsDelaunayWithTheExpectedCount)
{
    const int n = 100000;
    std::mt19937 rng(54);
    std::uniform_real_distribution<float> u(-500, 500);
    std::vector<std::pair<double, double>> points;
    std::set<std::pair<float, float>> distinct;
    ASSERT_EQ(Node_AddNb(layer, n), 1);
    for (int i = 0; i < n; ++i) {
        float x = u(rng), y = u(rng);
        while (!distinct.insert({x, y}).second)
            x = u(rng), y = u(rng);
        Node_AddLone(layer, x, y, u(rng), 1);
        points.emplace_back(x, y);
    }
    iLastShow = 1;
    ASSERT_GT(Delaunay_TriangulateNodes(layer, nullptr, false), 0);
    EXPECT_EQ(layer->iNbFacet, 2 * n - 2 - hullCount(points));
    // Each edge and the triangles on either side of it.
    std::map<std::pair<int, int>, std::vector<int>> sides;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        const uint32_t* w = FACET_NodeWords(&layer->pFacet[f]);
        ASSERT_EQ(FACET_NodeCount(&layer->pFacet[f]), 3);
        const NODE &a = layer->pNode[w[0]], &b = layer->pNode[w[1]], &c = layer->pNode[w[2]];
        ASSERT_GT((long double)(b.x - a.x) * (c.y - a.y) - (long double)(b.y - a.y) * (c.x - a.x), 0)
            << "counter-clockwise in the view";
        for (int k = 0; k < 3; ++k)
            sides[std::minmax(int(w[k]), int(w[(k + 1) % 3]))].push_back(f);
    }
    int checked = 0;
    for (const auto& [edge, faces] : sides) {
        ASSERT_LE(faces.size(), 2u);
        if (faces.size() < 2)
            continue;
        const uint32_t* w = FACET_NodeWords(&layer->pFacet[faces[0]]);
        const uint32_t* o = FACET_NodeWords(&layer->pFacet[faces[1]]);
        int opposite = -1;
        for (int k = 0; k < 3; ++k)
            if (int(o[k]) != edge.first && int(o[k]) != edge.second)
                opposite = int(o[k]);
        const long double det = inCircle(layer->pNode[w[0]], layer->pNode[w[1]], layer->pNode[w[2]],
                                         layer->pNode[opposite]);
        EXPECT_LE(det, 1e-6L) << "edge " << edge.first << "-" << edge.second;
        ++checked;
    }
    EXPECT_GT(checked, n);
    for (int i = 0; i < n; ++i)
        ASSERT_FLOAT_EQ(layer->pNode[i].x, float(points[size_t(i)].first)) << "no node moves";
}

// The command on a 3 x 3 grid in the front view: the first answer makes one vector per edge, shared by its two
// facets; the second makes facets only; the third changes nothing. The facets take the current colour.
TEST_F(DelaunayNodes, CommandAnswers)
{
    iLastShow = 3;  // the XZ plane
    iFrontColor = 12;
    std::vector<std::pair<double, double>> plane;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Node_AddLone(layer, float(i) + 0.1f * j * j, 99.0f * (i + j), float(j) + 0.05f * i * i, 0);
            plane.emplace_back(layer->pNode[layer->iNbNode - 1].x, layer->pNode[layer->iNbNode - 1].z);
        }
    Facet_Add(layer, 1, 3, 3, 0, 1, 4, 0, nullptr, 0, 0);
    const std::string before = snapshot();
    File_FileNeedSave(0);
    const bool undoBefore = !(Command_CommandAndState(nullptr, 311, 0, 0, 0, 0) & kCmdDisabled);
    answer(3);
    run(446);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(alerts.size(), 1u);
    // The buttons say what they make, and Cancel, the one Escape answers, leaves no step and no change behind.
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Facets and Vectors", "Facets Only", "Cancel"}));
    EXPECT_EQ(shown.cancelButton, 3);
    EXPECT_EQ(bFileNeedSave, 0);
    EXPECT_EQ(!(Command_CommandAndState(nullptr, 311, 0, 0, 0, 0) & kCmdDisabled), undoBefore);

    answer(1);
    run(446);
    const int facets = layer->iNbFacet;
    EXPECT_EQ(facets, 2 * 9 - 2 - hullCount(plane));
    EXPECT_EQ(layer->iNbVector, 9 + facets - 1) << "Euler: E = V + F - 1, each edge once";
    for (int f = 0; f < facets; ++f)
        EXPECT_EQ(layer->pFacet[f].iColor, 12);
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(layer->pNode[i].y, 99.0f * (i % 3 + i / 3)) << "the depth is kept";

    run(311);
    EXPECT_EQ(snapshot(), before) << "one undo gives the layer back";
    answer(2);
    run(446);
    EXPECT_EQ(layer->iNbFacet, facets);
    EXPECT_EQ(layer->iNbVector, 0);
}

// With selected nodes, only facets on them change: a quadrangle with one selected node keeps its other three, one
// with two is deleted; the others stay.
TEST_F(DelaunayNodes, SelectedNodesReplaceOnlyTheirFacets)
{
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}, {5, 0}, {6, 0}, {6, 1}, {5, 1}, {10, 10}, {11, 10}})
        Node_AddLone(layer, float(x), float(y), 0, 0);
    Facet_Add(layer, 1, 3, 4, 0, 1, 2, 3, nullptr, 0, 0);  // one selected node (2)
    Facet_Add(layer, 1, 3, 4, 4, 5, 6, 7, nullptr, 0, 0);  // two selected nodes (6, 7)
    for (int n : {2, 6, 7, 8, 9})
        Selection_AddNode(layer, n, 0, 0, 0);
    answer(2);
    run(446);
    ASSERT_GE(layer->iNbFacet, 2);
    std::set<int> first;
    for (int k = 0; k < 3; ++k)
        first.insert(int(FACET_NodeWords(&layer->pFacet[0])[k] & NODEWORD_INDEX));
    EXPECT_EQ(FACET_NodeCount(&layer->pFacet[0]), 3);
    EXPECT_EQ(first, (std::set<int>{0, 1, 3}));
    // Three of the five points lie on one hull edge: they all count in 2n - 2 - h.
    EXPECT_EQ(layer->iNbFacet, 1 + 2 * 5 - 2 - 5) << "the quadrangle with two selected nodes is gone";
}

// Clouds that span no triangle are refused before anything is removed.
TEST_F(DelaunayNodes, DegenerateCloudsAreRefused)
{
    const std::vector<std::vector<std::pair<float, float>>> clouds = {
        {{1, 1}, {1, 1}, {1, 1}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {1, 0}, {0, 0}}};
    for (const auto& cloud : clouds) {
        fresh();
        for (auto [x, y] : cloud)
            Node_AddLone(layer, x, y, 0, 0);
        Facet_Add(layer, 1, 3, 3, 0, 1, 2, 0, nullptr, 0, 0);
        const std::string before = snapshot();
        answer(1);
        alerts.clear();
        run(446);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(alerts.size(), 2u) << "the question, then why nothing was made";
    }
}

}  // namespace
