#include "hulls/convexhull.h"

#include "hulls/minbox.h"
#include "model/heap.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Projection_traits_xy_3.h>
#include <CGAL/Projection_traits_xz_3.h>
#include <CGAL/Projection_traits_yz_3.h>
#include <CGAL/convex_hull_2.h>
#include <CGAL/convex_hull_3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

using FastKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Triangle = std::array<size_t, 3>;

const int kExactThreads = 8;

// How many independent directions the points span (0 to 3), with the indices of a spanning subset.
template <class Point>
int Dimension(const std::vector<Point>& pts, int span[4])
{
    int n = static_cast<int>(pts.size());
    if (n == 0)
        return -1;
    span[0] = 0;
    int i = 1;
    while (i < n && pts[i] == pts[0])
        i++;
    if (i == n)
        return 0;
    span[1] = i;
    while (i < n && CGAL::collinear(pts[span[0]], pts[span[1]], pts[i]))
        i++;
    if (i == n)
        return 1;
    span[2] = i;
    while (i < n && CGAL::coplanar(pts[span[0]], pts[span[1]], pts[span[2]], pts[i]))
        i++;
    if (i == n)
        return 2;
    span[3] = i;
    return 3;
}

// The hull construction winds the four faces of a tetrahedron inwards (clockwise seen from outside), every larger
// hull outwards: the faces are turned over whenever the hull's signed volume comes out negative, so that every
// triangle is counter-clockwise seen from outside.
template <class Point>
void WindOutwards(const std::vector<Point>& vertices, std::vector<Triangle>* faces)
{
    long double volume = 0;
    for (const Triangle& f : *faces) {
        long double a[3], b[3], c[3];
        for (int k = 0; k < 3; k++) {
            a[k] = CGAL::to_double(vertices[f[0]][k]);
            b[k] = CGAL::to_double(vertices[f[1]][k]);
            c[k] = CGAL::to_double(vertices[f[2]][k]);
        }
        volume += a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
                  a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    if (volume < 0)
        for (Triangle& f : *faces)
            std::swap(f[1], f[2]);
}

// Each triangle started at its least index, the triangles sorted: one order for one hull, whatever order the
// construction happened to list them in.
void SortTriangles(std::vector<Triangle>* faces)
{
    for (Triangle& f : *faces)
        std::rotate(f.begin(), std::min_element(f.begin(), f.end()), f.end());
    std::sort(faces->begin(), faces->end());
}

// Indices of the extreme points of a planar set, seen in the first coordinate plane where the spanning triangle
// keeps an area (only their number when it is not three).
template <class Traits>
bool PlanarExtremes(const std::vector<FastKernel::Point_3>& pts, const int span[4], std::vector<size_t>* out)
{
    Traits traits;
    if (traits.orientation_2_object()(pts[span[0]], pts[span[1]], pts[span[2]]) == CGAL::COLLINEAR)
        return false;
    std::vector<FastKernel::Point_3> hull;
    CGAL::convex_hull_2(pts.begin(), pts.end(), std::back_inserter(hull), traits);
    if (hull.size() != 3) {
        out->resize(hull.size());    // only three extreme points make a flat hull
        return true;
    }
    for (const auto& h : hull)
        out->push_back(static_cast<size_t>(std::find(pts.begin(), pts.end(), h) - pts.begin()));
    return true;
}

// Drops the points that lie well inside the hull of a few extreme points (the ball inscribed in that inner hull
// around its centre), which cannot change the hull: large clouds then reach the hull with a fraction of their
// points. Small clouds, and clouds whose inner hull is flat, are left as they are.
void DropInnerPoints(std::vector<FastKernel::Point_3>* pts)
{
    const int kMinPoints = 4000, kDirections = 64;
    if (static_cast<int>(pts->size()) < kMinPoints)
        return;
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const auto& p : *pts)
        for (int k = 0; k < 3; k++) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    // Extreme points along directions spread evenly over the sphere, scaled to the bounding box.
    std::vector<size_t> extreme(kDirections, 0);
    std::vector<double> best(kDirections, -INFINITY);
    double dirs[kDirections][3];
    for (int d = 0; d < kDirections; d++) {
        double z = 1.0 - (2.0 * d + 1.0) / kDirections, r = std::sqrt(1.0 - z * z);
        double phi = d * 2.399963229728653;    // the golden angle
        double u[3] = {r * std::cos(phi), r * std::sin(phi), z};
        for (int k = 0; k < 3; k++)
            dirs[d][k] = u[k] * (hi[k] - lo[k]);
    }
    for (size_t i = 0; i < pts->size(); i++) {
        const auto& p = (*pts)[i];
        for (int d = 0; d < kDirections; d++) {
            double v = dirs[d][0] * p.x() + dirs[d][1] * p.y() + dirs[d][2] * p.z();
            if (v > best[d]) {
                best[d] = v;
                extreme[d] = i;
            }
        }
    }
    std::sort(extreme.begin(), extreme.end());
    extreme.erase(std::unique(extreme.begin(), extreme.end()), extreme.end());
    std::vector<FastKernel::Point_3> inner;
    for (size_t i : extreme)
        inner.push_back((*pts)[i]);
    std::sort(inner.begin(), inner.end());    // repeated positions would upset the hull construction
    inner.erase(std::unique(inner.begin(), inner.end()), inner.end());
    int span[4];
    if (Dimension(inner, span) < 3)
        return;
    std::vector<FastKernel::Point_3> innerVertices;
    std::vector<Triangle> innerFaces;
    CGAL::convex_hull_3(inner.begin(), inner.end(), innerVertices, innerFaces);

    double c[3] = {0, 0, 0};
    for (const auto& v : innerVertices)
        for (int k = 0; k < 3; k++)
            c[k] += v[k] / innerVertices.size();
    double radius = INFINITY, scale = 0;
    for (const auto& v : innerVertices)
        for (int k = 0; k < 3; k++)
            scale = std::max(scale, std::fabs(v[k] - c[k]));
    for (const auto& f : innerFaces) {
        const auto &a = innerVertices[f[0]], &b = innerVertices[f[1]], &e = innerVertices[f[2]];
        double u[3] = {b.x() - a.x(), b.y() - a.y(), b.z() - a.z()};
        double w[3] = {e.x() - a.x(), e.y() - a.y(), e.z() - a.z()};
        double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(length > 0))
            return;
        double distance = std::fabs(n[0] * (c[0] - a.x()) + n[1] * (c[1] - a.y()) + n[2] * (c[2] - a.z())) / length;
        radius = std::min(radius, distance);
    }
    // A margin far above the rounding of the distances keeps every point near the inner hull.
    radius -= 1e-6 * scale;
    if (!(radius > 0))
        return;
    double r2 = radius * radius;
    size_t kept = 0;
    for (size_t i = 0; i < pts->size(); i++) {
        const auto& p = (*pts)[i];
        double dx = p.x() - c[0], dy = p.y() - c[1], dz = p.z() - c[2];
        if (dx * dx + dy * dy + dz * dz >= r2)
            (*pts)[kept++] = p;
    }
    pts->resize(kept);
}

// Points with a coordinate that is not a finite number have no place in a hull and would upset the exact
// predicates; both calculators leave them out.
bool Finite(const float* p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// The fast hull. 3: a solid hull; 2: a flat hull of exactly three extreme points, given as that triangle in both
// windings; 0: empty (fewer than three extreme points, or a flat set with more than three).
int FastHull(const float* xyz, int count, std::vector<std::array<double, 3>>* vertices, std::vector<Triangle>* faces)
{
    std::vector<FastKernel::Point_3> pts;
    pts.reserve(count);
    for (int i = 0; i < count; i++)
        if (Finite(xyz + 3 * i))
            pts.emplace_back(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
    int span[4];
    int dimension = Dimension(pts, span);
    if (dimension < 2)
        return 0;
    if (dimension == 2) {
        std::vector<size_t> extremes;
        if (!PlanarExtremes<CGAL::Projection_traits_xy_3<FastKernel>>(pts, span, &extremes) &&
            !PlanarExtremes<CGAL::Projection_traits_yz_3<FastKernel>>(pts, span, &extremes) &&
            !PlanarExtremes<CGAL::Projection_traits_xz_3<FastKernel>>(pts, span, &extremes))
            return 0;
        if (extremes.size() != 3)
            return 0;
        for (size_t i : extremes)
            vertices->push_back({pts[i].x(), pts[i].y(), pts[i].z()});
        faces->push_back({0, 1, 2});
        faces->push_back({0, 2, 1});
        return 2;
    }
    DropInnerPoints(&pts);
    // The hull construction does not cope with repeated points: one copy of each.
    std::vector<std::array<double, 3>> unique;
    unique.reserve(pts.size());
    for (const auto& p : pts)
        unique.push_back({p.x(), p.y(), p.z()});
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    pts.clear();
    for (const auto& p : unique)
        pts.emplace_back(p[0], p[1], p[2]);
    std::vector<FastKernel::Point_3> hullPoints;
    CGAL::convex_hull_3(pts.begin(), pts.end(), hullPoints, *faces);
    WindOutwards(hullPoints, faces);
    // The construction does not list the same hull in the same order from one call to the next: the vertices
    // are put in the order of their coordinates, then the triangles in order, so that the same points always
    // give the same hull.
    std::vector<size_t> order(hullPoints.size());
    for (size_t v = 0; v < order.size(); v++)
        order[v] = v;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return hullPoints[a] < hullPoints[b]; });
    std::vector<size_t> rank(order.size());
    vertices->reserve(hullPoints.size());
    for (size_t r = 0; r < order.size(); r++) {
        rank[order[r]] = r;
        const auto& p = hullPoints[order[r]];
        vertices->push_back({p.x(), p.y(), p.z()});
    }
    for (Triangle& f : *faces)
        for (size_t& v : f)
            v = rank[v];
    SortTriangles(faces);
    return 3;
}

// The exact hull's triangles as indices into the input points (the first of equal points stands for all).
void ExactHull(const float* xyz, int count, std::vector<Triangle>* triangles)
{
    // One copy of each position (the hull construction does not cope with repeated points), known by the
    // first input index that holds it.
    std::map<std::array<float, 3>, size_t> firstIndex;
    for (int i = count - 1; i >= 0; i--)
        if (Finite(xyz + 3 * i))
            firstIndex[{xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]}] = static_cast<size_t>(i);
    std::vector<ExactKernel::Point_3> pts;
    pts.reserve(firstIndex.size());
    for (size_t i = 0; i < static_cast<size_t>(count); i++) {
        const float* p = xyz + 3 * i;
        if (Finite(p) && firstIndex[{p[0], p[1], p[2]}] == i)
            pts.emplace_back(p[0], p[1], p[2]);
    }
    int span[4];
    if (Dimension(pts, span) < 3)
        return;
    std::vector<ExactKernel::Point_3> hullPoints;
    std::vector<Triangle> faces;
    CGAL::convex_hull_3(pts.begin(), pts.end(), hullPoints, faces);
    WindOutwards(hullPoints, &faces);

    std::vector<size_t> toInput(hullPoints.size());
    for (size_t v = 0; v < hullPoints.size(); v++) {
        std::array<float, 3> key = {static_cast<float>(CGAL::to_double(hullPoints[v].x())),
                                    static_cast<float>(CGAL::to_double(hullPoints[v].y())),
                                    static_cast<float>(CGAL::to_double(hullPoints[v].z()))};
        toInput[v] = firstIndex[key];
    }
    triangles->reserve(faces.size());
    for (const auto& f : faces)
        triangles->push_back({toInput[f[0]], toInput[f[1]], toInput[f[2]]});
    SortTriangles(triangles);
}

// A new zeroed heap block of the given size in *owner; null and false when the size is 0 or memory is short.
bool NewBlock(void* owner, size_t bytes)
{
    *static_cast<void**>(owner) = nullptr;
    if (bytes == 0 || bytes > 0x7fffffff)
        return false;
    return AllocPtr2_(owner, 0, static_cast<int>(bytes)) == 1;
}

void ReleaseBlock(void* owner)
{
    if (*static_cast<void**>(owner))
        AllocPtr2_(owner, 0, 0);
}

void ReleaseResults(HULLREQUEST* request)
{
    ReleaseBlock(&request->hullVertices);
    ReleaseBlock(&request->hullTriangles);
    ReleaseBlock(&request->corners);
    request->hullVertexCount = 0;
    request->hullTriangleCount = 0;
}

void StoreTriangles(HULLREQUEST* request, const std::vector<Triangle>& faces)
{
    request->hullTriangleCount = 0;
    if (!NewBlock(&request->hullTriangles, faces.size() * 3 * sizeof(int32_t)))
        return;
    for (size_t f = 0; f < faces.size(); f++)
        for (int k = 0; k < 3; k++)
            request->hullTriangles[3 * f + k] = static_cast<int32_t>(faces[f][k]);
    request->hullTriangleCount = static_cast<int32_t>(faces.size());
}

// Centre, axes and half extents; the corners in the calculator's order when a corners block is given.
void StoreBox(HULLREQUEST* request, const MINBOX& box, int calculator, float* corners)
{
    for (int k = 0; k < 3; k++) {
        request->centre[k] = static_cast<float>(box.centre[k]);
        request->halfExtent[k] = static_cast<float>(box.halfExtent[k]);
        for (int j = 0; j < 3; j++)
            request->axis[k][j] = static_cast<float>(box.axis[k][j]);
    }
    if (!corners)
        return;
    for (int i = 0; i < 8; i++) {
        float s[3];
        if (calculator == HULL_FAST) {
            s[0] = (i & 4) ? 1.0f : -1.0f;
            s[1] = (i & 2) ? 1.0f : -1.0f;
            s[2] = (i & 1) ? 1.0f : -1.0f;
        } else {
            s[0] = (i & 1) ? 1.0f : -1.0f;
            s[1] = (i & 2) ? 1.0f : -1.0f;
            s[2] = (i & 4) ? 1.0f : -1.0f;
        }
        for (int j = 0; j < 3; j++) {
            float c = request->centre[j];
            for (int k = 0; k < 3; k++)
                c += s[k] * request->halfExtent[k] * request->axis[k][j];
            corners[3 * i + j] = c;
        }
    }
}

}  // namespace

bool GetConvexHullGTE(HULLREQUEST* request)
{
    request->calculator = HULL_EXACT;
    int count = request->pointCount > 0 && request->points ? request->pointCount : 0;
    std::vector<Triangle> triangles;
    ExactHull(request->points, count, &triangles);

    if (request->flags & HULL_WANTHULL) {
        request->hullVertexCount = 0;
        if (NewBlock(&request->hullVertices, static_cast<size_t>(count) * 3 * sizeof(float))) {
            std::memcpy(request->hullVertices, request->points, static_cast<size_t>(count) * 3 * sizeof(float));
            request->hullVertexCount = count;
        }
        StoreTriangles(request, triangles);
    }
    if (request->flags & (HULL_WANTBOX | HULL_BOXNOFALL)) {
        std::vector<int> flat;
        flat.reserve(triangles.size() * 3);
        for (const auto& t : triangles)
            for (size_t v : t)
                flat.push_back(static_cast<int>(v));
        MINBOX box;
        MinBox_Exact(request->points, count, flat.data(), static_cast<int>(triangles.size()), kExactThreads, &box);
        float* corners = nullptr;
        if (request->flags & HULL_WANTBOX) {
            if (NewBlock(&request->corners, 8 * 3 * sizeof(float)))
                corners = request->corners;
        }
        StoreBox(request, box, HULL_EXACT, corners);
    }
    return true;
}

bool GetConvexHull(HULLREQUEST* request)
{
    int count = request->pointCount > 0 && request->points ? request->pointCount : 0;
    std::vector<std::array<double, 3>> vertices;
    std::vector<Triangle> faces;
    int kind = FastHull(request->points, count, &vertices, &faces);
    if (kind == 0) {
        if (request->flags & HULL_BOXNOFALL) {
            request->calculator = HULL_FAST;
            return false;
        }
        return GetConvexHullGTE(request);
    }

    if (request->flags & HULL_WANTHULL) {
        request->hullVertexCount = 0;
        if (NewBlock(&request->hullVertices, vertices.size() * 3 * sizeof(float))) {
            for (size_t v = 0; v < vertices.size(); v++)
                for (int k = 0; k < 3; k++)
                    request->hullVertices[3 * v + k] = static_cast<float>(vertices[v][k]);
            request->hullVertexCount = static_cast<int32_t>(vertices.size());
        }
        StoreTriangles(request, faces);
    }

    if (request->flags & (HULL_WANTBOX | HULL_BOXNOFALL)) {
        std::vector<int> flat;
        flat.reserve(faces.size() * 3);
        for (const auto& t : faces)
            for (size_t v : t)
                flat.push_back(static_cast<int>(v));
        MINBOX box;
        if (!MinBox_Fast(vertices[0].data(), static_cast<int>(vertices.size()), flat.data(),
                         static_cast<int>(faces.size()), &box)) {
            // The exact calculator redoes the whole request; the fast hull made above is released first so
            // that its blocks are not lost when the exact results take their places.
            request->cornerCount = 0;
            ReleaseResults(request);
            return GetConvexHullGTE(request);
        }
        request->cornerCount = 0;
        if (NewBlock(&request->corners, 8 * 3 * sizeof(float))) {
            StoreBox(request, box, HULL_FAST, request->corners);
            request->cornerCount = 8;
        } else {
            StoreBox(request, box, HULL_FAST, nullptr);
        }
    }
    request->calculator = HULL_FAST;
    return true;
}
