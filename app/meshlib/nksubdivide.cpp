// Subdivision of a mesh level: the linear build (copies, halved edges, 1-to-4 splits of the facets to split),
// the closing that carries the other facets over with transition fans, and the hierarchy's driver that strings
// the steps together with the smoothing.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "meshlib/kvmemory.h"
#include "meshlib/nkarena.h"
#include "meshlib/nkhierarchy.h"
#include "meshlib/nkmesh.h"
#include "meshlib/nkparts.h"

namespace nusko {

namespace {

constexpr int32_t kKern = NkCode("KERN");
constexpr int32_t kConn = NkCode("CONN");

bool toSplit(const NkMesh& m, const NkMeshFacet& f, bool adaptive)
{
    return m.Traits(f).selected && (!adaptive || !f.settled);
}

// The half of a halved edge of the source level that ends at the copy c of one of its ends.
NkMeshEdge* halfAt(const NkMesh& source, const NkMeshEdge* e, const NkMeshVertex* c)
{
    NkMeshEdge* a = source.HalfA(*e);
    return (a->end0 == c || a->end1 == c) ? a : a + 1;
}

// The same, found from the source edge and the source vertex at that end (no look into the halves).
NkMeshEdge* halfNear(const NkMesh& source, const NkMeshEdge* e, const NkMeshVertex* end)
{
    return e->end0 == end ? source.HalfA(*e) : source.HalfB(*e);
}

// The side values of the half (in the target) of a source edge that ends at c.
NkSideValues halfValues(const NkMesh& target, const NkMesh& source, const NkMeshEdge* e, const NkMeshVertex* c)
{
    const NkMeshEdge* h = halfAt(source, e, c);
    return {target.Crease(*h), int32_t(h->hidden), int32_t(h->quadDiagonal)};
}

// The creases at a vertex as the smoothing reads them: the soft sum, the sum of all, the lowest, the soft and hard
// counts, added edge by edge in the order of the edges.
struct CreaseSums {
    float soft, all, lowest;
    uint32_t softCount, hardCount;

    void Add(float s)
    {
        if (s < 1.0f) {
            ++softCount;
            soft += s;
        } else {
            ++hardCount;
        }
        all += s;
        lowest = s < lowest ? s : lowest;
    }
    // The counts and sharpness of the copy (marks c) of a vertex (marks v).
    void SetCopy(const NkVertexMarks& v, NkVertexMarks& c, float& sharpness) const
    {
        c.hardCount = uint8_t(hardCount < 255 ? hardCount : 255);
        c.softCount = uint8_t(softCount < 255 ? softCount : 255);
        const uint32_t hard = hardCount, soft = softCount, total = hard + soft;
        if (total >= 2)
            sharpness = (soft >= 1 && hard <= 3) ? this->soft / float(soft) : all / float(total);
        else if (total == 1)
            sharpness = (v.hardCount + v.softCount < 2) ? lowest : 0.0f;
    }
};
constexpr CreaseSums kNoCrease{0.0f, 0.0f, 100000.0f, 0, 0};

// The copy c of a vertex v in the level built from v's level (its ring still empty).
void copyVertex(const NkMeshVertex& v, NkMeshVertex& c)
{
    std::memset(static_cast<void*>(&c), 0, sizeof c);
    c.position = v.position;
}

// The marks of the copy of a vertex of the given marks (its crease counts still empty).
NkVertexMarks copyMarks(const NkVertexMarks& v)
{
    return {v.flags, 0, 0, NkVertexMarks::kFromVertex};  // the link the build keeps, where it keeps one
}

// The table of the sharpness of the copies of a level of count vertices, made only where the level holds a crease
// (without one every copy has none); false when it cannot be had.
bool allocateCopySharpness(NkMesh& t, uint32_t count, bool creased)
{
    t.copySharpness = count > 0 && creased ? static_cast<float*>(NkArenaAllocate(size_t(count) * sizeof(float))) : nullptr;
    t.copyCount = count;
    return count == 0 || !creased || t.copySharpness;
}

NkSideValues wholeValues(const NkMesh& source, const NkMeshEdge* e)
{
    return {source.Crease(*e) - 1.0f, int32_t(e->hidden), int32_t(e->quadDiagonal)};
}

constexpr NkSideValues kInner = {0.0f, 1, 0};

// The three triangles that close a run of halved sides e0, e1, e2: at corner c1, at corner c2 and the middle one.
void closeHalvedRun(NkMesh& t, const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c,
                    NkMeshEdge* const* e, int32_t kind)
{
    NkMeshVertex* m0 = source.Midpoint(*e[0]);
    NkMeshVertex* m1 = source.Midpoint(*e[1]);
    NkMeshVertex* m2 = source.Midpoint(*e[2]);
    NkSideValues b[3] = {halfValues(t, source, e[0], c[1]), halfValues(t, source, e[1], c[1]), kInner};
    t.CloseWithFlatTriangle(source, f, m0, c[1], m1, b, kind);
    NkSideValues d[3] = {halfValues(t, source, e[1], c[2]), halfValues(t, source, e[2], c[2]), kInner};
    t.CloseWithFlatTriangle(source, f, m1, c[2], m2, d, kind);
    NkSideValues in[3] = {kInner, kInner, kInner};
    t.CloseWithFlatTriangle(source, f, m0, m1, m2, in, kind);
}

}  // namespace

NkMeshFacet* NkMesh::AddOperationFacet(NkMeshVertex* const* c, int n, const NkSideValues* sv,
                                       const NkFacetTraits& from, int32_t madeBy)
{
    NkMeshFacet* g = &facets[facetCount++];
    std::memset(static_cast<void*>(g), 0, sizeof *g);
    NkMeshEdge* sides[4] = {};
    for (int k = 0; k < n; ++k) {
        NkMeshVertex* a = c[k];
        NkMeshVertex* b = c[(k + 1) % n];
        NkMeshEdge* e = FindEdge(a, b);
        if (e) {
            if (sv[k].crease > Crease(*e))
                SetCrease(*e, sv[k].crease);
            e->hidden = (e->hidden && sv[k].hidden) ? 1 : 0;
            e->quadDiagonal = (e->quadDiagonal || sv[k].diagonal) ? 1 : 0;
        } else {
            e = NewEdge(a, b, sv[k].crease, sv[k].hidden ? 1 : 0);
            e->quadDiagonal = sv[k].diagonal ? 1 : 0;
        }
        sides[k] = e;
    }
    g->SetSides(c, sides, n);
    for (int k = 0; k < n && !topologyError; ++k) {
        NkMeshEdge* e = g->side[k];
        if (!e->facet0)
            e->facet0 = g;
        else if (!e->facet1)
            e->facet1 = g;
        else
            topologyError = 1;
    }
    SetTraits(*g, from.Derived());
    g->SetMadeBy(madeBy);
    if (n == 4)
        ++quadCount;
    else
        ++triangleCount;
    return g;
}

// ---------------------------------------------------------------------------------------------------------------
// Linear build

int NkMesh::SubdivideLinear(NkMesh& target, uint32_t parts) { return BuildSubdivision(target, false, true, {}, parts); }
int NkMesh::SubdivideAdaptiveLinear(NkMesh& target, NkRings ring) { return BuildSubdivision(target, true, true, ring); }
int NkMesh::SubdivideLinearForSmoothing(NkMesh& target, NkRings ring, uint32_t parts)
{
    return BuildSubdivision(target, false, false, ring, parts);
}

int NkMesh::BuildSubdivision(NkMesh& t, bool adaptive, bool facetNormals, NkRings rings, uint32_t parts)
{
    NkRingSums* const ring = rings.sums;
    NkRingOpposite* const opposite = rings.opposite;
    const uint32_t V = uint32_t(vertexCount), E = uint32_t(edgeCount), F = uint32_t(facetCount);
    const uint32_t T = uint32_t(triangleCount), Q = uint32_t(quadCount);
    if (!t.Construct(V + E + Q, 2 * E + 3 * T + 5 * Q, 4 * F, facetNormals))
        return 0;
    t.topologyError = 0;
    t.depth = depth + 1;
    t.parentLevel = this;
    t.EmptyBox();
    // When every facet is split the new level's arrays are written from end to end: their pages are backed in one
    // request for each array rather than faulted in one by one, on a thread of its own while the build goes on
    // behind it, in the order the build first writes them (the copies and the midpoints, the halves and the inner
    // edges, the facets).
    bool everyFacet = true;
    for (int32_t i = 0; i < facetCount && everyFacet; ++i)
        everyFacet = toSplit(*this, facets[i], adaptive);
    // The traits of the split facets' children: their parents' own, once for each distinct kind.
    std::vector<uint32_t> childTraits;
    try {
        childTraits.resize(traitCount);
    } catch (const std::bad_alloc&) {
        t.Reset();
        return 0;
    }
    for (uint32_t k = 0; k < traitCount; ++k)
        childTraits[k] = t.TraitsPlace(traitTable[k].Derived());
    if (!adaptive && everyFacet && parts != 1 && F > 0 && Q == 0 && topologyError == 0) {
        const int n = parts ? int(std::min(parts, 64u)) : std::min(NkProcessorCount(), 8);
        // Such a level keeps no nodes, creases or places of traits, nor the vertices' marks where this level holds
        // no crease: their arrays go before the build takes the pages beside them, and come back for the build
        // element by element.
        t.parentTraits = static_cast<uint32_t*>(std::malloc(std::max<size_t>(childTraits.size(), 1) * sizeof(uint32_t)));
        if (t.parentTraits) {
            std::copy(childTraits.begin(), childTraits.end(), t.parentTraits);
            NkArenaFree(t.vertexOrigins);
            NkArenaFree(t.edgeCreases);
            NkArenaFree(t.facetTraits);
            t.vertexOrigins = nullptr;
            t.edgeCreases = nullptr;
            t.facetTraits = nullptr;
            if (!HoldsCreases()) {
                NkArenaFree(t.vertexMarks);
                t.vertexMarks = nullptr;
            }
            if (SplitTrianglesInParts(t, facetNormals, rings, n) > 0)
                return 1;
            std::free(t.parentTraits);
            t.parentTraits = nullptr;
            t.vertexOrigins = static_cast<int32_t*>(NkArenaAllocate(size_t(t.vertexCapacity) * sizeof(int32_t)));
            t.edgeCreases = static_cast<float*>(NkArenaAllocate(size_t(t.edgeCapacity) * sizeof(float)));
            t.facetTraits = static_cast<uint32_t*>(NkArenaAllocate(size_t(t.facetCapacity) * sizeof(uint32_t)));
            if (!t.vertexMarks)
                t.vertexMarks = static_cast<NkVertexMarks*>(NkArenaAllocate(size_t(t.vertexCapacity) * sizeof(NkVertexMarks)));
            if (!t.vertexOrigins || !t.edgeCreases || !t.facetTraits || !t.vertexMarks) {
                KvError(kMessageAllocation);
                t.Reset();
                return 0;
            }
        }
    }
    NkArenaPreparer prepared;
    if (everyFacet)
        prepared.Start({{t.vertices, size_t(V + E + Q) * sizeof(NkMeshVertex)},
                        {t.edges, size_t(2 * E + 3 * T + 5 * Q) * sizeof(NkMeshEdge)},
                        {t.facets, size_t(4 * F) * sizeof(NkMeshFacet)}});
    // A failure drops the target (once the pages of its arrays are no longer being backed).
    auto drop = [&]() {
        prepared.Wait();
        t.Reset();
        return 0;
    };
    // The ring sums of the smoothing, added by each edge and facet as it is made. The sums of positions are added
    // in the order GatherRingSums adds them (edges, then facets, each in the order of the arrays, which is the
    // order they are made in), so the smoothed positions are the same to the bit; the counts need no order.
    auto ringEdge = [&](const NkMeshVertex* a, const NkMeshVertex* b) {
        if (!ring)
            return;
        NkRingSums& sa = ring[a - t.vertices];
        NkRingSums& sb = ring[b - t.vertices];
        ++sa.n, ++sb.n;
        const TqFloat3& p0 = a->position;
        const TqFloat3& p1 = b->position;
        sa.neighbours[0] += p1.x, sa.neighbours[1] += p1.y, sa.neighbours[2] += p1.z;
        sb.neighbours[0] += p0.x, sb.neighbours[1] += p0.y, sb.neighbours[2] += p0.z;
    };
    auto ringQuad = [&](const NkMeshFacet& g) {
        for (int k = 0; k < 4; ++k) {
            const size_t at = size_t(g.Corner(k) - t.vertices);
            const TqFloat3& o = g.Corner((k + 2) & 3)->position;
            ++ring[at].q;
            if (!opposite)
                continue;  // not given: this level holds no quadrangle to split
            float* s = opposite[at].sum;
            s[0] += o.x, s[1] += o.y, s[2] += o.z;
        }
    };

    // Copies of the vertices with the crease data of the smoothing. The creases at each vertex are summed by one
    // pass over the edges (into a small table indexed like the vertices), then turned into the copy's counts and
    // sharpness. The table is only made once a creased edge is met: a level without creases gives every copy the
    // sums of none.
    std::vector<CreaseSums> creases;
    for (int32_t i = 0; i < vertexCount; ++i) {
        copyVertex(vertices[i], t.vertices[t.vertexCount++]);
        t.MarksOf(t.vertices[i]) = copyMarks(Marks(vertices[i]));
        t.SetParent(t.vertices[i], &vertices[i]);
        t.SetOriginNode(t.vertices[i], OriginNodeAt(size_t(i)));
        t.WidenBox(TqLoad(t.vertices[i].position));
    }
    vertexChildren.Start(t.vertices);
    for (int32_t i = 0; i < edgeCount; ++i) {
        const NkMeshEdge& e = edges[i];
        const float s = Crease(e);
        if (!(s > 0.0f))
            continue;
        if (creases.empty()) {
            try {
                creases.assign(size_t(vertexCount), kNoCrease);
            } catch (const std::bad_alloc&) {
                return drop();
            }
        }
        for (NkMeshVertex* end : {e.end0, e.end1}) {
            creases[size_t(end - vertices)].Add(s);
            if (e.end1 == e.end0)
                break;  // a loop edge is once in its vertex's ring
        }
    }
    if (!allocateCopySharpness(t, uint32_t(vertexCount), !creases.empty()))
        return drop();
    for (int32_t i = 0; i < vertexCount; ++i) {
        const NkVertexMarks v = Marks(vertices[i]);
        float sharpness = 0.0f;
        if (!(adaptive && v.flags))
            (creases.empty() ? kNoCrease : creases[size_t(i)]).SetCopy(v, t.MarksOf(t.vertices[i]), sharpness);
        if (t.copySharpness)
            t.copySharpness[i] = sharpness;
    }
    std::vector<CreaseSums>().swap(creases);  // given back before the halves and the splits are made

    // Halving of the edges next to a facet to split (which facets split is read once, into a byte each).
    std::vector<uint8_t> split;
    try {
        split.resize(size_t(facetCount));
    } catch (const std::bad_alloc&) {
        return drop();
    }
    for (int32_t i = 0; i < facetCount; ++i)
        split[size_t(i)] = toSplit(*this, facets[i], adaptive) ? 1 : 0;
    auto splits = [&](const NkMeshFacet* f) { return f && split[size_t(f - facets)]; };
    // A failure from here on drops the target and what the elements were made into.
    auto fail = [&]() {
        DropOffspring();
        return drop();
    };
    // The halves are kept in order while each edge is halved into the next two places of the new level's edges.
    halves.Start(t.edgeCount == 0 ? t.edges : nullptr);
    children.Drop();
    // Ahead of each edge: its ends, then (once they have come) their copies, whose rings the halves join.
    for (int32_t i = 0; i < edgeCount; ++i) {
        NkMeshEdge& e = edges[i];
        if (i + 2 * kNkPrefetchAhead < edgeCount) {
            const NkMeshEdge& ahead = edges[i + 2 * kNkPrefetchAhead];
            NkPrefetch(ahead.end0), NkPrefetch(ahead.end1);
        }
        if (i + kNkPrefetchAhead < edgeCount) {
            const NkMeshEdge& ahead = edges[i + kNkPrefetchAhead];
            NkPrefetch(ChildOf(*ahead.end0)), NkPrefetch(ChildOf(*ahead.end1));
            if (ring)
                NkPrefetch(&ring[ahead.end0 - vertices]), NkPrefetch(&ring[ahead.end1 - vertices]);
        }
        if (!splits(e.facet0) && !splits(e.facet1)) {
            if (!halves.Set(size_t(i), nullptr, edgeCapacity))
                return fail();
            continue;
        }
        NkMeshVertex* a = ChildOf(*e.end0);
        NkMeshVertex* b = ChildOf(*e.end1);
        __m128 p = _mm_mul_ps(_mm_add_ps(TqLoad(e.end0->position), TqLoad(e.end1->position)), _mm_set1_ps(0.5f));
        NkMeshVertex* m = t.NewVertex(p, -1);
        t.SetParentEdge(*m, &e);
        t.MarksOf(*m).flags = int8_t(adaptive ? 0 : e.mark);
        const float halfCrease = Crease(e) - 1.0f;
        NkMeshEdge* made[2] = {t.NewEdge(a, m, halfCrease, e.hidden), nullptr};
        ringEdge(a, m);
        made[1] = t.NewEdge(m, b, halfCrease, e.hidden);
        ringEdge(m, b);
        for (NkMeshEdge* h : made) {
            h->mark = adaptive ? 0 : e.mark;
            t.SetParent(*h, &e);
        }
        if (!halves.Set(size_t(i), made[0], edgeCapacity))
            return fail();
    }

    // The 1-to-4 splits. Each new facet is attached to its sides as it is made (the halves made above and the
    // inner edges made here); the halves' facet slots are asked for a few facets ahead, as they lie far apart in
    // the new level's edge array.
    auto attach = [&](NkMeshEdge* s, NkMeshFacet* g) {
        if (!s->facet0)
            s->facet0 = g;
        else if (!s->facet1)
            s->facet1 = g;
        else
            t.topologyError = 1;
    };
    // The children likewise, while each facet is split into the next four places of the new level's facets.
    children.Start(t.facetCount == 0 ? t.facets : nullptr);
    // Ahead of each facet: its sides, then (once they have come) its corners and the sides' first halves, whose
    // ends are the midpoints, then the corners' copies and the midpoints, which the new facets and inner edges join.
    for (int32_t i = 0; i < facetCount; ++i) {
        NkMeshFacet& f = facets[i];
        if (i + 3 * kNkPrefetchAhead < facetCount)
            facets[i + 3 * kNkPrefetchAhead].PrefetchSides();
        if (i + 2 * kNkPrefetchAhead < facetCount) {
            const NkMeshFacet& ahead = facets[i + 2 * kNkPrefetchAhead];
            ahead.PrefetchCorners();
            for (int k = 0; k < 4; ++k)
                if (const NkMeshEdge* e = ahead.side[k])
                    if (const NkMeshEdge* h = HalfA(*e))
                        NkPrefetch(&h->end1);
        }
        if (i + kNkPrefetchAhead < facetCount) {
            const NkMeshFacet& ahead = facets[i + kNkPrefetchAhead];
            for (int k = 0; k < 4; ++k) {
                if (const NkMeshVertex* v = ahead.Corner(k)) {
                    NkPrefetch(ChildOf(*v));
                    if (ring)
                        NkPrefetch(&ring[v - vertices]);
                }
                if (const NkMeshEdge* e = ahead.side[k]) {
                    if (const NkMeshEdge* h = HalfA(*e)) {
                        const NkMeshVertex* m = h->end1;
                        NkPrefetch(m);
                        if (ring)
                            NkPrefetch(&ring[m - t.vertices]);
                        NkPrefetch(&h->facet0);
                        if (const NkMeshEdge* other = HalfB(*e))
                            NkPrefetch(&other->facet0);
                    }
                }
            }
        }
        if (!split[size_t(i)]) {
            if (!children.Set(size_t(i), nullptr, facetCapacity))
                return fail();
            continue;
        }
        const int n = f.CornerCount();
        NkMeshVertex* c[4] = {};
        NkMeshVertex* m[4] = {};
        NkMeshEdge* e[4] = {};
        bool consistent = true;
        for (int k = 0; k < n; ++k) {
            c[k] = ChildOf(*f.Corner(k));
            e[k] = f.side[k];
            if (!c[k] || !e[k] || !Midpoint(*e[k]))
                consistent = false;
            else
                m[k] = Midpoint(*e[k]);
        }
        if (!consistent) {
            topologyError = 1;
            if (!children.Set(size_t(i), nullptr, facetCapacity))
                return fail();
            continue;
        }
        auto inner = [&](NkMeshVertex* a, NkMeshVertex* b) {
            NkMeshEdge* s = t.NewEdge(a, b, 0.0f, 1);
            ringEdge(a, b);
            return s;
        };
        NkMeshFacet* kids[4];
        auto child = [&](int j, NkMeshVertex* v0, NkMeshVertex* v1, NkMeshVertex* v2, NkMeshVertex* v3,
                         NkMeshEdge* s0, NkMeshEdge* s1, NkMeshEdge* s2, NkMeshEdge* s3) {
            NkMeshFacet* g = &t.facets[t.facetCount++];
            std::memset(static_cast<void*>(g), 0, sizeof *g);
            NkMeshVertex* const vs[4] = {v0, v1, v2, v3};
            NkMeshEdge* const ss[4] = {s0, s1, s2, s3};
            g->SetSides(vs, ss, v3 ? 4 : 3);
            t.SetParent(*g, &f);
            t.SetTraitsPlace(*g, childTraits[TraitsPlaceAt(size_t(&f - facets))]);
            g->SetMadeBy(kKern);
            if (facetNormals)
                TqStore(t.Normal(*g), FacetNormal(*g));
            kids[j] = g;
        };
        if (n == 4) {
            __m128 sum = _mm_setzero_ps();
            for (int k = 0; k < 4; ++k)
                sum = _mm_add_ps(sum, TqLoad(f.Corner(k)->position));
            NkMeshVertex* d = t.NewVertex(_mm_mul_ps(sum, _mm_set1_ps(0.25f)), -1);
            t.SetParentFacet(*d, &f);
            NkMeshEdge* i0 = inner(m[0], d);
            NkMeshEdge* i1 = inner(m[1], d);
            NkMeshEdge* i2 = inner(m[2], d);
            NkMeshEdge* i3 = inner(m[3], d);
            child(0, c[0], m[0], d, m[3], halfNear(*this, e[0], f.Corner(0)), i0, i3, halfNear(*this, e[3], f.Corner(0)));
            child(1, m[0], c[1], m[1], d, halfNear(*this, e[0], f.Corner(1)), halfNear(*this, e[1], f.Corner(1)), i1, i0);
            child(2, d, m[1], c[2], m[2], i1, halfNear(*this, e[1], f.Corner(2)), halfNear(*this, e[2], f.Corner(2)), i2);
            child(3, m[3], d, m[2], c[3], i3, i2, halfNear(*this, e[2], f.Corner(3)), halfNear(*this, e[3], f.Corner(3)));
            t.quadCount += 4;
        } else {
            NkMeshEdge* i01 = inner(m[0], m[1]);
            NkMeshEdge* i12 = inner(m[1], m[2]);
            NkMeshEdge* i20 = inner(m[2], m[0]);
            child(0, c[0], m[0], m[2], nullptr, halfNear(*this, e[0], f.Corner(0)), i20, halfNear(*this, e[2], f.Corner(0)), nullptr);
            child(1, m[0], c[1], m[1], nullptr, halfNear(*this, e[0], f.Corner(1)), halfNear(*this, e[1], f.Corner(1)), i01, nullptr);
            child(2, m[2], m[1], c[2], nullptr, i12, halfNear(*this, e[1], f.Corner(2)), halfNear(*this, e[2], f.Corner(2)), nullptr);
            child(3, m[0], m[1], m[2], nullptr, i01, i12, i20, nullptr);
            t.triangleCount += 4;
        }
        if (!children.Set(size_t(i), kids[0], facetCapacity))
            return fail();
        if (ring && n == 3) {
            // The four triangles count once at each corner's copy and three times at each midpoint.
            for (int k = 0; k < 3; ++k)
                ++ring[c[k] - t.vertices].t, ring[m[k] - t.vertices].t += 3;
        } else if (ring) {
            for (int j = 0; j < 4; ++j)
                ringQuad(*kids[j]);
        }
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < n && !t.topologyError; ++k)
                attach(kids[j]->side[k], kids[j]);
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// The build of a level of triangles that are all split, in parts side by side
//
// It makes the level the build above makes, to the bit, with each record worked out from the source level rather
// than from the records made before it: copy i is at i, the midpoint of edge s at V + s, its halves at 2s and
// 2s + 1, the three inner edges of facet f at 2E + 3f and its children at 4f. What the build above makes in turn,
// the rings' links and the smoothing's sums, follows from the order it makes the edges in:
// - a copy's edges are the halves at it of its vertex's edges, in the order of those edges; the parts go through
//   every edge, each keeping its own vertices' links and sums;
// - a midpoint's edges are its halves, then the inner edges of its edge's facets in the order of the facets, two of
//   each (i01, i12, i20 are made in that order; the midpoint of side k lies on the two the tables below name).
// Any level where a side could take a third facet, an edge has no facet or a facet is not a triangle is left to
// the build above.

namespace {

constexpr int kFirstInnerAt[3] = {0, 0, 1};
constexpr int kLastInnerAt[3] = {2, 1, 2};
// The other midpoints at the midpoint of side k, in the order its two inner edges are made.
constexpr int kInnerNeighbours[3][2] = {{1, 2}, {0, 2}, {1, 0}};

// What a part found: the boxes of the copies and of the midpoints it made, the facet slots of its edges, and
// whether the level is one it cannot build or a table of its own could not be had (bad).
struct alignas(64) PartFindings {
    struct Box {
        TqFloat4 min{1e20f, 1e20f, 1e20f, 1e20f}, max{-1e20f, -1e20f, -1e20f, -1e20f};
    };
    Box copies, midpoints;
    uint64_t slots = 0;
    bool bad = false;
    bool unordered = false;  // a coordinate not a number was met

    void Widen(Box& box, __m128 p)
    {
        TqStore(box.min, _mm_min_ps(TqLoad(box.min), p));
        TqStore(box.max, _mm_max_ps(TqLoad(box.max), p));
        unordered |= _mm_movemask_ps(_mm_cmpunord_ps(p, p)) != 0;
    }
};

// The midpoint of two positions, its fourth lane cleared by the mask (the constants' three-lane mask).
__m128 midpointOf(const TqFloat3& a, const TqFloat3& b, __m128 mask)
{
    const __m128 p = _mm_mul_ps(_mm_add_ps(TqLoad(a), TqLoad(b)), _mm_set1_ps(0.5f));
    return _mm_and_ps(p, mask);
}

void addTo(float* sum, const TqFloat3& p) { sum[0] += p.x, sum[1] += p.y, sum[2] += p.z; }

// The records of the source level and of the level built from it by their places in the arena's 4-byte slots: a
// link's slot gives the index of its record by a subtraction and a division, and an index gives the link by a
// multiply and an add, with no pointer in between to convert and check (every record here lies in one of the two
// levels' arrays).
struct Places {
    static constexpr uint32_t kVertex = sizeof(NkMeshVertex) / 4, kEdge = sizeof(NkMeshEdge) / 4,
                              kFacet = sizeof(NkMeshFacet) / 4;
    uint32_t vertices, edges, facets;  // the source's arrays
    uint32_t newVertices, newEdges, newFacets;  // the target's

    Places(const NkMesh& s, const NkMesh& t)
        : vertices(NkArenaSlot(s.vertices)), edges(NkArenaSlot(s.edges)), facets(NkArenaSlot(s.facets)),
          newVertices(NkArenaSlot(t.vertices)), newEdges(NkArenaSlot(t.edges)), newFacets(NkArenaSlot(t.facets))
    {
    }
    uint32_t Vertex(uint32_t slot) const { return (slot - vertices) / kVertex; }
    uint32_t Edge(uint32_t slot) const { return (slot - edges) / kEdge; }
    uint32_t Facet(uint32_t slot) const { return (slot - facets) / kFacet; }
    uint32_t EdgeSlot(size_t i) const { return edges + uint32_t(i) * kEdge; }
    uint32_t FacetSlot(size_t i) const { return facets + uint32_t(i) * kFacet; }
    NkLink<NkMeshVertex> NewVertex(size_t i) const { return NkLink<NkMeshVertex>::AtSlot(newVertices + uint32_t(i) * kVertex); }
    uint32_t NewEdgeSlot(size_t i) const { return newEdges + uint32_t(i) * kEdge; }
    NkLink<NkMeshFacet> NewFacet(size_t i) const { return NkLink<NkMeshFacet>::AtSlot(newFacets + uint32_t(i) * kFacet); }
    // The ring link from the edge of one slot to the edge of another (0 for none), both in the target's array.
    static int32_t Ring(uint32_t fromSlot, uint32_t toSlot)
    {
        return toSlot ? int32_t((int64_t(toSlot) - int64_t(fromSlot)) / int64_t(kEdge)) : 0;
    }
    static_assert(sizeof(NkMeshEdge) % 4 == 0, "edges fill whole slots");
};

// The side of a facet that is the edge of the slot (the first, as NkMesh::SideOf), or -1.
int sideOf(const NkMeshFacet& f, uint32_t edge)
{
    const int n = f.side[3].Slot() ? 4 : 3;
    for (int k = 0; k < n; ++k)
        if (f.side[k].Slot() == edge)
            return k;
    return -1;
}

}  // namespace

int NkMesh::SplitTrianglesInParts(NkMesh& t, bool facetNormals, NkRings rings, int parts)
{
    NkRingSums* const ring = rings.sums;
    const uint32_t V = uint32_t(vertexCount), E = uint32_t(edgeCount), F = uint32_t(facetCount);
    // In several parts, the link of each half at its copy's end to the half made before it there (its place + 1, 0
    // for none), found by the copies' step for the halves' step. In one part the two steps are one, edge after edge:
    // the half made before is the copy's first edge as the edge comes, and the midpoints' sums are added by the
    // facets in their order.
    const bool onePart = parts == 1;
    std::unique_ptr<uint32_t[]> before(onePart ? nullptr : new (std::nothrow) uint32_t[size_t(2) * E]);
    std::vector<PartFindings> found;
    try {
        found.resize(static_cast<size_t>(parts));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // A target without marks (this level holds no crease) reads them off this level, and its copies have no
    // sharpness.
    NkVertexMarks* const marks = t.vertexMarks;
    if ((!onePart && !before) || !allocateCopySharpness(t, V, marks != nullptr))
        return -1;
    NkMeshVertex* const copies = t.vertices;
    NkMeshVertex* const mids = t.vertices + V;
    const Places at(*this, t);
    const __m128 mask = TqTable().MASK_3;
    // The places of the halves of edge s (j 0 at its end0, 1 at its end1) and of the inner edge k of facet f.
    auto halfSlot = [&](size_t s, size_t j) { return at.NewEdgeSlot(2 * s + j); };
    auto innerSlot = [&](size_t f, size_t k) { return at.NewEdgeSlot(2 * size_t(E) + 3 * f + k); };
    NkMeshFacet kern{};
    kern.SetMadeBy(kKern);
    // The facets of an edge in the order of the facets (hi 0 when it has one); false when it has none or both slots
    // hold one facet.
    auto facetsOf = [](const NkMeshEdge& e, uint32_t& lo, uint32_t& hi) {
        lo = e.facet0.Slot(), hi = e.facet1.Slot();
        if (!lo)
            std::swap(lo, hi);
        if (hi && hi < lo)
            std::swap(lo, hi);
        return lo && lo != hi;
    };

    // The midpoint and the halves of edge s, given the slots of the halves made before them at the copies of its
    // ends (0 for none).
    auto halve = [&](PartFindings& mine, uint32_t s, const uint32_t* previousAt) {
        const NkMeshEdge& e = edges[s];
        const uint32_t self = at.EdgeSlot(s);
        uint32_t lo, hi;
        if (!e.end0.Slot() || !e.end1.Slot() || !facetsOf(e, lo, hi)) {
            mine.bad = true;
            return;
        }
        const NkMeshFacet& fLo = facets[at.Facet(lo)];
        const NkMeshFacet* fHi = hi ? &facets[at.Facet(hi)] : nullptr;
        const int kLo = sideOf(fLo, self), kHi = fHi ? sideOf(*fHi, self) : 0;
        if (kLo < 0 || kHi < 0 || fLo.side[3].Slot() || (fHi && fHi->side[3].Slot())) {
            mine.bad = true;
            return;
        }
        mine.slots += hi ? 2 : 1;
        const uint32_t ends[2] = {at.Vertex(e.end0.Slot()), at.Vertex(e.end1.Slot())};
        const __m128 position = midpointOf(vertices[ends[0]].position, vertices[ends[1]].position, mask);
        NkMeshVertex& m = mids[s];
        std::memset(static_cast<void*>(&m), 0, sizeof m);
        TqStore(m.position, position);
        if (marks)
            marks[V + s] = {int8_t(e.mark), 0, 0, NkVertexMarks::kFromEdge};
        m.firstEdge = NkLink<NkMeshEdge>::AtSlot(innerSlot(at.Facet(hi ? hi : lo), size_t(kLastInnerAt[hi ? kHi : kLo])));
        mine.Widen(mine.midpoints, position);
        if (onePart && ring) {
            // The midpoint's sums as the edges' step below adds them: its edge's ends first.
            NkRingSums& r = ring[V + s];
            const uint32_t n = hi ? 2 : 1;
            r.n += 2 + 2 * n;
            r.t = uint16_t(r.t + 3 * n);
            addTo(r.neighbours, vertices[ends[0]].position);
            addTo(r.neighbours, vertices[ends[1]].position);
        }
        // The child of a facet that holds the half at end j of its side k: the one at the corner that end is.
        auto child = [&](uint32_t facet, const NkMeshFacet* f, int k, int j) -> NkLink<NkMeshFacet> {
            if (!f)
                return nullptr;
            const bool cornerIsEnd0 = (f->cornerAtEnd0 >> k) & 1;
            const int corner = (cornerIsEnd0 == (j == 0)) ? k : (k + 1) % 3;
            return at.NewFacet(4 * size_t(at.Facet(facet)) + size_t(corner));
        };
        const NkLink<NkMeshVertex> mid = at.NewVertex(V + size_t(s));
        for (int j = 0; j < 2; ++j) {
            NkMeshEdge& h = t.edges[2 * size_t(s) + size_t(j)];
            std::memset(static_cast<void*>(&h), 0, sizeof h);
            const NkLink<NkMeshVertex> copy = at.NewVertex(ends[j]);
            h.end0 = j ? mid : copy;
            h.end1 = j ? copy : mid;
            h.hidden = e.hidden;
            h.mark = e.mark;
            const uint32_t own = halfSlot(s, size_t(j));
            const int32_t previous = Places::Ring(own, previousAt[j]);
            if (j) {
                h.ring0 = Places::Ring(own, halfSlot(s, 0));
                h.ring1 = previous;
            } else {
                h.ring0 = previous;
            }
            h.facet0 = child(lo, &fLo, kLo, j);
            h.facet1 = child(hi, fHi, kHi, j);
        }
    };

    // The copies, each part those of its vertices, going through every edge for the halves at them.
    NkInParts(parts, [&](int p) {
        PartFindings& mine = found[size_t(p)];
        const uint32_t from = NkPartStart(V, p, parts), to = NkPartStart(V, p + 1, parts);
        NkArenaPrepare(copies + from, size_t(to - from) * sizeof(NkMeshVertex));
        if (onePart) {
            NkArenaPrepare(mids, size_t(E) * sizeof(NkMeshVertex));
            NkArenaPrepare(t.edges, size_t(E) * 2 * sizeof(NkMeshEdge));
        }
        for (uint32_t i = from; i < to; ++i) {
            copyVertex(vertices[i], copies[i]);
            if (marks)
                marks[i] = copyMarks(MarksAt(i));
            mine.Widen(mine.copies, TqLoad(copies[i].position));
        }
        std::vector<CreaseSums> creases;
        const NkScratch<uint32_t> slots(to - from, true);
        if (to > from && !slots.get()) {
            mine.bad = true;
            return;
        }
        for (uint32_t s = 0; s < E; ++s) {
            const NkMeshEdge& e = edges[s];
            if (s + kNkPrefetchAhead < E) {
                const NkMeshEdge& ahead = edges[s + kNkPrefetchAhead];
                if (ahead.end0.Slot() && ahead.end1.Slot()) {
                    const uint32_t a0 = at.Vertex(ahead.end0.Slot()), a1 = at.Vertex(ahead.end1.Slot());
                    NkPrefetch(&vertices[a0]), NkPrefetch(&vertices[a1]);
                    if (a0 - from < to - from)
                        NkPrefetch(&copies[a0]);
                    if (a1 - from < to - from)
                        NkPrefetch(&copies[a1]);
                }
            }
            const uint32_t end0 = e.end0.Slot(), end1 = e.end1.Slot();
            if (!end0 || !end1 || end0 == end1) {
                mine.bad = true;
                continue;
            }
            const uint32_t ends[2] = {at.Vertex(end0), at.Vertex(end1)};
            const bool in0 = ends[0] - from < to - from, in1 = ends[1] - from < to - from;
            if (!in0 && !in1)
                continue;
            TqFloat3 m;
            TqStore(m, midpointOf(vertices[ends[0]].position, vertices[ends[1]].position, mask));
            const uint32_t facetSlots = (e.facet0.Slot() ? 1u : 0u) + (e.facet1.Slot() ? 1u : 0u);
            const float crease = Crease(e);
            if (crease > 0.0f && creases.empty()) {
                try {
                    creases.assign(to - from, kNoCrease);
                } catch (const std::bad_alloc&) {
                    mine.bad = true;
                    return;
                }
            }
            uint32_t previousAt[2] = {0, 0};
            for (int j = 0; j < 2; ++j) {
                if (!(j ? in1 : in0))
                    continue;
                const uint32_t v = ends[j];
                NkMeshVertex& c = copies[v];
                const uint32_t last = c.firstEdge.Slot();
                if (onePart)
                    previousAt[j] = last;
                else
                    before[2 * size_t(s) + size_t(j)] = last ? (last - at.newEdges) / Places::kEdge + 1 : 0;
                c.firstEdge = NkLink<NkMeshEdge>::AtSlot(halfSlot(s, size_t(j)));
                if (crease > 0.0f)
                    creases[v - from].Add(crease);
                slots[v - from] += facetSlots;
                if (ring) {
                    ++ring[v].n;
                    addTo(ring[v].neighbours, m);
                }
            }
            if (onePart)
                halve(mine, s, previousAt);
        }
        for (uint32_t i = from; i < to; ++i) {
            if (!creases.empty()) {
                float sharpness = 0.0f;
                creases[i - from].SetCopy(MarksAt(i), marks[i], sharpness);
                t.copySharpness[i] = sharpness;
            } else if (t.copySharpness) {
                t.copySharpness[i] = 0.0f;
            }
            if (ring)
                ring[i].t = uint16_t(ring[i].t + slots[i - from] / 2);
        }
    });

    vertexChildren.Start(copies);

    // The midpoints and the halves, each part those of its edges.
    if (!onePart)
        NkInParts(parts, [&](int p) {
            PartFindings& mine = found[size_t(p)];
            const uint32_t from = NkPartStart(E, p, parts), to = NkPartStart(E, p + 1, parts);
            NkArenaPrepare(mids + from, size_t(to - from) * sizeof(NkMeshVertex));
            NkArenaPrepare(t.edges + 2 * size_t(from), size_t(to - from) * 2 * sizeof(NkMeshEdge));
            for (uint32_t s = from; s < to; ++s) {
                if (s + kNkPrefetchAhead < to) {
                    const NkMeshEdge& ahead = edges[s + kNkPrefetchAhead];
                    NkPrefetch(ahead.end0), NkPrefetch(ahead.end1), NkPrefetch(ahead.facet0), NkPrefetch(ahead.facet1);
                }
                uint32_t previousAt[2];
                for (size_t j = 0; j < 2; ++j) {
                    const uint32_t b = before[2 * size_t(s) + j];
                    previousAt[j] = b ? at.NewEdgeSlot(b - 1) : 0;
                }
                halve(mine, s, previousAt);
            }
        });
    before.reset();  // given back before the inner edges and the children take their pages
    bool bad = false;
    uint64_t slots = 0;
    for (const PartFindings& f : found)
        bad = bad || f.bad, slots += f.slots;

    // The midpoints' sums, each part those of its edges, and the inner edges and children, those of its facets.
    if (!bad && slots == uint64_t(3) * F)
        NkInParts(parts, [&](int p) {
            PartFindings& mine = found[size_t(p)];
            if (ring && !onePart) {
                const uint32_t from = NkPartStart(E, p, parts), to = NkPartStart(E, p + 1, parts);
                for (uint32_t s = from; s < to; ++s) {
                    if (s + kNkPrefetchAhead < to) {
                        const NkMeshEdge& ahead = edges[s + kNkPrefetchAhead];
                        NkPrefetch(ahead.facet0), NkPrefetch(ahead.facet1);
                    }
                    const NkMeshEdge& e = edges[s];
                    const uint32_t self = at.EdgeSlot(s);
                    uint32_t lo, hi;
                    facetsOf(e, lo, hi);
                    NkRingSums& r = ring[V + s];
                    const uint32_t n = hi ? 2 : 1;
                    r.n += 2 + 2 * n;
                    r.t = uint16_t(r.t + 3 * n);
                    addTo(r.neighbours, vertices[at.Vertex(e.end0.Slot())].position);
                    addTo(r.neighbours, vertices[at.Vertex(e.end1.Slot())].position);
                    for (const uint32_t facet : {lo, hi}) {
                        if (!facet)
                            continue;
                        const NkMeshFacet& f = facets[at.Facet(facet)];
                        const int k = sideOf(f, self);
                        for (int o : kInnerNeighbours[k])
                            addTo(r.neighbours, mids[at.Edge(f.side[o].Slot())].position);
                    }
                }
            }
            const uint32_t from = NkPartStart(F, p, parts), to = NkPartStart(F, p + 1, parts);
            NkArenaPrepare(t.edges + 2 * size_t(E) + 3 * size_t(from), size_t(to - from) * 3 * sizeof(NkMeshEdge));
            NkArenaPrepare(t.facets + 4 * size_t(from), size_t(to - from) * 4 * sizeof(NkMeshFacet));
            for (uint32_t i = from; i < to; ++i) {
                if (i + kNkPrefetchAhead < to)
                    facets[i + kNkPrefetchAhead].PrefetchSides();
                const NkMeshFacet& f = facets[i];
                const uint32_t self = at.FacetSlot(i);
                const uint32_t side[3] = {f.side[0].Slot(), f.side[1].Slot(), f.side[2].Slot()};
                if (!side[0] || !side[1] || !side[2] || f.side[3].Slot() || side[0] == side[1] ||
                    side[1] == side[2] || side[2] == side[0]) {
                    mine.bad = true;
                    continue;
                }
                uint32_t sideAt[3];  // the sides' indices
                uint32_t c[3], m[3];  // the corners' copies and the sides' midpoints, by their indices
                uint32_t g[3];  // the slot of the edge made before the first inner edge at each midpoint
                bool cornerIsEnd0[3];
                for (int k = 0; k < 3; ++k) {
                    sideAt[k] = at.Edge(side[k]);
                    const NkMeshEdge& e = edges[sideAt[k]];
                    cornerIsEnd0[k] = (f.cornerAtEnd0 >> k) & 1;
                    c[k] = at.Vertex(cornerIsEnd0[k] ? e.end0.Slot() : e.end1.Slot());
                    m[k] = V + sideAt[k];
                    const uint32_t f0 = e.facet0.Slot(), f1 = e.facet1.Slot();
                    if (f0 != self && f1 != self) {
                        mine.bad = true;
                        break;
                    }
                    const uint32_t other = f0 == self ? f1 : f0;
                    if (!other || at.Facet(other) > i) {
                        g[k] = halfSlot(sideAt[k], 1);
                    } else {
                        const int ko = sideOf(facets[at.Facet(other)], side[k]);
                        g[k] = innerSlot(at.Facet(other), size_t(kLastInnerAt[ko < 0 ? 0 : ko]));
                    }
                }
                if (mine.bad)
                    continue;
                if (onePart && ring)
                    for (int k = 0; k < 3; ++k)
                        for (int o : kInnerNeighbours[k])
                            addTo(ring[m[k]].neighbours, t.vertices[m[o]].position);
                NkMeshEdge* in = &t.edges[2 * size_t(E) + 3 * size_t(i)];
                const uint32_t inAt[3] = {uint32_t(innerSlot(i, 0)), uint32_t(innerSlot(i, 1)), uint32_t(innerSlot(i, 2))};
                const uint32_t innerEnds[3][2] = {{m[0], m[1]}, {m[1], m[2]}, {m[2], m[0]}};
                for (int k = 0; k < 3; ++k) {
                    NkMeshEdge& x = in[k];
                    std::memset(static_cast<void*>(&x), 0, sizeof x);
                    x.end0 = at.NewVertex(innerEnds[k][0]);
                    x.end1 = at.NewVertex(innerEnds[k][1]);
                    x.hidden = 1;
                }
                // At m0: i01 then i20; at m1: i01 then i12; at m2: i12 then i20.
                in[0].ring0 = Places::Ring(inAt[0], g[0]), in[0].ring1 = Places::Ring(inAt[0], g[1]);
                in[1].ring0 = Places::Ring(inAt[1], inAt[kFirstInnerAt[1]]), in[1].ring1 = Places::Ring(inAt[1], g[2]);
                in[2].ring0 = Places::Ring(inAt[2], inAt[kFirstInnerAt[2]]);
                in[2].ring1 = Places::Ring(inAt[2], inAt[kFirstInnerAt[0]]);
                const size_t kids = 4 * size_t(i);
                in[0].facet0 = at.NewFacet(kids + 1), in[0].facet1 = at.NewFacet(kids + 3);
                in[1].facet0 = at.NewFacet(kids + 2), in[1].facet1 = at.NewFacet(kids + 3);
                in[2].facet0 = at.NewFacet(kids + 0), in[2].facet1 = at.NewFacet(kids + 3);
                // The half of side k at corner j (k or the next), and the vertex it starts at.
                auto half = [&](int k, int j, uint32_t& start) {
                    const bool atEnd0 = (j == k) == cornerIsEnd0[k];
                    start = atEnd0 ? c[j] : m[k];
                    return halfSlot(sideAt[k], atEnd0 ? 0 : 1);
                };
                auto make = [&](int j, const uint32_t* corners, const uint32_t* s, const uint32_t* starts) {
                    NkMeshFacet& x = t.facets[kids + size_t(j)];
                    std::memset(static_cast<void*>(&x), 0, sizeof x);
                    for (int k = 0; k < 3; ++k) {
                        x.side[k] = NkLink<NkMeshEdge>::AtSlot(s[k]);
                        if (starts[k] == corners[k])
                            x.cornerAtEnd0 |= uint8_t(1u << k);
                    }
                    x.madeByIndex = kern.madeByIndex;
                    if (facetNormals)
                        TqStore(t.Normal(x), FacetNormal(x));
                };
                uint32_t st[3];
                const uint32_t s0[3] = {half(0, 0, st[0]), inAt[2], half(2, 0, st[2])};
                st[1] = m[2];
                const uint32_t v0[3] = {c[0], m[0], m[2]};
                make(0, v0, s0, st);
                const uint32_t s1[3] = {half(0, 1, st[0]), half(1, 1, st[1]), inAt[0]};
                st[2] = m[0];
                const uint32_t v1[3] = {m[0], c[1], m[1]};
                make(1, v1, s1, st);
                const uint32_t s2[3] = {inAt[1], half(1, 2, st[1]), half(2, 2, st[2])};
                st[0] = m[1];
                const uint32_t v2[3] = {m[2], m[1], c[2]};
                make(2, v2, s2, st);
                make(3, m, inAt, m);
            }
        });
    for (const PartFindings& f : found)
        bad = bad || f.bad;
    if (bad || slots != uint64_t(3) * F) {
        // Left to the build element by element, from the state it expects.
        if (ring)
            std::memset(static_cast<void*>(ring), 0, size_t(V + E) * sizeof *ring);
        NkArenaFree(t.copySharpness);
        t.copySharpness = nullptr;
        t.copyCount = 0;
        t.EmptyBox();
        return -1;
    }
    // The box as the build element by element widens it, the copies in their order and then the midpoints: each
    // kind's parts follow one another, and joined in turn they give the same box to the bit (of two equal bounds, a
    // zero's sign included, the later one). A coordinate not a number, which the widening in turn passes on to the
    // next, is taken as the build takes it, vertex after vertex.
    bool unordered = false;
    for (const PartFindings& f : found)
        unordered = unordered || f.unordered;
    if (unordered) {
        for (uint32_t i = 0; i < V + E; ++i)
            t.WidenBox(TqLoad(t.vertices[i].position));
    } else {
        for (auto kind : {&PartFindings::copies, &PartFindings::midpoints})
            for (const PartFindings& f : found) {
                TqStore(t.boxMin, _mm_min_ps(TqLoad(t.boxMin), TqLoad((f.*kind).min)));
                TqStore(t.boxMax, _mm_max_ps(TqLoad(t.boxMax), TqLoad((f.*kind).max)));
            }
    }
    t.vertexCount = int32_t(V + E);
    t.edgeCount = int32_t(2 * E + 3 * F);
    t.facetCount = int32_t(4 * F);
    t.triangleCount = int32_t(4 * F);
    t.quadCount = 0;
    halves.Start(t.edges);
    children.Start(t.facets);
    t.parentsInOrder = 1;
    t.ReadCreasesFromParent();
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Closing of transitions

NkMeshFacet* NkMesh::CloseWithFlatTriangle(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* c0, NkMeshVertex* c1,
                                           NkMeshVertex* c2, const NkSideValues* sv, int32_t madeBy)
{
    NkMeshVertex* c[3] = {c0, c1, c2};
    NkMeshFacet* g = AddOperationFacet(c, 3, sv, source.Traits(f), madeBy);
    for (int k = 0; k < 3; ++k)
        g->side[k]->mark = 1;
    g->settled = 1;
    if (facetNormals)  // a level smoothed before its closing makes its normals when they are asked for
        TqStore(Normal(*g), FacetNormal(*g));
    return g;
}

NkMeshFacet* NkMesh::CloseWithFlatQuad(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* c0, NkMeshVertex* c1, NkMeshVertex* c2,
                                       NkMeshVertex* c3, const NkSideValues* sv, int32_t madeBy)
{
    NkMeshVertex* c[4] = {c0, c1, c2, c3};
    NkMeshFacet* g = AddOperationFacet(c, 4, sv, source.Traits(f), madeBy);
    for (int k = 0; k < 4; ++k)
        g->side[k]->mark = 1;
    g->settled = 1;
    if (facetNormals)  // a level smoothed before its closing makes its normals when they are asked for
        TqStore(Normal(*g), FacetNormal(*g));
    return g;
}

void NkMesh::CloseFromTriangle1(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e, int32_t kind)
{
    NkMeshVertex* m0 = source.Midpoint(*e[0]);
    NkSideValues a[3] = {halfValues(*this, source, e[0], c[0]), kInner, wholeValues(source, e[2])};
    CloseWithFlatTriangle(source, f, c[0], m0, c[2], a, kind);
    NkSideValues b[3] = {halfValues(*this, source, e[0], c[1]), wholeValues(source, e[1]), kInner};
    CloseWithFlatTriangle(source, f, m0, c[1], c[2], b, kind);
}

void NkMesh::CloseFromTriangle2(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e, int32_t kind)
{
    NkMeshVertex* m0 = source.Midpoint(*e[0]);
    NkMeshVertex* m1 = source.Midpoint(*e[1]);
    NkSideValues a[4] = {halfValues(*this, source, e[0], c[0]), kInner, halfValues(*this, source, e[1], c[2]), wholeValues(source, e[2])};
    CloseWithFlatQuad(source, f, c[0], m0, m1, c[2], a, kind);
    NkSideValues b[3] = {halfValues(*this, source, e[0], c[1]), halfValues(*this, source, e[1], c[1]), kInner};
    CloseWithFlatTriangle(source, f, m0, c[1], m1, b, kind);
}

void NkMesh::CloseFromTriangle3(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e, int32_t kind)
{
    NkMeshVertex* m0 = source.Midpoint(*e[0]);
    NkMeshVertex* m2 = source.Midpoint(*e[2]);
    NkSideValues a[3] = {halfValues(*this, source, e[0], c[0]), kInner, halfValues(*this, source, e[2], c[0])};
    CloseWithFlatTriangle(source, f, c[0], m0, m2, a, kind);
    closeHalvedRun(*this, source, f, c, e, kind);
}

void NkMesh::CloseFromQuad1(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e, int32_t kind)
{
    NkMeshVertex* m0 = source.Midpoint(*e[0]);
    NkSideValues a[3] = {halfValues(*this, source, e[0], c[0]), kInner, wholeValues(source, e[3])};
    CloseWithFlatTriangle(source, f, c[0], m0, c[3], a, kind);
    NkSideValues b[3] = {halfValues(*this, source, e[0], c[1]), wholeValues(source, e[1]), kInner};
    CloseWithFlatTriangle(source, f, m0, c[1], c[2], b, kind);
    NkSideValues d[3] = {kInner, wholeValues(source, e[2]), kInner};
    CloseWithFlatTriangle(source, f, m0, c[2], c[3], d, kind);
}

void NkMesh::CloseFromQuad2Adj(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e, int32_t kind)
{
    NkMeshVertex* m0 = source.Midpoint(*e[0]);
    NkMeshVertex* m1 = source.Midpoint(*e[1]);
    NkSideValues a[3] = {halfValues(*this, source, e[0], c[0]), kInner, wholeValues(source, e[3])};
    CloseWithFlatTriangle(source, f, c[0], m0, c[3], a, kind);
    NkSideValues b[3] = {halfValues(*this, source, e[0], c[1]), halfValues(*this, source, e[1], c[1]), kInner};
    CloseWithFlatTriangle(source, f, m0, c[1], m1, b, kind);
    NkSideValues d[3] = {halfValues(*this, source, e[1], c[2]), wholeValues(source, e[2]), kInner};
    CloseWithFlatTriangle(source, f, m1, c[2], c[3], d, kind);
    NkSideValues in[3] = {kInner, kInner, kInner};
    CloseWithFlatTriangle(source, f, m0, m1, c[3], in, kind);
}

NkMeshFacet* NkMesh::CloseFromQuad2Opp(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e,
                                       int32_t kind)
{
    NkMeshVertex* m0 = source.Midpoint(*e[0]);
    NkMeshVertex* m2 = source.Midpoint(*e[2]);
    NkSideValues a[4] = {halfValues(*this, source, e[0], c[0]), kInner, halfValues(*this, source, e[2], c[3]), wholeValues(source, e[3])};
    CloseWithFlatQuad(source, f, c[0], m0, m2, c[3], a, kind);
    NkSideValues b[4] = {halfValues(*this, source, e[0], c[1]), wholeValues(source, e[1]), halfValues(*this, source, e[2], c[2]), kInner};
    return CloseWithFlatQuad(source, f, m0, c[1], c[2], m2, b, kind);
}

void NkMesh::CloseFromQuad3(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e, int32_t kind)
{
    NkMeshVertex* m0 = source.Midpoint(*e[0]);
    NkMeshVertex* m2 = source.Midpoint(*e[2]);
    NkSideValues a[4] = {halfValues(*this, source, e[0], c[0]), kInner, halfValues(*this, source, e[2], c[3]), wholeValues(source, e[3])};
    CloseWithFlatQuad(source, f, c[0], m0, m2, c[3], a, kind);
    closeHalvedRun(*this, source, f, c, e, kind);
}

NkMeshFacet* NkMesh::CloseFromQuad4(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e,
                                    int32_t kind)
{
    __m128 sum = _mm_setzero_ps();
    for (int k = 0; k < 4; ++k)
        sum = _mm_add_ps(sum, TqLoad(f.Corner(k)->position));
    NkMeshVertex* d = NewVertex(_mm_mul_ps(sum, _mm_set1_ps(0.25f)), -1);
    MarksOf(*d).flags = 1;
    NkMeshVertex* m[4] = {source.Midpoint(*e[0]), source.Midpoint(*e[1]), source.Midpoint(*e[2]), source.Midpoint(*e[3])};
    NkSideValues q0[4] = {halfValues(*this, source, e[0], c[0]), kInner, kInner, halfValues(*this, source, e[3], c[0])};
    CloseWithFlatQuad(source, f, c[0], m[0], d, m[3], q0, kind);
    NkSideValues q1[4] = {halfValues(*this, source, e[0], c[1]), halfValues(*this, source, e[1], c[1]), kInner, kInner};
    CloseWithFlatQuad(source, f, m[0], c[1], m[1], d, q1, kind);
    NkSideValues q2[4] = {kInner, halfValues(*this, source, e[1], c[2]), halfValues(*this, source, e[2], c[2]), kInner};
    CloseWithFlatQuad(source, f, d, m[1], c[2], m[2], q2, kind);
    NkSideValues q3[4] = {kInner, kInner, halfValues(*this, source, e[2], c[3]), halfValues(*this, source, e[3], c[3])};
    return CloseWithFlatQuad(source, f, m[3], d, m[2], c[3], q3, kind);
}

void NkMesh::CloseHalved(const NkMesh& source, const NkMeshFacet& f, const bool* halved, int32_t closer)
{
    const int n = f.CornerCount();
    int count = 0;
    for (int k = 0; k < n; ++k)
        count += halved[k] ? 1 : 0;
    if (count == 0)
        return;
    int r = 0;
    if (n == 3) {
        if (count == 1)
            r = halved[0] ? 0 : halved[1] ? 1 : 2;
        else if (count == 2)
            r = (!halved[0] ? 0 : !halved[1] ? 1 : 2) + 1;
    } else if (count == 1) {
        r = halved[0] ? 0 : halved[1] ? 1 : halved[2] ? 2 : 3;
    } else if (count == 2) {
        r = -1;
        for (int k = 0; k < 4 && r < 0; ++k)
            if (halved[k] && halved[(k + 1) % 4])
                r = k;
        if (r < 0)
            r = halved[0] ? 0 : 1;
    } else if (count == 3) {
        r = (!halved[0] ? 0 : !halved[1] ? 1 : !halved[2] ? 2 : 3) + 1;
    }
    NkMeshVertex* rc[4] = {};
    NkMeshEdge* re[4] = {};
    for (int k = 0; k < n; ++k) {
        rc[k] = source.ChildOf(*f.Corner((k + r) % n));
        re[k] = f.side[(k + r) % n];
    }
    if (n == 3) {
        if (count == 1)
            CloseFromTriangle1(source, f, rc, re, closer);
        else if (count == 2)
            CloseFromTriangle2(source, f, rc, re, closer);
        else
            CloseFromTriangle3(source, f, rc, re, closer);
    } else if (count == 1) {
        CloseFromQuad1(source, f, rc, re, closer);
    } else if (count == 2) {
        if (halved[r] && halved[(r + 1) % 4])
            CloseFromQuad2Adj(source, f, rc, re, closer);
        else
            CloseFromQuad2Opp(source, f, rc, re, closer);
    } else if (count == 3) {
        CloseFromQuad3(source, f, rc, re, closer);
    } else {
        CloseFromQuad4(source, f, rc, re, closer);
    }
}

int NkMesh::CloseAdaptiveMesh(NkMesh& t)
{
    for (int32_t i = 0; i < facetCount; ++i) {
        const NkMeshFacet& f = facets[i];
        const int32_t selected = Traits(f).selected;
        if (Child(f, 0) || (selected && !f.settled))
            continue;
        const int n = f.CornerCount();
        bool halved[4] = {};
        int count = 0;
        for (int k = 0; k < n; ++k) {
            const NkMeshFacet* across = f.side[k] ? f.side[k]->OtherFacet(&f) : nullptr;
            halved[k] = across && Child(*across, 0) && Midpoint(*f.side[k]);
            count += halved[k] ? 1 : 0;
        }
        const int32_t closer = selected ? kKern : kConn;
        const int32_t copy = f.MadeBy() == kConn ? kConn : (selected ? kKern : 0);
        NkMeshVertex* c[4] = {};
        for (int k = 0; k < n; ++k)
            c[k] = ChildOf(*f.Corner(k));
        if (count == 0) {
            NkSideValues sv[4];
            for (int k = 0; k < n; ++k)
                sv[k] = wholeValues(*this, f.side[k]);
            if (n == 3)
                t.CloseWithFlatTriangle(*this, f, c[0], c[1], c[2], sv, copy);
            else
                t.CloseWithFlatQuad(*this, f, c[0], c[1], c[2], c[3], sv, copy);
            continue;
        }
        t.CloseHalved(*this, f, halved, closer);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Adaptive settling

void NkMesh::SetFacetSubdivisionError(NkMesh& t)
{
    for (int32_t i = 0; i < facetCount; ++i) {
        NkMeshFacet& f = facets[i];
        if (f.settled || !Child(f, 0))
            continue;
        const int n = f.CornerCount();
        int32_t all = ~0;
        bool settle = true;
        for (int k = 0; k < n; ++k) {
            all &= ChildOf(*f.Corner(k)) ? t.Marks(*ChildOf(*f.Corner(k))).flags : 0;
            const NkMeshEdge* e = f.side[k];
            if (!Midpoint(*e) || !(t.Marks(*Midpoint(*e)).flags & 2) || (Parent(*e) && parentLevel->Crease(*Parent(*e)) >= 1.0f))
                settle = false;
        }
        if (!(all & 2))
            settle = false;
        if (n == 4 && (!FacePoint(f) || !(t.Marks(*FacePoint(f)).flags & 2)))
            settle = false;
        for (int k = 0; k < 4; ++k)
            Child(f, k)->settled = settle ? 1 : 0;
    }
    for (int32_t i = 0; i < t.vertexCount; ++i)
        t.MarksOf(t.vertices[i]).flags = 0;
    for (int32_t i = 0; i < t.facetCount; ++i) {
        NkMeshFacet& g = t.facets[i];
        if (g.settled != 1)
            continue;
        for (int k = 0; k < g.CornerCount(); ++k) {
            t.MarksOf(*g.Corner(k)).flags |= 4;
            g.side[k]->mark = 1;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The hierarchy's driver

namespace {

// A zeroed table the build writes all over (the ring sums): cut from the mesh arena with its pages backed in one
// request for each part, rather than faulted in one by one as the writes scatter over it; given back with its pages
// when it goes.
template <class T>
struct ZeroedTable {
    T* records = nullptr;

    ZeroedTable() = default;
    ZeroedTable(const ZeroedTable&) = delete;
    ZeroedTable& operator=(const ZeroedTable&) = delete;
    ~ZeroedTable() { Drop(); }
    // False (and no table) when the arena has no room for it.
    bool Make(size_t n)
    {
        Drop();
        size_t zeroFrom = 0;
        void* p = n ? NkArenaAllocate(n * sizeof(T), zeroFrom) : nullptr;
        if (!p)
            return false;
        // A large table is backed and zeroed in parts side by side; pages never written read as zeros already.
        constexpr size_t kLargeTable = size_t(4) << 20;
        const size_t bytes = n * sizeof(T);
        const int parts = bytes >= kLargeTable ? std::min(NkProcessorCount(), 8) : 1;
        NkInParts(parts, [&](int k) {
            const size_t from = bytes * size_t(k) / size_t(parts), to = bytes * size_t(k + 1) / size_t(parts);
            char* const base = static_cast<char*>(p);
            NkArenaPrepare(base + from, to - from);
            if (from < zeroFrom)
                std::memset(base + from, 0, std::min(to, zeroFrom) - from);
        });
        records = static_cast<T*>(p);
        return true;
    }
    void Drop()
    {
        NkArenaFreeNow(records);
        records = nullptr;
    }
};

}  // namespace

int NkMeshHierarchy::Subdivide(uint32_t count, Scheme scheme, float tolerance)
{
    if (levelCount == 0 || levelCount + count > kNkMaxLevels)
        return 0;
    NkMesh& base = Last();
    const uint32_t baseIndex = levelCount - 1;
    auto pin = [&base](NkMeshFacet& f) {
        for (int k = 0; k < f.CornerCount(); ++k) {
            base.MarksOf(*f.Corner(k)).flags = 3;
            f.side[k]->mark = 1;
        }
    };
    __m128 absolute = _mm_setzero_ps();
    if (scheme == Scheme::StamLoop) {
        for (int32_t i = 0; i < base.facetCount; ++i)
            if (!base.Traits(base.facets[i]).selected)
                pin(base.facets[i]);
    } else if (scheme == Scheme::Adaptive) {
        for (int32_t i = 0; i < base.vertexCount; ++i) {
            NkMeshVertex& v = base.vertices[i];
            int hard = 0;
            for (NkMeshEdge* e = v.firstEdge; e && hard < 3; e = e->NextAround(&v))
                if (base.Crease(*e) >= 12.0f)
                    ++hard;
            if (hard >= 3)
                base.MarksOf(v).flags = 3;
        }
        for (int32_t i = 0; i < base.facetCount; ++i) {
            NkMeshFacet& f = base.facets[i];
            int32_t all = ~0;
            for (int k = 0; k < f.CornerCount(); ++k)
                all &= base.Marks(*f.Corner(k)).flags;
            f.settled = (!base.Traits(f).selected || (all & 2)) ? 1 : 0;
            if (f.settled)
                pin(f);
        }
        __m128 d = _mm_sub_ps(TqLoad(base.boxMax), TqLoad(base.boxMin));
        absolute = _mm_set1_ps(tolerance * TqLength(d));
    }
    int appended = 0;
    for (uint32_t step = 0; step < count; ++step) {
        NkMesh& L = Last();
        if (L.triangleCount == 0 && L.quadCount == 0)
            continue;
        NkMesh& N = levels[levelCount];
        // The smoothing's ring sums come from the build; without room for them the smoothing gathers its own. The
        // sums of opposite corners are only made where quadrangles are split.
        ZeroedTable<NkRingSums> ring;
        ZeroedTable<NkRingOpposite> opposite;
        if (scheme != Scheme::Linear) {
            const size_t room = size_t(L.vertexCount) + size_t(L.edgeCount) + size_t(L.quadCount);
            if (ring.Make(room) && L.HoldsQuadrangles() && !opposite.Make(room))
                ring.Drop();
        }
        const NkRings sums = {ring.records, opposite.records};
        const int built = scheme == Scheme::Adaptive  ? L.SubdivideAdaptiveLinear(N, sums)
                          : scheme == Scheme::StamLoop ? L.SubdivideLinearForSmoothing(N, sums)
                                                       : L.SubdivideLinear(N);
        // Without the gathered sums the smoothing walks each ring, marking facets as it goes.
        if (!built || (!sums.sums && scheme != Scheme::Linear && !N.EnsureFacetStamps()))
            break;
        if (scheme == Scheme::StamLoop)
            N.SmoothStamLoop(sums);
        else if (scheme == Scheme::Adaptive)
            N.SmoothAdaptiveStamLoop(absolute, sums);
        L.CloseAdaptiveMesh(N);
        if (scheme == Scheme::StamLoop && !N.normalsDone) {
            // The normals of the smoothed level are made when something first asks for them.
            N.normalsDone = 1;
            if (N.facetNormals)
                N.ComputeFacetNormals();
        }
        if (scheme == Scheme::Adaptive) {
            L.SetFacetSubdivisionError(N);
            adaptiveLevel[levelCount] = 1;
            adaptiveBase[levelCount] = int32_t(baseIndex);
        }
        ++levelCount;
        ++appended;
        NkArenaForgetPastEnd();
    }
    return appended;
}

int NkMeshHierarchy::SubdivideLinear(uint32_t count) { return Subdivide(count, Scheme::Linear, 0.0f); }
int NkMeshHierarchy::SubdivideStamLoop(uint32_t count) { return Subdivide(count, Scheme::StamLoop, 0.0f); }
int NkMeshHierarchy::SubdivideAdaptiveStamLoop(uint32_t count, float tolerance)
{
    return Subdivide(count, Scheme::Adaptive, tolerance);
}

}  // namespace nusko
