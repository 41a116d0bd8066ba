// Vertex maps: the sectors of facets around every vertex, split at the edges whose mark is 0 (sharp) and at the
// border, each with its angle, its oriented normal and the direction pointing into it.
#include <cstring>
#include <new>
#include <vector>

#include "meshlib/nkmesh.h"

namespace nusko {

namespace {

// The side of f at v that is not e.
NkMeshEdge* otherEdgeAt(const NkMeshFacet& f, const NkMeshVertex* v, const NkMeshEdge* e)
{
    // Side k runs from corner k to corner k + 1, so the sides meeting at corner k are k and k - 1:
    // corner 0 of a triangle has sides 0 and 2. Null when v is no corner of f, which ends the
    // sector walk.
    const int n = f.CornerCount();
    for (int k = 0; k < n; ++k)
        if (f.Corner(k) == v) {
            NkMeshEdge* after = f.side[k];
            NkMeshEdge* before = f.side[(k + n - 1) % n];
            return after == e ? before : after;
        }
    return nullptr;
}

}  // namespace

// An edge is smooth from a dot product of cosine upwards: with unit normals, 0.5 lets folds of up
// to 60 degrees through. Border edges get 1 too, so a sector walk has to test for both facets
// besides the mark.
void NkMesh::MarkSmoothEdges(float cosine)
{
    for (int32_t i = 0; i < edgeCount; ++i) {
        NkMeshEdge& e = edges[i];
        e.mark = (!e.facet0 || !e.facet1 || TqDot(TqLoad(Normal(*e.facet0)), TqLoad(Normal(*e.facet1))) >= cosine)
                     ? 1
                     : 0;
    }
    // Needs the edge marks of the loop above. A vertex without edges counts as smooth.
    for (int32_t i = 0; i < vertexCount; ++i) {
        NkMeshVertex& v = vertices[i];
        int32_t smooth = 1;
        for (NkMeshEdge* e = v.firstEdge; e && smooth; e = e->NextAround(&v))
            smooth = e->mark != 0;
        MarksOf(v).flags = int8_t(smooth);
    }
}

void NkMesh::ReleaseVerticesMaps()
{
    delete[] vertexMaps;
    delete[] sectors;
    delete[] facetLinks;
    vertexMaps = nullptr;
    sectors = nullptr;
    facetLinks = nullptr;
    vertexMapCount = 0;
    sectorCapacity = sectorCount = 0;
    facetLinkCapacity = facetLinkCount = 0;
}

// The arrays are sized up front and never grow, since maps, sectors and links point into them. Two
// triangles sharing a side have 6 corners and 4 vertices, hence room for 11 sectors and 7 links.
int NkMesh::GenerateVerticesMaps()
{
    ReleaseVerticesMaps();
    if (!EnsureEdgeTags())
        return 0;
    const uint32_t corners = 3u * uint32_t(triangleCount) + 4u * uint32_t(quadCount);
    // Every vertex without a sector still gets one empty sector, so the sectors get room for one per vertex more.
    vertexMaps = new (std::nothrow) NkMeshVertexMap[vertexCapacity ? vertexCapacity : 1];
    sectors = new (std::nothrow) NkMeshSector[corners + uint32_t(vertexCount) + 1];
    facetLinks = new (std::nothrow) NkMeshFacetLink[corners + 1];
    if (!vertexMaps || !sectors || !facetLinks) {
        ReleaseVerticesMaps();
        return 0;
    }
    sectorCapacity = corners + uint32_t(vertexCount) + 1;
    facetLinkCapacity = corners + 1;
    for (int32_t i = 0; i < vertexCount; ++i)
        GenerateVertexMap(&vertices[i]);  // map i, as MapOf finds it
    return 1;
}

// Walks the facets around V from a start edge, extending a sector over smooth edges until a sharp
// or border edge ends it; a sharp edge then starts the next sector on its far side.
NkMeshVertexMap* NkMesh::GenerateVertexMap(NkMeshVertex* V)
{
    NkMeshVertexMap* map = &vertexMaps[vertexMapCount++];
    *map = {V, nullptr, 0};
    auto newSector = [&]() -> NkMeshSector* {
        if (sectorCount >= sectorCapacity)
            return nullptr;
        NkMeshSector* s = &sectors[sectorCount++];
        std::memset(static_cast<void*>(s), 0, sizeof *s);
        if (!map->firstSector)
            map->firstSector = s;
        ++map->sectorCount;
        return s;
    };
    auto emptySector = [&]() {
        newSector();
        return map;
    };
    const __m128 p = TqLoad(V->position);
    auto far = [&](const NkMeshEdge* e) { return _mm_sub_ps(TqLoad(e->Other(V)->position), p); };

    std::vector<NkMeshEdge*> starts;  // grows with the vertex: no fixed limit on its border edges
    if (!V->firstEdge) {
        ++passStamp;
        return emptySector();
    }
    for (NkMeshEdge* e = V->firstEdge; e; e = e->NextAround(V))
        if (e->IsBorder())
            starts.push_back(e);
    // Without a border edge the walk can go right round V, so one sharp edge serves as the start.
    // With no sharp edge either there is nowhere to cut, and the map gets a single zeroed sector.
    if (starts.empty()) {
        NkMeshEdge* sharp = V->firstEdge;
        while (sharp && sharp->mark != 0)
            sharp = sharp->NextAround(V);
        ++passStamp;
        if (!sharp)
            return emptySector();
        starts.push_back(sharp);
    } else {
        ++passStamp;
    }
    // The new pass number makes the marks left by earlier vertices stale, so visited means visited
    // for this vertex.
    const uint32_t stamp = passStamp;
    NkMeshSector* previous = nullptr;
    for (NkMeshEdge* E : starts) {
        // A fan open at two border edges is in starts twice: walked from the first, its facets are
        // stamped, and the second edge is passed over.
        NkMeshFacet* F = E->facet0;
        if (F && Stamp(*F) == stamp)
            F = E->facet1;
        if (!F || EdgeTag(*E) == stamp)
            continue;
        for (;;) {
            if (Stamp(*F) == stamp)
                break;
            SetEdgeTag(*E, stamp);
            Stamp(*F) = stamp;
            NkMeshSector* S = newSector();
            if (!S || facetLinkCount >= facetLinkCapacity)
                return map;
            S->startEdge = E;
            __m128 angle;
            __m128 normalSum = F->EvalWeightedNormalAt(V, angle);
            float angleSum = TqX(angle);
            const NkMeshVertex* O = nullptr;
            if (F->Corner(3))
                for (int k = 0; k < 4; ++k)
                    if (F->Corner(k) == V)
                        O = F->Corner((k + 2) % 4);
            const __m128 D1 = far(E);
            NkMeshFacetLink* link = &facetLinks[facetLinkCount++];
            *link = {F, nullptr};
            S->facets = link;
            NkMeshEdge* E2 = otherEdgeAt(*F, V, E);
            while (E2 && E2->mark != 0 && E2->facet0 && E2->facet1) {
                NkMeshFacet* across = E2->OtherFacet(F);
                if (Stamp(*across) == stamp || facetLinkCount >= facetLinkCapacity)
                    break;
                SetEdgeTag(*E2, stamp);
                F = across;
                Stamp(*F) = stamp;
                normalSum = _mm_add_ps(normalSum, F->EvalWeightedNormalAt(V, angle));
                angleSum += TqX(angle);
                if (!O)
                    O = E2->Other(V);
                link->next = &facetLinks[facetLinkCount++];
                link = link->next;
                *link = {F, nullptr};
                E2 = otherEdgeAt(*F, V, E2);
            }
            if (!E2)
                return map;
            S->endEdge = E2;
            S->angle = angleSum;
            __m128 N = TqUnit(normalSum);
            if (!O)
                O = E2->Other(V);
            // D1 x N must point into the sector, towards O. With D1 = (1, 0, 0), O - p = (0, 1, 0)
            // and N = (0, 0, 1) the product is (0, -1, 0), so N turns to (0, 0, -1); with D2 = (0,
            // 1, 0) the bisector then becomes (0.707, 0.707, 0).
            if (TqDot(TqCross(D1, N), _mm_sub_ps(TqLoad(O->position), p)) < 0.0f)
                N = TqNegate(N);
            TqStore(S->normal, N);
            const __m128 D2 = far(E2);
            TqStore(S->bisector, TqUnit(_mm_add_ps(TqUnit(TqCross(D1, N)), TqUnit(TqCross(N, D2)))));
            if (previous)
                previous->next = S;
            previous = S;
            // With a single sharp edge the walk comes back to that edge, tagged as a start, and
            // stops: one sector that starts and ends on it.
            NkMeshFacet* next = E2->OtherFacet(F);
            if (!next || EdgeTag(*E2) == stamp)
                break;
            E = E2;
            F = next;
        }
    }
    return map;
}

}  // namespace nusko
