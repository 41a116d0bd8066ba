// The small meshes the sculpt tests work on, and the side counts that tell a closed, consistently wound surface.
#pragma once

#include <cmath>
#include <map>
#include <utility>

#include "model/facet.h"
#include "model/model.h"
#include "model/node.h"

namespace shapes {

inline void Quad(LAYER* l, uint32_t a, uint32_t b, uint32_t c, uint32_t d) { Facet_Add(l, 1, 5, 4, a, b, c, d, nullptr, 0, 0); }
inline void Tri(LAYER* l, uint32_t a, uint32_t b, uint32_t c) { Facet_Add(l, 1, 5, 3, a, b, c, 0, nullptr, 0, 0); }

// The shapes are wound as the model's solids and faces are: clockwise seen from outside (from above for a patch),
// that is against the right-hand rule. They are laid counter-clockwise and then turned.
inline void ModelWinding(LAYER* l, int firstFacet)
{
    for (int f = firstFacet; f < l->iNbFacet; ++f)
        Facet_Invert(l, &l->pFacet[f]);
}

// The unit cube, its six quadrangles (bottom 0 1 2 3, top 4 7 6 5, the sides from 0 4 5 1 on).
inline void Cube(LAYER* l)
{
    const int first = l->iNbFacet;
    const float p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const auto& q : p)
        Node_AddLone(l, q[0], q[1], q[2], 0);
    Quad(l, 0, 3, 2, 1), Quad(l, 4, 5, 6, 7), Quad(l, 0, 1, 5, 4), Quad(l, 1, 2, 6, 5), Quad(l, 2, 3, 7, 6),
        Quad(l, 3, 0, 4, 7);
    ModelWinding(l, first);
}

// A hexagonal tube closed by two fans of triangles around a centre node.
inline void Cylinder(LAYER* l)
{
    for (int ring = 0; ring < 2; ++ring)
        for (int k = 0; k < 6; ++k)
            Node_AddLone(l, std::cos(k * 1.0471976f), std::sin(k * 1.0471976f), float(ring), 0);
    Node_AddLone(l, 0, 0, 0, 0);
    Node_AddLone(l, 0, 0, 1, 0);
    const int first = l->iNbFacet;
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t n = (k + 1) % 6;
        Quad(l, k, n, 6 + n, 6 + k);
        Tri(l, 12, n, k);
        Tri(l, 13, 6 + k, 6 + n);
    }
    ModelWinding(l, first);
}

// Two by two quadrangles in a plane.
inline void Grid(LAYER* l)
{
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            Node_AddLone(l, float(x), float(y), 0, 0);
    const int first = l->iNbFacet;
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            Quad(l, 3 * y + x, 3 * y + x + 1, 3 * y + x + 4, 3 * y + x + 3);
    ModelWinding(l, first);
}

// Every side of every facet, by direction: a closed, consistently wound surface has each directed side once and
// its reverse once; a patch has its border sides once without a reverse. No side is used twice the same way
// (that is an over-full or wrongly wound edge).
struct Sides {
    int border = 0, inner = 0, twice = 0;
};
inline Sides SidesOf(const LAYER* l)
{
    std::map<std::pair<uint32_t, uint32_t>, int> used;
    for (int f = 0; f < l->iNbFacet; ++f) {
        const FACET& facet = l->pFacet[f];
        const uint32_t* w = FACET_NodeWords(&facet);
        const int n = FACET_NodeCount(&facet);
        for (int j = 0; j < n; ++j)
            ++used[{w[j] & NODEWORD_INDEX, w[(j + 1) % n] & NODEWORD_INDEX}];
    }
    Sides s;
    for (const auto& [edge, count] : used) {
        if (count > 1)
            ++s.twice;
        if (used.count({edge.second, edge.first}))
            ++s.inner;
        else
            ++s.border;
    }
    s.inner /= 2;
    return s;
}

// The volume the facets enclose, with the origin as apex: positive when they face outward (the model's winding).
inline double Volume(const LAYER* l)
{
    double v = 0;
    for (int f = 0; f < l->iNbFacet; ++f) {
        const uint32_t* w = FACET_NodeWords(&l->pFacet[f]);
        const int n = FACET_NodeCount(&l->pFacet[f]);
        const NODE& a = l->pNode[w[0] & NODEWORD_INDEX];
        for (int k = 1; k + 1 < n; ++k) {
            const NODE& b = l->pNode[w[k] & NODEWORD_INDEX];
            const NODE& c = l->pNode[w[k + 1] & NODEWORD_INDEX];
            v += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                  double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                  double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) / 6;
        }
    }
    return v;
}

inline int QuadCount(const LAYER* l)
{
    int n = 0;
    for (int f = 0; f < l->iNbFacet; ++f)
        n += !(l->pFacet[f].wFlags & (FACET_TRIANGLE | FACET_POLYGON));
    return n;
}

}  // namespace shapes
