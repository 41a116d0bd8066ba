/*
 * Checks polygon set operations by area. A Set builds each operand with poly_add_contour; ClipArea
 * sends a pair through the call that returns contours, StripOpArea through the one that returns
 * triangle strips. Both areas must match a reference: hand-worked values in Cases(), or CGAL's
 * exact arithmetic for the wavy and random shapes. The operation number is also the index into the
 * expected values, so both follow the order union, intersection, difference, exclusive-or. Further
 * tests pin down what areas can't show: empty results, vertex order, hole flags, operands left
 * unchanged, and a result written over an operand.
 */
#include "booleans/clipper/polyclip.h"

#include <gtest/gtest.h>

#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_with_holes_2.h>

#include <cmath>
#include <list>
#include <random>
#include <vector>

namespace {

using Contour = std::vector<CLIPVERTEX>;

// A set owning its contours, freed at the end of the scope.
struct Set {
    // Starts as zero contours and null arrays, which is also the form in which the tests pass an
    // empty operand.
    CLIPPOLYGON p = {0, nullptr, nullptr};
    Set() = default;
    Set(std::initializer_list<Contour> contours)
    {
        for (const Contour& c : contours)
            Add(c);
    }
    void Add(const Contour& c, int hole = 0)
    {
        // k only borrows the vector's storage. A Set made from temporaries outlives them, so the
        // tests rely on poly_add_contour keeping its own copy of the vertices.
        CLIPCONTOUR k = {static_cast<int32_t>(c.size()), const_cast<CLIPVERTEX*>(c.data())};
        // ASSERT_EQ needs a function returning void, so the check sits here and not in the
        // constructor. On failure it leaves Add only; the test itself goes on.
        ASSERT_EQ(poly_add_contour(&p, &k, hole), 1);
    }
    ~Set() { poly_free_polygon(&p); }
    // A copied Set would share the arrays of p, and the two destructors would free them twice.
    Set(const Set&) = delete;
};

// Counter-clockwise with y upwards when x0 < x1 and y0 < y1, so SignedArea of the corners as given
// is positive.
Contour Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Shoelace sum, positive for counter-clockwise contours. The modulo closes the contour from its
// last vertex to its first. Rect(0, 0, 1, 1) gives 0 + 1 + 1 + 0 = 2, halved to 1.
double SignedArea(const CLIPCONTOUR& c)
{
    double a = 0;
    for (int i = 0; i < c.num_vertices; i++) {
        const CLIPVERTEX& p = c.vertex[i];
        const CLIPVERTEX& q = c.vertex[(i + 1) % c.num_vertices];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

// The area of a result: outer contours count, holes are taken away.
double Area(const CLIPPOLYGON& p)
{
    double a = 0;
    // The absolute value makes the winding of a contour irrelevant: the hole flag alone decides
    // the sign, so a wrong flag shows up as a wrong area.
    for (int c = 0; c < p.num_contours; c++)
        a += (p.hole[c] ? -1 : 1) * std::fabs(SignedArea(p.contour[c]));
    return a;
}

// The area covered by strips: the sum of the absolute areas of their triangles.
double StripArea(const CLIPSTRIPS& s, int* triangles = nullptr)
{
    double a = 0;
    int n = 0;
    for (int k = 0; k < s.num_strips; k++) {
        const CLIPCONTOUR& c = s.strip[k];
        // Each vertex after the second forms a triangle with the two before it, so n vertices give
        // n - 2 triangles and fewer than three give none. The winding alternates along a strip,
        // hence the absolute area below. Overlapping triangles would be counted twice, so a
        // matching sum also speaks against overlaps.
        for (int i = 0; i + 2 < c.num_vertices; i++) {
            const CLIPVERTEX &p = c.vertex[i], &q = c.vertex[i + 1], &r = c.vertex[i + 2];
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
            n++;
        }
    }
    if (triangles)
        *triangles = n;
    return a;
}

double ClipArea(int op, Set& a, Set& b, CLIPPOLYGON* out = nullptr)
{
    CLIPPOLYGON r;
    // r is handed over uninitialised: the call has to fill in the count and the pointers itself,
    // even for an empty result.
    poly_polygon_clip(op, &a.p, &b.p, &r);
    double area = Area(r);
    if (out)
        *out = r;
    else
        poly_free_polygon(&r);
    return area;
}

// The strip counterpart of ClipArea: the same operands and operation, so both can be held against
// one expected value.
double StripOpArea(int op, Set& a, Set& b)
{
    CLIPSTRIPS s;
    poly_compute_Facets(op, &a.p, &b.p, &s);
    double area = StripArea(s);
    poly_dispose_groups(&s);
    return area;
}

struct Case {
    const char* name;
    std::vector<Contour> subject, clip;
    // In each row the union equals the intersection plus the exclusive-or, a quick check for a new
    // case: 7 = 1 + 6 for the overlapping squares.
    double expected[4];   // union, intersection, difference, exclusive-or
};

// Exact areas worked out by hand for each operation.
const std::vector<Case>& Cases()
{
    // Inside is decided by the even-odd rule, so a contour within another cuts a hole without
    // being flagged. In the holed square the subject is 100 - 16 = 84 and the clip 36; the clip
    // spends 16 on the hole, leaving 20 in common, 84 + 36 - 20 = 100 for the union and 64 for the
    // difference. The bow tie is two triangles of area 1 meeting at (1, 1), and the clip covers
    // the left one.
    static const std::vector<Case> cases = {
        {"overlapping squares", {Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}, {7, 1, 3, 6}},
        {"disjoint squares", {Rect(0, 0, 1, 1)}, {Rect(5, 5, 7, 7)}, {5, 0, 1, 5}},
        {"identical squares", {Rect(0, 0, 1, 1)}, {Rect(0, 0, 1, 1)}, {1, 1, 0, 0}},
        {"square with a hole, clip over the hole", {Rect(0, 0, 10, 10), Rect(3, 3, 7, 7)}, {Rect(2, 2, 8, 8)},
         {100, 20, 64, 80}},
        {"self-intersecting bow tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, {Rect(0, 0, 1, 2)}, {3, 1, 1, 2}},
        {"touching edges", {Rect(0, 0, 1, 1)}, {Rect(1, 0, 2, 1)}, {2, 0, 1, 2}},
        {"touching corner", {Rect(0, 0, 1, 1)}, {Rect(1, 1, 2, 2)}, {2, 0, 1, 2}},
        {"zero-area slit and square", {{{0, 0}, {4, 0}, {4, 0}}, Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}, {7, 1, 3, 6}},
        {"zero-area clip", {Rect(0, 0, 2, 2)}, {{{0, 1}, {3, 1}, {1.5, 1}}}, {4, 0, 4, 4}},
        {"rotated square in a square", {Rect(-2, -2, 2, 2)}, {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}}, {16, 2, 14, 14}},
        {"star pentagram (even-odd centre is outside)",
         {{{0, 10}, {5.877852522924732, -8.090169943749473}, {-9.510565162951535, 3.090169943749474},
           {9.510565162951535, 3.090169943749474}, {-5.877852522924732, -8.090169943749473}}},
         {Rect(-20, -20, -19, -19)},
         {0, 0, 0, 0}},   // filled in by the test from the five points of the star
    };
    return cases;
}

TEST(Clipper, AreasOfTheFourOperationsOnATableOfCases)
{
    for (const Case& c : Cases()) {
        Set a, b;
        for (const Contour& k : c.subject)
            a.Add(k);
        for (const Contour& k : c.clip)
            b.Add(k);
        // A copy, because the table is constant and the star's row is replaced below.
        double expected[4] = {c.expected[0], c.expected[1], c.expected[2], c.expected[3]};
        // rfind from position 0 is a prefix test, so only the pentagram's name matches.
        if (std::string(c.name).rfind("star", 0) == 0) {
            // Even-odd: the five tips only. Tip area = pentagram area minus the inner pentagon.
            double R = 10, r = R * std::cos(72 * M_PI / 180) / std::cos(36 * M_PI / 180);
            double tips = 5 * R * r * std::sin(36 * M_PI / 180) - 5 * 0.5 * r * r * std::sin(72 * M_PI / 180);
            expected[0] = tips + 1, expected[1] = 0, expected[2] = tips, expected[3] = tips + 1;
        }
        // The same two sets serve all eight calls, so an operation that altered its operands would
        // spoil the ones after it.
        for (int op = 0; op < 4; op++) {
            EXPECT_NEAR(ClipArea(op, a, b), expected[op], 1e-9) << c.name << " op " << op;
            EXPECT_NEAR(StripOpArea(op, a, b), expected[op], 1e-9) << c.name << " strips, op " << op;
        }
    }
}

// A simple polygon: a circle of n points with a wavy radius.
Contour Wavy(int n, double cx, double cy, double r, double amplitude, int waves, double phase)
{
    Contour c;
    for (int i = 0; i < n; i++) {
        double t = 2 * M_PI * i / n;
        // With an amplitude below 1 the radius stays positive while the angle only grows, so the
        // contour can't cross itself.
        double rr = r * (1 + amplitude * std::sin(waves * t + phase));
        c.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
    }
    return c;
}

using K = CGAL::Exact_predicates_exact_constructions_kernel;
using CgalPolygon = CGAL::Polygon_2<K>;
using CgalWithHoles = CGAL::Polygon_with_holes_2<K>;

// CGAL expects an outer boundary to run counter-clockwise, and its orientation test requires a
// simple polygon. Contours such as the bow tie therefore can't go through here.
CgalPolygon ToCgal(const Contour& c)
{
    CgalPolygon p;
    for (const CLIPVERTEX& v : c)
        p.push_back(K::Point_2(v.x, v.y));
    if (p.is_clockwise_oriented())
        p.reverse_orientation();
    return p;
}

double CgalArea(const std::list<CgalWithHoles>& list)
{
    double a = 0;
    for (const CgalWithHoles& p : list) {
        a += CGAL::to_double(p.outer_boundary().area());
        for (auto h = p.holes_begin(); h != p.holes_end(); ++h)
            a += CGAL::to_double(h->area());   // holes run clockwise: negative areas
    }
    return a;
}

TEST(Clipper, AgreesWithCgalOnWavyPolygons)
{
    for (int trial = 0; trial < 4; trial++) {
        Contour s = Wavy(300 + 50 * trial, 0, 0, 10, 0.2, 7 + trial, 0.3 * trial);
        Contour k = Wavy(250 + 70 * trial, 3, 1.5, 8, 0.3, 5 + 2 * trial, 1.1);
        Set a{s}, b{k};
        CgalPolygon cs = ToCgal(s), ck = ToCgal(k);
        std::list<CgalWithHoles> u, i, d, x;
        CgalWithHoles joined;
        // join returns true only if the operands meet. Here they must: the centres are about 3.35
        // apart and the radii never fall below 8 and 5.6.
        ASSERT_TRUE(CGAL::join(cs, ck, joined));
        u.push_back(joined);
        CGAL::intersection(cs, ck, std::back_inserter(i));
        CGAL::difference(cs, ck, std::back_inserter(d));
        CGAL::symmetric_difference(cs, ck, std::back_inserter(x));
        const double expected[4] = {CgalArea(u), CgalArea(i), CgalArea(d), CgalArea(x)};
        for (int op = 0; op < 4; op++) {
            // The tolerance is relative to the union's area, the largest of the four.
            EXPECT_NEAR(ClipArea(op, a, b), expected[op], 1e-8 * expected[0]) << "trial " << trial << " op " << op;
            EXPECT_NEAR(StripOpArea(op, a, b), expected[op], 1e-8 * expected[0]) << "trial " << trial << " op " << op;
        }
    }
}

// A random star-shaped polygon around (cx, cy): simple, with many reflex vertices.
Contour RandomStar(std::mt19937& rng, int n, double cx, double cy, double rmin, double rmax)
{
    // The jitter moves each point by at most 0.4 of a step, so neighbouring angles stay at least
    // 0.2 of a step apart and in ascending order.
    std::uniform_real_distribution<double> radius(rmin, rmax), jitter(-0.4, 0.4);
    Contour c;
    for (int i = 0; i < n; i++) {
        double t = 2 * M_PI * (i + jitter(rng)) / n;
        double r = radius(rng);
        c.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return c;
}

TEST(Clipper, AgreesWithCgalOnRandomStarsWithHoles)
{
    // The fixed seed lets a failing trial be repeated with the same build.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> count(5, 60);
    std::uniform_real_distribution<double> offset(-3, 3);
    for (int trial = 0; trial < 60; trial++) {
        Contour outer = RandomStar(rng, count(rng), 0, 0, 4, 10);
        Contour hole = RandomStar(rng, count(rng), 0, 0, 1, 3.5);
        Contour other = RandomStar(rng, count(rng), offset(rng), offset(rng), 3, 9);
        Set a, b{other};
        a.Add(outer);
        a.Add(hole, 1);
        CgalWithHoles ca(ToCgal(outer));
        CgalPolygon h = ToCgal(hole);
        // ToCgal returns counter-clockwise polygons, but CGAL wants holes clockwise.
        h.reverse_orientation();
        ca.add_hole(h);
        CgalPolygon cb = ToCgal(other);
        std::list<CgalWithHoles> u, i, d, x;
        CgalWithHoles joined;
        if (CGAL::join(ca, CgalWithHoles(cb), joined))
            u.push_back(joined);
        CGAL::intersection(ca, CgalWithHoles(cb), std::back_inserter(i));
        CGAL::difference(ca, CgalWithHoles(cb), std::back_inserter(d));
        CGAL::symmetric_difference(ca, CgalWithHoles(cb), std::back_inserter(x));
        const double expected[4] = {CgalArea(u), CgalArea(i), CgalArea(d), CgalArea(x)};
        for (int op = 0; op < 4; op++) {
            EXPECT_NEAR(ClipArea(op, a, b), expected[op], 1e-9 * 400) << "trial " << trial << " op " << op;
            EXPECT_NEAR(StripOpArea(op, a, b), expected[op], 1e-9 * 400) << "trial " << trial << " op " << op;
        }
    }
}

TEST(Clipper, TrivialAndEmptyResults)
{
    Set square{Rect(0, 0, 1, 1)}, empty;
    CLIPPOLYGON r;
    poly_polygon_clip(CLIP_INTERSECTION, &square.p, &empty.p, &r);
    EXPECT_EQ(r.num_contours, 0);
    // An empty result carries null arrays, which is why r can be reused below without being freed.
    EXPECT_EQ(r.contour, nullptr);
    EXPECT_EQ(r.hole, nullptr);
    poly_polygon_clip(CLIP_DIFFERENCE, &empty.p, &square.p, &r);
    EXPECT_EQ(r.num_contours, 0);
    poly_polygon_clip(CLIP_UNION, &empty.p, &empty.p, &r);
    EXPECT_EQ(r.num_contours, 0);
    poly_polygon_clip(7, &square.p, &square.p, &r);   // not an operation
    EXPECT_EQ(r.num_contours, 0);

    // Two vertices, or all on one height: no local minimum, nothing comes out.
    Set line{{{0, 0}, {1, 1}}}, flat{{{0, 0}, {1, 0}, {2, 0}}};
    poly_polygon_clip(CLIP_UNION, &line.p, &empty.p, &r);
    EXPECT_EQ(r.num_contours, 0);
    poly_polygon_clip(CLIP_UNION, &flat.p, &empty.p, &r);
    EXPECT_EQ(r.num_contours, 0);
}

TEST(Clipper, UnionWithEmptyRebuildsTheSubject)
{
    Set square{Rect(0, 0, 1, 1)}, empty;
    CLIPPOLYGON r;
    poly_polygon_clip(CLIP_UNION, &square.p, &empty.p, &r);
    ASSERT_EQ(r.num_contours, 1);
    EXPECT_EQ(r.hole[0], 0);
    ASSERT_EQ(r.contour[0].num_vertices, 4);
    // Pins the starting corner and the direction as well as the shape: this order is clockwise,
    // the reverse of Rect. The corners are input points, so they are compared exactly.
    const CLIPVERTEX expected[4] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(r.contour[0].vertex[i].x, expected[i].x) << i;
        EXPECT_EQ(r.contour[0].vertex[i].y, expected[i].y) << i;
    }
    // The next call overwrites the pointers in r, so the arrays have to be released first.
    poly_free_polygon(&r);

    // Inner vertices of a horizontal run are dropped.
    Set run{{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}}};
    poly_polygon_clip(CLIP_UNION, &run.p, &empty.p, &r);
    ASSERT_EQ(r.num_contours, 1);
    EXPECT_EQ(r.contour[0].num_vertices, 4);
    EXPECT_DOUBLE_EQ(Area(r), 3);
    poly_free_polygon(&r);
}

TEST(Clipper, HoleFlagsComeFromTheGeometry)
{
    // The inner square is passed as an outer contour and the outer one as a hole: the flags are ignored.
    Set nested, empty;
    nested.Add(Rect(0, 0, 10, 10), 1);
    nested.Add(Rect(2, 2, 4, 4), 0);
    CLIPPOLYGON r;
    poly_polygon_clip(CLIP_UNION, &nested.p, &empty.p, &r);
    ASSERT_EQ(r.num_contours, 2);
    int holes = 0;
    for (int c = 0; c < 2; c++) {
        holes += r.hole[c];
        // Ties each flag to its contour: the one of area 4 must be the hole and the one of area
        // 100 the outer.
        EXPECT_DOUBLE_EQ(std::fabs(SignedArea(r.contour[c])), r.hole[c] ? 4 : 100);
    }
    EXPECT_EQ(holes, 1);
    poly_free_polygon(&r);
}

TEST(Clipper, FarClipContourIsSkippedAndRestored)
{
    Set a{Rect(0, 0, 2, 2)}, b{Rect(1, 1, 3, 3), Rect(100, 100, 101, 101)};
    // Only these two operations can ignore the far square; a union would have to keep it and give
    // 7 + 1 = 8.
    for (int op : {CLIP_INTERSECTION, CLIP_DIFFERENCE}) {
        EXPECT_NEAR(ClipArea(op, a, b), op == CLIP_INTERSECTION ? 1 : 3, 1e-12);
        // A contour left out during the clip must have its vertex count back afterwards, or the
        // next operation would miss it.
        EXPECT_EQ(b.p.contour[1].num_vertices, 4);
        EXPECT_EQ(a.p.contour[0].num_vertices, 4);
    }
}

TEST(Clipper, ResultMayBeTheSubject)
{
    Set a{Rect(0, 0, 2, 2)}, b{Rect(1, 1, 3, 3)};
    // The result replaces the operand it was computed from. Since a then contains b, intersecting
    // b with it must give back b's area of 4.
    poly_polygon_clip(CLIP_UNION, &a.p, &b.p, &a.p);
    EXPECT_NEAR(Area(a.p), 7, 1e-12);
    poly_polygon_clip(CLIP_INTERSECTION, &b.p, &a.p, &b.p);
    EXPECT_NEAR(Area(b.p), 4, 1e-12);
}

TEST(Strips, CoverTheInsideOfASet)
{
    CLIPSTRIPS s;
    // A trapezoid with parallel sides 3 and 1 and height 2: (3 + 1) / 2 * 2 = 4, covered by one
    // strip of two triangles.
    Set quad{{{0, 0}, {3, 0}, {2, 2}, {1, 2}}};
    poly_get_facets(&quad.p, &s);
    ASSERT_EQ(s.num_strips, 1);
    EXPECT_EQ(s.strip[0].num_vertices, 4);
    EXPECT_NEAR(StripArea(s), 4, 1e-12);
    poly_dispose_groups(&s);
    EXPECT_EQ(s.num_strips, 0);

    Set ring{Rect(0, 0, 10, 10), Rect(3, 3, 7, 7)};
    poly_get_facets(&ring.p, &s);
    int triangles = 0, vertices = 0;
    EXPECT_NEAR(StripArea(s, &triangles), 84, 1e-12);
    for (int k = 0; k < s.num_strips; k++)
        vertices += s.strip[k].num_vertices;
    // Holds only if every strip has at least two vertices, since a shorter one adds no triangle
    // yet still takes 2 off the right-hand side.
    EXPECT_EQ(triangles, vertices - 2 * s.num_strips);
    // No triangle lies in the hole: every centroid is outside the inner square.
    for (int k = 0; k < s.num_strips; k++) {
        const CLIPCONTOUR& c = s.strip[k];
        for (int i = 0; i + 2 < c.num_vertices; i++) {
            double cx = (c.vertex[i].x + c.vertex[i + 1].x + c.vertex[i + 2].x) / 3;
            double cy = (c.vertex[i].y + c.vertex[i + 1].y + c.vertex[i + 2].y) / 3;
            EXPECT_FALSE(cx > 3 && cx < 7 && cy > 3 && cy < 7) << cx << " " << cy;
        }
    }
    poly_dispose_groups(&s);

    Set empty;
    poly_get_facets(&empty.p, &s);
    EXPECT_EQ(s.num_strips, 0);
    EXPECT_EQ(s.strip, nullptr);
}

}  // namespace
