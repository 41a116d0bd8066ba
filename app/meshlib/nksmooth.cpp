// Stam-Loop smoothing of a freshly subdivided level: Catmull-Clark weights where quadrangles meet, Loop weights
// where triangles meet, a blend with a low-valence correction where both meet, and the semi-sharp crease rules
// driven by the edges' creases and the vertices' sharpness.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "meshlib/nkmesh.h"
#include "meshlib/nkparts.h"

namespace nusko {

namespace {

// Low-valence correction of mixed vertices: row = valence 2 to 4, column = quadrangle count 1 to 3.
constexpr float kCorrectN[3][3] = {
    {-0.20505f, 0.0f, 0.0f},
    {0.80597f, 0.61539f, 0.0f},
    {0.34792f, 0.21380f, 0.10550f},
};

constexpr float kPi = 3.14159265358979f;

// Loop's weights of a vertex among n triangles: its own (a) and each neighbour's (b). One body works them out for
// the table and for valences past it, so both give the same bits.
struct LoopWeights {
    float a, b;
};

[[gnu::noinline]] LoopWeights loopWeights(int n)
{
    const float rn = TqRcp(float(n));
    const float k = std::cos(2.0f * kPi * rn);
    const float g = 0.375f + 0.25f * k;
    const float a = g * (0.75f + 0.5f * k) - 0.25f;
    return {a, (1.0f - a) * rn};
}

// The weights of the usual valences, worked out once.
constexpr int kLoopTableSize = 33;
const LoopWeights* loopTable()
{
    static const struct Table {
        LoopWeights w[kLoopTableSize];
        Table()
        {
            for (int n = 1; n < kLoopTableSize; ++n)
                w[n] = loopWeights(n);
        }
    } table;
    return table.w;
}

// The three-float sums of a ring record as four-float vectors (fourth lane 0) and back.
__m128 loadSum(const float* s) { return _mm_setr_ps(s[0], s[1], s[2], 0.0f); }
void storeSum(float* s, __m128 v)
{
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    s[0] = f[0], s[1] = f[1], s[2] = f[2];
}

__m128 lerp(__m128 a, __m128 b, float k)
{
    return _mm_add_ps(TqScale(a, 1.0f - k), TqScale(b, k));
}

// (2P + the other ends of the chosen edges) / 4.
template <class Pick>
__m128 creaseAverage(const NkMeshVertex* v, Pick pick)
{
    __m128 sum = TqScale(TqLoad(v->position), 2.0f);
    for (NkMeshEdge* e = v->firstEdge; e; e = e->NextAround(v))
        if (pick(e))
            sum = _mm_add_ps(sum, TqLoad(e->Other(v)->position));
    return TqScale(sum, 0.25f);
}

}  // namespace

__m128 NkMesh::GetSmoothVertexStamLoop(NkMeshVertex* v, uint32_t& rule)
{
    // One walk of the ring gathers the counts, the sum of the edge neighbours and the sum of the quadrangles'
    // corners opposite v (each facet once, by the pass stamp); the weights then follow from the counts.
    ++passStamp;
    NkRingSums r{};
    __m128 neighbours = _mm_setzero_ps(), opposite = _mm_setzero_ps();
    for (NkMeshEdge* e = v->firstEdge; e; e = e->NextAround(v)) {
        ++r.n;
        neighbours = _mm_add_ps(neighbours, TqLoad(e->Other(v)->position));
        for (NkMeshFacet* f : {e->facet0, e->facet1}) {
            if (!f || Stamp(*f) == passStamp)
                continue;
            Stamp(*f) = passStamp;
            if (!f->Corner(3)) {
                ++r.t;
                continue;
            }
            ++r.q;
            int k = 0;
            while (k < 4 && f->Corner(k) != v)
                ++k;
            opposite = _mm_add_ps(opposite, TqLoad(f->Corner((k + 2) % 4)->position));
        }
    }
    NkRingOpposite o;
    storeSum(r.neighbours, neighbours);
    storeSum(o.sum, opposite);
    return RingRule(v, r, &o, rule);
}

__m128 NkMesh::RingRule(const NkMeshVertex* v, const NkRingSums& r, const NkRingOpposite* o, uint32_t& rule)
{
    const int n = int(r.n), t = int(r.t), q = int(r.q);
    const __m128 neighbours = loadSum(r.neighbours), opposite = o ? loadSum(o->sum) : _mm_setzero_ps();
    const __m128 P = TqLoad(v->position);
    rule = 4;
    if (n == 0)
        return P;
    const float rn = TqRcp(float(n));
    float a, b, c = 0.0f;
    if (t > 0 && q > 0) {
        a = TqRcp(1.0f + float(n) * 0.5f + float(q) * 0.25f);
        b = a * 0.5f;
        c = a * 0.25f;
        rule |= 0x20;
    } else if (t > 0) {
        const LoopWeights w = n < kLoopTableSize ? loopTable()[n] : loopWeights(n);
        a = w.a;
        b = w.b;
        rule |= 8;
    } else {
        a = float(n - 3) * rn;
        b = 2.0f * rn * rn;
        c = rn * rn;
        rule |= 0x10;
    }
    __m128 R = _mm_add_ps(TqScale(P, a), _mm_add_ps(TqScale(neighbours, b), TqScale(opposite, c)));
    if (t > 0 && q > 0 && q != n && n <= 4 && n >= 2 && q <= 3) {
        R = _mm_add_ps(R, TqScale(_mm_sub_ps(R, P), kCorrectN[n - 2][q - 1]));
        rule |= 0x40;
    }
    return R;
}

bool NkMesh::HoldsQuadrangles() const
{
    for (int32_t i = 0; i < facetCount; ++i)
        if (facets[i].Corner(3))
            return true;
    return false;
}

bool NkMesh::HoldsCreases() const
{
    for (size_t i = 0; i < size_t(edgeCount); ++i)
        if (CreaseAt(i) > 0.0f)
            return true;
    return false;
}

void NkMesh::GatherRingSums(NkRings ring) const
{
    NkRingSums* const sums = ring.sums;
    NkRingOpposite* const opposite = ring.opposite;
    // Two streaming passes over the level's own arrays in place of a ring walk per vertex: every edge adds each
    // end to the other's neighbours, every facet counts itself at each of its corners and, for a quadrangle,
    // adds the opposite corner. On a sound level every facet at a vertex lies on two of its ring's edges, so
    // this is what the walk gathers, each facet once.
    std::memset(static_cast<void*>(sums), 0, size_t(vertexCount) * sizeof *sums);
    if (opposite)
        std::memset(static_cast<void*>(opposite), 0, size_t(vertexCount) * sizeof *opposite);
    for (int32_t i = 0; i < edgeCount; ++i) {
        const NkMeshEdge& e = edges[i];
        if (i + kNkPrefetchAhead < edgeCount) {
            const NkMeshEdge& ahead = edges[i + kNkPrefetchAhead];
            NkPrefetch(ahead.end0), NkPrefetch(ahead.end1);
            NkPrefetch(&sums[ahead.end0 - vertices]), NkPrefetch(&sums[ahead.end1 - vertices]);
        }
        NkRingSums& a = sums[e.end0 - vertices];
        NkRingSums& b = sums[e.end1 - vertices];
        ++a.n, ++b.n;
        const TqFloat3& p0 = e.end0->position;
        const TqFloat3& p1 = e.end1->position;
        a.neighbours[0] += p1.x, a.neighbours[1] += p1.y, a.neighbours[2] += p1.z;
        b.neighbours[0] += p0.x, b.neighbours[1] += p0.y, b.neighbours[2] += p0.z;
    }
    for (int32_t i = 0; i < facetCount; ++i) {
        const NkMeshFacet& f = facets[i];
        if (i + 2 * kNkPrefetchAhead < facetCount)
            facets[i + 2 * kNkPrefetchAhead].PrefetchSides();
        if (i + kNkPrefetchAhead < facetCount) {
            const NkMeshFacet& ahead = facets[i + kNkPrefetchAhead];
            ahead.PrefetchCorners();
            for (int k = 0; k < 4; ++k)
                if (const NkMeshVertex* v = ahead.Corner(k))
                    NkPrefetch(&sums[v - vertices]);
        }
        if (!f.Corner(3)) {
            for (int k = 0; k < 3; ++k)
                ++sums[f.Corner(k) - vertices].t;
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            const size_t at = size_t(f.Corner(k) - vertices);
            const TqFloat3& o = f.Corner((k + 2) & 3)->position;
            ++sums[at].q;
            if (!opposite)
                continue;  // not asked for: the level holds no quadrangle
            float* s = opposite[at].sum;
            s[0] += o.x, s[1] += o.y, s[2] += o.z;
        }
    }
}

__m128 NkMesh::SmoothVertexStamLoop(NkMeshVertex* v, uint32_t& rule)
{
    // Within a pass the ring of v is read from the sums the pass gathered; called on its own, the ring is walked.
    const NkRings rings = smoothRings;
    auto ring = [&](uint32_t& r) {
        const size_t at = size_t(v - vertices);
        return rings.sums ? RingRule(v, rings.sums[at], rings.opposite ? &rings.opposite[at] : nullptr, r)
                          : GetSmoothVertexStamLoop(v, r);
    };
    const __m128 P = TqLoad(v->position);
    if (const NkMeshEdge* e = ParentEdge(*v)) {
        if (e->mark)
            return P;
        float s = parentLevel->Crease(*e);
        if (s > 0.0f) {
            const NkMeshVertex* c0 = parentLevel->ChildOf(*e->end0);
            const NkMeshVertex* c1 = parentLevel->ChildOf(*e->end1);
            const float s0 = c0 ? Sharpness(*c0) : 0.0f;
            const float s1 = c1 ? Sharpness(*c1) : 0.0f;
            if ((s0 > 0.0f && s1 == 0.0f) || (s1 > 0.0f && s0 == 0.0f))
                s = float(0.35 * double(s0 > s1 ? s0 : s1));
        }
        if (s >= 1.0f)
            return P;
        const __m128 S = ring(rule);
        return s > 0.0f ? lerp(S, P, s) : S;
    }
    if (const NkMeshFacet* f = ParentFacet(*v))
        return f->settled ? P : ring(rule);
    const NkMeshVertex* V = Parent(*v);
    if (!V || parentLevel->Marks(*V).flags)
        return P;
    const NkVertexMarks marks = Marks(*v);
    const int32_t hard = marks.hardCount, total = marks.hardCount + marks.softCount;
    const float sharpness = Sharpness(*v);
    const float w = sharpness < 0.0f ? 0.0f : sharpness > 1.0f ? 1.0f : sharpness;
    auto parentCrease = [&](const NkMeshEdge* e) {
        const NkMeshEdge* p = Parent(*e);
        return p ? parentLevel->Crease(*p) : 0.0f;
    };
    if (total <= 1) {
        const NkVertexMarks parentMarks = parentLevel->Marks(*V);
        const int32_t own = parentMarks.hardCount + parentMarks.softCount;
        if (own < 2)
            return ring(rule);
        __m128 T = P;
        if (own == 2) {
            T = creaseAverage(v, [&](const NkMeshEdge* e) {
                const NkMeshEdge* g = Grandparent(*e);
                return g && parentLevel->parentLevel->Crease(*g) > 0.0f;
            });
            rule = 1;
        } else {
            rule = 2;
        }
        if (sharpness < 1.0f) {
            const float k = sharpness > 0.0f ? sharpness : 0.0f;
            return lerp(ring(rule), T, k);
        }
        return T;
    }
    if (hard >= 3) {
        rule = 2;
        return P;
    }
    __m128 T = P;
    if (total == 2) {
        T = creaseAverage(v, [&](const NkMeshEdge* e) { return parentCrease(e) > 0.0f; });
        rule = 1;
    } else {
        rule = 2;
    }
    if (hard == 2) {
        const __m128 H = creaseAverage(v, [&](const NkMeshEdge* e) { return parentCrease(e) >= 1.0f; });
        rule = 1;
        return lerp(H, T, w);
    }
    uint32_t smoothRule = 0;
    return lerp(ring(smoothRule), T, w);
}

void NkMesh::SmoothPass(bool adaptive, __m128 tolerance, NkRings ring)
{
    if (vertexCount <= 0)
        return;
    // The ring sums of every vertex, gathered while the level was built or else by streaming over it; each record
    // then receives its vertex's smoothed position, written back once every vertex has been smoothed from the
    // linear ones. A level with a topology error may hold facets attached to fewer sides than they have: its
    // rings are walked one by one.
    std::vector<NkRingSums> own;
    std::vector<NkRingOpposite> ownOpposite;
    const bool streamed = topologyError == 0;
    if (!ring.sums) {
        try {
            own.resize(size_t(vertexCount));
            if (streamed && HoldsQuadrangles())
                ownOpposite.resize(size_t(vertexCount));
        } catch (const std::bad_alloc&) {
            return;  // no room for the new positions: the level keeps its linear ones
        }
        ring = {own.data(), ownOpposite.empty() ? nullptr : ownOpposite.data()};
        if (streamed)
            GatherRingSums(ring);
    }
    NkRingSums* const sums = ring.sums;
    smoothRings = streamed ? ring : NkRings{};
    // Each vertex is smoothed from what the level held before the pass and writes its own record alone, so a large
    // level is smoothed in parts side by side: the positions are the same however it is cut. That holds for the
    // ring sums gathered ahead only: a vertex's ring walked through its facets marks them, and a facet is shared
    // by the vertices of several parts, so that walk stays on this thread.
    constexpr int32_t kLargeLevel = 1 << 16;
    constexpr int kMostParts = 8;
    const int parts = streamed && vertexCount >= kLargeLevel ? std::min(NkProcessorCount(), kMostParts) : 1;
    const uint32_t count = uint32_t(vertexCount);
    NkInParts(parts, [&](int part) {
        for (uint32_t i = NkPartStart(count, part, parts), to = NkPartStart(count, part + 1, parts); i < to; ++i) {
            uint32_t rule = 0;
            const __m128 p = adaptive ? SmoothVertexAdaptiveStamLoop(&vertices[i], rule)
                                      : SmoothVertexStamLoop(&vertices[i], rule);
            storeSum(sums[i].neighbours, p);
        }
    });
    smoothRings = {};
    const float tol = TqX(tolerance);
    struct alignas(64) Box {
        __m128 lo, hi;
        int unordered;  // a coordinate not a number was met
    };
    Box boxes[kMostParts];
    for (Box& box : boxes)
        box = {_mm_set1_ps(1e20f), _mm_set1_ps(-1e20f), 0};
    NkInParts(parts, [&](int part) {
        Box& box = boxes[size_t(part)];
        for (uint32_t i = NkPartStart(count, part, parts), to = NkPartStart(count, part + 1, parts); i < to; ++i) {
            const __m128 p = loadSum(sums[i].neighbours);
            if (adaptive && TqLength(_mm_sub_ps(p, TqLoad(vertices[i].position))) < tol)
                MarksOf(vertices[i]).flags |= 2;
            TqStore(vertices[i].position, p);
            box.lo = _mm_min_ps(box.lo, p), box.hi = _mm_max_ps(box.hi, p);
            box.unordered |= _mm_movemask_ps(_mm_cmpunord_ps(p, p));
        }
    });
    // The parts' boxes joined in their order are the box widened vertex after vertex, to the bit; but a coordinate
    // not a number, which that widening passes on to the next vertex, is taken as it takes it.
    EmptyBox();
    bool unordered = false;
    for (int part = 0; part < parts; ++part)
        unordered = unordered || boxes[part].unordered;
    if (unordered) {
        for (uint32_t i = 0; i < count; ++i)
            WidenBox(loadSum(sums[i].neighbours));
        return;
    }
    for (int part = 0; part < parts; ++part) {
        TqStore(boxMin, _mm_min_ps(TqLoad(boxMin), boxes[part].lo));
        TqStore(boxMax, _mm_max_ps(TqLoad(boxMax), boxes[part].hi));
    }
}

void NkMesh::SmoothStamLoop(NkRings ring) { SmoothPass(false, _mm_setzero_ps(), ring); }
void NkMesh::SmoothAdaptiveStamLoop(__m128 tolerance, NkRings ring) { SmoothPass(true, tolerance, ring); }

}  // namespace nusko
