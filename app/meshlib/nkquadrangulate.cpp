// Quadrangulation: pairs of adjacent triangles that form a good, flat, convex quadrangle become that quadrangle.
// The pairing (one greedy pass in facet order, each triangle taking its best admissible neighbour) marks the
// shared edges of the pairs on the source level; the build writes a new level without those diagonals.
#include <cmath>

#include "meshlib/nkmesh.h"

namespace nusko {

namespace {

// Works in two passes over one level: the pairing marks chosen diagonals on edges and counts them,
// then the build sizes the new level from that count and reads the marks back to emit each pair
// once. Both passes use the facet stamps to tell which triangles are already taken, each under its
// own stamp value. The pairing therefore has to finish before the build allocates anything.
constexpr float kDegree = 0.017453292f;

// The corner of triangle n that is not an end of the edge.
NkMeshVertex* farCorner(const NkMeshFacet& n, const NkMeshEdge* e)
{
    // Expects both ends of the edge among the three corners; the last return relies on that, since
    // it tests nothing.
    auto isEnd = [&](const NkMeshVertex* v) { return v == e->end0 || v == e->end1; };
    if (isEnd(n.Corner(0)) && isEnd(n.Corner(1)))
        return n.Corner(2);
    if (isEnd(n.Corner(0)) && isEnd(n.Corner(2)))
        return n.Corner(1);
    return n.Corner(0);
}

// F's corner cycle with d inserted between the ends of side k.
void insertCorner(const NkMeshFacet& f, int k, NkMeshVertex* d, NkMeshVertex** q)
{
    // Side k runs from corner k to corner k+1, so d goes after corner k and F's winding is kept:
    // for k = 1 the cycle is c0, c1, d, c2.
    NkMeshVertex* const c[3] = {f.Corner(0), f.Corner(1), f.Corner(2)};
    if (k == 0) {
        q[0] = c[0], q[1] = d, q[2] = c[1], q[3] = c[2];
    } else if (k == 1) {
        q[0] = c[0], q[1] = c[1], q[2] = d, q[3] = c[2];
    } else {
        q[0] = c[0], q[1] = c[1], q[2] = c[2], q[3] = d;
    }
}

// Score of the quadrangle: the sum of the corners' departures from a right angle, 1000 when not convex.
float quadScore(NkMeshVertex* const* q)
{
    __m128 p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = TqLoad(q[i]->position);
    __m128 x[4];
    for (int i = 0; i < 4; ++i)
        x[i] = TqCross(_mm_sub_ps(p[i], p[(i + 3) % 4]), _mm_sub_ps(p[(i + 1) % 4], p[i]));
    // Each cross product gives the turn at one corner. A turn against that of corner 1 means a
    // reflex or folded outline; a zero product still passes.
    if (TqDot(x[2], x[1]) < 0.0f || TqDot(x[3], x[1]) < 0.0f || TqDot(x[0], x[1]) < 0.0f)
        return 1000.0f;
    alignas(16) float cosines[4];
    for (int i = 0; i < 4; ++i) {
        __m128 a = _mm_sub_ps(p[(i + 3) % 4], p[i]);
        __m128 b = _mm_sub_ps(p[(i + 1) % 4], p[i]);
        float lengths = TqLength(a) * TqLength(b);
        // A side of zero length gets cosine 1, hence angle 0, and costs the corner a full 1.57
        // instead of dividing by zero.
        float c = lengths > 0.0f ? TqDot(a, b) * TqRcp(lengths) : 1.0f;
        cosines[i] = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    }
    alignas(16) float angles[4];
    _mm_store_ps(angles, TqAcos4(_mm_load_ps(cosines)));
    float s = 0.0f;
    // In radians: a square scores 0, a 60/120 degree rhombus 4 * 0.524 = 2.09.
    for (float a : angles)
        s += std::fabs(a - 1.5707964f);
    return s;
}

}  // namespace

void NkMesh::Pairing(float toleranceDegrees, bool fromPolygons)
{
    // While the flag is set the existing pairs stand, even if a later call brings another
    // tolerance or mode.
    if (quadsPaired)
        return;
    quadsPaired = 1;
    pairCount = 0;
    // The floor keeps the cosine below 1; at 0 degrees the strict test against it would turn down
    // even coplanar neighbours.
    float t = toleranceDegrees > 0.1f ? toleranceDegrees : 0.1f;
    float c = std::cos(t * kDegree);
    SetFacetsOrientation();
    ++passStamp;
    const float bound = fromPolygons ? 3.5f : 3.0f;
    for (int32_t i = 0; i < facetCount; ++i) {
        NkMeshFacet& f = facets[i];
        if (f.Corner(3) || Stamp(f) == passStamp)
            continue;
        if (fromPolygons && Traits(f).fromPolygon != 1)
            continue;
        float s[3], d[3];
        NkMeshFacet* partner[3];
        for (int k = 0; k < 3; ++k) {
            s[k] = 1000.0f;
            // Below any cosine, so a side that is skipped can never pass the flatness test.
            d[k] = -2.0f;
            NkMeshEdge* e = f.side[k];
            NkMeshFacet* n = e->OtherFacet(&f);
            partner[k] = n;
            // Both triangles must agree in user word and group, because the merged facet can carry
            // only one of each.
            if (!n || n == &f || n->Corner(3) || Stamp(*n) == passStamp || Traits(*n).userWord != Traits(f).userWord ||
                Traits(*n).group != Traits(f).group || (fromPolygons && Traits(*n).fromPolygon != 1))
                continue;
            NkMeshVertex* q[4];
            insertCorner(f, k, farCorner(*n, e), q);
            float score = quadScore(q);
            if (score >= 1000.0f)
                continue;
            s[k] = score;
            d[k] = TqDot(TqLoad(Normal(f)), TqLoad(Normal(*n)));
        }
        int chosen = -1;
        // The winner must score strictly below both other sides and pass flatness itself. If the
        // best side is too bent, the second best is not tried, and an exact tie for the lowest
        // score leaves the triangle unpaired here.
        if (c < d[0] && s[0] < s[1] && s[0] < s[2] && s[0] < bound)
            chosen = 0;
        else if (c < d[1] && s[1] < s[0] && s[1] < s[2] && s[1] < bound)
            chosen = 1;
        else if (c < d[2] && s[2] < s[0] && s[2] < s[1] && s[2] < bound)
            chosen = 2;
        if (chosen < 0)
            continue;
        Stamp(f) = passStamp;
        Stamp(*partner[chosen]) = passStamp;
        f.side[chosen]->quadDiagonal = 1;
        ++pairCount;
    }
}

void NkMesh::SetQuadrilaterals(float toleranceDegrees) { Pairing(toleranceDegrees, false); }
void NkMesh::SetQuadrilateralsFromPolygons(float toleranceDegrees) { Pairing(toleranceDegrees, true); }

int NkMesh::BuildQuadrangulated(float toleranceDegrees, NkMesh& r, bool fromPolygons)
{
    if (facetCount <= 0) {
        r.Reset();
        return 0;
    }
    if (fromPolygons)
        SetQuadrilateralsFromPolygons(toleranceDegrees);
    else
        SetQuadrilaterals(toleranceDegrees);
    // Each pair turns two triangles with five edges into one facet with four, saving one edge and
    // one facet: 12 triangles with 18 edges and 6 pairs give 6 facets and 12 edges.
    if (!r.Construct(uint32_t(vertexCount), uint32_t(edgeCount - pairCount), uint32_t(facetCount - pairCount)))
        return 0;
    r.EmptyBox();
    r.parentLevel = this;
    for (int32_t i = 0; i < vertexCount; ++i) {
        NkMeshVertex& s = vertices[i];
        NkMeshVertex* v = r.NewVertex(TqLoad(s.position), OriginNode(s));
        r.MarksOf(*v).flags = Marks(s).flags;
        r.SetParent(*v, &s);
    }
    vertexChildren.Start(r.vertices);
    // Paired triangles still carry the pairing's stamp; without a new value both halves would be
    // skipped as already emitted.
    ++passStamp;
    for (int32_t i = 0; i < facetCount; ++i) {
        NkMeshFacet& f = facets[i];
        int n = f.CornerCount();
        NkMeshVertex* q[4];
        int qn = n;
        int diagonal = -1;
        if (n == 3)
            for (int k = 0; k < 3; ++k)
                if (f.side[k]->quadDiagonal)
                    diagonal = k;
        if (diagonal >= 0) {
            if (Stamp(f) == passStamp)
                continue;  // the second triangle of its pair
            NkMeshFacet* p = f.side[diagonal]->OtherFacet(&f);
            if (!p)
                continue;
            // The pair is built from whichever triangle comes first in facet order, which may be
            // the partner rather than the one that chose; that triangle supplies the traits and
            // the parent.
            insertCorner(f, diagonal, farCorner(*p, f.side[diagonal]), q);
            Stamp(f) = passStamp;
            Stamp(*p) = passStamp;
            qn = 4;
        } else {
            for (int k = 0; k < n; ++k)
                q[k] = f.Corner(k);
        }
        NkMeshVertex* c[4];
        float creases[4];
        int32_t hidden[4], diag[4];
        for (int k = 0; k < qn; ++k) {
            c[k] = ChildOf(*q[k]);
            // The sides of a merged facet come from two triangles, so they are looked up by their
            // ends; an unpaired facet's sides already match its corners by index.
            const NkMeshEdge* e = (diagonal >= 0) ? FindEdge(q[k], q[(k + 1) % qn]) : static_cast<NkMeshEdge*>(f.side[k]);
            creases[k] = e ? Crease(*e) : 0.0f;
            hidden[k] = e ? e->hidden : 0;
            diag[k] = e ? e->quadDiagonal : 0;
        }
        r.currentGroup = Traits(f).group;
        NkMeshFacet* added = nullptr;
        // Once a side has met a third facet, later facets are not attached.
        r.AddFacetOverVertices(c, qn, creases, hidden, diag, Traits(f).userWord, Traits(f).selected, 0, &added,
                              !r.topologyError);
        r.SetParent(*added, &f);
        // A merged facet spans two source normals, so neither is copied to it.
        if (diagonal < 0)
            r.Normal(*added) = Normal(f);
    }
    return 1;
}

int NkMesh::Quadrangulate(float toleranceDegrees, NkMesh& result)
{
    return BuildQuadrangulated(toleranceDegrees, result, false);
}

int NkMesh::QuadrangulateFromPolygons(float toleranceDegrees, NkMesh& result)
{
    return BuildQuadrangulated(toleranceDegrees, result, true);
}

}  // namespace nusko
