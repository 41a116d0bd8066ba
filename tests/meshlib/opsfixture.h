// Helpers of the tests of the mesh operations: levels of the current context, a flat grid, and checks of a level.
#pragma once

#include "meshfixture.h"
#include "meshlib/nkhierarchy.h"

inline nusko::NkMesh& level(uint32_t k) { return nusko::NkCurrentContext()->levels[k]; }

// A flat grid of n x n unit quadrangles in the z = 0 plane, all selected; node (i, j) is j (n + 1) + i.
inline MeshInput grid(int n)
{
    MeshInput m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            m.node(float(i), float(j), 0.0f);
    auto at = [n](int i, int j) { return uint32_t(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            m.quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    return m;
}

// Every side joins its facet's corners, and a facet across a side runs it the other way.
inline bool consistent(const nusko::NkMesh& m)
{
    for (int32_t i = 0; i < m.facetCount; ++i) {
        const nusko::NkMeshFacet& f = m.facets[i];
        const int n = f.CornerCount();
        for (int k = 0; k < n; ++k) {
            const nusko::NkMeshEdge* e = f.side[k];
            const nusko::NkMeshVertex* a = f.Corner(k);
            const nusko::NkMeshVertex* b = f.Corner((k + 1) % n);
            if (!((e->end0 == a && e->end1 == b) || (e->end0 == b && e->end1 == a)))
                return false;
            const nusko::NkMeshFacet* g = e->OtherFacet(&f);
            if (!g)
                continue;
            const int j = nusko::NkMesh::SideOf(*g, e);
            if (j < 0 || g->Corner(j) != b)
                return false;
        }
    }
    return true;
}

// Signed volume enclosed by a level (divergence theorem over fan triangles).
inline double volume(const nusko::NkMesh& m)
{
    double v = 0.0;
    for (int32_t i = 0; i < m.facetCount; ++i) {
        const nusko::NkMeshFacet& f = m.facets[i];
        const nusko::TqFloat3& a = f.Corner(0)->position;
        for (int k = 1; k + 1 < f.CornerCount(); ++k) {
            const nusko::TqFloat3& b = f.Corner(k)->position;
            const nusko::TqFloat3& c = f.Corner(k + 1)->position;
            v += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                  double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                  double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
                 6.0;
        }
    }
    return v;
}

inline int countMadeBy(const nusko::NkMesh& m, int32_t code)
{
    int n = 0;
    for (int32_t i = 0; i < m.facetCount; ++i)
        n += m.facets[i].MadeBy() == code ? 1 : 0;
    return n;
}
