/*
 * Builds wireframe boxes around layers and parametric solids made of nodes, vectors and facets.
 * Each solid is a description run twice by buildOnCorners: a counting Volume tallies what will be
 * added, the arrays are grown by those counts, and a second Volume adds the entities, then selects
 * and refreshes them. Descriptions address nodes relative to the layer's node count before
 * building, so they must issue the same calls in both runs and create nodes in the order their
 * index formulas assume. The facet settings are globals read during both runs.
 */
#include "modelling/primitives.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "model/facet.h"
#include "model/heap.h"
#include "view/projection.h"
#include "view/selection.h"
#include "shell/globals.h"
#include "drawing/drawwin.h"
#include "panels/linestyle.h"

#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/palette.h"
#include "view/extrema.h"

// The working slot is emptied first, so repeated calls replace the boxes instead of piling them
// up.
void Primitives_Boite3DInit() {
    if (!pLayer || !pLayer[LAYER_SLOT_WORKING]) return;
    LAYER* box = pLayer[LAYER_SLOT_WORKING];
    LAY_HandleDispose(box);
    // Thin dotted sepia lines, shown whatever the slot's flags were left at.
    RGBColor sepia{0x7070, 0x4242, 0x1414};
    box->iColor = Palette_GetNearestPaletteIndex(hPalette ? hPalette : peMillion, &sepia);
    box->iPenWidth = 1;
    box->iThickness = 20;
    box->iLineType = 3;
    box->wFlags |= LAYER_VISIBLE;
    // Corner numbers are bit patterns: bit 0 picks xMax, bit 1 yMax, bit 2 zMax, so corner 5 is
    // (xMax, yMin, zMax). The two ends of each edge differ in exactly one bit, as 1 and 3 do in y.
    static const int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                      {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbNode <= 0 || !LAY_Ok(l)) continue;
        // The extrema are recomputed before they are read, since the corners come straight from
        // them.
        Model_CalculLayerGeometryExtrema(l, 0);
        const MODELEXTREMA& e = l->extrema;
        int corner[8];
        bool ok = true;
        for (int i = 0; i < 8 && ok; ++i) {
            ok = Node_AddLone(box, (i & 1) ? e.xMax : e.xMin, (i & 2) ? e.yMax : e.yMin, (i & 4) ? e.zMax : e.zMin,
                              0) != 0;
            // A node is appended at the end, so its index is the new count minus one; boxes of
            // earlier layers already occupy the lower indices.
            corner[i] = box->iNbNode - 1;
        }
        if (!ok) return;  // out of memory: the boxes made so far are drawn
        for (const auto& edge : kEdges) Vector_Add(box, corner[edge[0]], corner[edge[1]], 0, nullptr, 0, 0);
    }
}

// ---- Parametric volumes.

int iBiblioSetup_Facette = 4;
// Passed as the last argument of each facet call in Volume.
unsigned char bBiblioSetup_Creux = 0;
// The numeric sphere and hemisphere pass four times this as their side count, 40 with the value
// here.
int iBiblioSetup_Nbc = 10;

namespace {

// One volume, described twice by the same code: first to count what it adds, so that each array grows once by
// the exact amount, then to add it into that room.
class Volume {
public:
    // base_ is taken at construction. The counting and the building Volume are both constructed
    // before any node is added, so their indices agree.
    Volume(LAYER* layer, bool counting) : layer_(layer), counting_(counting), base_(layer->iNbNode) {}

    int at(int offset) const { return base_ + offset; }
    // A node and its vectors to earlier nodes (absolute indices, at most four).
    void node(float x, float y, float z, const std::vector<int>& to) {
        // The tallies run in both modes; after a first failed addition ok_ stays false and the
        // remaining calls add nothing.
        ++nodes_;
        vectors_ += int(to.size());
        if (counting_ || !ok_) return;
        // INT_MAX fills the places without a neighbour. The array has four places, so a
        // description may not pass more than four targets.
        int t[4] = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
        int k = 0;
        for (int v : to) t[k++] = v;
        ok_ = (k == 0 ? Node_AddLone(layer_, x, y, z, 1) : Node_Add(layer_, x, y, z, t[0], t[1], t[2], t[3], 1)) != 0;
    }
    void triangle(int a, int b, int c) {
        // With facets switched off nothing is tallied either, so no room is reserved for them.
        if (!facets()) return;
        ++facets_;
        if (!counting_ && ok_) ok_ = Facet_Add(layer_, 1, iFrontColor, 3, a, b, c, 0, nullptr, 1, bBiblioSetup_Creux) != 0;
    }
    // A quadrangle, split into (a, b, c) and (a, c, d) in triangle mode.
    void quadrangle(int a, int b, int c, int d) {
        if (!facets()) return;
        const bool split = iBiblioSetup_Facette == 3;
        // The tally must match what the split adds: two triangles in place of one quadrangle.
        facets_ += split ? 2 : 1;
        if (!counting_ && ok_)
            ok_ = Facet_Add4ou23(layer_, 1, iFrontColor, a, b, c, d, nullptr, 1, bBiblioSetup_Creux, split) != 0;
    }
    // A facet over a ring of nodes in the order given: a triangle, a quadrangle or a polygon.
    void cap(const std::vector<int>& ring) {
        const int k = int(ring.size());
        // A ring of fewer than three nodes bounds no area and is skipped in both runs.
        if (!facets() || k < 3) return;
        ++facets_;
        if (counting_ || !ok_) return;
        if (k <= 4) {
            ok_ = Facet_Add(layer_, 1, iFrontColor, k, ring[0], ring[1], ring[2], k == 4 ? ring[3] : 0, nullptr, 1,
                            bBiblioSetup_Creux) != 0;
            return;
        }
        // More than four corners do not fit the direct arguments, so the indices go into an
        // allocated list. After a successful Facet_Add the list is left with the facet; only when
        // the call fails is it released here.
        uint32_t* list = nullptr;
        if (!AllocPtr2_(&list, 0, k * 4)) {
            ok_ = false;
            return;
        }
        for (int i = 0; i < k; ++i) list[i] = uint32_t(ring[i]);
        ok_ = Facet_Add(layer_, 1, iFrontColor, k, 0, 0, 0, 0, list, 1, bBiblioSetup_Creux) != 0;
        if (!ok_) AllocPtr2_(&list, 0, 0);
    }

    // Grows the arrays by the counts of a counting pass: false when one cannot grow.
    bool reserveNodes(const Volume& counted) {
        // The selection is grown along with the nodes, because finish() selects each new node.
        return Node_AddNb(layer_, counted.nodes_) && Vector_AddNb(layer_, counted.vectors_) &&
               Selection_AddNodeNb(layer_, counted.nodes_);
    }
    bool reserveFacets(const Volume& counted) { return counted.facets_ == 0 || Facet_AddNb(layer_, counted.facets_); }

    // Selects the new nodes, shows them, and refreshes the layer.
    int finish() {
        // The new nodes run from base_ to the end of the array, so nodes that were there before
        // keep their selection state.
        for (int i = base_; i < layer_->iNbNode; ++i) {
            Selection_AddNode(layer_, i, 1, 0, 0);
            Model_CalculNode(layer_, i);
        }
        if (iSelMode == 1) Facet_CreateSelectionWithNodeSelection();
        Model_CalculLayerExtrema(layer_);
        LAY_SetPointCount();
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
        // The layer is refreshed even after a failed addition, since part of the volume may
        // already be in it.
        return ok_ ? 1 : 0;
    }

private:
    static bool facets() { return iBiblioSetup_Facette != -1; }
    LAYER* layer_;
    bool counting_;
    bool ok_ = true;
    int base_;
    int nodes_ = 0, vectors_ = 0, facets_ = 0;
};

// Counts, reserves, builds: the common frame of every builder.
// The frame with the two failures told apart: -1 when the nodes, vectors or selection cannot grow, 0 when the
// facets cannot.
template <class Describe> int buildOnCorners(LAYER* layer, Describe describe) {
    // A null layer is refused before Volume reads its node count.
    if (!layer) return -1;
    Volume counted(layer, true);
    describe(counted);
    Volume made(layer, false);
    if (!made.reserveNodes(counted)) return -1;
    if (!made.reserveFacets(counted)) return 0;
    // The same callable runs again; a description whose calls differed from the first run would
    // not match the reserved room.
    describe(made);
    return made.finish();
}

// Folds the two kinds of failure, -1 and 0, into 0 for the callers that only need to know whether
// the volume was made.
template <class Describe> int build(LAYER* layer, Describe describe) { return buildOnCorners(layer, describe) == 1; }

// The longitudes of a ring of n nodes, by repeated single-precision addition as the rings have always been laid.
std::vector<float> longitudes(int n) {
    // A count of zero or less gives an empty list, and the loop that uses step then does not run.
    std::vector<float> t(std::max(n, 0));
    const float step = 6.2831855f / float(n);
    float theta = 0;
    for (float& v : t) {
        v = theta;
        theta += step;
    }
    return t;
}

// Corners 0 to 3 go round the base and 4 to 7 round the top, with i + 4 above i.
void box(Volume& v, const float c[8][3]) {
    const int b = v.at(0);
    // A vector can only lead to a node that exists, so each corner lists its earlier neighbours.
    // The lists hold 0, 1, 1, 2, 1, 2, 2 and 3 entries, which makes the 12 edges of the box.
    const std::vector<int> to[8] = {{}, {b}, {b + 1}, {b + 2, b}, {b}, {b + 4, b + 1}, {b + 5, b + 2}, {b + 6, b + 3, b + 4}};
    for (int i = 0; i < 8; ++i) v.node(c[i][0], c[i][1], c[i][2], to[i]);
    if (iBiblioSetup_Facette == 3) {
        // Triangle mode has its own table, since its diagonals differ from those quadrangle()
        // would cut: the face 2, 6, 7, 3 is divided along 3-6 here, not along 2-7.
        static const int kTriangles[12][3] = {{0, 4, 5}, {0, 5, 1}, {1, 5, 6}, {1, 6, 2}, {3, 6, 7}, {3, 2, 6},
                                              {0, 7, 4}, {0, 3, 7}, {4, 7, 6}, {4, 6, 5}, {2, 3, 0}, {2, 0, 1}};
        for (const auto& f : kTriangles) v.triangle(b + f[0], b + f[1], b + f[2]);
    } else {
        // With x1 < x2, y1 < y2 and z1 < z2, the cross product of two successive sides points into
        // the box on each face. The triangle table keeps the same turning, so a changed entry must
        // keep it too.
        static const int kQuads[6][4] = {{0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3},
                                         {3, 7, 4, 0}, {4, 7, 6, 5}, {0, 1, 2, 3}};
        for (const auto& f : kQuads) v.quadrangle(b + f[0], b + f[1], b + f[2], b + f[3]);
    }
}

void pyramid(Volume& v, const float c[5][3]) {
    const int b = v.at(0);
    v.node(c[0][0], c[0][1], c[0][2], {});
    v.node(c[1][0], c[1][1], c[1][2], {b});
    v.node(c[2][0], c[2][1], c[2][2], {b + 1});
    v.node(c[3][0], c[3][1], c[3][2], {b + 2, b});
    // The last base corner closes the square, and the apex then takes all four places that node()
    // offers: 1 + 1 + 2 + 4 gives the 8 edges.
    v.node(c[4][0], c[4][1], c[4][2], {b, b + 1, b + 2, b + 3});
    v.triangle(b, b + 4, b + 1);
    v.triangle(b + 1, b + 4, b + 2);
    v.triangle(b + 2, b + 4, b + 3);
    v.triangle(b + 3, b + 4, b);
    v.quadrangle(b, b + 1, b + 2, b + 3);
}

void boxCorners(float c[8][3], float x1, float y1, float z1, float x2, float y2, float z2) {
    // i % 4 goes round the rectangle (x1,y1), (x2,y1), (x2,y2), (x1,y2), so corner 6 is (x2, y2,
    // z2). This is not the bit order used for the layer boxes.
    const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 8; ++i) c[i][0] = xs[i % 4], c[i][1] = ys[i % 4], c[i][2] = i < 4 ? z1 : z2;
}

}  // namespace

int Biblio_Cube(LAYER* layer, float x1, float y1, float z1, float x2, float y2, float z2) {
    float c[8][3];
    boxCorners(c, x1, y1, z1, x2, y2, z2);
    return build(layer, [&](Volume& v) { box(v, c); });
}

// Returns buildOnCorners' result unfolded, so -1 and 0 remain distinct for the caller.
int Biblio_CubeOnCorners(LAYER* layer, const float corner[8][3]) {
    return buildOnCorners(layer, [&](Volume& v) { box(v, corner); });
}

int Biblio_Pyramide(LAYER* layer, float x1, float y1, float z1, float x2, float y2, float z2) {
    // The apex stands over the middle of the base rectangle, at height z2.
    const float xm = (x1 + x2) * 0.5f, ym = (y1 + y2) * 0.5f;
    const float c[5][3] = {{x1, y1, z1}, {x2, y1, z1}, {x2, y2, z1}, {x1, y2, z1}, {xm, ym, z2}};
    return build(layer, [&](Volume& v) { pyramid(v, c); });
}

int Biblio_PyramideOnCorners(LAYER* layer, const float corner[5][3]) {
    return buildOnCorners(layer, [&](Volume& v) { pyramid(v, corner); });
}

int Biblio_Sphere(LAYER* layer, float x1, float y1, float z1, float x2, float y2, float z2, int n) {
    const float xm = (x1 + x2) * 0.5f, ym = (y1 + y2) * 0.5f, zm = (z1 + z2) * 0.5f;
    const float rx = (x2 - x1) * 0.5f, ry = (y2 - y1) * 0.5f, rz = (z2 - z1) * 0.5f;
    // Below four sides there is no parallel: the centre and the poles alone.
    const int h = n >= 4 ? n / 2 : 1, P = h - 1;
    const std::vector<float> theta = longitudes(n);
    return build(layer, [&](Volume& v) {
        const int b = v.at(0), bottom = b + 1, top = b + 2;
        // Three single nodes come first, then the parallels from the bottom up, n nodes each.
        auto at = [&](int k, int j) { return b + 3 + k * n + j; };
        v.node(xm, ym, zm, {});
        v.node(xm, ym, z1, {});
        v.node(xm, ym, z2, {});
        float lambda = -1.5707964f;
        for (int k = 0; k < P; ++k) {
            // lambda starts at the lower pole and is advanced before use, because the poles are
            // nodes already: with h = 4 the parallels lie at -45, 0 and 45 degrees.
            lambda += 3.1415927f / float(h);
            const float cl = cosf(lambda), sl = sinf(lambda);
            const bool last = k == P - 1;
            for (int j = 0; j < n; ++j) {
                const float x = xm + cosf(theta[j]) * rx * cl, y = ym + sinf(theta[j]) * cl * ry, z = zm + sl * rz;
                // Links go down to the parallel below or the pole, back to the neighbour, round to
                // the first node at the seam, and up to the top on the last parallel. With a
                // single parallel the last node has all four.
                std::vector<int> to{k == 0 ? bottom : at(k - 1, j)};
                if (j > 0) to.push_back(at(k, j - 1));
                if (j == n - 1) to.push_back(at(k, 0));
                if (last) to.push_back(top);
                v.node(x, y, z, to);
                // Facets reach back to node j - 1, so the first node of a parallel makes none; the
                // gap between the last node and the first is filled at the seam.
                if (j == 0) continue;
                const bool seam = j == n - 1;
                // The lowest parallel joins the pole with triangles; higher ones join the parallel
                // below with quadrangles.
                if (k == 0) {
                    v.triangle(at(0, j), bottom, at(0, j - 1));
                    if (seam) v.triangle(at(0, n - 1), at(0, 0), bottom);
                } else {
                    v.quadrangle(at(k, j), at(k - 1, j), at(k - 1, j - 1), at(k, j - 1));
                    if (last) v.triangle(at(k, j), at(k, j - 1), top);
                    if (seam) {
                        v.quadrangle(at(k, 0), at(k - 1, 0), at(k - 1, n - 1), at(k, n - 1));
                        if (last) v.triangle(at(k, n - 1), top, at(k, 0));
                    }
                }
            }
        }
        // A single parallel: its top triangles after it, by the same rule.
        if (P == 1) {
            // With one parallel, k is 0 and the branch above makes only the bottom triangles, so
            // the top is closed here.
            for (int j = 1; j < n; ++j) v.triangle(at(0, j), at(0, j - 1), top);
            v.triangle(at(0, 0), at(0, n - 1), top);
        }
    });
}

int Biblio_Hemisphere(LAYER* layer, float x1, float y1, float z1, float x2, float y2, float z2, int n) {
    const float xm = (x1 + x2) * 0.5f, ym = (y1 + y2) * 0.5f;
    const float rx = (x2 - x1) * 0.5f, ry = (y2 - y1) * 0.5f;
    // A quarter of the sides spans base to apex: n = 40 gives 10 rings, 9 degrees apart, from 0 to
    // 81 degrees. The apex is a separate node, so no ring is laid at 90.
    const int q = n >= 4 ? n / 4 : 0;  // below four sides: the base centre and the apex alone
    const std::vector<float> theta = longitudes(n);
    return build(layer, [&](Volume& v) {
        const int b = v.at(0), apex = b + 1;
        auto at = [&](int k, int j) { return b + 2 + k * n + j; };
        v.node(xm, ym, z1, {});
        v.node(xm, ym, z2, {});
        // The first ring lies at latitude 0, on the base plane z1; lambda is therefore advanced at
        // the end of the loop, unlike in the sphere.
        float lambda = 0;
        for (int k = 0; k < q; ++k) {
            const float cl = cosf(lambda), sl = sinf(lambda);
            const bool last = k == q - 1;
            for (int j = 0; j < n; ++j) {
                const float x = xm + cosf(theta[j]) * rx * cl, y = ym + sinf(theta[j]) * cl * ry,
                            z = z1 + sl * (z2 - z1);
                std::vector<int> to;
                if (j > 0) to.push_back(at(k, j - 1));
                if (j == n - 1) to.push_back(at(k, 0));
                if (k > 0) to.push_back(at(k - 1, j));
                if (last) to.push_back(apex);
                v.node(x, y, z, to);
                if (j == 0) continue;
                const bool seam = j == n - 1;
                if (k > 0) v.quadrangle(at(k, j), at(k - 1, j), at(k - 1, j - 1), at(k, j - 1));
                if (last) v.triangle(at(k, j - 1), apex, at(k, j));
                if (seam) {
                    if (k > 0) v.quadrangle(at(k, n - 1), at(k, 0), at(k - 1, 0), at(k - 1, n - 1));
                    if (last) v.triangle(apex, at(k, 0), at(k, n - 1));
                }
            }
            lambda += 1.5707964f / float(q);
        }
        if (q > 0) {
            // The base is one polygon over ring 0; the centre node at z1 has no vectors or facets.
            std::vector<int> base(n);
            for (int j = 0; j < n; ++j) base[j] = at(0, j);
            v.cap(base);
        }
    });
}

int Biblio_Cylindre(LAYER* layer, float x1, float y1, float z1, float x2, float y2, float z2, int n) {
    const float xm = (x1 + x2) * 0.5f, ym = (y1 + y2) * 0.5f;
    const float rx = (x2 - x1) * 0.5f, ry = (y2 - y1) * 0.5f;
    const std::vector<float> theta = longitudes(n);
    // A ring of fewer than three nodes is not closed back on itself (the vector and the seam would repeat).
    const bool closed = n >= 3;
    return build(layer, [&](Volume& v) {
        const int b = v.at(0);
        // The two centre nodes come first, then the bottom ring, then the top ring: with n = 20
        // the top ring starts at b + 22.
        auto bottom = [&](int j) { return b + 2 + j; };
        auto top = [&](int j) { return b + 2 + n + j; };
        v.node(xm, ym, z1, {});
        v.node(xm, ym, z2, {});
        for (int ring = 0; ring < 2; ++ring)
            for (int j = 0; j < n; ++j) {
                const float x = xm + cosf(theta[j]) * rx, y = ym + sinf(theta[j]) * ry, z = ring ? z2 : z1;
                const int self = ring ? top(0) : bottom(0);
                std::vector<int> to;
                if (j > 0) to.push_back(self + j - 1);
                if (j == n - 1 && closed) to.push_back(self);
                if (ring) to.push_back(bottom(j));
                v.node(x, y, z, to);
                // Side facets wait for the second ring, because they need the bottom nodes and the
                // top neighbour j - 1 to exist.
                if (!ring || j == 0) continue;
                v.quadrangle(top(j), bottom(j), bottom(j - 1), top(j - 1));
                if (j == n - 1 && closed) v.quadrangle(top(n - 1), top(0), bottom(0), bottom(n - 1));
            }
        std::vector<int> cap(n);
        for (int j = 0; j < n; ++j) cap[j] = bottom(j);
        v.cap(cap);
        // The top ring is taken backwards so that the two caps turn opposite ways, as the two ends
        // of one solid must.
        for (int j = 0; j < n; ++j) cap[j] = top(n - 1 - j);
        v.cap(cap);
    });
}

int Biblio_Cone(LAYER* layer, float x1, float y1, float z1, float x2, float y2, float z2, int n) {
    const float xm = (x1 + x2) * 0.5f, ym = (y1 + y2) * 0.5f;
    const float rx = (x2 - x1) * 0.5f, ry = (y2 - y1) * 0.5f;
    const std::vector<float> theta = longitudes(n);
    const bool closed = n >= 3;
    return build(layer, [&](Volume& v) {
        // The apex is created before the ring so that each ring node can be linked to it at once.
        const int b = v.at(0), apex = b + 1;
        auto ring = [&](int j) { return b + 2 + j; };
        v.node(xm, ym, z1, {});
        v.node(xm, ym, z2, {});
        // The sides are triangles whatever the facet kind.
        for (int j = 0; j < n; ++j) {
            const float x = xm + cosf(theta[j]) * rx, y = ym + sinf(theta[j]) * ry;
            // The first node has no neighbour yet, and the last also closes the ring. For n = 20
            // that makes 20 vectors to the apex and 20 around the base.
            if (j == 0) v.node(x, y, z1, {apex});
            else if (j == n - 1 && closed) v.node(x, y, z1, {apex, ring(j - 1), ring(0)});
            else v.node(x, y, z1, {apex, ring(j - 1)});
            if (j > 0) v.triangle(ring(j), ring(j - 1), apex);
            if (j == n - 1 && closed) v.triangle(ring(n - 1), apex, ring(0));
        }
        std::vector<int> base(n);
        for (int j = 0; j < n; ++j) base[j] = ring(j);
        // The side triangles are made with the ring, but the base polygon needs all its nodes and
        // so comes last.
        v.cap(base);
    });
}
