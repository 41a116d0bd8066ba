#include "booleans/bsp/csgjs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

csgjs_vertex V(double x, double y, double z, int16_t colour = 0, int16_t flag = 0)
{
    csgjs_vertex v;
    v.pos = {x, y, z};
    v.colour = colour;
    v.flag = flag;
    return v;
}

void AddTriangle(csgjs_model& m, const csgjs_vertex& a, const csgjs_vertex& b, const csgjs_vertex& c)
{
    for (const csgjs_vertex* v : {&a, &b, &c}) {
        m.indices.push_back(static_cast<uint32_t>(m.vertices.size()));
        m.vertices.push_back(*v);
    }
}

// A face given counter-clockwise seen from outside, fanned into triangles.
void AddFace(csgjs_model& m, const std::vector<csgjs_vertex>& f)
{
    for (size_t j = 2; j < f.size(); j++)
        AddTriangle(m, f[0], f[j - 1], f[j]);
}

csgjs_model Box(double x0, double y0, double z0, double x1, double y1, double z1, int16_t colour = 1)
{
    csgjs_model m;
    auto p = [&](int i) { return V(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0, colour); };
    AddFace(m, {p(0), p(2), p(3), p(1)});   // z0, facing -z
    AddFace(m, {p(4), p(5), p(7), p(6)});   // z1
    AddFace(m, {p(0), p(1), p(5), p(4)});   // y0
    AddFace(m, {p(2), p(6), p(7), p(3)});   // y1
    AddFace(m, {p(0), p(4), p(6), p(2)});   // x0
    AddFace(m, {p(1), p(3), p(7), p(5)});   // x1
    return m;
}

// A prism of n sides around the z axis through (cx, cy), radius r, from z0 to z1.
csgjs_model Cylinder(double cx, double cy, double r, double z0, double z1, int n)
{
    csgjs_model m;
    std::vector<csgjs_vertex> bottom, top;
    for (int i = 0; i < n; i++) {
        double t = 2 * M_PI * i / n;
        bottom.push_back(V(cx + r * std::cos(t), cy + r * std::sin(t), z0, 2));
        top.push_back(V(cx + r * std::cos(t), cy + r * std::sin(t), z1, 2));
    }
    AddFace(m, top);
    AddFace(m, std::vector<csgjs_vertex>(bottom.rbegin(), bottom.rend()));
    for (int i = 0; i < n; i++) {
        int j = (i + 1) % n;
        AddFace(m, {bottom[i], bottom[j], top[j], top[i]});
    }
    return m;
}

double PrismVolume(double r, double h, int n)
{
    return 0.5 * n * r * r * std::sin(2 * M_PI / n) * h;
}

struct Measures {
    double volume[3] = {0, 0, 0};   // by the divergence theorem along x, y and z: equal for a closed surface
    double area[3] = {0, 0, 0};     // the vector area: zero for a closed surface
    size_t triangles = 0;
};

Measures Measure(const csgjs_model& m)
{
    Measures r;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const csgjs_vector& a = m.vertices[m.indices[i]].pos;
        const csgjs_vector& b = m.vertices[m.indices[i + 1]].pos;
        const csgjs_vector& c = m.vertices[m.indices[i + 2]].pos;
        double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        double n[3] = {(uy * vz - uz * vy) / 2, (uz * vx - ux * vz) / 2, (ux * vy - uy * vx) / 2};
        double centroid[3] = {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        for (int k = 0; k < 3; k++) {
            r.area[k] += n[k];
            r.volume[k] += centroid[k] * n[k];
        }
        r.triangles++;
    }
    return r;
}

void ExpectClosedSolid(const csgjs_model& m, double volume, const char* what, double tolerance = 1e-6)
{
    Measures r = Measure(m);
    for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(r.volume[k], volume, tolerance * std::max(1.0, volume)) << what << " axis " << k;
        EXPECT_NEAR(r.area[k], 0, tolerance) << what << " axis " << k;
    }
}

TEST(Bsp, SolidPairsGiveClosedResultsOfTheRightVolume)
{
    struct Pair {
        const char* name;
        csgjs_model a, b;
        double uni, inter, diff;
    };
    const int n = 24;
    const double cyl = PrismVolume(0.5, 3, n);
    std::vector<Pair> pairs = {
        {"overlapping cubes", Box(0, 0, 0, 2, 2, 2), Box(1, 1, 1, 3, 3, 3), 15, 1, 7},
        {"cube and cylinder through it", Box(0, 0, 0, 2, 2, 2), Cylinder(1, 1, 0.5, -0.5, 2.5, n),
         8 + cyl / 3, 2 * cyl / 3, 8 - 2 * cyl / 3},
        {"touching faces", Box(0, 0, 0, 1, 1, 1), Box(1, 0, 0, 2, 1, 1), 2, 0, 1},
        {"coplanar faces", Box(0, 0, 0, 2, 2, 1), Box(1, 1, 0, 3, 3, 1), 7, 1, 3},
        {"cube inside another", Box(0, 0, 0, 4, 4, 4), Box(1, 1, 1, 2, 2, 2), 64, 1, 63},
        {"disjoint", Box(0, 0, 0, 1, 1, 1), Box(5, 5, 5, 6, 7, 8), 1 + 6, 0, 1},
    };
    for (const Pair& p : pairs) {
        ExpectClosedSolid(csgjs_operation(p.a, p.b, csg_union), p.uni, p.name);
        ExpectClosedSolid(csgjs_operation(p.a, p.b, csg_intersect), p.inter, p.name);
        ExpectClosedSolid(csgjs_operation(p.a, p.b, csg_subtract), p.diff, p.name);
    }
}

TEST(Bsp, EmptyOperands)
{
    csgjs_model box = Box(0, 0, 0, 1, 2, 3), empty;
    ExpectClosedSolid(csgjs_operation(box, empty, csg_union), 6, "box and nothing");
    ExpectClosedSolid(csgjs_operation(empty, box, csg_union), 6, "nothing and box");
    ExpectClosedSolid(csgjs_operation(box, empty, csg_subtract), 6, "box minus nothing");
    // Nothing lies inside an empty solid, and nothing minus a box is nothing.
    EXPECT_TRUE(csgjs_operation(box, empty, csg_intersect).indices.empty());
    EXPECT_TRUE(csgjs_operation(empty, box, csg_intersect).indices.empty());
    EXPECT_TRUE(csgjs_operation(empty, box, csg_subtract).indices.empty());
}

TEST(Bsp, DegenerateTrianglesAreDroppedAndTheRunEnds)
{
    csgjs_model a = Box(0, 0, 0, 2, 2, 2);
    // A zero-area triangle first, where the first node takes its plane from.
    csgjs_model withSliver;
    AddTriangle(withSliver, V(0, 0, 0), V(1, 1, 1), V(2, 2, 2));
    csgjs_model b = Box(1, 1, 1, 3, 3, 3);
    withSliver.vertices.insert(withSliver.vertices.end(), b.vertices.begin(), b.vertices.end());
    for (uint32_t i : b.indices)
        withSliver.indices.push_back(i + 3);
    ExpectClosedSolid(csgjs_operation(a, withSliver, csg_union), 15, "union with a sliver");
    EXPECT_EQ(csgjs_modelToPolygons(withSliver).size(), 12u);
}

TEST(Bsp, DeepTreesDoNotExhaustTheStack)
{
    // A convex solid of many facets builds a chain as deep as its facet count. Its sides are shorter than the
    // distance tolerance, so neighbouring sides count as coplanar: the volume is right only to that tolerance.
    const int n = 20000;
    csgjs_model a = Cylinder(0, 0, 1, 0, 1, n), b = Box(0, 0, -1, 2, 2, 2);
    ExpectClosedSolid(csgjs_operation(a, b, csg_intersect), PrismVolume(1, 1, n) / 4, "quarter of a prism", 1e-3);
}

TEST(Bsp, SplittingAPolygon)
{
    csgjs_plane plane(csgjs_vector{0, 0, 0}, csgjs_vector{1, 0, 0}, csgjs_vector{0, 1, 0});   // z = 0, normal +z
    ASSERT_TRUE(plane.ok());
    std::vector<csgjs_polygon> cf, cb, f, b;

    // Within the tolerance is coplanar, even tilted; just outside it is not.
    csgjs_polygon tilted({V(0, 0, 0.001), V(1, 0, -0.001), V(0, 1, 0)});
    plane.splitPolygon(tilted, cf, cb, f, b);
    EXPECT_EQ(cf.size() + cb.size(), 1u);
    EXPECT_TRUE(f.empty() && b.empty());
    csgjs_polygon above({V(0, 0, 0.0011), V(1, 0, 0.0011), V(0, 1, 0.0011)});
    plane.splitPolygon(above, cf, cb, f, b);
    EXPECT_EQ(f.size(), 1u);

    // One vertex in front, two behind: a front triangle and a back quadrangle; the new vertices take the
    // colour of the first vertex of their edge.
    f.clear();
    b.clear();
    csgjs_polygon spanning({V(0, 0, 1, 5), V(1, 0, -1, 6), V(0, 1, -1, 7)});
    plane.splitPolygon(spanning, cf, cb, f, b);
    ASSERT_EQ(f.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(f[0].vertices.size(), 3u);
    EXPECT_EQ(b[0].vertices.size(), 4u);
    EXPECT_NEAR(f[0].vertices[1].pos.x, 0.5, 1e-12);
    EXPECT_EQ(f[0].vertices[1].colour, 5);
    EXPECT_EQ(f[0].vertices[2].colour, 7);   // on the edge from the third vertex back to the first

    // Coplanar, front and back vertex: two triangles sharing the coplanar vertex and the new one.
    f.clear();
    b.clear();
    csgjs_polygon through({V(0, 0, 0), V(1, 0, 1), V(1, 0, -1)});
    through.plane = csgjs_plane(csgjs_vector{0, 0, 0}, csgjs_vector{1, 1, 1}, csgjs_vector{1, 0, -1});
    plane.splitPolygon(through, cf, cb, f, b);
    ASSERT_EQ(f.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(f[0].vertices.size(), 3u);
    EXPECT_EQ(b[0].vertices.size(), 3u);
}

TEST(Bsp, ModelsFromPolygonsFanAroundTheFirstVertex)
{
    csgjs_polygon quad({V(0, 0, 0, 0), V(1, 0, 0, 1), V(1, 1, 0, 2), V(0, 1, 0, 3)});
    csgjs_model m = csgjs_modelFromPolygons({quad});
    ASSERT_EQ(m.vertices.size(), 6u);
    const int16_t order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(m.vertices[i].colour, order[i]);
        EXPECT_EQ(m.indices[i], static_cast<uint32_t>(i));
    }
}

TEST(Bsp, ColoursAndFlagsFollowTheCutFacets)
{
    csgjs_model a = Box(0, 0, 0, 2, 2, 2, 3), b = Box(1, 1, 1, 3, 3, 3, 9);
    for (csgjs_vertex& v : b.vertices)
        v.flag = 1;
    csgjs_model r = csgjs_operation(a, b, csg_subtract);
    for (size_t i = 0; i < r.vertices.size(); i += 3) {
        const csgjs_vertex& v = r.vertices[i];
        EXPECT_TRUE((v.colour == 3 && v.flag == 0) || (v.colour == 9 && v.flag == 1));
    }
}

}  // namespace
