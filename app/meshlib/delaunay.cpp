/*
 * Triangulates closed contours in the plane with CGAL's constrained Delaunay triangulation,
 * keeping the faces that lie inside an odd number of contours. Delaunay_TriangulateContours works
 * on plain coordinates and answers point indexes; points the engine makes where sides cross are
 * numbered after the input points. ConstraintDelaunay prepares a clip polygon for it: it cleans
 * the rings, takes one boundary and the holes that start inside it, then packs the corners into a
 * single block that TriangleList_GetCorner reads. The steps have a fixed order: points,
 * constraints, nesting, then faces.
 */
#include "meshlib/delaunay.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <numeric>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
struct VertexInfo {
    uint32_t index = UINT32_MAX;  // input point, UINT32_MAX for a vertex the engine made
};
// -1 means not reached yet; markNesting relies on it to visit each face once.
struct FaceInfo {
    int nesting = -1;
};
using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>;
using Fb = CGAL::Constrained_triangulation_face_base_2<Kernel, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
using Point = CDT::Point;

// Nesting of every face: 0 for the faces reached from the unbounded face without crossing a constraint, one
// more for each constraint crossed.
void markNesting(CDT& cdt)
{
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        f->info().nesting = -1;
    std::deque<CDT::Edge> border;
    // Floods one level: it passes through free edges and puts constrained ones aside in border, to
    // be crossed later.
    auto fill = [&](CDT::Face_handle startFace, int level) {
        std::deque<CDT::Face_handle> queue{startFace};
        while (!queue.empty()) {
            CDT::Face_handle f = queue.front();
            queue.pop_front();
            // A face can be queued by two neighbours before its turn comes.
            if (f->info().nesting != -1)
                continue;
            f->info().nesting = level;
            for (int i = 0; i < 3; ++i) {
                CDT::Face_handle n = f->neighbor(i);
                if (n->info().nesting != -1)
                    continue;
                if (cdt.is_constrained(CDT::Edge(f, i)))
                    border.push_back(CDT::Edge(f, i));
                else
                    queue.push_back(n);
            }
        }
    };
    fill(cdt.infinite_face(), 0);
    while (!border.empty()) {
        CDT::Edge e = border.front();
        border.pop_front();
        CDT::Face_handle n = e.first->neighbor(e.second);
        // The face beyond may have been reached another way meanwhile, hence the test. For a
        // square with a square hole the outside is 0, the ring 1 and the hole 2.
        if (n->info().nesting == -1)
            fill(n, e.first->info().nesting + 1);
    }
}

}  // namespace

int Delaunay_TriangulateContours(const double* xy, uint32_t pointCount, const uint32_t* contourEnds,
                                 uint32_t contourCount, std::vector<uint32_t>* triangles,
                                 std::vector<double>* madePoints)
{
    triangles->clear();
    if (madePoints)
        madePoints->clear();
    // Fewer than three points is a success without triangles; missing coordinates or contours for
    // three or more is a failure.
    if (!xy || pointCount < 3 || contourCount == 0)
        return pointCount < 3 ? 1 : 0;
    for (uint32_t k = 0; k < 2 * pointCount; ++k)
        if (!std::isfinite(xy[k]))
            return 0;  // the engine's predicates need numbers
    try {
        // Coincident points become one vertex: each point names the first of its equals.
        std::vector<uint32_t> order(pointCount);
        std::iota(order.begin(), order.end(), 0u);
        // Sorted by x, then y, then index, so that equal points are neighbours and the lowest
        // index comes first.
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            if (xy[2 * a] != xy[2 * b])
                return xy[2 * a] < xy[2 * b];
            if (xy[2 * a + 1] != xy[2 * b + 1])
                return xy[2 * a + 1] < xy[2 * b + 1];
            return a < b;
        });
        std::vector<uint32_t> representative(pointCount);
        std::vector<std::pair<Point, VertexInfo>> unique;
        unique.reserve(pointCount);
        for (size_t k = 0; k < order.size(); ++k) {
            uint32_t p = order[k];
            if (k > 0) {
                uint32_t q = order[k - 1];
                if (xy[2 * p] == xy[2 * q] && xy[2 * p + 1] == xy[2 * q + 1]) {
                    // Takes over the neighbour's representative, not the neighbour: if points 2, 5
                    // and 7 coincide, all three name 2.
                    representative[p] = representative[q];
                    continue;
                }
            }
            representative[p] = p;
            unique.push_back({Point(xy[2 * p], xy[2 * p + 1]), VertexInfo{p}});
        }
        CDT cdt;
        cdt.insert(unique.begin(), unique.end());
        std::vector<CDT::Vertex_handle> handle(pointCount);
        // CGAL may insert a range in an order of its own, so the handles are found afterwards
        // through the index each vertex carries.
        for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
            if (v->info().index < pointCount)
                handle[v->info().index] = v;
        uint32_t begin = 0;
        for (uint32_t c = 0; c < contourCount; ++c) {
            // Each end is one past the contour's last point: ends {4, 8} give points 0 to 3 and 4
            // to 7.
            uint32_t end = std::min(contourEnds[c], pointCount);
            for (uint32_t j = begin; j < end; ++j) {
                uint32_t next = j + 1 < end ? j + 1 : begin;
                CDT::Vertex_handle a = handle[representative[j]], b = handle[representative[next]];
                // A side between coincident points has no length and is left out.
                if (a != CDT::Vertex_handle() && b != CDT::Vertex_handle() && a != b)
                    cdt.insert_constraint(a, b);
            }
            begin = end;
        }
        if (cdt.dimension() < 2)
            return 1;  // every point on one line: no area
        markNesting(cdt);
        uint32_t made = pointCount;
        triangles->reserve(size_t(cdt.number_of_faces()) * 3);
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            // Odd levels are filled: 1 is inside, 2 a hole, 3 an island in the hole.
            if (f->info().nesting % 2 != 1)
                continue;
            for (int i = 0; i < 3; ++i) {
                VertexInfo& info = f->vertex(i)->info();
                if (info.index == UINT32_MAX) {
                    // Numbered at its first use in a kept triangle and written into the vertex, so
                    // later triangles share the number. After 8 input points the first one made is
                    // 8.
                    info.index = made++;
                    if (madePoints) {
                        madePoints->push_back(f->vertex(i)->point().x());
                        madePoints->push_back(f->vertex(i)->point().y());
                    }
                }
                triangles->push_back(info.index);
            }
        }
        return 1;
    } catch (...) {
        // Triangles may have been stored before the exception, so a failure always answers empty
        // lists.
        triangles->clear();
        if (madePoints)
            madePoints->clear();
        return 0;
    }
}

void TriangleList_GetCorner(const TRIANGLELIST* list, int corner, double* x, double* y)
{
    // A 4-byte count comes first, then 16 bytes per corner: corner 4 starts at byte 68. The
    // doubles are not aligned to 8, hence the copies.
    const char* p = reinterpret_cast<const char*>(list) + 4 + size_t(corner) * 16;
    std::memcpy(x, p, 8);
    std::memcpy(y, p + 8, 8);
}

namespace {

// Drops consecutive repeats and spikes (out to a point and straight back) of a closed contour.
std::vector<CLIPVERTEX> cleanContour(const CLIPCONTOUR& c)
{
    std::vector<CLIPVERTEX> out;
    if (c.num_vertices <= 0 || !c.vertex)
        return out;
    auto same = [](const CLIPVERTEX& a, const CLIPVERTEX& b) { return a.x == b.x && a.y == b.y; };
    out.reserve(size_t(c.num_vertices));
    for (int32_t k = 0; k < c.num_vertices; ++k) {
        const CLIPVERTEX& p = c.vertex[k];
        if (!out.empty() && same(out.back(), p))
            continue;
        // With A, B kept and A coming again, B is dropped and the second A is not added.
        if (out.size() >= 2 && same(out[out.size() - 2], p)) {
            out.pop_back();
            continue;
        }
        out.push_back(p);
    }
    // The seam: the closing side may repeat or fold back too.
    size_t head = 0;
    // Repeated because one removal can bring another repeat or spike to the seam; each round
    // shortens the ring, so it ends. The front is cut by moving head, and erased once afterwards.
    for (bool changed = true; changed && out.size() - head >= 3;) {
        changed = false;
        if (same(out.back(), out[head])) {
            out.pop_back();
            changed = true;
        } else if (same(out[out.size() - 2], out[head])) {  // ..., A, B | A, ...: drop B and the closing A
            out.pop_back();
            out.pop_back();
            changed = true;
        } else if (same(out.back(), out[head + 1])) {  // ..., B | A, B, ...: drop A and the first B
            head += 2;
            changed = true;
        }
    }
    out.erase(out.begin(), out.begin() + long(head));
    // Fewer than three points enclose no area, so the ring counts as absent.
    if (out.size() < 3)
        out.clear();
    return out;
}

bool inside(const std::vector<CLIPVERTEX>& ring, const CLIPVERTEX& p)
{
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const CLIPVERTEX &a = ring[i], &b = ring[j];
        // Counts the sides crossed to the right of p. Comparing both ends with the same strict
        // test counts a shared vertex once and skips level sides, so the division never meets
        // zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

TRIANGLELIST* makeList(const std::vector<uint32_t>& triangles, const std::vector<double>& xy,
                       const std::vector<double>& made, uint32_t pointCount)
{
    size_t count = triangles.size() / 3;
    // One malloc block, which passes to the caller. If it cannot be had, an empty list is tried,
    // so null comes back only when even four bytes are refused.
    TRIANGLELIST* list = static_cast<TRIANGLELIST*>(std::malloc(4 + kTriangleListTriangleBytes * count));
    if (!list) {
        list = static_cast<TRIANGLELIST*>(std::malloc(4));
        if (list)
            list->count = 0;
        return list;
    }
    list->count = int32_t(count);
    char* p = reinterpret_cast<char*>(list) + 4;
    for (uint32_t w : triangles) {
        // Indexes from pointCount up belong to the made points: with 8 input points, index 9 reads
        // made[2] and made[3].
        const double* src = w < pointCount ? &xy[2 * size_t(w)] : &made[2 * size_t(w - pointCount)];
        std::memcpy(p, src, 16);
        p += 16;
    }
    return list;
}

}  // namespace

TRIANGLELIST* ConstraintDelaunay(const CLIPPOLYGON* polygon)
{
    std::vector<uint32_t> triangles;
    std::vector<double> xy, made;
    int outer = -1;
    bool finite = true;
    if (polygon && polygon->contour) {
        for (int32_t c = 0; c < polygon->num_contours; ++c) {
            // A contour counts as a hole only when its flag is 1. If several are not holes, the
            // last one is the boundary.
            if (!polygon->hole || polygon->hole[c] != 1)
                outer = c;
            const CLIPCONTOUR& k = polygon->contour[c];
            // One coordinate that is not finite, in any contour, gives an empty list for the whole
            // polygon.
            for (int32_t v = 0; v < k.num_vertices && k.vertex; ++v)
                finite &= std::isfinite(k.vertex[v].x) && std::isfinite(k.vertex[v].y);
        }
    }
    std::vector<uint32_t> ends;
    if (outer >= 0 && finite) {
        std::vector<CLIPVERTEX> boundary = cleanContour(polygon->contour[outer]);
        auto add = [&](const std::vector<CLIPVERTEX>& ring) {
            for (const CLIPVERTEX& v : ring) {
                xy.push_back(v.x);
                xy.push_back(v.y);
            }
            ends.push_back(uint32_t(xy.size() / 2));
        };
        if (!boundary.empty()) {
            add(boundary);
            for (int32_t c = 0; c < polygon->num_contours; ++c) {
                if (!polygon->hole || polygon->hole[c] != 1)
                    continue;
                std::vector<CLIPVERTEX> hole = cleanContour(polygon->contour[c]);
                // Judged by the hole's first vertex alone, against the cleaned boundary.
                if (!hole.empty() && inside(boundary, hole[0]))
                    add(hole);
            }
            // A failure ends as a list with count 0, the same answer as for a polygon without
            // area.
            if (!Delaunay_TriangulateContours(xy.data(), uint32_t(xy.size() / 2), ends.data(), uint32_t(ends.size()),
                                              &triangles, &made))
                triangles.clear();
        }
    }
    return makeList(triangles, xy, made, uint32_t(xy.size() / 2));
}
