// Sectional push-pull: the border of the selected facets swept along a chain of stages, each bending, stretching,
// twisting, scaling and insetting the section, with optional start and end caps and a closing stage back to the
// start for a loop.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "meshlib/nkmesh.h"

namespace nusko {

namespace {

constexpr int32_t kKern = NkCode("KERN");
constexpr int32_t kUnch = NkCode("UNCH");
constexpr int32_t kPasf = NkCode("PASF");
constexpr int32_t kPa1m = NkCode("PA1M");
constexpr float kPi = 3.14159265358979f;

bool touchesSelection(const NkMesh& m, const NkMeshEdge* e)
{
    return (e->facet0 && m.Traits(*e->facet0).selected) || (e->facet1 && m.Traits(*e->facet1).selected);
}

__m128 add3(__m128 a, __m128 b, __m128 c) { return _mm_add_ps(_mm_add_ps(a, b), c); }
__m128 lin(float a, __m128 u, float b, __m128 v) { return _mm_add_ps(TqScale(u, a), TqScale(v, b)); }

struct Frame {
    __m128 o, x, y, z;
};

// The step of a stage from the running frame: the new direction Z' and the frame around it (before the twist).
Frame step(const Frame& f, const NkMeshExtrusionSegment& s)
{
    const float c0 = std::cos(s.theta), s0 = std::sin(s.theta), c1 = std::cos(s.phi), s1 = std::sin(s.phi);
    const __m128 A = lin(c0, f.x, s0, f.y), B = lin(c0, f.y, -s0, f.x);
    const __m128 E = lin(c1, A, s1, f.z), D = lin(c1, f.z, -s1, A);
    Frame r;
    r.x = s.flipped ? lin(c0, E, s0, B) : lin(c0, E, -s0, B);
    r.y = s.flipped ? lin(c0, B, -s0, E) : lin(c0, B, s0, E);
    r.z = D;
    r.o = _mm_add_ps(f.o, TqScale(D, s.length));
    return r;
}

Frame twist(const Frame& f, const NkMeshExtrusionSegment& s)
{
    const float c = std::cos(s.rotation), sn = std::sin(s.rotation);
    return {f.o, lin(c, f.x, sn, f.y), lin(c, f.y, -sn, f.x), f.z};
}

// The frame of the ring between a stage (ending in f) and the next one: in the plane halfway between the two
// directions, stretched across the bend.
Frame mitre(const Frame& f, const NkMeshExtrusionSegment& next)
{
    if (next.flipped)
        return f;
    const float cT = std::cos(next.theta), sT = std::sin(next.theta);
    const float ch = std::cos(0.5f * next.phi), sh = std::sin(0.5f * next.phi);
    const __m128 A2 = lin(cT, f.x, sT, f.y), B2 = lin(cT, f.y, -sT, f.x);
    const __m128 E2 = TqScale(lin(ch, A2, sh, f.z), TqRcp(ch));
    const __m128 D2 = lin(ch, f.z, -sh, A2);
    return {f.o, lin(cT, E2, -sT, B2), lin(cT, B2, sT, E2), D2};
}

void storeEnd(NkMeshExtrusionSegment& s, const Frame& f)
{
    TqStore(s.endOrigin, f.o);
    TqStore(s.endXAxis, f.x);
    TqStore(s.endYAxis, f.y);
    TqStore(s.endZAxis, f.z);
}

}  // namespace

int NkMesh::SectionalPushPull(const NkMeshCoordinateSystem& frame, float startTension, NkMeshExtrusionSegment* seg,
                              uint32_t count, int32_t closeStart, int32_t closeEnd, int32_t* closeLoop,
                              float endTension, NkMesh& result)
{
    if (count == 0 || facetCount == 0) {
        result.Reset();
        return 0;
    }
    uint32_t B = 0, borderVertices = 0;
    const uint32_t N = TagSelectionBorder(B, borderVertices);
    auto isBorder = [&](const NkMeshEdge* e) { return IsTaggedBorder(e); };
    const int32_t loopFlag = (closeLoop && *closeLoop && N == B) ? 1 : 0;
    const bool loop = count >= 2 && loopFlag;
    const bool startCap = closeStart && N == B && !loop;
    const bool endCap = closeEnd && !loop;
    if (closeLoop)
        *closeLoop = loopFlag;

    // Exact bounds whatever the border's shape: copies of every vertex at both ends and one ring of border
    // vertices per stage; the facets of both caps and one band facet per border edge and stage (one more for a
    // loop's closing stage); at most four new edges per facet.
    const uint32_t nv = 2 * uint32_t(vertexCount) + count * borderVertices;
    const uint32_t nf = 2 * uint32_t(facetCount) + N * (count + 1);
    if (!result.Construct(nv, 4 * nf, nf) || !EnsureVertexNormals() || !result.EnsureVertexNormals())
        return 0;
    result.EmptyBox();
    result.depth = depth + 1;

    // Coordinates in the start frame, and the inset point of every border vertex.
    weightedNormalsValid = shellNormalsValid = 0;
    const Frame start = {TqLoad(frame.origin), TqLoad(frame.x), TqLoad(frame.y), TqLoad(frame.z)};
    auto coords = [&](__m128 p) {
        const __m128 d = _mm_sub_ps(p, start.o);
        return _mm_set_ps(1.0f, TqDot(start.z, d), TqDot(start.y, d), TqDot(start.x, d));
    };
    std::vector<NkMeshEdge*> around;
    std::vector<TqFloat4> local(size_t(vertexCount), TqFloat4{});  // each vertex in the start frame
    vertexChildren.Drop();
    for (int32_t i = 0; i < vertexCount; ++i) {
        NkMeshVertex& v = vertices[i];
        SetParent(v, nullptr);
        bool selected = false;
        around.clear();
        for (NkMeshEdge* e = v.firstEdge; e; e = e->NextAround(&v)) {
            selected = selected || touchesSelection(*this, e);
            if (isBorder(e))
                around.push_back(e);
        }
        if (!selected)
            continue;
        const __m128 p = TqLoad(v.position);
        TqStore(local[size_t(i)], coords(p));
        __m128 m = _mm_setzero_ps();
        if (around.size() == 2) {
            NkMeshEdge* e1 = around[0];
            const __m128 u1 = TqUnit(_mm_sub_ps(TqLoad(e1->Other(&v)->position), p));
            const __m128 u2 = TqUnit(_mm_sub_ps(TqLoad(around[1]->Other(&v)->position), p));
            const float c = TqDot(u1, u2);
            const NkMeshFacet* f = Traits(*e1->facet0).selected ? e1->facet0 : e1->facet1;
            if (c < -0.99f)
                m = TqCross(u1, TqLoad(Normal(*f)));
            else
                m = TqScale(_mm_add_ps(u1, u2), TqRsqrt(1.0f - c * c));
            const int k = SideOf(*f, e1);
            const NkMeshVertex* q;
            if (!f->Corner(3))
                q = f->Corner((k + 2) % 3);
            else
                q = f->Corner(k == 0 ? 2 : k == 3 ? 1 : 0);
            if (TqDot(TqCross(_mm_sub_ps(TqLoad(q->position), p), u1), TqCross(m, u1)) < 0.0f)
                m = TqNegate(m);
        }
        TqStore(VertexNormal(v), coords(_mm_add_ps(p, m)));
    }
    auto hasBorderEdge = [&](const NkMeshVertex& v) {
        for (NkMeshEdge* e = v.firstEdge; e; e = e->NextAround(&v))
            if (isBorder(e))
                return true;
        return false;
    };
    auto isInner = [&](const NkMeshVertex& v) {
        bool selected = false;
        for (NkMeshEdge* e = v.firstEdge; e; e = e->NextAround(&v))
            selected = selected || touchesSelection(*this, e);
        return selected && !hasBorderEdge(v);
    };
    auto chain = [&](NkMeshVertex& v, NkMeshVertex* c) {
        if (!ChildOf(v)) {
            SetChild(v, c);
        } else {
            result.SetChild(*Parent(v), c);
            result.SetParent(*c, Parent(v));
        }
        SetParent(v, c);
    };

    // Base copies.
    for (int32_t i = 0; i < vertexCount; ++i) {
        NkMeshVertex& v = vertices[i];
        if (!startCap && isInner(v))
            continue;
        NkMeshVertex* c = result.NewVertex(TqLoad(v.position), OriginNode(v));
        result.MarksOf(*c) = Marks(v).Unlinked();
        result.VertexNormal(*c) = VertexNormal(v);
        chain(v, c);
    }

    // Rings.
    float sx = 1.0f, sy = 1.0f, sz = 1.0f, t = 0.0f;
    auto place = [&](const Frame& f, const TqFloat4& L, const TqFloat4& M) {
        const __m128 P = _mm_add_ps(f.o, add3(TqScale(f.x, L.x * sx), TqScale(f.y, L.y * sy), TqScale(f.z, L.z * sz)));
        const __m128 Q = _mm_add_ps(f.o, add3(TqScale(f.x, M.x * sx), TqScale(f.y, M.y * sy), TqScale(f.z, M.z * sz)));
        return _mm_add_ps(P, TqScale(_mm_sub_ps(Q, P), t));
    };
    auto ring = [&](const Frame& f) {
        for (int32_t i = 0; i < vertexCount; ++i) {
            NkMeshVertex& v = vertices[i];
            if (hasBorderEdge(v))
                chain(v, result.NewVertex(place(f, local[size_t(i)], VertexNormal(v)), -1));
        }
    };
    auto accumulate = [&](const NkMeshExtrusionSegment& s) {
        sx *= s.scaleX;
        sy *= s.scaleY;
        sz *= s.scaleZ;
        t += s.distance;
    };
    Frame running = start;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        running = twist(step(running, seg[i]), seg[i]);
        const Frame m = mitre(running, seg[i + 1]);
        storeEnd(seg[i], m);
        accumulate(seg[i]);
        ring(m);
    }
    NkMeshExtrusionSegment& last = seg[count - 1];
    const Frame stepped = step(running, last);
    running = twist(stepped, last);
    accumulate(last);
    if (!loop) {
        storeEnd(last, stepped);
        ring(running);
        if (endCap)
            for (int32_t i = 0; i < vertexCount; ++i)
                if (isInner(vertices[i]))
                    chain(vertices[i], result.NewVertex(place(running, local[size_t(i)], local[size_t(i)]), -1));
    } else {
        // The closing stage from the last origin straight back to the start origin.
        NkMeshExtrusionSegment& close = seg[count];
        std::memset(static_cast<void*>(&close), 0, sizeof close);
        const __m128 back = _mm_sub_ps(start.o, running.o);
        const float length = std::sqrt(TqDot(back, back));
        float theta = 0.0f, phi = 0.0f;
        // A last origin on the start origin has no direction back: the closing stage then goes nowhere and bends
        // nothing; a direction along the last z axis has no azimuth, taken as 0.
        if (length > 0.0f) {
            const __m128 w = TqScale(back, 1.0f / length);
            const float x = TqDot(TqScale(running.x, std::fabs(sx)), w);
            const float y = TqDot(TqScale(running.y, std::fabs(sy)), w);
            float z = TqDot(TqScale(running.z, std::fabs(sz)), w);
            const float r = std::sqrt(x * x + y * y);
            float xn = r > 0.0f ? x / r : 1.0f, yn = r > 0.0f ? y / r : 0.0f;
            auto clamp = [](float a) { return a < -1.0f ? -1.0f : a > 1.0f ? 1.0f : a; };
            xn = clamp(xn), yn = clamp(yn), z = clamp(z);
            if (xn >= 0.0f) {
                theta = std::acos(xn);
                phi = -std::fabs(std::acos(z));
            } else {
                theta = std::acos(xn) - kPi;
                phi = std::fabs(std::acos(z));
            }
            if (yn < 0.0f)
                theta = -theta;
        }
        close.theta = theta;
        close.phi = phi;
        close.length = length;
        close.scaleX = close.scaleY = close.scaleZ = 1.0f;
        close.sectionTension = startTension;
        close.profileTension = endTension;
        const Frame m = mitre(running, close);
        storeEnd(last, m);
        ring(m);
    }

    // Facets: the end cap, the source facets, then the bands of every border edge.
    auto addCopy = [&](const NkMeshFacet& f, bool lastCopies, int32_t code, bool reversed, auto creaseOf) {
        const int n = f.CornerCount();
        NkMeshVertex* c[4] = {};
        NkSideValues sv[4] = {};
        for (int k = 0; k < n; ++k) {
            c[k] = lastCopies ? Parent(*f.Corner(k)) : ChildOf(*f.Corner(k));
            sv[k] = {creaseOf(f.side[k]), int32_t(f.side[k]->hidden), 0};
        }
        if (reversed) {
            // Side k of the reversed facet runs from corner k to k + 1 of the new order: the old side n - 2 - k.
            NkMeshVertex* rc[4] = {};
            NkSideValues rs[4] = {};
            for (int k = 0; k < n; ++k) {
                rc[k] = c[n - 1 - k];
                rs[k] = sv[(2 * n - 2 - k) % n];
            }
            std::copy(rc, rc + n, c);
            std::copy(rs, rs + n, sv);
        }
        NkMeshFacet* g = result.AddOperationFacet(c, n, sv, Traits(f), code);
        TqStore(result.Normal(*g), reversed ? TqNegate(TqLoad(Normal(f))) : TqLoad(Normal(f)));
    };
    if (endCap)
        for (int32_t i = 0; i < facetCount; ++i)
            if (Traits(facets[i]).selected)
                addCopy(facets[i], true, kKern, false, [&](const NkMeshEdge* e) {
                    const NkMeshFacet* other = e->OtherFacet(&facets[i]);
                    return other && Traits(*other).selected ? Crease(*e) : last.sectionTension;
                });
    for (int32_t i = 0; i < facetCount; ++i) {
        const NkMeshFacet& f = facets[i];
        if (Traits(f).selected && !startCap)
            continue;
        // The start cap closes the far side of the sweep from the end cap, so it faces the other way: kept in
        // its winding it would turn the closed body's bottom inwards.
        addCopy(f, false, Traits(f).selected ? kUnch : 0, Traits(f).selected != 0, [&](const NkMeshEdge* e) {
            return startCap && e->IsBorder() ? startTension : Crease(*e);
        });
    }
    for (int32_t i = 0; i < edgeCount; ++i) {
        const NkMeshEdge& e = edges[i];
        if (!isBorder(&e))
            continue;
        NkMeshVertex* from;
        NkMeshVertex* to;
        const NkMeshFacet* sel = BorderRun(e, from, to);
        const int32_t code = e.facet1 ? kPasf : kPa1m;
        float ringCrease = (startCap || loop) ? startTension
                           : !e.facet1       ? Crease(e)
                                             : (startTension > Crease(e) ? startTension : Crease(e));
        // A hidden border edge still gets its bands; only their ring sides are hidden.
        auto band = [&](NkMeshVertex* a0, NkMeshVertex* b0, NkMeshVertex* b1, NkMeshVertex* a1, float ringStart,
                        float along, float ringEnd, int32_t stage) {
            NkMeshVertex* q[4] = {a0, b0, b1, a1};
            const NkSideValues sv[4] = {{ringStart, int32_t(e.hidden), 0}, {along, 0, 0}, {ringEnd, int32_t(e.hidden), 0}, {along, 0, 0}};
            NkMeshFacet* g = result.AddOperationFacet(q, 4, sv, Traits(*sel), code);
            result.Normal(*g) = Normal(*sel);
            result.SetFromPolygon(*g, stage);
        };
        NkMeshVertex* a = ChildOf(*from);
        NkMeshVertex* b = ChildOf(*to);
        int32_t stage = 0;
        while (a && b && result.ChildOf(*b) && result.ChildOf(*a)) {
            const NkMeshExtrusionSegment& s = seg[stage];
            const bool open = uint32_t(stage) == count - 1 && !loop && !endCap;
            band(a, b, result.ChildOf(*b), result.ChildOf(*a), ringCrease, s.profileTension, open ? kBorderCrease : s.sectionTension,
                 stage);
            ringCrease = s.sectionTension;
            a = result.ChildOf(*a);
            b = result.ChildOf(*b);
            ++stage;
        }
        if (loop && a && b)
            band(a, b, ChildOf(*to), ChildOf(*from), ringCrease, endTension, startTension, int32_t(count));
    }
    if (loop && closeLoop) {
        float d = TqDot(_mm_sub_ps(running.o, start.o), start.z);
        *closeLoop = (seg[0].flipped ? d >= 0.0f : d <= 0.0f) ? 1 : 0;
    }
    return 1;
}

}  // namespace nusko
