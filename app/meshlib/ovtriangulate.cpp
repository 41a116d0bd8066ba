#include "meshlib/ovtriangulate.h"

#include <algorithm>
#include <cmath>

#include "hulls/bestfit.h"
#include "meshlib/delaunay.h"
#include "meshlib/kvmemory.h"
#include "meshlib/tq.h"

namespace nusko {

namespace {

struct OutlinePoint {
    float x, y;
    uint32_t word;
    OutlinePoint* next;
    OutlinePoint* prev;
};

bool near8(const OutlinePoint* a, const OutlinePoint* b)
{
    return std::fabs(double(a->x) - double(b->x)) < 1e-8 && std::fabs(double(a->y) - double(b->y)) < 1e-8;
}

// Whether two edges that share no end point cross: the parameters of the meeting point on both lie in [0, 1],
// ends included; nearly parallel edges (|den| below 1e-5, an absolute bound) never cross.
bool edgesCross(const OutlinePoint& p, const OutlinePoint& q, const OutlinePoint& r, const OutlinePoint& s)
{
    float d1x = q.x - p.x, d1y = q.y - p.y;
    float d2x = s.x - r.x, d2y = s.y - r.y;
    float den = d2y * d1x - d2x * d1y;
    if (std::fabs(den) < 1e-5f)
        return false;
    float ex = p.x - r.x, ey = p.y - r.y;
    float sp = (ey * d1x - ex * d1y) / den;
    float tp = (ey * d2x - ex * d2y) / den;
    return sp >= 0.0f && sp <= 1.0f && tp >= 0.0f && tp <= 1.0f;
}

// Whether any two edges of the closed outline that share no end point cross. Pairs whose x ranges are apart
// cannot meet, so the edges are swept in order of their left end and only overlapping ones are tested.
bool outlineCrosses(const std::vector<OutlinePoint>& pts)
{
    size_t n = pts.size();
    struct Span {
        float lo, hi;
        uint32_t edge;
    };
    std::vector<Span> spans(n);
    float extent = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const OutlinePoint &a = pts[i], &b = pts[(i + 1) % n];
        spans[i] = {std::min(a.x, b.x), std::max(a.x, b.x), uint32_t(i)};
        extent = std::max(extent, std::fabs(a.x));
    }
    const float margin = 1e-6f * (extent + 1.0f);
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
    for (size_t a = 0; a < n; ++a) {
        for (size_t b = a + 1; b < n && spans[b].lo <= spans[a].hi + margin; ++b) {
            uint32_t i = std::min(spans[a].edge, spans[b].edge), j = std::max(spans[a].edge, spans[b].edge);
            if (j == i + 1 || (i == 0 && j == n - 1))
                continue;  // neighbours share an end point
            if (edgesCross(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n]))
                return true;
        }
    }
    return false;
}

}  // namespace

void OvTriangulate::Clear()
{
    points = nullptr;
    stride = 0;
    indices = nullptr;
    indexCount = 0;
    succeeded = 1;
    triangles.clear();
    triangleWordCount = 0;
}

void OvTriangulate::End()
{
    auto refuse = [&] {
        triangles.resize(0);
        triangleWordCount = 0;
        succeeded = 0;
    };
    triangles.resize(triangleWordCount);
    if (!points || !indices || indexCount == 0)
        return;
    auto pointOf = [&](uint32_t word) {
        return reinterpret_cast<const float*>(reinterpret_cast<const char*>(points) +
                                              size_t(word & indexMask) * stride);
    };
    // 1-2. Box and reference axis.
    float lo[3] = {1e20f, 1e20f, 1e20f}, hi[3] = {-1e20f, -1e20f, -1e20f};
    for (uint32_t k = 0; k < indexCount; ++k) {
        const float* p = pointOf(indices[k]);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
            refuse();  // no plane, no outline
            return;
        }
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], p[c]);
            hi[c] = std::max(hi[c], p[c]);
        }
    }
    float ex = hi[0] - lo[0], ey = hi[1] - lo[1], ez = hi[2] - lo[2];
    __m128 axis = (ex >= ey && ex >= ez) ? TqMake(1, 0, 0) : ((ey >= ex && ey >= ez) ? TqMake(0, 1, 0) : TqMake(0, 0, 1));
    // 3. Plane.
    std::vector<float> copy(size_t(indexCount) * 3);
    for (uint32_t k = 0; k < indexCount; ++k) {
        const float* p = pointOf(indices[k]);
        copy[3 * k] = p[0], copy[3 * k + 1] = p[1], copy[3 * k + 2] = p[2];
    }
    float plane[4] = {0, 0, 1, 0};
    getBestFitPlane(indexCount, copy.data(), 12, nullptr, 0, plane);
    copy.clear();
    copy.shrink_to_fit();
    // 4. Frame.
    __m128 n = TqMake(plane[0], plane[1], plane[2]);
    __m128 u = TqUnit(TqCross(n, axis));
    __m128 w = TqCross(u, n);
    __m128 origin = TqLoad3(pointOf(indices[0]));
    auto position = [&](uint32_t word, float* x, float* y) {
        __m128 d = _mm_sub_ps(TqLoad3(pointOf(word)), origin);
        *x = TqDot(d, w);
        *y = TqDot(d, u);
    };
    // 5-6. The outline without consecutive repeats.
    KvDoubleList<OutlinePoint> list;
    if (!list.Reserve(indexCount)) {
        refuse();
        return;
    }
    float rx, ry;
    position(indices[indexCount - 1], &rx, &ry);
    for (uint32_t k = 0; k < indexCount; ++k) {
        OutlinePoint p{0, 0, indices[k], nullptr, nullptr};
        position(indices[k], &p.x, &p.y);
        if (std::fabs(double(p.x) - double(rx)) >= 1e-10 || std::fabs(double(p.y) - double(ry)) >= 1e-10) {
            if (!list.Append(p)) {
                list.Close();
                refuse();
                return;
            }
            rx = p.x, ry = p.y;
        }
    }
    // 7. Spikes: the outline running out to a point and straight back.
    if (list.count >= 3) {
        OutlinePoint* prev = list.head;
        OutlinePoint* cur = prev->next;
        while (cur && cur->next) {
            if (near8(cur->next, prev)) {
                list.Erase(cur);
                list.Erase(prev->next);
                cur = prev->next;
            } else {
                prev = cur;
                cur = cur->next;
            }
        }
        if (list.count >= 3 && near8(list.tail->prev, list.head)) {
            list.Erase(list.tail);
            list.Erase(list.head);
        }
        if (list.count >= 3 && near8(list.tail, list.head->next)) {
            list.Erase(list.head);
            list.Erase(list.head);
        }
    }
    // 8. Engine points and the map back to words.
    std::vector<OutlinePoint> outline;
    outline.reserve(size_t(list.count));
    for (OutlinePoint* p = list.head; p; p = p->next)
        outline.push_back(*p);
    list.Close();
    if (outline.size() < 3)
        return;  // nothing to triangulate: no triangle, no refusal
    IUV.resize(outline.size());
    std::vector<double> xy(outline.size() * 2);
    for (size_t k = 0; k < outline.size(); ++k) {
        IUV[k] = outline[k].word;
        xy[2 * k] = outline[k].x;
        xy[2 * k + 1] = outline[k].y;
    }
    // 9. Crossing edges refuse the polygon.
    if (outline.size() != 3 && outlineCrosses(outline)) {
        refuse();
        return;
    }
    // 10. Triangulation; every corner must be an outline point.
    std::vector<uint32_t> tri;
    uint32_t end = uint32_t(outline.size());
    if (!Delaunay_TriangulateContours(xy.data(), end, &end, 1, &tri, nullptr)) {
        refuse();
        return;
    }
    for (uint32_t k : tri) {
        if (k >= end) {
            refuse();
            return;
        }
        triangles.push_back(IUV[k]);
    }
    triangleWordCount = uint32_t(triangles.size());
}

}  // namespace nusko
