// The polygon triangulator, its memory pool, and the constrained triangulation of contours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "meshlib/delaunay.h"
#include "meshlib/kvmemory.h"
#include "meshlib/ovtriangulate.h"

namespace {

struct Triangulated {
    int succeeded;
    std::vector<uint32_t> words;
};

Triangulated triangulate(const std::vector<float>& points, std::vector<uint32_t> words)
{
    nusko::OvTriangulate t;
    t.points = points.data();
    t.stride = 12;
    t.indices = words.data();
    t.indexCount = uint32_t(words.size());
    t.indexMask = 0x3FFFFFFF;
    t.succeeded = 1;
    t.triangleWordCount = 0;
    t.End();
    return {t.succeeded, std::vector<uint32_t>(t.triangles.begin(), t.triangles.begin() + t.triangleWordCount)};
}

double area2(double ax, double ay, double bx, double by, double cx, double cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

bool insideRing(const std::vector<CLIPVERTEX>& ring, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i].y > y) != (ring[j].y > y) &&
            x < (ring[j].x - ring[i].x) * (y - ring[i].y) / (ring[j].y - ring[i].y) + ring[i].x)
            in = !in;
    return in;
}

double ringArea(const std::vector<CLIPVERTEX>& ring)
{
    double a = 0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        a += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
    return std::fabs(a) / 2;
}

// A contour set owning its storage.
struct Contours {
    std::vector<std::vector<CLIPVERTEX>> rings;
    std::vector<int32_t> flags;
    std::vector<CLIPCONTOUR> contours;
    CLIPPOLYGON polygon{};

    void add(std::vector<CLIPVERTEX> ring, int32_t flag)
    {
        rings.push_back(std::move(ring));
        flags.push_back(flag);
    }
    const CLIPPOLYGON* get()
    {
        contours.clear();
        for (auto& r : rings)
            contours.push_back({int32_t(r.size()), r.data()});
        polygon = {int32_t(rings.size()), flags.data(), contours.data()};
        return &polygon;
    }
};

std::vector<CLIPVERTEX> square(double x, double y, double s, bool clockwise = false)
{
    std::vector<CLIPVERTEX> r = {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
    if (clockwise)
        std::swap(r[1], r[3]);
    return r;
}

std::vector<CLIPVERTEX> star(double cx, double cy, double r0, double r1, int points, double phase = 0)
{
    std::vector<CLIPVERTEX> r;
    for (int k = 0; k < 2 * points; ++k) {
        double a = phase + 3.14159265358979 * k / points;
        double rad = k % 2 ? r1 : r0;
        r.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
    }
    return r;
}

struct ListView {
    TRIANGLELIST* list;
    explicit ListView(TRIANGLELIST* l) : list(l) {}
    ~ListView() { std::free(list); }
    int count() const { return list->count; }
    CLIPVERTEX corner(int k) const
    {
        CLIPVERTEX v;
        TriangleList_GetCorner(list, k, &v.x, &v.y);
        return v;
    }
    double area() const
    {
        double a = 0;
        for (int t = 0; t < count(); ++t) {
            CLIPVERTEX p = corner(3 * t), q = corner(3 * t + 1), r = corner(3 * t + 2);
            a += std::fabs(area2(p.x, p.y, q.x, q.y, r.x, r.y)) / 2;
        }
        return a;
    }
    // Whether the point lies in one of the triangles.
    bool covers(double x, double y) const
    {
        for (int t = 0; t < count(); ++t) {
            CLIPVERTEX p = corner(3 * t), q = corner(3 * t + 1), r = corner(3 * t + 2);
            double a = area2(p.x, p.y, q.x, q.y, x, y), b = area2(q.x, q.y, r.x, r.y, x, y),
                   c = area2(r.x, r.y, p.x, p.y, x, y);
            if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0))
                return true;
        }
        return false;
    }
};

}  // namespace

TEST(MeshTriangulator, CleansRefusesAndKeepsTheCallersWords)
{
    // A convex quadrilateral in the plane x = 2: two triangles of the caller's words, flag bits included.
    std::vector<float> pts = {2, 0, 0, 2, 1, 0, 2, 1, 1, 2, 0, 1, 2, 0.5f, 0.5f};
    Triangulated quad = triangulate(pts, {0, 1 | 0x40000000u, 2, 3});
    ASSERT_EQ(quad.succeeded, 1);
    ASSERT_EQ(quad.words.size(), 6u);
    int flagged = 0;
    for (uint32_t w : quad.words) {
        flagged += w == (1 | 0x40000000u);
        EXPECT_TRUE(w == 0 || w == (1 | 0x40000000u) || w == 2 || w == 3) << w;
    }
    EXPECT_GE(flagged, 1);
    // Every triangle winds the same way about the plane.
    std::vector<double> orientation;
    for (size_t t = 0; t < quad.words.size(); t += 3) {
        auto p = [&](size_t k) { return &pts[3 * (quad.words[t + k] & 0x3FFFFFFF)]; };
        orientation.push_back(area2(p(0)[1], p(0)[2], p(1)[1], p(1)[2], p(2)[1], p(2)[2]));
    }
    EXPECT_GT(orientation[0] * orientation[1], 0);

    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        int succeeded;
        size_t triangles;
    };
    // Points: a unit square 0..3 in z = 0, its centre 4, and a far point 5.
    std::vector<float> sq = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5f, 0.5f, 0, 3, 3, 0};
    const Case cases[] = {
        {"three points", {0, 1, 2}, 1, 1},
        {"repeated vertex", {0, 1, 1, 2, 3}, 1, 2},
        {"last repeats first", {0, 1, 2, 3, 0}, 1, 2},
        {"spike", {0, 1, 5, 1, 2, 3}, 1, 2},
        {"bow-tie", {0, 2, 1, 3}, 0, 0},
        {"through a vertex", {0, 1, 4, 2, 3, 4}, 0, 0},
        {"all coincident", {4, 4, 4}, 1, 0},
        {"two points", {0, 1, 0, 1}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Triangulated r = triangulate(sq, c.words);
        EXPECT_EQ(r.succeeded, c.succeeded);
        EXPECT_EQ(r.words.size(), 3 * c.triangles);
    }
}

TEST(MeshTriangulator, LongOutlinesAreNotLimited)
{
    // A polygon of 40000 points (more than any fixed result could hold): every triangle comes back.
    const int n = 40000;
    std::vector<float> pts;
    std::vector<uint32_t> words;
    for (int k = 0; k < n; ++k) {
        double a = 6.283185307179586 * k / n;
        double r = k % 2 ? 100.0 : 99.0;
        pts.insert(pts.end(), {float(r * std::cos(a)), float(r * std::sin(a)), 0.0f});
        words.push_back(uint32_t(k));
    }
    Triangulated r = triangulate(pts, words);
    EXPECT_EQ(r.succeeded, 1);
    EXPECT_EQ(r.words.size(), size_t(3 * (n - 2)));
}

TEST(MeshMemory, ZonesArePlannedAndGivenBack)
{
    nusko::KvMemoryServer& server = nusko::KvMServer();
    const uint64_t allocated = server.bytesAllocated;
    nusko::KvMemoryClientRegular client(32, 20);
    ASSERT_EQ(client.Reserve(100 * 20), 1);
    ASSERT_EQ(client.ZoneCount(), 2u);
    EXPECT_EQ(client.ZoneCapacity(0), 2048u);
    EXPECT_EQ(client.ZoneCapacity(1), 1152u);
    std::vector<void*> slots;
    for (int k = 0; k < 100; ++k) {
        void* s = client.TakeSlot();
        ASSERT_NE(s, nullptr) << k;
        slots.push_back(s);
    }
    EXPECT_EQ(client.TakeSlot(), nullptr);  // never more than reserved
    EXPECT_EQ(server.bytesAllocated, allocated + 2048 + 16 + 1152 + 16);
    EXPECT_EQ(client.ElementBytes(), 2000u);
    // A freed slot is handed out again first.
    client.GiveSlot(slots[5]);
    EXPECT_EQ(client.TakeSlot(), slots[5]);
    // The first zone goes back with its last slot.
    for (int k = 0; k < 64; ++k)
        client.GiveSlot(slots[size_t(k)]);
    EXPECT_EQ(server.bytesAllocated, allocated + 1152 + 16);
    // The same reservation again empties the client and keeps its table.
    ASSERT_EQ(client.Reserve(100 * 20), 1);
    EXPECT_EQ(server.bytesAllocated, allocated);
    EXPECT_EQ(client.ZoneCount(), 2u);
    EXPECT_NE(client.TakeSlot(), nullptr);
    client.Close();
    EXPECT_EQ(server.bytesAllocated, allocated);
    EXPECT_EQ(client.IsOpen(), 0);
    EXPECT_EQ(client.TakeSlot(), nullptr);

    // The list over its own pool.
    struct Item {
        int value;
        Item* next;
        Item* prev;
    };
    nusko::KvDoubleList<Item> list;
    ASSERT_EQ(list.Reserve(3), 1);
    Item* a = list.Append({1, nullptr, nullptr});
    Item* b = list.Append({2, nullptr, nullptr});
    Item* c = list.Append({3, nullptr, nullptr});
    EXPECT_EQ(list.Append({4, nullptr, nullptr}), nullptr);
    list.Erase(b);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->prev, a);
    list.Erase(a);
    EXPECT_EQ(list.head, c);
    list.Erase(c);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.count, 0u);
    list.Close();
    EXPECT_EQ(server.bytesAllocated, allocated);
}

TEST(ConstraintDelaunay, TriangulatesOneBoundaryWithItsHoles)
{
    struct Case {
        const char* name;
        Contours set;
        int triangles;  // -1: not checked
        double area;
    };
    std::vector<Case> cases;
    {
        Contours c;
        c.add(star(0, 0, 10, 4, 7), 0);
        cases.push_back({"simple polygon", c, 14 - 2, -1});
    }
    {
        Contours c;
        c.add(square(0, 0, 3), 0);
        c.add(square(1, 1, 1, true), 1);
        cases.push_back({"square with a square hole", c, 8, 8.0});
    }
    {
        Contours c;
        c.add(square(0, 0, 3), 2);  // flag 2 is a boundary
        cases.push_back({"flag 2", c, 2, 9.0});
    }
    {
        Contours c;  // two boundaries and a hole: only the last boundary and the hole
        c.add(square(10, 10, 5), 0);
        c.add(square(0, 0, 3), 0);
        c.add(square(1, 1, 1), 1);
        cases.push_back({"two boundaries", c, 8, 8.0});
    }
    {
        Contours c;  // the hole listed first
        c.add(square(1, 1, 1), 1);
        c.add(square(0, 0, 3), 0);
        cases.push_back({"hole first", c, 8, 8.0});
    }
    {
        Contours c;
        c.add(square(0, 0, 1), 1);
        cases.push_back({"holes only", c, 0, 0.0});
    }
    cases.push_back({"empty", Contours{}, 0, 0.0});
    {
        Contours c;  // repeats, a spike, a closing repeat: the square still
        c.add({{0, 0}, {2, 0}, {2, 0}, {2, 2}, {5, 5}, {2, 2}, {0, 2}, {0, 0}}, 0);
        cases.push_back({"repeats and spike", c, 2, 4.0});
    }
    {
        Contours c;  // a hole outside the boundary removes nothing
        c.add(square(0, 0, 2), 0);
        c.add(square(5, 5, 1), 1);
        cases.push_back({"hole outside", c, 2, 4.0});
    }
    {
        Contours c;  // a point that is not a number empties the set
        c.add({{0, 0}, {1, 0}, {std::nan(""), 1}}, 0);
        cases.push_back({"not a number", c, 0, 0.0});
    }
    {
        Contours c;  // collinear points only
        c.add({{0, 0}, {1, 0}, {2, 0}}, 0);
        cases.push_back({"collinear", c, 0, 0.0});
    }
    {
        Contours c;  // a bow-tie: both lobes, the crossing becomes a vertex
        c.add({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 0);
        cases.push_back({"bow-tie", c, -1, 2.0});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListView list(ConstraintDelaunay(c.set.get()));
        ASSERT_NE(list.list, nullptr);
        if (c.triangles >= 0) {
            EXPECT_EQ(list.count(), c.triangles);
        }
        if (c.area >= 0) {
            EXPECT_NEAR(list.area(), c.area, 1e-9);
        }
    }
    ListView none(ConstraintDelaunay(nullptr));
    EXPECT_EQ(none.count(), 0);
}

TEST(ConstraintDelaunay, CoversExactlyTheRegion)
{
    // A star with star and square holes: the triangles' areas add up to the region's, every sample point inside
    // the region lies in a triangle and no sample inside a hole or outside does.
    Contours c;
    std::vector<CLIPVERTEX> outer = star(0, 0, 50, 30, 40);
    std::vector<std::vector<CLIPVERTEX>> holes = {star(-12, 0, 8, 4, 9, 0.1), star(14, 3, 7, 3, 11, 0.2),
                                                   square(-4, 15, 6, true), square(-4, -20, 5)};
    c.add(outer, 0);
    for (auto& h : holes)
        c.add(h, 1);
    ListView list(ConstraintDelaunay(c.get()));
    double expected = ringArea(outer);
    for (auto& h : holes)
        expected -= ringArea(h);
    EXPECT_NEAR(list.area(), expected, 1e-6 * expected);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coord(-55, 55);
    int inside = 0;
    for (int k = 0; k < 2000; ++k) {
        double x = coord(random), y = coord(random);
        bool in = insideRing(outer, x, y);
        for (auto& h : holes)
            in = in && !insideRing(h, x, y);
        inside += in;
        EXPECT_EQ(list.covers(x, y), in) << x << ", " << y;
    }
    EXPECT_GT(inside, 500);
}

TEST(ConstraintDelaunay, SharedTriangulationReportsMadeVertices)
{
    // Two crossing constraints inside a boundary: the engine's own vertex at the crossing is reported.
    std::vector<double> xy = {0, 0, 4, 0, 4, 4, 0, 4, 1, 1, 3, 3, 3, 1, 1, 3};
    uint32_t ends[] = {4, 6, 8};  // the two "holes" are slits
    std::vector<uint32_t> tri;
    std::vector<double> made;
    ASSERT_EQ(Delaunay_TriangulateContours(xy.data(), 8, ends, 3, &tri, &made), 1);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NEAR(made[0], 2.0, 1e-12);
    EXPECT_NEAR(made[1], 2.0, 1e-12);
    bool usesMade = false;
    for (uint32_t w : tri)
        usesMade |= w == 8;
    EXPECT_TRUE(usesMade);
}
