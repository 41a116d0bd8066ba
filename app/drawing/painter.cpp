#include "drawing/painter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "drawing/bsp.h"
#include "drawing/facetqd.h"
#include "drawing/shading.h"
#include "model/layer.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/sound.h"

bool Hidden_DidWeStop()
{
    using clock = std::chrono::steady_clock;
    static clock::time_point last{};
    const clock::time_point now = clock::now();
    if (now - last < std::chrono::milliseconds(20)) return false;
    last = now;
    return UTIL_DidWeStop();
}

namespace {

struct Plane {
    float n[3], d;
};

Plane orientedPlane(const FACET* f)
{
    Plane p{{f->plane[0], f->plane[1], f->plane[2]}, f->plane[3]};
    if (p.d >= 0) p = Plane{{-p.n[0], -p.n[1], -p.n[2]}, -p.d};
    return p;
}

const NODE& nodeOf(const LAYER* l, const uint32_t* w, int k) { return l->pNode[w[k] & NODEWORD_INDEX]; }

// The depth range and screen box of each entry's facet, kept beside the list in its order so that the scan reads
// them in sequence.
struct Key {
    float zMin, zMax;
    int16_t left, right, top, bottom;
};
std::vector<Key> keys;

void loadKey(int i)
{
    if (int(keys.size()) <= i) keys.resize(size_t(i) + 1);
    const FACET* f = Priority_Facet(i);
    keys[size_t(i)] = Key{f->flZMin, f->flZMax, f->sLeft, f->sRight, f->sTop, f->sBottom};
}

// Moves entry q to place p; entries p..q-1 move one place back.
void moveInFront(int p, int q)
{
    const PRIORITY e = pPriority[q];
    std::memmove(&pPriority[p + 1], &pPriority[p], size_t(q - p) * sizeof(PRIORITY));
    pPriority[p] = e;
    const Key k = keys[size_t(q)];
    std::memmove(&keys[size_t(p) + 1], &keys[size_t(p)], size_t(q - p) * sizeof(Key));
    keys[size_t(p)] = k;
}

// Cuts entry f by the oriented plane g; the new piece is reinserted in the sorted part from L. 0, or -1.
int cutBy(int f, const Plane& g, int* last, int L, const MODELRECT* rect)
{
    const float farthest = keys[size_t(f)].zMax;
    const int n = FACET_NodeCount(Priority_Facet(f));
    if (Bsp_CutFacetByFacet(f, n, last, g.n, g.d, 0, rect) < 0) return -1;
    const int added = *last;
    pPriority[added].shade = 0;
    Bsp_CalcFacetParams(f);
    Bsp_CalcFacetParams(added);
    loadKey(f);
    loadKey(added);
    const float z = keys[size_t(added)].zMax;
    if (z == farthest || std::isnan(z) || std::isnan(farthest)) {
        std::swap(pPriority[f], pPriority[added]);
        std::swap(keys[size_t(f)], keys[size_t(added)]);
    }
    const float moved = keys[size_t(added)].zMax;
    int k = L;
    while (k < added && !(keys[size_t(k)].zMax <= moved)) ++k;
    if (k < added) moveInFront(k, added);
    return 0;
}

}  // namespace

int Peintre_PointsDansPoly(float x, float y, int n, const LAYER* l, const uint32_t* w)
{
    const float e = flEpsilon3;
    int crossings = 0;
    for (int i = 0; i < n; ++i) {
        const NODE& a = nodeOf(l, w, i);
        const NODE& b = nodeOf(l, w, (i + 1) % n);
        if (std::fabs(a.xs - x) < e && std::fabs(a.ys - y) < e) return 0;
        // On the edge: within e of the segment.
        const float dx = b.xs - a.xs, dy = b.ys - a.ys, len2 = dx * dx + dy * dy;
        if (len2 > 0) {
            const float t = std::clamp(((x - a.xs) * dx + (y - a.ys) * dy) / len2, 0.0f, 1.0f);
            const float px = a.xs + t * dx - x, py = a.ys + t * dy - y;
            if (px * px + py * py < e * e) return 0;
        }
        // The ray towards +x crosses the edge when the edge's ends lie on either side of y, an end at y counting
        // with the ends above it (so that a ray through a vertex counts that vertex once, or twice, never by chance).
        if ((a.ys > y) == (b.ys > y)) continue;
        const float xi = a.xs + dx * (y - a.ys) / dy;
        if (xi > x) ++crossings;
    }
    return (crossings & 1) ? 1 : 2;
}

int Peintre_IntersectionDesProjections(int nA, const LAYER* la, const uint32_t* wa, int nB, const LAYER* lb,
                                       const uint32_t* wb)
{
    if (nA == 0) return 1;
    const float m = flEpsilon2;
    for (int i = 0; i < nA; ++i) {
        const NODE& a0 = nodeOf(la, wa, i);
        const NODE& a1 = nodeOf(la, wa, (i + 1) % nA);
        const float aMinX = std::fmin(a0.xs, a1.xs), aMaxX = std::fmax(a0.xs, a1.xs);
        const float aMinY = std::fmin(a0.ys, a1.ys), aMaxY = std::fmax(a0.ys, a1.ys);
        for (int j = 0; j < nB; ++j) {
            const NODE& b0 = nodeOf(lb, wb, j);
            const NODE& b1 = nodeOf(lb, wb, (j + 1) % nB);
            if (!(aMaxX > std::fmin(b0.xs, b1.xs) && aMinX < std::fmax(b0.xs, b1.xs) &&
                  aMaxY > std::fmin(b0.ys, b1.ys) && aMinY < std::fmax(b0.ys, b1.ys)))
                continue;
            const float dax = a1.xs - a0.xs, day = a1.ys - a0.ys, dbx = b1.xs - b0.xs, dby = b1.ys - b0.ys;
            const float den = dax * dby - day * dbx;
            if (den == 0) continue;
            const float ox = b0.xs - a0.xs, oy = b0.ys - a0.ys;
            const float t = (ox * dby - oy * dbx) / den, u = (ox * day - oy * dax) / den;
            if (t > m && t < 1 - m && u > m && u < 1 - m) return 1;
        }
    }
    bool outside = false;
    for (int i = 0; i < nA; ++i) {
        const NODE& a = nodeOf(la, wa, i);
        const int r = Peintre_PointsDansPoly(a.xs, a.ys, nB, lb, wb);
        if (r == 1) return 1;
        if (r == 2) outside = true;
    }
    if (!outside) return 1;
    outside = false;
    for (int i = 0; i < nB; ++i) {
        const NODE& b = nodeOf(lb, wb, i);
        const int r = Peintre_PointsDansPoly(b.xs, b.ys, nA, la, wa);
        if (r == 1) return 1;
        if (r == 2) outside = true;
    }
    return outside ? 0 : 1;
}

int Peintre_AlgoPeintre(GrafPtr port, int first, int last, const MODELRECT* rect)
{
    {
        std::vector<float> depth(static_cast<size_t>(last + 1));
        for (int i = first; i <= last; ++i) depth[size_t(i)] = Priority_Facet(i)->flZMax;
        Peintre_Trie(depth.data(), first, last);
    }
    keys.assign(size_t(last + 1), Key{});
    for (int i = first; i <= last; ++i) loadKey(i);
    flEpsilon2 = 0.004f;
    flEpsilon3 = 0.05f;
    int L = first, P = first, mark = first;
    bool revisit = false;
    while (P <= last) {
        if (Hidden_DidWeStop()) return 1;
        const FACET* fp = Priority_Facet(P);
        const Plane pp = orientedPlane(fp);
        const Key kp = keys[size_t(P)];
        if (!revisit) mark = P;
        bool conflict = false;
        for (int Q = P + 1; Q <= last; ++Q) {
            const Key& kq = keys[size_t(Q)];
            if (kp.zMin >= kq.zMax) {
                if (Q >= L) break;
                continue;
            }
            if (kp.left > kq.right || kp.right < kq.left || kp.top > kq.bottom || kp.bottom < kq.top) continue;
            const FACET* fq = Priority_Facet(Q);
            const int cQ = Bsp_ClassifyFacet(Q, pp.n, pp.d);
            if (cQ < 2) continue;
            const Plane pq = orientedPlane(fq);
            const int cP = Bsp_ClassifyFacet(P, pq.n, pq.d);
            if (flEpsilon2 > 0.5f) continue;
            if (cP == 0 || cP == 2) continue;
            if (!Peintre_IntersectionDesProjections(FACET_NodeCount(fp), pPriority[P].layer, FACET_NodeWords(fp),
                                                    FACET_NodeCount(fq), pPriority[Q].layer, FACET_NodeWords(fq)))
                continue;
            conflict = true;
            if (cQ == 3 && cP == 3) {
                if (cutBy(P, pq, &last, L, rect) < 0) return -1;
                revisit = false;
            } else if (Q >= mark) {
                ++mark;
                if (Q >= L) ++L;
                moveInFront(P, Q);
                revisit = true;
            } else if (cP == 3) {
                if (cutBy(P, pq, &last, L, rect) < 0) return -1;
                revisit = false;
            } else if (cQ == 3) {
                Bsp_ClassifyFacet(Q, pp.n, pp.d);
                if (cutBy(Q, pp, &last, L, rect) < 0) return -1;
                revisit = false;
            } else {
                flEpsilon2 *= 1.008f;
                flEpsilon3 *= 0.9999f;
                moveInFront(P, Q);
                revisit = true;
            }
            break;
        }
        if (conflict) continue;
        pPriority[P].shade = 0;
        if (P >= L) ++L;
        flEpsilon2 = 0.004f;
        flEpsilon3 = 0.05f;
        if (port) Facet_AfficherContour(pPriority[P].layer, Priority_Facet(P));
        if (P % 1000 == 0) AvanceWatch(1);
        ++P;
        revisit = false;
    }
    keys.clear();
    keys.shrink_to_fit();
    return 0;
}

int Peintre_Main(GrafPtr port, const MODELRECT* rect)
{
    if (iNbPriority <= 0) return 1;
    flEpsilon = Hidden_EpsilonForUnit(iWorldUnitCode);
    Bsp_CalcNormales();
    int loop = 0;
    if (iNbPriority > 0) {
        if (bBackCulling) Bsp_BackFacetCulling();
        NbPrHndAlloue = std::max(NbPrHndAlloue, iNbPriority);
        Bsp_CalcPriorityParams();
        const bool ortho = Model_IsOrthoView(iLastShow);
        if (ortho) pCurPov = &povOrtho;
        loop = iNbPriority > 0 ? Peintre_AlgoPeintre(port, 0, iNbPriority - 1, rect) : 0;
        if (ortho) pCurPov = &povPers;
        for (int i = 0; i < iNbPriority; ++i) pPriority[i].light = 0;
        if (loop == 0 && pCurPov && (pCurPov->dwFlags & POV_SHADING)) {
            Light_PersLightSources(pCurPov);
            Shadow_RecalcOmbresPropres();
        }
    }
    Bsp_AdjustGhostMemory();
    return loop == 0 ? 1 : 0;
}
