// Bevel: every facet shrinks inwards by the width, every sharp edge becomes a band and every vertex where three or
// more bands meet becomes a patch. Sharp edges are those whose facets' normals differ by more than the angle.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "meshlib/nkmesh.h"

namespace nusko {

namespace {

constexpr int32_t kKern = NkCode("KERN");
constexpr int32_t kUnch = NkCode("UNCH");
constexpr int32_t kBeve = NkCode("BEVE");

// The result vertex that replaces corner v of facet f: the vertex of v's sector that holds f.
NkMeshVertex* innerVertex(const NkMesh& m, const NkMeshVertex* v, const NkMeshFacet* f)
{
    const NkMeshVertexMap* map = m.MapOf(*v);
    if (!map || !map->firstSector)
        return nullptr;
    if (!map->firstSector->startEdge)
        return map->firstSector->newVertex;
    for (const NkMeshSector* s = map->firstSector; s; s = s->next)
        for (const NkMeshFacetLink* l = s->facets; l; l = l->next)
            if (l->facet == f)
                return s->newVertex;
    return nullptr;
}

}  // namespace

int NkMesh::CutBevel(float width, float angle, NkMesh& result)
{
    if (facetCount == 0) {
        result.Reset();
        return 0;
    }
    SetFacetsOrientation();
    const float c = std::cos((angle > 0.1f ? angle : 0.1f) * 0.017453292f);
    MarkSmoothEdges(c);
    if (!GenerateVerticesMaps())
        return 0;
    // Sized from the sectors just found, so every addition fits: one vertex per sector and one fan centre per
    // vertex; one inner facet per facet, one band per edge and at most one facet per sector in the patches; each
    // facet brings at most four edges.
    const uint32_t nf = uint32_t(facetCount) + uint32_t(edgeCount) + sectorCount;
    if (!result.Construct(sectorCount + uint32_t(vertexCount), 4 * nf, nf)) {
        ReleaseVerticesMaps();
        return 0;
    }
    result.EmptyBox();
    result.depth = depth + 1;
    result.topologyError = 0;

    // Inner vertices, one per sector.
    for (int32_t i = 0; i < vertexCount; ++i) {
        NkMeshVertex& V = vertices[i];
        const __m128 p = TqLoad(V.position);
        for (NkMeshSector* S = MapOf(V) ? MapOf(V)->firstSector : nullptr; S; S = S->next) {
            __m128 inner = p;
            int32_t origin = OriginNode(V);
            const NkMeshEdge* a = S->startEdge;
            const NkMeshEdge* b = S->endEdge;
            // A sharp edge ending inside the surface gives a sector that starts and ends on that one edge: it
            // has no inset direction, and the vertex stays where it is (the band ends in a point there).
            if (a && b && !(a->IsBorder() && b->IsBorder()) && a != b) {
                origin = -1;
                const __m128 u1 = TqUnit(_mm_sub_ps(TqLoad(a->Other(&V)->position), p));
                const __m128 u2 = TqUnit(_mm_sub_ps(TqLoad(b->Other(&V)->position), p));
                const float cs = TqDot(u1, u2);
                const __m128 bis = TqLoad(S->bisector);
                if (cs < -0.98f) {
                    inner = _mm_add_ps(p, TqScale(bis, width));
                } else {
                    const float s = TqRsqrt((1.0f - cs) * 0.5f);
                    const float h = TqRsqrt((1.0f + cs) * 0.5f);
                    const bool flat = double(S->angle) <= 3.14159365359;
                    if (flat && a->IsBorder())
                        inner = _mm_add_ps(p, TqScale(u1, 0.5f * h * width * s));
                    else if (flat && b->IsBorder())
                        inner = _mm_add_ps(p, TqScale(u2, 0.5f * h * width * s));
                    else
                        inner = _mm_add_ps(p, TqScale(bis, width * s));
                }
            }
            TqStore(S->innerPosition, inner);
            S->newVertex = result.NewVertex(inner, origin);
        }
    }

    // Shrunk facets. A facet that belongs to no sector of one of its corners (a closed fan meeting fans that
    // reach the border at one vertex) cannot be placed: the bevel is refused rather than built with a hole.
    for (int32_t i = 0; i < facetCount; ++i) {
        const NkMeshFacet& f = facets[i];
        const int n = f.CornerCount();
        NkMeshVertex* cv[4] = {};
        NkSideValues sv[4] = {};
        bool moved = false;
        for (int k = 0; k < n; ++k) {
            cv[k] = innerVertex(*this, f.Corner(k), &f);
            if (!cv[k]) {
                ReleaseVerticesMaps();
                result.Reset();
                return 0;
            }
            moved = moved || result.OriginNode(*cv[k]) < 0;
            sv[k] = {Crease(*f.side[k]), int32_t(f.side[k]->hidden), 0};
        }
        NkMeshFacet* g = result.AddOperationFacet(cv, n, sv, Traits(f), moved ? kKern : kUnch);
        TqStore(result.Normal(*g), FacetNormal(*g));
    }

    // Bands of the sharp edges.
    for (int32_t i = 0; i < edgeCount; ++i) {
        const NkMeshEdge& e = edges[i];
        if (!e.facet0 || !e.facet1 || e.mark != 0)
            continue;
        const NkMeshFacet* A = e.facet0;
        const NkMeshFacet* B = e.facet1;
        const int k = SideOf(*A, &e);
        const NkMeshVertex* p = A->Corner(k);
        const NkMeshVertex* q = A->Corner((k + 1) % A->CornerCount());
        NkMeshVertex* pA = innerVertex(*this, p, A);
        NkMeshVertex* qA = innerVertex(*this, q, A);
        NkMeshVertex* pB = innerVertex(*this, p, B);
        NkMeshVertex* qB = innerVertex(*this, q, B);
        NkMeshVertex* cv[4];
        int n;
        if (pA == pB && qA == qB)
            continue;
        if (pA == pB)
            cv[0] = qA, cv[1] = pA, cv[2] = qB, n = 3;
        else if (qA == qB)
            cv[0] = qA, cv[1] = pA, cv[2] = pB, n = 3;
        else
            cv[0] = qA, cv[1] = pA, cv[2] = pB, cv[3] = qB, n = 4;
        const NkSideValues side = {Crease(e), int32_t(e.hidden), 0};
        const NkSideValues sv[4] = {side, side, side, side};
        NkMeshFacet* g = result.AddOperationFacet(cv, n, sv, Traits(*A), kBeve);
        TqStore(result.Normal(*g), FacetNormal(*g));
    }

    // Patches of the vertices where three or more sectors meet.
    for (int32_t i = 0; i < vertexCount; ++i) {
        const NkMeshVertex& V = vertices[i];
        const uint32_t n = MapOf(V) ? MapOf(V)->sectorCount : 0;
        if (n < 3 || !V.firstEdge || !V.firstEdge->facet0)
            continue;
        const NkMeshFacet& from = *V.firstEdge->facet0;
        NkMeshVertex* ring[4];
        const NkSideValues soft = {0.0f, 1, 0};
        const NkSideValues sv[4] = {soft, soft, soft, soft};
        // The walk around a vertex may turn either way, so a patch takes the winding that runs opposite to the
        // band already on its first side; the closed result then stays consistently oriented.
        auto add = [&](NkMeshVertex* const* given, int count) {
            NkMeshVertex* cv[4] = {given[0], given[1], given[2], count == 4 ? given[3] : nullptr};
            if (const NkMeshEdge* e = result.FindEdge(cv[0], cv[1]))
                if (const NkMeshFacet* g = e->facet0) {
                    const int k = SideOf(*g, e);
                    if (k >= 0 && g->Corner(k) == cv[0])
                        std::reverse(cv, cv + count);
                }
            NkMeshFacet* g = result.AddOperationFacet(cv, count, sv, Traits(from), kBeve);
            TqStore(result.Normal(*g), FacetNormal(*g));
        };
        if (n <= 4) {
            int k = 0;
            for (const NkMeshSector* s = MapOf(V)->firstSector; s; s = s->next)
                ring[k++] = s->newVertex;
            add(ring, int(n));
            continue;
        }
        __m128 sum = _mm_setzero_ps();
        for (const NkMeshSector* s = MapOf(V)->firstSector; s; s = s->next)
            sum = _mm_add_ps(sum, TqLoad(s->newVertex->position));
        NkMeshVertex* centre = result.NewVertex(TqScale(sum, TqRcp(float(n))), -1);
        for (const NkMeshSector* s = MapOf(V)->firstSector; s; s = s->next) {
            NkMeshVertex* fan[3] = {s->newVertex, (s->next ? s->next : MapOf(V)->firstSector)->newVertex, centre};
            add(fan, 3);
        }
    }

    for (int32_t i = 0; i < result.edgeCount; ++i) {
        NkMeshEdge& e = result.edges[i];
        if (e.IsBorder())
            result.SetCrease(e, kBorderCrease);
        else if (result.Traits(*e.facet0).group != result.Traits(*e.facet1).group)
            result.SetCrease(e, groupCrease);
    }
    for (int32_t i = 0; i < result.vertexCount; ++i) {
        result.SetParent(result.vertices[i], nullptr);
        result.MarksOf(result.vertices[i]).flags = 0;
    }
    ReleaseVerticesMaps();
    return 1;
}

}  // namespace nusko
