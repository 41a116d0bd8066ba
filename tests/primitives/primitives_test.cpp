// The parametric volumes: their counts and node order, closed and consistently wound surfaces, volumes against
// the formulas, the settings of facet kind and hollowness, the numeric placement, and the volumes by clicks.
#include "../drawtools/fixture.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "interactive/constools.h"
#include "interactive/primtools.h"
#include "model/facet.h"
#include "model/object.h"
#include "modelling/primdlg.h"
#include "modelling/primitives.h"
#include "shell/command.h"
#include "windowing/dialog.h"

namespace {

// Builds boxes, pyramids, spheres, hemispheres, cylinders and cones in the current layer, either
// by calling the builders directly or by running commands 483 to 488 with simulated clicks, and
// checks the nodes, vectors and facets left there. Facets are copied into plain index lists, on
// which edge counting shows whether a surface is closed and a signed volume shows which way it is
// wound. Facet kind, hollowness and the way of input are global settings that the builders and
// commands read, so they must be set before the build. Counts are absolute, which is why loops
// call Reset before each volume.
constexpr double kPi = 3.14159265358979323846;

// Each inner list keeps its facet's node order, since the winding is what the checks below read
// from it. It holds indices and no coordinates, so it outlives a Reset of the layer but needs the
// nodes again for a volume.
struct Mesh {
    std::vector<std::vector<int>> facets;
};

Mesh FacetsOf(const LAYER* l, int firstFacet = 0) {
    Mesh m;
    for (int f = firstFacet; f < l->iNbFacet; ++f) {
        const FACET* facet = &l->pFacet[f];
        const uint32_t* w = FACET_NodeWords(facet);
        std::vector<int> nodes;
        // A node word carries more than the index, so the mask must come off first; an unmasked
        // word could not be used to index pNode.
        for (int i = 0; i < FACET_NodeCount(facet); ++i) nodes.push_back(int(w[i] & NODEWORD_INDEX));
        m.facets.push_back(nodes);
    }
    return m;
}

// Every edge of the surface is used once in each direction: closed and wound one way.
bool ClosedAndConsistent(const Mesh& m) {
    // The key is a directed edge, so (a, b) and (b, a) are counted apart. Two neighbours wound
    // alike run along their shared side in opposite directions. A hole leaves an edge without its
    // reverse, and one flipped facet makes a direction count twice. A mesh without facets passes,
    // so callers must rule that out themselves.
    std::map<std::pair<int, int>, int> uses;
    for (const auto& f : m.facets)
        for (size_t i = 0; i < f.size(); ++i) ++uses[{f[i], f[(i + 1) % f.size()]}];
    // The reverse edge is looked up with count before at, because at throws on a missing key.
    for (const auto& [edge, n] : uses)
        if (n != 1 || uses.count({edge.second, edge.first}) == 0 || uses.at({edge.second, edge.first}) != 1)
            return false;
    return true;
}

// The signed volume by the divergence theorem, fanning each facet from its first node: negative for facets
// running clockwise seen from outside.
double SignedVolume(const LAYER* l, const Mesh& m) {
    // Each triangle adds a . (b x c) / 6, the signed volume of the tetrahedron it forms with the
    // origin. The parts outside the body cancel only when the surface is closed, so the sum means
    // little for an open one. Coordinates are widened to double before multiplying to keep float
    // rounding out of the differences.
    double v = 0;
    for (const auto& f : m.facets) {
        const NODE& a = l->pNode[f[0]];
        // A facet of k nodes gives k - 2 triangles; one with fewer than three nodes adds nothing.
        for (size_t i = 1; i + 1 < f.size(); ++i) {
            const NODE& b = l->pNode[f[i]];
            const NODE& c = l->pNode[f[i + 1]];
            v += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) - double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                  double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
                 6.0;
        }
    }
    return v;
}

class Primitives : public ToolFixture {
protected:
    // These settings are globals that individual tests change, so every test starts by writing
    // them all again. Later figures depend on them: 10 here becomes the 4 * 10 = 40 sides of a
    // sphere made by clicks, and 36 becomes the sides of a cylinder or cone made that way.
    void SetUp() override {
        ToolFixture::SetUp();
        PrimTools_Install();
        iBiblioSetup_Facette = 4;
        bBiblioSetup_Creux = 0;
        iBiblioSetup_Nbc = 10;
        bBiblioSetup_Inter = 1;
        bBiblioSetup_Cub3Pts = 1;
        iDDPolyStep = 36;
    }
    LAYER* L() { return pLayerCur; }
};

enum class Kind { Box, Pyramid, Sphere, Hemisphere, Cylinder, Cone };

// Gives the six builders one signature so that tables can drive them. The side count n is ignored
// for the box and the pyramid, and the default corners span 2 x 4 x 6 from the origin, unequal on
// purpose of telling the axes apart.
int Build(LAYER* l, Kind k, int n, float x1 = 0, float y1 = 0, float z1 = 0, float x2 = 2, float y2 = 4, float z2 = 6) {
    switch (k) {
    case Kind::Box: return Biblio_Cube(l, x1, y1, z1, x2, y2, z2);
    case Kind::Pyramid: return Biblio_Pyramide(l, x1, y1, z1, x2, y2, z2);
    case Kind::Sphere: return Biblio_Sphere(l, x1, y1, z1, x2, y2, z2, n);
    case Kind::Hemisphere: return Biblio_Hemisphere(l, x1, y1, z1, x2, y2, z2, n);
    case Kind::Cylinder: return Biblio_Cylindre(l, x1, y1, z1, x2, y2, z2, n);
    case Kind::Cone: return Biblio_Cone(l, x1, y1, z1, x2, y2, z2, n);
    }
    return 0;
}

// One row of expected totals for a volume built alone. The facet kind is 4 for quadrilaterals
// where the shape has them, 3 for triangles and -1 for no facets; n is 0 where the shape has no
// side count.
struct Counts {
    const char* name;
    Kind kind;
    int n, facetKind;
    // Worked for the sphere of 40: 19 parallels of 40 nodes plus the centre and two poles make 763
    // nodes; 19 * 40 vectors round and 20 * 40 up make 1560; 20 bands of 40 make 800 facets. In
    // triangles only the 18 bands away from the poles double, giving 18 * 80 + 2 * 40 = 1520. The
    // caps of a cylinder stay whole, hence 2 * 36 + 2 = 74.
    int nodes, vectors, facets;
};

// Counts as the volumes are laid: the sphere has n/2 - 1 parallels, the hemisphere n/4 rings.
const Counts kCounts[] = {
    {"box", Kind::Box, 0, 4, 8, 12, 6},
    {"box in triangles", Kind::Box, 0, 3, 8, 12, 12},
    {"box without facets", Kind::Box, 0, -1, 8, 12, 0},
    {"pyramid", Kind::Pyramid, 0, 4, 5, 8, 5},
    {"pyramid in triangles", Kind::Pyramid, 0, 3, 5, 8, 6},
    {"sphere of 4", Kind::Sphere, 4, 4, 7, 12, 8},
    {"sphere of 4 in triangles", Kind::Sphere, 4, 3, 7, 12, 8},
    {"sphere of 40", Kind::Sphere, 40, 4, 763, 1560, 800},
    {"sphere of 40 in triangles", Kind::Sphere, 40, 3, 763, 1560, 1520},
    {"hemisphere of 4", Kind::Hemisphere, 4, 4, 6, 8, 5},
    {"hemisphere of 40", Kind::Hemisphere, 40, 4, 402, 800, 401},
    {"hemisphere of 40 in triangles", Kind::Hemisphere, 40, 3, 402, 800, 761},
    {"cylinder of 3", Kind::Cylinder, 3, 4, 8, 9, 5},
    {"cylinder of 4", Kind::Cylinder, 4, 4, 10, 12, 6},
    {"cylinder of 36", Kind::Cylinder, 36, 4, 74, 108, 38},
    {"cylinder of 36 in triangles", Kind::Cylinder, 36, 3, 74, 108, 74},
    {"cone of 36", Kind::Cone, 36, 4, 38, 72, 37},
    {"cone of 36 in triangles", Kind::Cone, 36, 3, 38, 72, 37},
    {"cone without facets", Kind::Cone, 36, -1, 38, 72, 0},
};

TEST_F(Primitives, EachVolumeAddsItsCountsSelectsItsNodesAndIsAClosedSurfaceWoundInwards) {
    for (const Counts& c : kCounts) {
        SCOPED_TRACE(c.name);
        Reset();
        Node_AddLone(L(), 9, 9, 9, 0);  // a node before: the volume's numbering starts after it
        iBiblioSetup_Facette = c.facetKind;
        ASSERT_EQ(Build(L(), c.kind, c.n), 1);
        EXPECT_EQ(L()->iNbNode, 1 + c.nodes);
        EXPECT_EQ(L()->iNbVector, c.vectors);
        EXPECT_EQ(L()->iNbFacet, c.facets);
        // Stops the case on a mismatch, because the next loop reads c.nodes entries of the
        // selection list. The lone node 0 must not be among them.
        ASSERT_EQ(L()->selNode.iNb, c.nodes);
        for (int i = 0; i < c.nodes; ++i) EXPECT_EQ(L()->selNode.pList[i], 1 + i);
        // Vectors are stored with the lower node index first, whichever way the builder walks
        // round the shape.
        for (int v = 0; v < L()->iNbVector; ++v) EXPECT_LT(L()->pVector[v].iNode1, L()->pVector[v].iNode2);
        // Without facets the closedness check would pass on nothing and the volume would be 0,
        // which is not below 0.
        if (c.facets == 0) continue;
        const Mesh m = FacetsOf(L());
        EXPECT_TRUE(ClosedAndConsistent(m));
        EXPECT_LT(SignedVolume(L(), m), 0);  // clockwise seen from outside
        // An index of 0 would mean that a facet was numbered from the start of the layer instead
        // of from the volume's first node.
        for (const auto& f : m.facets)
            for (int node : f) EXPECT_GE(node, 1);
    }
}

TEST_F(Primitives, TheBoxLaysItsCornersAndTrianglesInItsOwnOrder) {
    iBiblioSetup_Facette = 3;
    ASSERT_EQ(Biblio_Cube(L(), 1, 2, 3, 4, 6, 8), 1);
    // Nodes 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so node i + 4
    // stands over node i.
    const float corner[8][3] = {{1, 2, 3}, {4, 2, 3}, {4, 6, 3}, {1, 6, 3}, {1, 2, 8}, {4, 2, 8}, {4, 6, 8}, {1, 6, 8}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(L()->pNode[i].x, corner[i][0]);
        EXPECT_EQ(L()->pNode[i].y, corner[i][1]);
        EXPECT_EQ(L()->pNode[i].z, corner[i][2]);
    }
    // The comparison is exact: the order of the triangles, the diagonal that splits each side and
    // the node each triangle starts from all count. {4, 5, 0} would be the same triangle as {0, 4,
    // 5} but would fail here.
    const std::vector<std::vector<int>> triangles = {{0, 4, 5}, {0, 5, 1}, {1, 5, 6}, {1, 6, 2}, {3, 6, 7}, {3, 2, 6},
                                                     {0, 7, 4}, {0, 3, 7}, {4, 7, 6}, {4, 6, 5}, {2, 3, 0}, {2, 0, 1}};
    EXPECT_EQ(FacetsOf(L()).facets, triangles);
    // The vectors of node 7 go to 6, 3 and 4.
    const std::vector<std::pair<int, int>> edges = {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {0, 4}, {4, 5},
                                                    {1, 5}, {5, 6}, {2, 6}, {6, 7}, {3, 7}, {4, 7}};
    for (int v = 0; v < 12; ++v) {
        EXPECT_EQ(L()->pVector[v].iNode1, edges[v].first);
        EXPECT_EQ(L()->pVector[v].iNode2, edges[v].second);
    }
}

TEST_F(Primitives, TheSphereOfFortySidesHasNineteenParallelsNineDegreesApart) {
    ASSERT_EQ(Biblio_Sphere(L(), -1, -2, -3, 1, 2, 3, 40), 1);
    EXPECT_EQ(L()->pNode[1].z, -3.0f);  // bottom pole
    EXPECT_EQ(L()->pNode[2].z, 3.0f);   // top pole
    for (int k = 0; k < 19; ++k) {
        // The poles are not parallels, so the first one lies at -90 + 9 = -81 degrees, k = 9 gives
        // the equator and k = 18 gives 81. The half axes are 1, 2 and 3, which is where the
        // factors of x, y and z come from.
        const double lambda = (-90.0 + 9.0 * (k + 1)) * kPi / 180;
        // Three single nodes, the centre and the poles, come before the parallels, so parallel k
        // starts at 3 + 40k; the equator starts at node 363.
        const NODE& first = L()->pNode[3 + 40 * k];
        EXPECT_NEAR(first.x, std::cos(lambda), 1e-5);
        EXPECT_NEAR(first.y, 0, 1e-5);
        EXPECT_NEAR(first.z, 3 * std::sin(lambda), 1e-5);
        const NODE& quarter = L()->pNode[3 + 40 * k + 10];  // 90 degrees round: on the y axis
        EXPECT_NEAR(quarter.y, 2 * std::cos(lambda), 1e-5);
    }
}

TEST_F(Primitives, VolumesMatchTheirFormulas) {
    // Builds one volume in an emptied layer and returns its size as a positive number; the sign is
    // turned because solid volumes are wound clockwise seen from outside.
    auto volume = [&](Kind k, int n, float x1, float y1, float z1, float x2, float y2, float z2) {
        Reset();
        EXPECT_EQ(Build(L(), k, n, x1, y1, z1, x2, y2, z2), 1);
        return -SignedVolume(L(), FacetsOf(L()));
    };
    EXPECT_NEAR(volume(Kind::Box, 0, 0, 0, 0, 2, 3, 4), 24, 1e-4);
    EXPECT_NEAR(volume(Kind::Pyramid, 0, 0, 0, 0, 2, 3, 4), 8, 1e-4);  // base times height over three
    // A cylinder of n sides is the prism on the inscribed polygon of its elliptic base.
    for (int n : {3, 4, 7, 36}) {
        SCOPED_TRACE(n);
        // The base is n triangles of area a * b * sin(2 pi / n) / 2 with half axes 1 and 2. For n
        // = 4 that is 4, so the cylinder of height 5 holds 20 and the cone a third of it.
        const double base = 0.5 * n * 1.0 * 2.0 * std::sin(2 * kPi / n);
        EXPECT_NEAR(volume(Kind::Cylinder, n, -1, -2, 0, 1, 2, 5), base * 5, 1e-3);
        EXPECT_NEAR(volume(Kind::Cone, n, -1, -2, 0, 1, 2, 5), base * 5 / 3, 1e-3);
    }
    // The ellipsoid's volume closes on 4/3 pi abc as its sides grow, always from below.
    const double exact = 4.0 / 3 * kPi * 1 * 2 * 3;
    // Starting from the full volume makes the first round ask only for a volume above 0; each
    // later round must then come closer than the one before, which needs the side counts in rising
    // order.
    double lastError = exact;
    for (int n : {8, 16, 40, 120}) {
        SCOPED_TRACE(n);
        const double v = volume(Kind::Sphere, n, -1, -2, -3, 1, 2, 3);
        EXPECT_LT(v, exact);
        EXPECT_LT(exact - v, lastError);
        lastError = exact - v;
    }
    EXPECT_LT(lastError / exact, 0.005);
    // The half axis in z is again 3, but measured up from the base at 0, so this is the upper half
    // of the same ellipsoid.
    const double half = volume(Kind::Hemisphere, 120, -1, -2, 0, 1, 2, 3);
    EXPECT_NEAR(half, exact / 2, exact * 0.005);
}

TEST_F(Primitives, HollowReversesEveryFacetAndNothingElse) {
    for (Kind k : {Kind::Box, Kind::Pyramid, Kind::Sphere, Kind::Hemisphere, Kind::Cylinder, Kind::Cone}) {
        for (int kindOfFacets : {3, 4}) {
            // The trace number joins both loop values: 23 is the sphere (kind 2) in triangles.
            SCOPED_TRACE(int(k) * 10 + kindOfFacets);
            iBiblioSetup_Facette = kindOfFacets;
            Reset();
            bBiblioSetup_Creux = 0;
            ASSERT_EQ(Build(L(), k, 8), 1);
            // Facets, nodes and vectors are copied out here because the Reset before the hollow
            // build empties the layer they come from.
            const Mesh plain = FacetsOf(L());
            std::vector<NODE> nodes(L()->pNode, L()->pNode + L()->iNbNode);
            std::vector<std::pair<int, int>> vectors;
            for (int v = 0; v < L()->iNbVector; ++v) vectors.push_back({L()->pVector[v].iNode1, L()->pVector[v].iNode2});
            Reset();
            bBiblioSetup_Creux = 1;
            ASSERT_EQ(Build(L(), k, 8), 1);
            const Mesh hollow = FacetsOf(L());
            ASSERT_EQ(hollow.facets.size(), plain.facets.size());
            // Facet f must be the exact reverse of its solid twin, first node included: {0, 4, 5}
            // becomes {5, 4, 0}. The facets themselves keep their places in the list.
            for (size_t f = 0; f < plain.facets.size(); ++f)
                EXPECT_EQ(hollow.facets[f], std::vector<int>(plain.facets[f].rbegin(), plain.facets[f].rend()));
            ASSERT_EQ(L()->iNbNode, int(nodes.size()));
            for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(L()->pNode[i].z, nodes[i].z);
            ASSERT_EQ(L()->iNbVector, int(vectors.size()));
            for (int v = 0; v < L()->iNbVector; ++v) EXPECT_EQ(L()->pVector[v].iNode2, vectors[v].second);
            // Reversing every facet turns the sign of the volume, so a hollow shape comes out
            // positive where a solid one is negative.
            EXPECT_GT(SignedVolume(L(), hollow), 0);
        }
    }
    bBiblioSetup_Creux = 0;
}

TEST_F(Primitives, SmallSideCountsGiveTheSingleNodesOrFlatVolumes) {
    // The number of parallels is a whole division, 3 / 2 - 1 = 0, so only the three single nodes
    // remain and there is nothing to join or cover.
    ASSERT_EQ(Biblio_Sphere(L(), 0, 0, 0, 1, 1, 1, 3), 1);
    EXPECT_EQ(L()->iNbNode, 3);  // the centre and the poles
    EXPECT_EQ(L()->iNbVector + L()->iNbFacet, 0);
    Reset();
    // Here 2 / 4 = 0 rings, which leaves the two single nodes.
    ASSERT_EQ(Biblio_Hemisphere(L(), 0, 0, 0, 1, 1, 1, 2), 1);
    EXPECT_EQ(L()->iNbNode, 2);
    Reset();
    // One side: no vector from a node to itself, no facet on it.
    ASSERT_EQ(Biblio_Cylindre(L(), 0, 0, 0, 1, 1, 1, 1), 1);
    // Two rings of one node and the two cap centres. Of the three vectors per side that a cylinder
    // normally has, the two that run round the rings would join a node to itself, so one is left.
    EXPECT_EQ(L()->iNbNode, 4);
    EXPECT_EQ(L()->iNbVector, 1);
    EXPECT_EQ(L()->iNbFacet, 0);
    for (int v = 0; v < L()->iNbVector; ++v) EXPECT_NE(L()->pVector[v].iNode1, L()->pVector[v].iNode2);
}

TEST_F(Primitives, InFacetSelectionModeTheNewFacetsAreSelected) {
    iSelMode = 1;
    ASSERT_EQ(Biblio_Cylindre(L(), 0, 0, 0, 1, 1, 1, 6), 1);
    // Six sides and two caps.
    EXPECT_EQ(Facet_SelectionCount(), 8);
    // The fixture's SetUp in this file does not write the selection mode, so the test puts it back
    // itself.
    iSelMode = 0;
}

TEST_F(Primitives, NumericCornersPlaceEachVolumeOnTheClick) {
    // The commands read the click and the sizes differently. For 483 the click is the low corner.
    // For 484 it is the centre, with the sizes as half axes. For 485, 486 and 488 it is the centre
    // of the base, with half axes in x and y and the full height in z. For 487 the widths are full
    // ones: 4 about x = 1 gives -1 to 3.
    struct Case {
        int command;
        float c[3], size[3], lo[3], hi[3];
    } cases[] = {
        {483, {1, 2, 3}, {4, 5, 6}, {1, 2, 3}, {5, 7, 9}},
        {484, {0, 0, 0}, {1, 2, 3}, {-1, -2, -3}, {1, 2, 3}},
        {485, {0, 0, 1}, {1, 2, 3}, {-1, -2, 1}, {1, 2, 4}},
        {486, {0, 0, 0}, {1, 2, 3}, {-1, -2, 0}, {1, 2, 3}},
        {487, {1, 1, 0}, {4, 2, 5}, {-1, 0, 0}, {3, 2, 5}},
        {488, {0, 0, 0}, {-1, 2, 3}, {1, -2, 0}, {-1, 2, 3}},  // a negative size mirrors about the click
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.command);
        float lo[3], hi[3];
        Biblio_NumericCorners(k.command, k.c, k.size[0], k.size[1], k.size[2], lo, hi);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lo[i], k.lo[i]);
            EXPECT_EQ(hi[i], k.hi[i]);
        }
    }
    // The pyramid of 4 x 2 x 5 at (1, 1, 0) has its apex over the click.
    float lo[3], hi[3];
    const float c[3] = {1, 1, 0};
    // The corners go on to the builder unchanged, which shows that both agree on what the two
    // points mean.
    Biblio_NumericCorners(487, c, 4, 2, 5, lo, hi);
    ASSERT_EQ(Biblio_Pyramide(L(), lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]), 1);
    EXPECT_EQ(L()->pNode[4].x, 1.0f);
    EXPECT_EQ(L()->pNode[4].y, 1.0f);
    EXPECT_EQ(L()->pNode[4].z, 5.0f);
}

// The volumes by clicks: two base corners and a height, the box spanned component-wise, one undo step for the
// whole run, an object named after the volume.
TEST_F(Primitives, VolumesByClicksSpanTheirThreePointsAndUndoAsOneStep) {
    // The sphere has 40 sides, hence 19 parallels of 40 nodes and 20 bands of 40 facets; the
    // hemisphere has 10 rings of 40 and one base facet. The cylinder and the cone take their 36
    // sides from iDDPolyStep.
    struct Run {
        int command;
        uint8_t threePoints;
        int nodes, facets;
        const char* name;
    } runs[] = {
        {483, 0, 8, 6, "Box"},       {484, 0, 4 * 10 * 19 + 3, 40 * 20, "Sphere"},
        {485, 0, 40 * 10 + 2, 401, "Hemisphere"}, {486, 0, 74, 38, "Cylinder"},
        {487, 0, 5, 5, "Pyramid"},   {488, 0, 38, 37, "Cone"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        Reset();
        // With 0 the first two clicks are opposite corners of the base; the third supplies the
        // height.
        bBiblioSetup_Cub3Pts = r.threePoints;
        ASSERT_EQ(Command_OnCommand(nullptr, r.command, 0, 0), 0);
        ASSERT_TRUE(bInteractive);
        Click(4, 0, 0, false);  // the corners in any order
        Click(0, 2, 0, false);
        Click(4, 2, 3, false);
        Validate();
        EXPECT_FALSE(bInteractive);
        EXPECT_EQ(L()->iNbNode, r.nodes);
        EXPECT_EQ(L()->iNbFacet, r.facets);
        // The extrema must be worked out afresh before they are read. The clicks span x from 0 to
        // 4 although the first one has the larger x, so the corners have been put in order.
        Model_CalculLayerExtrema(L());
        EXPECT_EQ(L()->extrema.xMin, 0.0f);
        EXPECT_EQ(L()->extrema.xMax, 4.0f);
        EXPECT_EQ(L()->extrema.yMax, 2.0f);
        EXPECT_NEAR(L()->extrema.zMax, 3.0f, 1e-6);
        ASSERT_EQ(L()->iNbObject, 1);
        EXPECT_STREQ(L()->pObject[0].szName, r.name);
        EXPECT_EQ(pUndoSystem->nbSteps, 1u);
        // One undo must empty the layer, which shows that nodes, vectors, facets and object all
        // belong to the single step.
        UNDO_Undo(pUndoSystem, 0);
        EXPECT_EQ(L()->iNbNode, 0);
    }
}

TEST_F(Primitives, ThreePointBaseGivesAParallelogramPrismAndAPyramidOverItsCentre) {
    struct Run {
        int command;
        int nodes;
    } runs[] = {{483, 8}, {487, 5}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.command);
        Reset();
        bBiblioSetup_Cub3Pts = 1;
        ASSERT_EQ(Command_OnCommand(nullptr, r.command, 0, 0), 0);
        Click(0, 0, 0, false);
        Click(4, 0, 0, false);  // entered twice by the tool
        Click(5, 2, 0, false);  // not square to the first side
        Click(5, 2, 3, false);
        Validate();
        // Must hold before the nodes are read by index; the pyramid has no nodes 5 to 7.
        ASSERT_EQ(L()->iNbNode, r.nodes);
        EXPECT_EQ(L()->pNode[3].x, 1.0f);  // P1 + P3 - P2
        EXPECT_EQ(L()->pNode[3].y, 2.0f);
        if (r.nodes == 8) {
            EXPECT_EQ(L()->pNode[7].x, 1.0f);
            EXPECT_EQ(L()->pNode[7].z, 3.0f);
            EXPECT_TRUE(ClosedAndConsistent(FacetsOf(L())));
        } else {
            EXPECT_EQ(L()->pNode[4].x, 2.5f);  // the middle of P1-P3 shifted by P4 - P3
            EXPECT_EQ(L()->pNode[4].y, 1.0f);
            EXPECT_EQ(L()->pNode[4].z, 3.0f);
        }
        EXPECT_EQ(pUndoSystem->nbSteps, 1u);
    }
}

// Cancelling a run takes back every volume it built.
TEST_F(Primitives, CancellingARunRemovesEveryVolumeOfIt) {
    bBiblioSetup_Cub3Pts = 0;
    ASSERT_EQ(Command_OnCommand(nullptr, 483, 0, 0), 0);
    // The tool stays active after each third click, so nine clicks without a Validate build three
    // separate boxes of 8 nodes, 10 units apart.
    for (int k = 0; k < 3; ++k) {
        Click(float(k * 10), 0, 0, false);
        Click(float(k * 10 + 2), 2, 0, false);
        Click(float(k * 10 + 2), 2, 2, false);
    }
    EXPECT_EQ(L()->iNbNode, 24);
    // Cancel comes after the boxes are already in the layer, so it has to remove finished volumes
    // and not just pending clicks.
    Cancel();
    EXPECT_FALSE(bInteractive);
    EXPECT_EQ(L()->iNbNode, 0);
}

// By numbers the volume is made at the last click and follows the mouse until a click places it: the making and
// the move are an undo step each; cancelling the placing leaves the volume where it was made.
TEST_F(Primitives, AVolumeByNumbersIsMadeThenPlacedAndCancellingThePlacingKeepsIt) {
    ConsTools_Install();  // the placing tool
    bBiblioSetup_Inter = 0;
    // Answers every modal dialog by pressing its control 1, so the command gets through its dialog
    // without a user and goes on with the sizes the dialog already holds.
    SetModalDialogResponder([](HWND d) { plat::PressControl(GETDITEM(d, 1)); });
    for (const bool place : {true, false}) {
        SCOPED_TRACE(place ? "placed" : "cancelled");
        Reset();
        // The volume is made inside the command call, before any simulated click, so the point it
        // stands on has to be in clic[0] beforehand.
        clic[0] = At(1, 1, 0);
        ASSERT_EQ(Command_OnCommand(nullptr, 486, 0, 0), 0);
        ASSERT_TRUE(bInteractive);
        // All 74 nodes exist while the tool is still interactive: what remains open is only the
        // placing.
        EXPECT_EQ(L()->iNbNode, 74);
        if (place) {
            Click(5, 1, 0, false);
            Validate();
        } else {
            Cancel();
        }
        EXPECT_FALSE(bInteractive);
        EXPECT_EQ(L()->iNbNode, 74);
        // Counted before the undo loop below consumes the steps: the making is one step, and the
        // move adds a second only when the volume was placed.
        EXPECT_EQ(pUndoSystem->nbSteps, place ? 2u : 1u);
        while (pUndoSystem->nbSteps > 0) UNDO_Undo(pUndoSystem, 0);
        EXPECT_EQ(L()->iNbNode, 0);
    }
    // The responder is set outside the fixture, so it is cleared here to keep it from answering
    // dialogs of later tests.
    SetModalDialogResponder({});
}

}  // namespace
