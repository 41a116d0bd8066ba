// Ring cut: a loop of new edges across a strip of quadrangles (and thin triangles), every crossed edge cut at the
// same ratio from the same side of the strip, the crossed facets split along the cut and the facets where the
// ring stops closed around their cut points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "meshlib/nkmesh.h"

namespace nusko {

namespace {

constexpr int32_t kUnch = NkCode("UNCH");
constexpr int32_t kOcut = NkCode("OCUT");

float sideLength(const NkMeshFacet& f, int k)
{
    const int n = f.CornerCount();
    return TqLength(_mm_sub_ps(TqLoad(f.Corner((k + 1) % n)->position), TqLoad(f.Corner(k)->position)));
}

// Index of the shortest side of a triangle (ties to the lower index) and whether it is at most a third of the
// longest.
int shortestSide(const NkMeshFacet& f, bool& thin)
{
    float len[3] = {sideLength(f, 0), sideLength(f, 1), sideLength(f, 2)};
    int s = 0;
    for (int k = 1; k < 3; ++k)
        if (len[k] < len[s])
            s = k;
    const float longest = std::max(len[0], std::max(len[1], len[2]));
    thin = len[s] <= 0.33333f * longest;
    return s;
}

bool thinThrough(const NkMeshFacet& f, const NkMeshEdge* e)
{
    bool thin = false;
    const int s = shortestSide(f, thin);
    return thin && f.side[s] != e;
}

bool crossable(const NkMesh& m, const NkMeshFacet* f, const NkMeshEdge* e)
{
    return f && m.Traits(*f).selected && (f->Corner(3) || thinThrough(*f, e));
}

struct Ring {
    std::vector<NkMeshVertex*> rails;
    std::vector<NkMeshEdge*> edges;
    std::vector<NkMeshFacet*> facets;
    std::vector<NkMeshFacet*> stops;

    void stop(NkMeshFacet* f)
    {
        if (std::find(stops.begin(), stops.end(), f) == stops.end())
            stops.push_back(f);
    }
};

}  // namespace

int NkMesh::CutRing(float x, float y, float z, uint32_t nodeA, uint32_t nodeB, NkMesh& result)
{
    auto find = [&](uint32_t node) -> NkMeshVertex* {
        for (int32_t i = 0; i < vertexCount; ++i)
            if (OriginNodeAt(size_t(i)) == int32_t(node))
                return &vertices[i];
        return nullptr;
    };
    return CutRing(x, y, z, find(nodeA), find(nodeB), result);
}

int NkMesh::CutRing(float x, float y, float z, NkMeshVertex* A, NkMeshVertex* B, NkMesh& result)
{
    auto refuse = [&]() {
        result.Reset();
        return 0;
    };
    if (!A || !B || facetCount == 0)
        return refuse();
    NkMeshEdge* E = FindEdge(A, B);
    if (!E || !E->facet0 || !((E->facet0 && Traits(*E->facet0).selected) || (E->facet1 && Traits(*E->facet1).selected)))
        return refuse();
    const __m128 a = TqLoad(A->position);
    const float k = TqLength(_mm_sub_ps(a, TqMake(x, y, z))) * TqRcp(TqLength(_mm_sub_ps(a, TqLoad(B->position))));
    if (!(k > 1e-6f && k < 0.999999f))
        return refuse();

    // The walk.
    Ring ring;
    NkMeshFacet* first = crossable(*this, E->facet0, E) ? E->facet0 : nullptr;
    NkMeshFacet* second = crossable(*this, E->facet1, E) ? E->facet1 : nullptr;
    if (!first) {
        first = second;
        second = nullptr;
    }
    if (!first)
        return refuse();
    ++passStamp;
    // Walks from (s, e) into f; records every crossing (the start entry only when asked) and returns the final
    // rail vertex and edge through s and e.
    auto walk = [&](NkMeshVertex*& s, NkMeshEdge*& e, NkMeshFacet* f, bool recordStart) {
        int crossed = 0;
        for (;;) {
            if (!f)
                break;
            if (!Traits(*f).selected) {
                ring.stop(f);
                break;
            }
            const bool quad = f->Corner(3) != nullptr;
            if (Stamp(*f) == passStamp) {
                if (!quad && !thinThrough(*f, e))
                    ring.stop(f);
                break;
            }
            if (!quad && !thinThrough(*f, e)) {
                ring.stop(f);
                break;
            }
            if (crossed > 0 || recordStart) {
                ring.rails.push_back(s);
                ring.edges.push_back(e);
            }
            ring.facets.push_back(f);
            Stamp(*f) = passStamp;
            ++crossed;
            const int side = SideOf(*f, e);
            if (side < 0)
                break;
            NkMeshEdge* exit;
            if (quad) {
                exit = f->side[(side + 2) % 4];
                // The corner of the exit edge joined to s by a side of f.
                const int sk = f->Corner(side) == s ? side : (side + 1) % 4;
                s = sk == side ? f->Corner((side + 3) % 4) : f->Corner((side + 2) % 4);
            } else {
                bool thin = false;
                const int shortest = shortestSide(*f, thin);
                int x = 0;
                while (x == side || x == shortest)
                    ++x;
                exit = f->side[x];
                if (exit->end0 != s && exit->end1 != s)
                    s = f->side[shortest]->Other(s);
            }
            f = exit->OtherFacet(f);
            e = exit;
        }
        return crossed;
    };
    NkMeshVertex* s = A;
    NkMeshEdge* e = E;
    walk(s, e, first, true);
    if (!second) {
        ring.rails.push_back(s);
        ring.edges.push_back(e);
        NkMeshFacet* other = E->OtherFacet(first);
        if (other && Stamp(*other) != passStamp)
            ring.stop(other);
    } else {
        ring.rails.push_back(s);
        ring.edges.push_back(e);
        std::reverse(ring.rails.begin(), ring.rails.end());
        std::reverse(ring.edges.begin(), ring.edges.end());
        std::reverse(ring.facets.begin(), ring.facets.end());
        s = A;
        e = E;
        if (walk(s, e, second, false) > 0) {
            ring.rails.push_back(s);
            ring.edges.push_back(e);
        }
    }
    // A facet both crossed and listed as a stop is a ring facet; its pattern decides below.
    ring.stops.erase(std::remove_if(ring.stops.begin(), ring.stops.end(),
                                    [&](const NkMeshFacet* f) { return Stamp(*f) == passStamp; }),
                     ring.stops.end());
    const bool closed = ring.edges.size() > 1 && ring.edges.front() == ring.edges.back();

    // The result: sized for the cut vertices and halves, the split facets and the closers of the stop facets.
    const uint32_t R = uint32_t(ring.edges.size()), RF = uint32_t(ring.facets.size()), S = uint32_t(ring.stops.size());
    if (!result.Construct(uint32_t(vertexCount) + R + S, uint32_t(edgeCount) + 2 * R + 2 + 4 * S,
                          uint32_t(facetCount) + RF + 4 * S))
        return 0;
    result.EmptyBox();
    result.depth = depth + 1;
    result.parentLevel = this;
    result.quadsPaired = 1;
    for (int32_t i = 0; i < vertexCount; ++i) {
        NkMeshVertex& v = vertices[i];
        NkMeshVertex* c = result.NewVertex(TqLoad(v.position), OriginNode(v));
        result.MarksOf(*c).flags = Marks(v).flags;
        result.SetParent(*c, &v);
    }
    vertexChildren.Start(result.vertices);
    auto special = [&](const NkMeshFacet* f) {
        return Stamp(*f) == passStamp || std::find(ring.stops.begin(), ring.stops.end(), f) != ring.stops.end();
    };
    auto copyFacet = [&](NkMeshFacet& f) {
        const int n = f.CornerCount();
        NkMeshVertex* c[4] = {};
        NkSideValues sv[4] = {};
        for (int j = 0; j < n; ++j) {
            c[j] = ChildOf(*f.Corner(j));
            sv[j] = {Crease(*f.side[j]), int32_t(f.side[j]->hidden), int32_t(f.side[j]->quadDiagonal)};
        }
        NkMeshFacet* g = result.AddOperationFacet(c, n, sv, Traits(f), kUnch);
        result.Normal(*g) = Normal(f);
        result.SetParent(*g, &f);
    };
    for (int32_t i = 0; i < facetCount; ++i)
        if (!special(&facets[i]))
            copyFacet(facets[i]);
    const size_t cutCount = closed ? ring.edges.size() - 1 : ring.edges.size();
    DropOffspring();
    for (size_t i = 0; i < cutCount; ++i) {
        NkMeshEdge* re = ring.edges[i];
        NkMeshVertex* rail = ring.rails[i];
        const __m128 p0 = TqLoad(rail->position);
        const __m128 p1 = TqLoad(re->Other(rail)->position);
        NkMeshVertex* cut = result.NewVertex(_mm_add_ps(p0, TqScale(_mm_sub_ps(p1, p0), k)), -1);
        result.SetParentEdge(*cut, re);
        NkMeshEdge* halves[2] = {result.NewEdge(ChildOf(*re->end0), cut, Crease(*re), re->hidden), nullptr};
        halves[1] = result.NewEdge(cut, ChildOf(*re->end1), Crease(*re), re->hidden);
        for (NkMeshEdge* h : halves) {
            h->quadDiagonal = re->quadDiagonal;
            h->mark = re->mark;
            result.SetParent(*h, re);
        }
        if (!this->halves.Set(size_t(re - edges), halves[0], edgeCapacity)) {
            DropOffspring();
            return refuse();
        }
    }
    auto cutSides = [this](const NkMeshFacet& f, bool* cut) {
        int n = 0;
        for (int j = 0; j < f.CornerCount(); ++j) {
            cut[j] = HalfA(*f.side[j]) != nullptr;
            n += cut[j] ? 1 : 0;
        }
        return n;
    };
    auto undoCuts = [&]() {
        DropOffspring();
        return refuse();
    };
    for (NkMeshFacet* f : ring.facets) {
        bool cut[4] = {};
        const int n = cutSides(*f, cut);
        const bool fits = f->Corner(3) ? (n == 2 && cut[0] == cut[2]) : n == 2;
        if (!fits)
            return undoCuts();
        result.CloseHalved(*this, *f, cut, kOcut);
    }
    // The stop facets close around their cut points; one that the ring does not touch stays as it was.
    for (NkMeshFacet* f : ring.stops) {
        bool cut[4] = {};
        if (cutSides(*f, cut) == 0)
            copyFacet(*f);
        else
            result.CloseHalved(*this, *f, cut, 0);
    }
    return 1;
}

}  // namespace nusko
