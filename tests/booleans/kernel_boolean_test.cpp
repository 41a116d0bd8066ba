// Unions, intersections and differences of closed solids with known answers, their closure and orientation,
// and the faults that stop a run.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "booleans/kernel/kernel.h"
#include "kernel_meshes.h"

using namespace kernel_test;

namespace {

struct Expected {
    const char* name;
    KMESH a, b;
    double unionVolume, intersectionVolume, differenceVolume;
};

double NgonArea(double r, int n) { return 0.5 * n * r * r * std::sin(2 * M_PI / n); }

std::vector<Expected> Pairs()
{
    std::vector<Expected> pairs;
    pairs.push_back({"overlapping cubes", Box(0, 0, 0, 2, 2, 2), Box(1, 1, 1, 3, 3, 3), 15, 1, 7});
    const double disc = NgonArea(0.5, 24);
    pairs.push_back({"cube and cylinder", Box(-1, -1, -1, 1, 1, 1), Cylinder(0.5, -2, 2, 24), 8 + 2 * disc,
                     2 * disc, 8 - 2 * disc});
    pairs.push_back({"touching faces", Box(0, 0, 0, 1, 1, 1), Box(1, 0, 0, 2, 1, 1), 2, 0, 1});
    pairs.push_back({"coplanar faces", Box(0, 0, 0, 2, 2, 2), Box(1, 0, 0, 3, 2, 2), 12, 4, 4});
    pairs.push_back({"coplanar faces, offset", Box(0, 0, 0, 2, 2, 2), Box(1, 1, 0, 3, 3, 2), 14, 2, 6});
    pairs.push_back({"cube inside another", Box(0, 0, 0, 3, 3, 3), Box(1, 1, 1, 2, 2, 2), 27, 1, 26});
    pairs.push_back({"cube inside, sharing a face", Box(0, 0, 0, 3, 3, 3), Box(1, 1, 0, 2, 2, 2), 27, 2, 25});
    pairs.push_back({"disjoint", Box(0, 0, 0, 1, 1, 1), Box(2, 2, 2, 3, 3, 3), 2, 0, 1});
    pairs.push_back({"equal cubes", Box(0, 0, 0, 1, 1, 1), Box(0, 0, 0, 1, 1, 1), 1, 1, 0});
    pairs.push_back({"cylinder through cylinder", Cylinder(1, -2, 2, 16), Cylinder(0.5, -3, 3, 12, 0.2, 0.1),
                     NgonArea(1, 16) * 4 + NgonArea(0.5, 12) * 2, NgonArea(0.5, 12) * 4,
                     NgonArea(1, 16) * 4 - NgonArea(0.5, 12) * 4});
    return pairs;
}

// unit: the volume of the unit cube at the scale of the operands
void ExpectSolid(const char* name, const char* op, int16_t code, const KMESH& out, double expected, double unit = 1)
{
    SCOPED_TRACE(std::string(name) + ", " + op);
    ASSERT_EQ(code, KERR_OK);
    if (expected == 0) {
        EXPECT_NEAR(SignedVolume(out), 0, 1e-4 * unit);
        return;
    }
    EXPECT_TRUE(ClosedAndOriented(out));
    // The model's winding: clockwise seen from outside, so the signed volume is negative.
    EXPECT_NEAR(-SignedVolume(out), expected, 1e-4 * expected);
}

}  // namespace

// The same pairs drawn at every scale the model may hold: solids a ten-thousandth the size (edges of 0.0001 to
// 0.0004) or ten thousand times the size give the same results scaled.
TEST(KernelBoolean, KnownPairs)
{
    for (double scale : {1.0, 1e-4, 1e4}) {
        const double cube = scale * scale * scale;
        for (const Expected& e : Pairs()) {
            const std::string name = std::string(e.name) + ", scale " + std::to_string(scale);
            const KMESH a = Scaled(e.a, scale), b = Scaled(e.b, scale);
            KMESH out;
            ExpectSolid(name.c_str(), "union", BoolKernel_Run(KACT_UNION, a, &b, false, false, &out, nullptr), out,
                        e.unionVolume * cube, cube);
            ExpectSolid(name.c_str(), "intersection",
                        BoolKernel_Run(KACT_INTERSECTION, a, &b, false, false, &out, nullptr), out,
                        e.intersectionVolume * cube, cube);
            ExpectSolid(name.c_str(), "difference",
                        BoolKernel_Run(KACT_AMINUSB, a, &b, false, false, &out, nullptr), out,
                        e.differenceVolume * cube, cube);
            const double other = e.unionVolume - e.intersectionVolume - e.differenceVolume;
            ExpectSolid(name.c_str(), "second minus first",
                        BoolKernel_Run(KACT_BMINUSA, a, &b, false, false, &out, nullptr), out, other * cube, cube);
        }
    }
}

// Two overlapping UV spheres drawn small enough that their finest edges, about the poles, are a few ten-thousandths
// long: they combine as the same spheres drawn larger do. The union and the intersection must add up to the two
// spheres, and every result is the unit spheres' one scaled.
TEST(KernelBoolean, FineSpheresCombineAsLargeOnesDo)
{
    const KMESH unitA = Sphere(1.0, 60, 120), unitB = Sphere(1.0, 60, 120, 0.43, 0.31, 0.17);
    KVOLUME va, vb;
    ASSERT_EQ(BoolKernel_Run(KACT_VOLUME, unitA, nullptr, false, false, nullptr, &va), KERR_OK);
    ASSERT_EQ(BoolKernel_Run(KACT_VOLUME, unitB, nullptr, false, false, nullptr, &vb), KERR_OK);
    double reference[3] = {0, 0, 0};   // union, intersection, difference at scale 1
    static const int actions[3] = {KACT_UNION, KACT_INTERSECTION, KACT_AMINUSB};
    // 1 first, as the reference; at 0.2 the edges about the poles are 0.00055 long.
    for (double scale : {1.0, 0.2, 0.01, 1000.0}) {
        const KMESH a = Scaled(unitA, scale), b = Scaled(unitB, scale);
        const double cube = scale * scale * scale;
        double got[3];
        for (int op = 0; op < 3; op++) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", operation " << op);
            KMESH out;
            ASSERT_EQ(BoolKernel_Run(actions[op], a, &b, false, false, &out, nullptr), KERR_OK);
            EXPECT_TRUE(ClosedAndOriented(out));
            got[op] = -SignedVolume(out) / cube;
            if (scale == 1.0)
                reference[op] = got[op];
            EXPECT_NEAR(got[op], reference[op], 1e-4 * reference[0]);
        }
        EXPECT_NEAR(got[0] + got[1], va.volume + vb.volume, 1e-4 * reference[0]);
        EXPECT_NEAR(got[2], va.volume - got[1], 1e-4 * reference[0]);
    }
}

TEST(KernelBoolean, VolumeAndClosure)
{
    KVOLUME v;
    EXPECT_EQ(BoolKernel_Run(KACT_VOLUME, Box(0, 0, 0, 2, 2, 2), nullptr, false, false, nullptr, &v), KERR_OK);
    // The signed volume is positive for the model's winding (clockwise seen from outside) and negative for a
    // solid wound the other way.
    EXPECT_NEAR(v.volume, 8, 1e-9);
    KMESH outward = Box(0, 0, 0, 1, 1, 1);
    for (KFACE& f : outward.faces) std::reverse(f.nodes.begin(), f.nodes.end());
    KVOLUME w;
    EXPECT_EQ(BoolKernel_Run(KACT_VOLUME, outward, nullptr, false, false, nullptr, &w), KERR_OK);
    EXPECT_NEAR(w.volume, -1, 1e-9);
    EXPECT_NEAR(w.barycentre.y, 0.5, 1e-9);
    EXPECT_NEAR(v.barycentre.x, 1, 1e-9);
    EXPECT_NEAR(v.barycentre.z, 1, 1e-9);
    EXPECT_EQ(BoolKernel_Run(KACT_CLOSURE, Box(0, 0, 0, 1, 1, 1), nullptr, false, false, nullptr, nullptr), KERR_OK);
}

TEST(KernelBoolean, BadOperandsStopWithTheirCode)
{
    const KMESH cube = Box(0, 0, 0, 1, 1, 1);
    KMESH open = Box(0.5, 0.5, 0.5, 2, 2, 2);
    open.faces.pop_back();
    const KMESH fourOnAnEdge = CubesOnAnEdge(), oneSided = OneSidedSurface();
    KMESH flat = cube;
    flat.faces[0].nodes = {0, 1, 1, 0};
    KMESH crossing = cube;
    crossing.nodes.push_back(XYZ{3, 2, 0});
    crossing.faces[0].nodes = {0, 2, 1, 8};   // two of its sides cross
    crossing.faces[0].marks.assign(4, 0);
    KMESH empty;
    empty.nodes = cube.nodes;
    struct Case {
        const char* name;
        const KMESH* a;
        const KMESH* b;
        int16_t code;
    } cases[] = {
        {"open second", &cube, &open, KERR_BNOTCLOSED}, {"open first", &open, &cube, KERR_ANOTCLOSED},
        {"four facets on an edge", &fourOnAnEdge, &cube, KERR_ORIENTATION},
        {"a one-sided surface", &oneSided, &cube, KERR_ORIENTATION}, {"zero area", &flat, &cube, KERR_ZEROAREA},
        {"self-crossing", &crossing, &cube, KERR_SELFCROSSING}, {"empty", &empty, &cube, KERR_ANOTCLOSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KMESH out;
        EXPECT_EQ(BoolKernel_Run(KACT_UNION, *c.a, c.b, false, false, &out, nullptr), c.code);
        EXPECT_TRUE(out.faces.empty());
    }
    // Accepted open, the second operand's surface inside the first is kept.
    KMESH out;
    EXPECT_EQ(BoolKernel_Run(KACT_AINSIDE, open, &cube, true, false, &out, nullptr), KERR_OK);
    EXPECT_FALSE(out.faces.empty());
    EXPECT_EQ(BoolKernel_Run(99, cube, &cube, false, false, &out, nullptr), KERR_BADACTION);
}

TEST(KernelBoolean, IntersectionLinesAndSurfaces)
{
    const KMESH a = Box(0, 0, 0, 2, 2, 2), b = Box(1, 1, 1, 3, 3, 3);
    KMESH out;
    ASSERT_EQ(BoolKernel_Run(KACT_LINES, a, &b, false, false, &out, nullptr), KERR_OK);
    EXPECT_TRUE(out.faces.empty());
    EXPECT_NEAR(Length(out), 6, 1e-4);   // six unit segments where the faces cross
    // The first operand's surface outside the second is open: three of its faces lose a unit square.
    ASSERT_EQ(BoolKernel_Run(KACT_AOUTSIDE, a, &b, false, false, &out, nullptr), KERR_OK);
    EXPECT_FALSE(ClosedAndOriented(out));
    // The symmetric difference drops nothing: both whole surfaces are there.
    ASSERT_EQ(BoolKernel_Run(KACT_XOR, a, &b, false, false, &out, nullptr), KERR_OK);
    EXPECT_NEAR(-SignedVolume(out), 7 + 7, 1e-4);
}

namespace {

// Whether facets f and g of m share an edge (two nodes).
bool ShareAnEdge(const KMESH& m, size_t f, size_t g)
{
    int common = 0;
    for (int32_t n : m.faces[f].nodes)
        common += std::count(m.faces[g].nodes.begin(), m.faces[g].nodes.end(), n) > 0;
    return common >= 2;
}

}  // namespace

// The facets a fault is reported on, in a surface of some thousands of facets: a facet doubled and its copy (three
// facets on each of its edges, two running it the same way), or a facet along a hole, wherever the fault lies in
// the facet list and in either operand.
TEST(KernelBoolean, FaultsNameTheirFacets)
{
    const KMESH sphere = Sphere(1.0, 30, 60);   // 3480 facets
    const KMESH cube = Box(-0.2, -0.2, -0.2, 0.2, 0.2, 0.2);
    for (size_t at : {size_t(0), size_t(61), sphere.faces.size() / 2, sphere.faces.size() - 1}) {
        for (bool second : {false, true}) {
            SCOPED_TRACE(testing::Message() << "facet " << at << (second ? ", second operand" : ", first operand"));
            KMESH clash = sphere;
            clash.faces.push_back(sphere.faces[at]);
            KMESH out;
            EXPECT_EQ(BoolKernel_Run(KACT_UNION, second ? cube : clash, second ? &clash : &cube, false, false, &out,
                                     nullptr),
                      KERR_ORIENTATION);
            std::vector<int32_t> faulty = BoolKernel_FaultyFacets();
            ASSERT_EQ(faulty.size(), 2u);
            EXPECT_LT(faulty[0], faulty[1]);
            EXPECT_EQ(faulty[0], int32_t(at));
            EXPECT_EQ(faulty[1], int32_t(sphere.faces.size()));

            KMESH holed = sphere;
            holed.faces.erase(holed.faces.begin() + long(at));
            EXPECT_EQ(BoolKernel_Run(KACT_UNION, second ? cube : holed, second ? &holed : &cube, false, false, &out,
                                     nullptr),
                      second ? KERR_BNOTCLOSED : KERR_ANOTCLOSED);
            faulty = BoolKernel_FaultyFacets();
            ASSERT_EQ(faulty.size(), 1u);
            // numbered in the holed surface: facets after the hole moved down by one
            const size_t f = size_t(faulty[0]) + (size_t(faulty[0]) >= at ? 1 : 0);
            EXPECT_NE(f, at);
            EXPECT_TRUE(ShareAnEdge(sphere, f, at));
        }
    }
}

namespace {

KMESH Coloured(KMESH m, int16_t colour)
{
    for (KFACE& f : m.faces)
        f.colour = colour;
    return m;
}

double Area(const KMESH& m)
{
    double area = 0;
    for (const KFACE& f : m.faces) {
        double n[3] = {0, 0, 0};
        for (size_t i = 0; i < f.nodes.size(); i++) {
            const XYZ& a = m.nodes[size_t(f.nodes[i])];
            const XYZ& b = m.nodes[size_t(f.nodes[(i + 1) % f.nodes.size()])];
            n[0] += (double(a.y) - b.y) * (double(a.z) + b.z);
            n[1] += (double(a.z) - b.z) * (double(a.x) + b.x);
            n[2] += (double(a.x) - b.x) * (double(a.y) + b.y);
        }
        area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
    }
    return area;
}

}  // namespace

// The cases the kernel's contracts name: several components in one operand, solids touching along an edge or at a
// corner, a face lying inside a face of the other solid, the surfaces of one operand inside or outside the other
// (only that operand's facets), the symmetric difference that drops nothing, and solids that do not meet.
TEST(KernelBoolean, ContractCases)
{
    const double none = -1;   // not checked
    const KMESH a = Coloured(Box(0, 0, 0, 2, 2, 2), 1), b = Coloured(Box(1, 1, 1, 3, 3, 3), 2);
    const KMESH twoParts = Coloured(Joined(Box(1, 1, 1, 3, 3, 3), Box(5, 5, 5, 6, 6, 6)), 2);
    const KMESH unit = Coloured(Box(0, 0, 0, 1, 1, 1), 1);
    const KMESH alongEdge = Coloured(Box(1, 1, 0, 2, 2, 1), 2), atCorner = Coloured(Box(1, 1, 1, 2, 2, 2), 2);
    const KMESH big = Coloured(Box(0, 0, 0, 3, 3, 3), 1), onTop = Coloured(Box(1, 1, 3, 2, 2, 4), 2);
    const KMESH above = Coloured(Box(0, 0, 2, 1, 1, 3), 2);
    struct Case {
        const char* name;
        const KMESH* a;
        const KMESH* b;
        int action;
        double volume, area;
        bool closed;
        int16_t onlyColour;   // 0: both operands may give facets
    } cases[] = {
        // the second operand's part that the first does not meet is dropped by the intersection and the first
        // minus the second, kept by the union and the second minus the first
        {"two parts, intersection", &a, &twoParts, KACT_INTERSECTION, 1, 6, true, 0},
        {"two parts, first minus second", &a, &twoParts, KACT_AMINUSB, 7, none, true, 0},
        {"two parts, union", &a, &twoParts, KACT_UNION, 16, none, true, 0},
        {"two parts, second minus first", &a, &twoParts, KACT_BMINUSA, 8, none, true, 0},
        // touching solids: the result is both, or nothing
        {"along an edge, union", &unit, &alongEdge, KACT_UNION, 2, 12, false, 0},
        {"along an edge, intersection", &unit, &alongEdge, KACT_INTERSECTION, 0, 0, true, 0},
        {"along an edge, difference", &unit, &alongEdge, KACT_AMINUSB, 1, 6, true, 1},
        {"at a corner, union", &unit, &atCorner, KACT_UNION, 2, 12, false, 0},
        {"at a corner, intersection", &unit, &atCorner, KACT_INTERSECTION, 0, 0, true, 0},
        // a face inside a face of the other, facing away from it: the common square goes from both
        {"face inside another, union", &big, &onTop, KACT_UNION, 28, 54 - 1 + 6 - 1, true, 0},
        {"face inside another, intersection", &big, &onTop, KACT_INTERSECTION, 0, 0, true, 0},
        // (its bottom is the first operand's piece of the common square: the coplanar facets face the same way
        // once the first is turned inside out)
        {"face inside another, second minus first", &big, &onTop, KACT_BMINUSA, 1, 6, true, 0},
        // one operand's surface: three unit squares of each cube lie inside the other
        {"first outside second", &a, &b, KACT_AOUTSIDE, none, 21, false, 1},
        {"first inside second", &a, &b, KACT_AINSIDE, none, 3, false, 1},
        {"second outside first", &a, &b, KACT_BOUTSIDE, none, 21, false, 2},
        {"second inside first", &a, &b, KACT_BINSIDE, none, 3, false, 2},
        // nothing dropped: both whole surfaces, the pieces inside the other turned over, each class with its own
        // nodes along the intersection (two closed surfaces: the union's and the intersection's turned over)
        {"symmetric difference", &a, &b, KACT_XOR, 14, 48, true, 0},
        // solids apart, in parallel planes: the intersection is empty, the union both
        {"apart, intersection", &unit, &above, KACT_INTERSECTION, 0, 0, true, 0},
        {"apart, union", &unit, &above, KACT_UNION, 2, 12, true, 0},
        {"apart, first minus second", &unit, &above, KACT_AMINUSB, 1, 6, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KMESH out;
        ASSERT_EQ(BoolKernel_Run(c.action, *c.a, c.b, false, false, &out, nullptr), KERR_OK);
        if (c.volume != none) {
            EXPECT_NEAR(-SignedVolume(out), c.volume, 1e-4);
        }
        if (c.area != none) {
            EXPECT_NEAR(Area(out), c.area, 1e-4);
        }
        if (c.closed) {
            EXPECT_TRUE(ClosedAndOriented(out));
        }
        if (c.onlyColour) {
            for (const KFACE& f : out.faces)
                ASSERT_EQ(f.colour, c.onlyColour);
        }
    }
}

// The intersection lines: closed loops where two solids cross (every node meets an even number of them), none
// between faces in parallel planes apart.
TEST(KernelBoolean, IntersectionLinesCloseUp)
{
    const KMESH cube = Box(0, 0, 0, 2, 2, 2);
    const KMESH crossing[] = {Box(1, 1, 1, 3, 3, 3), Cylinder(0.5, -1, 3, 24, 1, 1), Box(1, 1, 1, 3, 3, 3, 0.3, 0.2, 0.1),
                              Sphere(1.2, 12, 24, 1, 1, 1)};
    for (const KMESH& other : crossing) {
        KMESH out;
        ASSERT_EQ(BoolKernel_Run(KACT_LINES, cube, &other, false, false, &out, nullptr), KERR_OK);
        ASSERT_FALSE(out.edges.empty());
        std::vector<int> degree(out.nodes.size(), 0);
        for (auto [p, q] : out.edges) {
            degree[size_t(p)]++;
            degree[size_t(q)]++;
        }
        for (int d : degree)
            EXPECT_EQ(d % 2, 0);
    }
    const KMESH apart = Box(0, 0, 3, 2, 2, 4);
    KMESH out;
    ASSERT_EQ(BoolKernel_Run(KACT_LINES, cube, &apart, false, false, &out, nullptr), KERR_OK);
    EXPECT_TRUE(out.edges.empty());
    // A box without its top, accepted open: standing through the cube's top face, its border above the cube, its
    // sides cross that face in a closed square; lying through two of the cube's sides with its border inside the
    // cube, it crosses each side in a U whose two ends stay where the border is.
    KMESH open = Box(0.5, 0.5, 1, 1.5, 1.5, 3);
    open.faces.erase(open.faces.begin() + 1);   // the top (z = 3)
    ASSERT_EQ(BoolKernel_Run(KACT_LINES, open, &cube, true, false, &out, nullptr), KERR_OK);
    EXPECT_NEAR(Length(out), 4, 1e-4);
    KMESH low = Box(-1, 0.5, 0.5, 3, 1.5, 1.5);
    low.faces.erase(low.faces.begin() + 1);   // the top (z = 1.5), inside the cube
    ASSERT_EQ(BoolKernel_Run(KACT_LINES, low, &cube, true, false, &out, nullptr), KERR_OK);
    std::vector<int> degree(out.nodes.size(), 0);
    for (auto [p, q] : out.edges) {
        degree[size_t(p)]++;
        degree[size_t(q)]++;
    }
    EXPECT_EQ(std::count_if(degree.begin(), degree.end(), [](int d) { return d % 2 == 1; }), 4);
}

// The volume of a closed operand: a box of 10 x 2 x 5 and its barycentre; a flat closed surface (a square and the
// same square turned over) has no volume, and its barycentre is its lowest corner.
TEST(KernelBoolean, VolumeOfBoxAndFlatSurface)
{
    KVOLUME v;
    ASSERT_EQ(BoolKernel_Run(KACT_VOLUME, Box(1, 2, 3, 11, 4, 8), nullptr, false, false, nullptr, &v), KERR_OK);
    EXPECT_NEAR(v.volume, 100, 1e-6);
    EXPECT_NEAR(v.barycentre.x, 6, 1e-6);
    EXPECT_NEAR(v.barycentre.y, 3, 1e-6);
    EXPECT_NEAR(v.barycentre.z, 5.5, 1e-6);
    KMESH flat;
    flat.nodes = {XYZ{1, 2, 3}, XYZ{4, 2, 3}, XYZ{4, 5, 3}, XYZ{1, 5, 3}};
    KFACE up, down;
    up.nodes = {0, 1, 2, 3};
    down.nodes = {3, 2, 1, 0};
    up.marks.assign(4, 0);
    down.marks.assign(4, 0);
    flat.faces = {up, down};
    ASSERT_EQ(BoolKernel_Run(KACT_VOLUME, flat, nullptr, false, false, nullptr, &v), KERR_OK);
    EXPECT_EQ(v.volume, 0);
    EXPECT_EQ(v.barycentre.x, 1);
    EXPECT_EQ(v.barycentre.y, 2);
    EXPECT_EQ(v.barycentre.z, 3);
}

// The kernel's tables grow as a run needs them: two operands of more than 32,766 nodes and 65,000 facets each, and
// a result larger still, combine like small ones.
TEST(KernelBoolean, LargeOperandsHaveNoRecordLimit)
{
    const KMESH a = Sphere(1.0, 130, 260), b = Sphere(1.0, 130, 260, 0.5, 0.2, 0.1);
    ASSERT_GT(a.nodes.size(), 32766u);
    KVOLUME va;
    ASSERT_EQ(BoolKernel_Run(KACT_VOLUME, a, nullptr, false, false, nullptr, &va), KERR_OK);
    KMESH uni, inter;
    ASSERT_EQ(BoolKernel_Run(KACT_UNION, a, &b, false, false, &uni, nullptr), KERR_OK);
    ASSERT_EQ(BoolKernel_Run(KACT_INTERSECTION, a, &b, false, false, &inter, nullptr), KERR_OK);
    EXPECT_GT(uni.nodes.size(), 32766u);
    EXPECT_GT(uni.faces.size(), 65532u);
    EXPECT_TRUE(ClosedAndOriented(uni));
    EXPECT_TRUE(ClosedAndOriented(inter));
    EXPECT_NEAR(-SignedVolume(uni) - SignedVolume(inter), 2 * va.volume, 1e-4 * va.volume);
}

// Facets turned over against the rest of their solid are turned back before the boolean, in either operand: one
// facet or two neighbours of a cube, one facet of a sphere of some thousands; the result is the one of the solids
// as drawn right.
TEST(KernelBoolean, TurnedFacetsAreTurnedBack)
{
    const KMESH cube = Box(0, 0, 0, 2, 2, 2), other = Box(1, 1, 1, 3, 3, 3);
    const KMESH sphere = Sphere(1.0, 30, 60), small = Box(-0.2, -0.2, -0.2, 0.2, 0.2, 1.2);
    auto turned = [](KMESH m, std::initializer_list<size_t> facets) {
        for (size_t f : facets)
            std::reverse(m.faces[f].nodes.begin(), m.faces[f].nodes.end());
        return m;
    };
    struct Case {
        const char* name;
        KMESH a, b;
        const KMESH* rightA;
        const KMESH* rightB;
    } cases[] = {
        {"first facet of the first", turned(cube, {0}), other, &cube, &other},
        {"last facet of the second", cube, turned(other, {5}), &cube, &other},
        {"two neighbours", turned(cube, {0, 2}), other, &cube, &other},
        {"one facet of a sphere", turned(sphere, {61}), small, &sphere, &small},
        {"the sphere's first facet, second operand", small, turned(sphere, {0}), &small, &sphere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int action : {KACT_UNION, KACT_INTERSECTION, KACT_AMINUSB}) {
            KMESH out, expected;
            ASSERT_EQ(BoolKernel_Run(action, *c.rightA, c.rightB, false, false, &expected, nullptr), KERR_OK);
            ASSERT_EQ(BoolKernel_Run(action, c.a, &c.b, false, false, &out, nullptr), KERR_OK);
            EXPECT_TRUE(ClosedAndOriented(out));
            EXPECT_NEAR(SignedVolume(out), SignedVolume(expected), 1e-5);
        }
        KVOLUME v, w;
        ASSERT_EQ(BoolKernel_Run(KACT_VOLUME, c.a, nullptr, false, false, nullptr, &v), KERR_OK);
        ASSERT_EQ(BoolKernel_Run(KACT_VOLUME, *c.rightA, nullptr, false, false, nullptr, &w), KERR_OK);
        EXPECT_NEAR(v.volume, w.volume, 1e-9);
    }
}

// Whether two meshes are the same bit for bit: their nodes, then their facets in order with their marks, flags,
// colours and attributes.
bool SameMesh(const KMESH& x, const KMESH& y)
{
    if (x.nodes.size() != y.nodes.size() || x.faces.size() != y.faces.size())
        return false;
    for (size_t i = 0; i < x.nodes.size(); i++)
        if (x.nodes[i].x != y.nodes[i].x || x.nodes[i].y != y.nodes[i].y || x.nodes[i].z != y.nodes[i].z)
            return false;
    for (size_t f = 0; f < x.faces.size(); f++)
        if (x.faces[f].nodes != y.faces[f].nodes || x.faces[f].marks != y.faces[f].marks ||
            x.faces[f].flags != y.faces[f].flags || x.faces[f].colour != y.faces[f].colour ||
            x.faces[f].attribute != y.faces[f].attribute)
            return false;
    return true;
}

// Nodes given more than once (as a mesh of loose facets gives them, each facet with copies of its own) are one node:
// the copies, listed after the nodes, merge into them, alone or with the nodes of the other operand they meet, and
// the result is the one of the operands drawn with shared nodes, bit for bit.
TEST(KernelBoolean, NodesGivenTwiceAreOneNode)
{
    // The first `facets` facets of m, each on copies of its own of the nodes it runs through.
    auto withCopies = [](KMESH m, size_t facets) {
        for (size_t f = 0; f < facets && f < m.faces.size(); f++)
            for (int32_t& n : m.faces[f].nodes) {
                m.nodes.push_back(m.nodes[size_t(n)]);
                n = int32_t(m.nodes.size() - 1);
            }
        return m;
    };
    const KMESH sphere = Sphere(1.0, 12, 24), other = Sphere(1.0, 12, 24, 0.43, 0.31, 0.17);
    const KMESH cube = Box(0, 0, 0, 1, 1, 1), next = Box(1, 0, 0, 2, 1, 1);
    struct Case {
        const char* name;
        const KMESH& a;
        const KMESH& b;
        KMESH copiedA, copiedB;
    } cases[] = {
        {"half a sphere's facets on copies", sphere, other, withCopies(sphere, 264), other},
        {"the second sphere's", sphere, other, sphere, withCopies(other, 264)},
        {"cubes touching, every facet", cube, next, withCopies(cube, 6), withCopies(next, 6)},
        {"the second cube on the first's nodes", cube, cube, cube, withCopies(cube, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int action : {KACT_UNION, KACT_INTERSECTION, KACT_AMINUSB}) {
            KMESH out, expected;
            ASSERT_EQ(BoolKernel_Run(action, c.a, &c.b, false, false, &expected, nullptr), KERR_OK);
            ASSERT_EQ(BoolKernel_Run(action, c.copiedA, &c.copiedB, false, false, &out, nullptr), KERR_OK);
            EXPECT_TRUE(SameMesh(out, expected)) << "action " << action;
        }
    }
}

// The edge between the two triangles of each of a torus's quadrangles, hidden in the operand, stays hidden in the
// result wherever the result keeps it between two facets, the triangles whole or in pieces: for an operand loaded
// reversed or not.
TEST(KernelBoolean, HiddenEdgesOfTriangleOperandsStayHidden)
{
    KMESH torus = Torus(5.0, 1.5, 60, 20);
    std::set<std::pair<XYZ, XYZ>, bool (*)(const std::pair<XYZ, XYZ>&, const std::pair<XYZ, XYZ>&)> diagonals(
        [](const std::pair<XYZ, XYZ>& x, const std::pair<XYZ, XYZ>& y) {
            auto key = [](const std::pair<XYZ, XYZ>& e) {
                return std::make_tuple(e.first.x, e.first.y, e.first.z, e.second.x, e.second.y, e.second.z);
            };
            return key(x) < key(y);
        });
    auto edge = [](const XYZ& p, const XYZ& q) {
        return std::make_tuple(p.x, p.y, p.z) < std::make_tuple(q.x, q.y, q.z) ? std::make_pair(p, q)
                                                                                : std::make_pair(q, p);
    };
    for (size_t f = 0; f + 1 < torus.faces.size(); f += 2)
        for (size_t i = 0; i < 3; i++)
            for (size_t j = 0; j < 3; j++) {
                KFACE &first = torus.faces[f], &second = torus.faces[f + 1];
                if (first.nodes[i] == second.nodes[(j + 1) % 3] && first.nodes[(i + 1) % 3] == second.nodes[j]) {
                    first.marks[i] = second.marks[j] = KMARK_HIDDEN;
                    diagonals.insert(edge(torus.nodes[size_t(first.nodes[i])],
                                          torus.nodes[size_t(first.nodes[(i + 1) % 3])]));
                }
            }
    ASSERT_EQ(diagonals.size(), 1200u);
    const KMESH box = Box(3.1, -2.3, -2.2, 8.3, 2.7, 2.4, 0.2, 0.1, 0.3);
    for (int action : {KACT_UNION, KACT_INTERSECTION, KACT_BMINUSA}) {
        KMESH out;
        ASSERT_EQ(BoolKernel_Run(action, torus, &box, false, false, &out, nullptr), KERR_OK) << "action " << action;
        size_t kept = 0;
        for (const KFACE& f : out.faces)
            for (size_t i = 0; i < f.nodes.size(); i++)
                if (diagonals.count(edge(out.nodes[size_t(f.nodes[i])], out.nodes[size_t(f.nodes[(i + 1) % 3])]))) {
                    kept++;
                    EXPECT_EQ(f.marks[i], KMARK_HIDDEN) << "action " << action;
                }
        EXPECT_GT(kept, 100u) << "action " << action;
    }
}

// A run shares its work among the cores the process may use: on one core and on all of them it gives the same
// result bit for bit, for every boolean, and the same fault with the same facets when an operand is not closed.
TEST(KernelBoolean, OneCoreAndSeveralGiveOneResult)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "one core only";
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; c++)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &one);
            break;
        }
    // Large enough that every step is shared among the cores (the unions have more than 2 x 10^4 facets).
    const KMESH sphere = Sphere(10.0, 72, 144), other = Sphere(10.0, 72, 144, 4.3, 3.1, 1.7);
    const KMESH torus = Torus(5.0, 1.5, 150, 40), box = Box(3.1, -2.3, -2.2, 8.3, 2.7, 2.4, 0.2, 0.1, 0.3);
    KMESH open = other;   // two holes far apart: the fault told is the first in order, on any number of cores
    open.faces.erase(open.faces.begin() + 15000);
    open.faces.erase(open.faces.begin() + 5000);
    struct Case {
        const char* name;
        const KMESH& a;
        const KMESH& b;
    } cases[] = {{"two spheres", sphere, other}, {"a torus and a box", torus, box}, {"an open second", sphere, open}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int action : {KACT_UNION, KACT_INTERSECTION, KACT_AMINUSB, KACT_XOR}) {
            KMESH onOne, onAll;
            ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
            const int16_t codeOne = BoolKernel_Run(action, c.a, &c.b, false, false, &onOne, nullptr);
            const std::vector<int32_t> faultyOne = BoolKernel_FaultyFacets();
            ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
            const int16_t codeAll = BoolKernel_Run(action, c.a, &c.b, false, false, &onAll, nullptr);
            EXPECT_EQ(codeOne, codeAll) << "action " << action;
            EXPECT_EQ(faultyOne, BoolKernel_FaultyFacets()) << "action " << action;
            EXPECT_TRUE(SameMesh(onOne, onAll)) << "action " << action;
            if (&c.b == &open)
                EXPECT_EQ(codeAll, KERR_BNOTCLOSED);
            else
                EXPECT_GT(onAll.faces.size(), 1000u);
        }
    }
}

// Solids far from the origin, where single precision steps are coarse against their size: two boxes touching on a
// face, and two crossing, meet as they do near the origin.
TEST(KernelBoolean, SolidsFarFromTheOriginMeet)
{
    struct Place {
        double at, size;
    } places[] = {{9000, 1}, {70000, 8}, {1.2e6, 1000}};
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << "at " << p.at << ", size " << p.size);
        const double s = p.size, x = p.at, cube = s * s * s;
        const KMESH a = Box(x, x, x, x + s, x + s, x + s);
        const KMESH touching = Box(x + s, x, x, x + 2 * s, x + s, x + s);
        const KMESH crossing = Box(x + s / 2, x + s / 4, x + s / 4, x + 2 * s, x + s / 2, x + s / 2);
        KMESH out;
        ExpectSolid("touching", "union", BoolKernel_Run(KACT_UNION, a, &touching, false, false, &out, nullptr), out,
                    2 * cube, cube);
        // one solid: the two boxes' common face is gone
        EXPECT_EQ(out.nodes.size(), 12u);
        ExpectSolid("touching", "intersection",
                    BoolKernel_Run(KACT_INTERSECTION, a, &touching, false, false, &out, nullptr), out, 0, cube);
        ExpectSolid("crossing", "intersection",
                    BoolKernel_Run(KACT_INTERSECTION, a, &crossing, false, false, &out, nullptr), out, cube / 32,
                    cube);
        ExpectSolid("crossing", "difference", BoolKernel_Run(KACT_AMINUSB, a, &crossing, false, false, &out, nullptr),
                    out, cube - cube / 32, cube);
    }
}

// An operand whose first facets are triangles and whose others are not (a cube with one face drawn as two
// triangles, listed first or last, one of them turned over or not) gives what the cube of quadrangles gives.
TEST(KernelBoolean, TrianglesBeforeOtherFacets)
{
    const KMESH cube = Box(0, 0, 0, 2, 2, 2), other = Box(1, 1, 1, 3, 3, 3);
    auto split = [](const KMESH& m, bool first, bool turned) {
        KMESH out = m;
        out.faces.clear();
        const KFACE& quad = m.faces[0];
        KFACE t1 = quad, t2 = quad;
        t1.nodes = {quad.nodes[0], quad.nodes[1], quad.nodes[2]};
        t2.nodes = {quad.nodes[0], quad.nodes[2], quad.nodes[3]};
        t1.marks.assign(3, 0);
        t2.marks.assign(3, 0);
        t1.flags = t2.flags = 0x0008;
        if (turned)
            std::reverse(t2.nodes.begin(), t2.nodes.end());
        if (first)
            out.faces = {t1, t2};
        out.faces.insert(out.faces.end(), m.faces.begin() + 1, m.faces.end());
        if (!first)
            out.faces.insert(out.faces.end(), {t1, t2});
        return out;
    };
    for (bool first : {true, false})
        for (bool turned : {false, true}) {
            SCOPED_TRACE(testing::Message() << (first ? "first" : "last") << (turned ? ", one turned" : ""));
            const KMESH a = split(cube, first, turned);
            for (int action : {KACT_UNION, KACT_INTERSECTION, KACT_AMINUSB}) {
                KMESH out, expected;
                ASSERT_EQ(BoolKernel_Run(action, cube, &other, false, false, &expected, nullptr), KERR_OK);
                ASSERT_EQ(BoolKernel_Run(action, a, &other, false, false, &out, nullptr), KERR_OK);
                EXPECT_TRUE(ClosedAndOriented(out));
                EXPECT_NEAR(SignedVolume(out), SignedVolume(expected), 1e-5);
                ASSERT_EQ(BoolKernel_Run(action, other, &a, false, false, &out, nullptr), KERR_OK);
                ASSERT_EQ(BoolKernel_Run(action, other, &cube, false, false, &expected, nullptr), KERR_OK);
                EXPECT_NEAR(SignedVolume(out), SignedVolume(expected), 1e-5);
            }
        }
}
