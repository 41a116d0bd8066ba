// The selection extrusion and its family: the selected facets move by a displacement per vertex (the weighted
// vertex normals for the extrusion, one direction for push-pull) and a band of side quadrangles joins them to the
// part that stays in place.
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "meshlib/nkmesh.h"

namespace nusko {

namespace {

constexpr int32_t kKern = NkCode("KERN");
constexpr int32_t kPasf = NkCode("PASF");
constexpr int32_t kPa1m = NkCode("PA1M");

// The selection extrusion with every vertex displaced by its stored normal (or offset) times the factor.
int extrudeAlongNormals(NkMesh& m, float factor, NkMesh& result)
{
    std::vector<TqFloat4> d;
    try {
        d.resize(size_t(m.vertexCount));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int32_t i = 0; i < m.vertexCount; ++i)
        TqStore(d[size_t(i)], TqScale(TqLoad(m.VertexNormal(m.vertices[i])), factor));
    return m.ExtrudeSelection(d.data(), result);
}

}  // namespace

__m128 NkMeshFacet::EvalWeightedNormalAt(const NkMeshVertex* v, __m128& angle) const
{
    const bool quad = side[3] != nullptr;
    int k = 0;
    while (k < (quad ? 3 : 2) && Corner(k) != v)
        ++k;
    __m128 P[4];
    for (int j = 0; j < (quad ? 4 : 3); ++j)
        P[j] = TqLoad(Corner(j)->position);
    auto tri = [&](int a, int b, int c) { return TqCross(_mm_sub_ps(P[a], P[c]), _mm_sub_ps(P[b], P[c])); };
    __m128 n, u, w;
    if (!quad) {
        n = tri(0, 1, 2);
        static const int U[3][2] = {{2, 1}, {0, 2}, {0, 1}};
        u = _mm_sub_ps(P[U[k][0]], P[k]);
        w = _mm_sub_ps(P[U[k][1]], P[k]);
    } else {
        // The corner's own triangle (previous, corner, next), or a fallback when it is degenerate.
        __m128 choice;
        switch (k) {
        case 0: choice = tri(0, 1, 3); break;
        case 1: choice = TqCross(_mm_sub_ps(P[1], P[0]), _mm_sub_ps(P[2], P[0])); break;
        case 2: choice = TqCross(_mm_sub_ps(P[2], P[1]), _mm_sub_ps(P[3], P[1])); break;
        default: choice = TqCross(_mm_sub_ps(P[3], P[2]), _mm_sub_ps(P[0], P[2])); break;
        }
        const bool null = (_mm_movemask_ps(_mm_cmplt_ps(TqAbs(choice), _mm_set1_ps(1e-10f))) & 7) == 7;
        if (null)
            choice = k == 0 ? TqCross(_mm_sub_ps(P[1], P[0]), _mm_sub_ps(P[2], P[0])) : tri(0, 1, 3);
        n = choice;
        static const int U[4][2] = {{3, 1}, {0, 2}, {3, 1}, {0, 2}};
        u = _mm_sub_ps(P[U[k][0]], P[k]);
        w = _mm_sub_ps(P[U[k][1]], P[k]);
    }
    n = TqUnit(n);
    const float lu = std::sqrt(TqDot(u, u)), lw = std::sqrt(TqDot(w, w));
    float c = TqDot(u, w) * TqRcp(lu * lw);
    if (!(c == c) || lu == 0.0f || lw == 0.0f)
        c = 1.0f;
    c = c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c;
    angle = TqAcos4(_mm_set1_ps(c));
    return _mm_mul_ps(n, angle);
}

namespace {

bool isSelectionBorder(const NkMesh& m, const NkMeshEdge& e)
{
    if (!e.facet0)
        return false;
    if (!e.facet1)
        return m.Traits(*e.facet0).selected != 0;
    return (m.Traits(*e.facet0).selected != 0) != (m.Traits(*e.facet1).selected != 0);
}

}  // namespace

uint32_t NkMesh::TagSelectionBorder(uint32_t& meshBorderEdges, uint32_t& borderVertices)
{
    ++passStamp;
    uint32_t n = 0;
    meshBorderEdges = borderVertices = 0;
    for (int32_t i = 0; i < edgeCount; ++i)
        if (isSelectionBorder(*this, edges[i])) {
            SetEdgeTag(edges[i], passStamp);
            ++n;
            meshBorderEdges += edges[i].facet1 ? 0 : 1;
        }
    for (int32_t i = 0; i < vertexCount; ++i)
        for (NkMeshEdge* e = vertices[i].firstEdge; e; e = e->NextAround(&vertices[i]))
            if (IsTaggedBorder(e)) {
                ++borderVertices;
                break;
            }
    return n;
}

bool NkMesh::IsTaggedBorder(const NkMeshEdge* e) const
{
    return EdgeTag(*e) == passStamp && isSelectionBorder(*this, *e);
}

const NkMeshFacet* NkMesh::BorderRun(const NkMeshEdge& e, NkMeshVertex*& a, NkMeshVertex*& b) const
{
    const NkMeshFacet* sel = e.facet1 && Traits(*e.facet1).selected ? e.facet1 : e.facet0;
    const NkMeshFacet* runner = e.facet1 ? e.OtherFacet(sel) : sel;
    const int k = SideOf(*runner, &e);
    a = runner->Corner(k);
    b = runner->Corner((k + 1) % runner->CornerCount());
    if (e.facet1)
        std::swap(a, b);
    return sel;
}

int NkMesh::ExtrudeSelection(const TqFloat4* displacement, NkMesh& result)
{
    // Border edges of the selection, and the vertices on them (each gets one twin).
    uint32_t meshBorder = 0, borderVertices = 0;
    const uint32_t N = TagSelectionBorder(meshBorder, borderVertices);
    auto isBorder = [&](const NkMeshEdge* e) { return IsTaggedBorder(e); };
    // Exact bounds whatever the shape of the border: one twin per border vertex, one moved edge per border edge
    // and one edge per twin to its origin; one side quadrangle per border edge.
    if (!result.Construct(uint32_t(vertexCount) + borderVertices, uint32_t(edgeCount) + N + borderVertices,
                          uint32_t(facetCount) + N))
        return 0;
    result.EmptyBox();
    result.depth = depth + 1;
    for (int32_t i = 0; i < vertexCount; ++i) {
        const NkMeshVertex& s = vertices[i];
        NkMeshVertex* c = result.NewVertex(TqLoad(s.position), OriginNode(s));
        if (vertexNormals)
            result.VertexNormal(*c) = VertexNormal(s);
        result.MarksOf(*c) = Marks(s).Unlinked();
    }
    for (int32_t i = 0; i < vertexCount; ++i) {
        const NkMeshVertex& s = vertices[i];
        bool border = false, selected = false;
        for (NkMeshEdge* e = s.firstEdge; e && !border; e = e->NextAround(&s)) {
            border = isBorder(e);
            selected = selected || (e->facet0 && Traits(*e->facet0).selected) || (e->facet1 && Traits(*e->facet1).selected);
        }
        const __m128 moved = _mm_add_ps(TqLoad(s.position), TqLoad(displacement[i]));
        if (border) {
            NkMeshVertex* twin = result.NewVertex(moved, -1);
            result.SetChild(result.vertices[i], twin);
        } else if (selected) {
            TqStore(result.vertices[i].position, _mm_and_ps(moved, TqTable().MASK_3));
            result.WidenBox(TqLoad(result.vertices[i].position));
        }
    }
    auto copyOf = [&](const NkMeshVertex* v) { return &result.vertices[v - vertices]; };
    for (int32_t i = 0; i < facetCount; ++i) {
        const NkMeshFacet& f = facets[i];
        const int n = f.CornerCount();
        NkMeshVertex* c[4] = {};
        NkSideValues sv[4] = {};
        for (int k = 0; k < n; ++k) {
            c[k] = copyOf(f.Corner(k));
            if (Traits(f).selected && result.ChildOf(*c[k]))
                c[k] = result.ChildOf(*c[k]);
            sv[k] = {Crease(*f.side[k]), int32_t(f.side[k]->hidden), 0};
        }
        NkMeshFacet* g = result.AddOperationFacet(c, n, sv, Traits(f), Traits(f).selected ? kKern : 0);
        result.Normal(*g) = Normal(f);
    }
    for (int32_t i = 0; i < edgeCount; ++i) {
        const NkMeshEdge& e = edges[i];
        if (!isBorder(&e))
            continue;
        // The selected facet of the edge, and the order (a, b) that the side quadrangle runs along the edge.
        NkMeshVertex* from;
        NkMeshVertex* to;
        const NkMeshFacet* sel = BorderRun(e, from, to);
        NkMeshVertex* a = copyOf(from);
        NkMeshVertex* b = copyOf(to);
        NkMeshVertex* q[4] = {a, b, result.ChildOf(*b), result.ChildOf(*a)};
        // A hidden border edge still gets its wall (a closed body keeps no crack); its ring sides stay hidden.
        const NkSideValues ring = {Crease(e), int32_t(e.hidden), 0}, along = {Crease(e), 0, 0};
        const NkSideValues sv[4] = {ring, along, ring, along};
        NkMeshFacet* g = result.AddOperationFacet(q, 4, sv, Traits(*sel), e.facet1 ? kPasf : kPa1m);
        result.Normal(*g) = Normal(*sel);
    }
    return 1;
}

int NkMesh::Extrude(float distance, NkMesh& result)
{
    if (facetCount == 0) {
        result.Reset();
        return 0;
    }
    if (!EnsureVertexNormals())
        return 0;
    if (!weightedNormalsValid) {
        weightedNormalsValid = 1;
        shellNormalsValid = 0;
        for (int32_t i = 0; i < vertexCount; ++i) {
            NkMeshVertex& v = vertices[i];
            ++passStamp;
            __m128 sum = _mm_setzero_ps();
            for (NkMeshEdge* e = v.firstEdge; e; e = e->NextAround(&v))
                for (NkMeshFacet* f : {e->facet0, e->facet1})
                    if (f && Stamp(*f) != passStamp) {
                        Stamp(*f) = passStamp;
                        __m128 angle;
                        sum = _mm_add_ps(sum, f->EvalWeightedNormalAt(&v, angle));
                    }
            TqStore(VertexNormal(v), TqUnit(sum));
        }
    }
    return extrudeAlongNormals(*this, distance, result);
}

int NkMesh::PushPull(const float* direction, float distance, NkMesh& result)
{
    const __m128 u = direction ? TqUnit(TqLoad3(direction)) : _mm_setzero_ps();
    // A null direction has no unit vector: refused rather than extruded in place.
    if (facetCount == 0 || TqDot(u, u) == 0.0f) {
        result.Reset();
        return 0;
    }
    std::vector<TqFloat4> d;
    try {
        TqFloat4 step;
        TqStore(step, TqScale(u, distance));
        d.assign(size_t(vertexCount), step);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return ExtrudeSelection(d.data(), result);
}

namespace {

bool near(__m128 a, __m128 b) { return TqDot(a, b) >= 0.99f; }

// The offset of a vertex for a thickness of 1: the point one unit above every plane of its sectors.
__m128 shellOffset(NkMesh& m, const NkMeshVertex& v)
{
    // The normals of the first facets of the sectors that hold facets.
    std::vector<TqFloat4> first;
    if (const NkMeshVertexMap* map = m.MapOf(v))
        for (const NkMeshSector* s = map->firstSector; s; s = s->next)
            if (s->facets)
                first.push_back(m.Normal(*s->facets->facet));
    auto n = [&](size_t i) { return TqLoad(first[i]); };
    const size_t k = first.size();
    if (k == 0) {
        const NkMeshEdge* e = v.firstEdge;
        return e && e->facet0 ? TqLoad(m.Normal(*e->facet0)) : _mm_setzero_ps();
    }
    if (k == 1)
        return n(0);
    auto generic = [&]() {
        __m128 sum = _mm_setzero_ps();
        for (size_t i = 0; i < k; ++i)
            sum = _mm_add_ps(sum, n(i));
        const __m128 N = TqUnit(sum);
        const float along = TqDot(N, n(0));
        // Normals that cancel out (or stand across the mean) give no common point: the first plane's normal.
        if (std::fabs(along) < 1e-3f)
            return n(0);
        return TqScale(N, TqRcp(along));
    };
    if (k == 3) {
        const bool a12 = near(n(0), n(1)), a13 = near(n(0), n(2));
        if (a12 && a13)
            return n(0);
        if (a12)
            return TqUnit(_mm_add_ps(n(0), n(2)));
        if (a13)
            return TqUnit(_mm_add_ps(n(0), n(1)));
        if (near(n(1), n(2)))
            return TqUnit(_mm_add_ps(n(0), n(1)));
        const __m128 c23 = TqCross(n(1), n(2)), c31 = TqCross(n(2), n(0)), c12 = TqCross(n(0), n(1));
        const float divisor = TqDot(n(0), c23);
        // Three nearly coplanar normals have no well-placed common point: the mean direction serves instead.
        if (std::fabs(divisor) < 1e-3f)
            return generic();
        const __m128 p = TqLoad(v.position);
        const float d1 = TqDot(n(0), _mm_add_ps(p, n(0))), d2 = TqDot(n(1), _mm_add_ps(p, n(1))),
                    d3 = TqDot(n(2), _mm_add_ps(p, n(2)));
        const __m128 x = TqScale(_mm_add_ps(_mm_add_ps(TqScale(c23, d1), TqScale(c31, d2)), TqScale(c12, d3)),
                                 TqRcp(divisor));
        return _mm_sub_ps(x, p);
    }
    return generic();
}

}  // namespace

int NkMesh::Shell(float thickness, NkMesh& result)
{
    if (facetCount == 0) {
        result.Reset();
        return 0;
    }
    if (!EnsureVertexNormals())
        return 0;
    SetFacetsOrientation();
    MarkSmoothEdges(0.99999845f);  // facets within about 0.1 degree count as one plane
    if (!GenerateVerticesMaps())
        return 0;
    if (!shellNormalsValid) {
        shellNormalsValid = 1;
        weightedNormalsValid = 0;
        for (int32_t i = 0; i < vertexCount; ++i)
            TqStore(VertexNormal(vertices[i]), shellOffset(*this, vertices[i]));
    }
    ReleaseVerticesMaps();
    return extrudeAlongNormals(*this, thickness, result);
}

}  // namespace nusko
