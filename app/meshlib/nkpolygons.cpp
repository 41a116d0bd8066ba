// Polygon regeneration: flat regions of a level come back as polygons. A region grows across mergeable edges
// (two facets whose normals agree within the angle, up to their sign, and that agree on the user word and the
// maker when asked); its outline is followed as one closed loop of frontier edges. A region whose outline cannot
// be followed as one loop covering all its border sides (a hole, an inner crease) stays as ordinary facets.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "meshlib/kvmemory.h"
#include "meshlib/nkmesh.h"

namespace nusko {

namespace {

constexpr float kFlatWithinRounding = 0.9999996f;

bool mergeable(const NkMesh& m, const NkMeshEdge* e)
{
    if (!e->facet0 || !e->facet1 || e->mark != 1)
        return false;
    if (m.mergeSameUserWord && m.Traits(*e->facet0).userWord != m.Traits(*e->facet1).userWord)
        return false;
    if (m.mergeSameMadeBy && e->facet0->MadeBy() != e->facet1->MadeBy())
        return false;
    return true;
}

bool frontier(const NkMesh& m, const NkMeshEdge* e, uint32_t s)
{
    bool a = e->facet0 && m.Stamp(*e->facet0) == s;
    bool b = e->facet1 && m.Stamp(*e->facet1) == s;
    return a != b;
}

// Every facet reached from the seed across any side whose stamp equals the seed's loses its stamp.
void resetRegion(NkMesh& m, NkMeshFacet* seed)
{
    uint32_t s = m.Stamp(*seed);
    std::vector<NkMeshFacet*> stack{seed};
    m.Stamp(*seed) = 0;
    while (!stack.empty()) {
        NkMeshFacet* f = stack.back();
        stack.pop_back();
        for (int k = 0; k < f->CornerCount(); ++k) {
            NkMeshFacet* g = f->side[k]->OtherFacet(f);
            if (g && m.Stamp(*g) == s) {
                m.Stamp(*g) = 0;
                stack.push_back(g);
            }
        }
    }
}

}  // namespace

uint32_t NkMesh::GeneratePolygons(NkMeshPolygon*& polygons, uint32_t& polygonCount, uint32_t& trianglesMerged,
                                  uint32_t& quadsMerged, int32_t sameUserWord, int32_t sameMadeBy, float angle)
{
    float a = angle > 1e-10f ? angle : 1e-10f;
    // Below about 0.05 degrees the cosine cannot be told from 1 in single precision, while the normals of
    // facets of one plane agree only to within their rounding: the bound stops there, so flat stays flat.
    float c = std::min(std::cos(a * 0.017453292f), kFlatWithinRounding);
    uint32_t capacity = uint32_t(facetCount) / 2;
    polygons = capacity ? static_cast<NkMeshPolygon*>(std::calloc(capacity, sizeof(NkMeshPolygon))) : nullptr;
    polygonCount = trianglesMerged = quadsMerged = 0;
    mergeSameUserWord = sameUserWord;
    mergeSameMadeBy = sameMadeBy;
    if (capacity && !polygons)
        KvError(kMessageAllocation);
    if (!normalsDone) {
        normalsDone = 1;
        ComputeFacetNormals();
    }
    for (int32_t i = 0; i < edgeCount; ++i) {
        NkMeshEdge& e = edges[i];
        e.mark = (e.facet0 && e.facet1 &&
                  std::fabs(TqDot(TqLoad(Normal(*e.facet0)), TqLoad(Normal(*e.facet1)))) >= c)
                     ? 1
                     : 0;
    }
    uint32_t s0 = passStamp;
    passStamp = s0 + 1;
    if (!polygons)
        return s0;

    // The outline walk from a start facet, into the record's lists (room for `outline` corners): the number
    // of corners of the closed loop, or 0 when the walk fails.
    auto walk = [&](const NkMeshFacet* start, NkMeshPolygon& p, uint32_t outline) -> uint32_t {
        int n = start->CornerCount();
        NkMeshEdge* last = nullptr;
        uint32_t count = 0;
        for (int k = 0; k < n && !last; ++k)
            if (frontier(*this, start->side[k], passStamp)) {
                last = start->side[k];
                p.cornerIndices[0] = uint32_t(start->Corner(k) - vertices);
                p.cornerIndices[1] = uint32_t(start->Corner((k + 1) % n) - vertices);
                p.sideCreases[0] = Crease(*last);
                p.sideHidden[0] = last->hidden;
                count = 2;
            }
        if (!last)
            return 0;
        const NkMeshVertex* first = &vertices[p.cornerIndices[0]];
        for (;;) {
            NkMeshVertex* v = &vertices[p.cornerIndices[count - 1]];
            NkMeshEdge* next = nullptr;
            for (NkMeshEdge* e = v->firstEdge; e; e = e->NextAround(v))
                if (e != last && frontier(*this, e, passStamp)) {
                    next = e;
                    break;
                }
            if (!next)
                return 0;
            NkMeshVertex* w = next->Other(v);
            p.sideCreases[count - 1] = Crease(*next);
            p.sideHidden[count - 1] = next->hidden;
            if (w == first)
                return count;
            if (count >= outline)
                return 0;
            p.cornerIndices[count++] = uint32_t(w - vertices);
            last = next;
        }
    };

    struct Frame {
        NkMeshFacet* facet;
        int side;
    };
    std::vector<Frame> stack;
    std::vector<NkMeshFacet*> region;
    // Facets of a region that no start facet can close: every later seed in it would fail the same way.
    std::vector<uint8_t> hopeless(size_t(facetCount), 0);
    for (int32_t i = 0; i < facetCount; ++i) {
        NkMeshFacet* seed = &facets[i];
        if (Stamp(*seed) > s0 || hopeless[size_t(i)])
            continue;
        uint32_t keepTriangles = trianglesMerged, keepQuads = quadsMerged;
        uint32_t outline = 0;
        NkMeshFacet* start = nullptr;
        region.clear();
        // Region fill, depth first in side order.
        auto enter = [&](NkMeshFacet* g) {
            int n = g->CornerCount();
            int b = 0;
            for (int k = 0; k < n; ++k)
                b += mergeable(*this, g->side[k]);
            if (b == 0)
                return false;
            Stamp(*g) = passStamp;
            outline += uint32_t(n - b);
            if (n == 4)
                ++quadsMerged;
            else
                ++trianglesMerged;
            if (!start && b < n)
                start = g;
            stack.push_back({g, 0});
            region.push_back(g);
            return true;
        };
        if (!enter(seed))
            continue;
        while (!stack.empty()) {
            Frame& top = stack.back();
            NkMeshFacet* g = top.facet;
            if (top.side >= g->CornerCount()) {
                stack.pop_back();
                continue;
            }
            NkMeshEdge* e = g->side[top.side++];
            if (!mergeable(*this, e))
                continue;
            NkMeshFacet* h = e->OtherFacet(g);
            if (h && Stamp(*h) != passStamp)
                enter(h);
        }
        NkMeshPolygon& p = polygons[polygonCount];
        bool ok = start != nullptr && outline >= 3 && polygonCount < capacity;
        bool lists = false;
        if (ok) {
            p.cornerIndices = static_cast<uint32_t*>(std::malloc(outline * sizeof(uint32_t)));
            p.sideCreases = static_cast<float*>(std::malloc(outline * sizeof(float)));
            p.sideHidden = static_cast<int32_t*>(std::malloc(outline * sizeof(int32_t)));
            p.userWord = Traits(*start).userWord;
            p.selected = 0;
            p.madeBy = start->MadeBy();
            ok = lists = p.cornerIndices && p.sideCreases && p.sideHidden;
            if (!ok)
                KvError(kMessageAllocation);
        }
        if (ok)
            ok = walk(start, p, outline) == outline;
        if (!ok) {
            // The region is the same from any seed and the walk depends only on its start facet: when no
            // facet of the region starts a walk that closes, the region is given up for good.
            bool some = false;
            for (size_t k = 0; lists && k < region.size() && !some; ++k) {
                const NkMeshFacet* f = region[k];
                int n = f->CornerCount(), b = 0;
                for (int j = 0; j < n; ++j)
                    b += mergeable(*this, f->side[j]);
                some = f != start && b < n && walk(f, p, outline) == outline;
            }
            if (!some && (lists || !start))
                for (const NkMeshFacet* f : region)
                    hopeless[size_t(f - facets)] = 1;
            topologyError = 1;
            std::free(p.cornerIndices);
            std::free(p.sideCreases);
            std::free(p.sideHidden);
            std::memset(&p, 0, sizeof p);
            resetRegion(*this, seed);
            trianglesMerged = keepTriangles;
            quadsMerged = keepQuads;
            continue;
        }
        p.cornerCount = outline;
        ++polygonCount;
        ++passStamp;
    }
    return s0;
}

}  // namespace nusko
