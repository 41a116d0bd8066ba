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

// The entries not yet placed, in list order, with the depth range and screen box of each one's facet: one array a
// field, so that the scan for conflicts reads only the fields it tests, several entries at a time. The entries
// themselves keep their places in the priority list while the order is worked out (an entry is known by its
// place there, its id); the list is put in the order found at the end. Positions are those of the list; the entries
// before the one at work are final and kept apart, so the room they leave lets an entry moved forward shift the
// shorter side of the list.
class WorkList {
public:
    std::vector<float> zMin, zMax;
    std::vector<int32_t> left, right, top, bottom, id;
    std::vector<int32_t> placed;  // the ids of the final entries, first to the one before the entry at work

    void start(int first, int last)
    {
        const int n = last - first + 1;
        const int gap = n / 4 + 64;
        each([&](auto& v) { v.assign(size_t(gap + n), {}); });
        shift = gap - first;
        for (int i = first; i <= last; ++i) load(i, i);
        placed.clear();
        placed.reserve(size_t(n));
    }
    void release()
    {
        each([](auto& v) {
            v.clear();
            v.shrink_to_fit();
        });
        placed.clear();
        placed.shrink_to_fit();
    }
    size_t at(int pos) const { return size_t(pos + shift); }
    int idAt(int pos) const { return id[at(pos)]; }
    // The entry at pos becomes the entry of that id, its fields read from its facet.
    void load(int pos, int entry)
    {
        if (at(pos) >= id.size()) each([&](auto& v) { v.resize(std::max(at(pos) + 1, v.size() + v.size() / 2)); });
        const FACET* f = Priority_Facet(entry);
        const size_t k = at(pos);
        zMin[k] = f->flZMin, zMax[k] = f->flZMax;
        left[k] = f->sLeft, right[k] = f->sRight, top[k] = f->sTop, bottom[k] = f->sBottom;
        id[k] = entry;
    }
    void swap(int a, int b)
    {
        each([&](auto& v) { std::swap(v[at(a)], v[at(b)]); });
    }
    // The entry at from moves to to (to <= from); the entries to..from-1 move one place back. first is the entry
    // at work (nothing before it moves), last the last entry.
    void move(int from, int to, int first, int last)
    {
        if (to >= from) return;
        const size_t back = size_t(from - to), front = size_t(to - first) + size_t(last - from);
        if (back <= front) {
            each([&](auto& v) {
                const auto e = v[at(from)];
                std::memmove(&v[at(to) + 1], &v[at(to)], back * sizeof e);
                v[at(to)] = e;
            });
            return;
        }
        if (at(first) == 0) recentre(first, last);
        // Those before to move one place towards the front and those after from close up on it: the same order.
        each([&](auto& v) {
            const auto e = v[at(from)];
            std::memmove(&v[at(first) - 1], &v[at(first)], size_t(to - first) * sizeof e);
            std::memmove(&v[at(from)], &v[at(from) + 1], size_t(last - from) * sizeof e);
            v[at(to) - 1] = e;
        });
        --shift;
    }
    // The ids from first to last in their final order.
    void order(int first, int last, std::vector<int32_t>& out) const
    {
        out = placed;
        for (int i = first + int(placed.size()); i <= last; ++i) out.push_back(idAt(i));
    }

private:
    int shift = 0;  // the storage index of position i is i + shift

    template <class F> void each(F f)
    {
        f(zMin), f(zMax), f(left), f(right), f(top), f(bottom), f(id);
    }
    // Room before the entry at work again, a quarter of the entries left.
    void recentre(int first, int last)
    {
        const int n = last - first + 1, gap = n / 4 + 64;
        each([&](auto& v) {
            std::remove_reference_t<decltype(v)> w(size_t(gap + n));
            std::copy(v.begin() + std::ptrdiff_t(at(first)), v.begin() + std::ptrdiff_t(at(last)) + 1,
                      w.begin() + gap);
            v.swap(w);
        });
        shift = gap - first;
    }

    using V4f = float __attribute__((vector_size(16)));
    using V4i = int32_t __attribute__((vector_size(16)));

public:
    // The first position from q on, in steps of eight, whose group of eight holds an entry the scan must look at
    // for the entry whose fields are given: one whose depth range lies wholly in front (from position L on, where
    // the list is sorted, it ends the scan), or one whose depth range and screen box both meet it. The last
    // entries, fewer than eight, are always looked at.
    int skip(int q, int last, int L, float kzMin, int32_t kl, int32_t kr, int32_t kt, int32_t kb) const
    {
        const V4f z0 = {kzMin, kzMin, kzMin, kzMin};
        const V4i l0 = {kl, kl, kl, kl}, r0 = {kr, kr, kr, kr}, t0 = {kt, kt, kt, kt}, b0 = {kb, kb, kb, kb};
        const int sorted = L + shift;
        const V4i step = {0, 1, 2, 3};
        int j = q + shift;
        const int end = last + shift;
        for (; j + 7 <= end; j += 8) {
            V4i hit = {0, 0, 0, 0};
            for (int h = 0; h < 8; h += 4) {
                V4f z;
                V4i l, r, t, b;
                std::memcpy(&z, &zMax[size_t(j + h)], 16);
                std::memcpy(&l, &left[size_t(j + h)], 16);
                std::memcpy(&r, &right[size_t(j + h)], 16);
                std::memcpy(&t, &top[size_t(j + h)], 16);
                std::memcpy(&b, &bottom[size_t(j + h)], 16);
                const V4i ahead = z0 >= z;
                const V4i pos = (j + h) + step;
                const V4i meets = (l <= r0) & (r >= l0) & (t <= b0) & (b >= t0);
                hit |= (ahead & (pos >= sorted)) | (~ahead & meets);
            }
            uint64_t w[2];
            std::memcpy(w, &hit, 16);
            if (w[0] | w[1]) break;
        }
        return j - shift;
    }
};

WorkList work;

// Cuts the entry at f by the oriented plane g; the new piece is reinserted in the sorted part from L. P is the
// entry at work. 0, or -1.
int cutBy(int f, const Plane& g, int* last, int L, int P, const MODELRECT* rect)
{
    const int entry = work.idAt(f);
    const float farthest = work.zMax[work.at(f)];
    const int n = FACET_NodeCount(Priority_Facet(entry));
    if (Bsp_CutFacetByFacet(entry, n, last, g.n, g.d, 0, rect) < 0) return -1;
    const int added = *last;  // the new entry is the list's last, in place and position alike
    pPriority[added].shade = 0;
    Bsp_CalcFacetParams(entry);
    Bsp_CalcFacetParams(added);
    work.load(f, entry);
    work.load(added, added);
    const float z = work.zMax[work.at(added)];
    if (z == farthest || std::isnan(z) || std::isnan(farthest)) work.swap(f, added);
    const float moved = work.zMax[work.at(added)];
    int k = L;
    while (k < added && !(work.zMax[work.at(k)] <= moved)) ++k;
    work.move(added, k, P, added);
    return 0;
}

// The priority list from first on put in the order the work list reached.
// The list in the order found: the entry at first + i becomes the one whose id is ids[i]. The work arrays go first,
// and the entries move in place, one cycle of the order at a time (a moved place's id is marked -1), so that no
// copy of the list is held beside them.
void applyOrder(int first, int last)
{
    std::vector<int32_t> ids;
    work.order(first, last, ids);
    work.release();
    // Every entry once: an order that is not (which the work never gives) is applied through a copy of the list.
    std::vector<bool> seen(ids.size());
    for (const int32_t id : ids) {
        const size_t k = size_t(id - first);
        if (id < first || k >= ids.size() || seen[k]) {
            std::vector<PRIORITY> entries(pPriority + first, pPriority + last + 1);
            for (size_t i = 0; i < ids.size(); ++i) pPriority[size_t(first) + i] = entries[size_t(ids[i] - first)];
            return;
        }
        seen[k] = true;
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] < 0) continue;
        const PRIORITY held = pPriority[size_t(first) + i];
        size_t j = i;
        for (;;) {
            const size_t k = size_t(ids[j] - first);
            ids[j] = -1;
            if (k == i) {
                pPriority[size_t(first) + j] = held;
                break;
            }
            pPriority[size_t(first) + j] = pPriority[size_t(first) + k];
            j = k;
        }
    }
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
    work.start(first, last);
    flEpsilon2 = 0.004f;
    flEpsilon3 = 0.05f;
    int L = first, P = first, mark = first;
    bool revisit = false;
    auto finish = [&](int result) {
        applyOrder(first, last);
        return result;
    };
    while (P <= last) {
        if (Hidden_DidWeStop()) return finish(1);
        const int pe = work.idAt(P);
        const FACET* fp = Priority_Facet(pe);
        const Plane pp = orientedPlane(fp);
        const size_t kp = work.at(P);
        const float pzMin = work.zMin[kp];
        const int32_t pl = work.left[kp], pr = work.right[kp], pt = work.top[kp], pb = work.bottom[kp];
        if (!revisit) mark = P;
        bool conflict = false, done = false;
        for (int Q = P + 1; Q <= last && !done;) {
            Q = work.skip(Q, last, L, pzMin, pl, pr, pt, pb);
            for (const int stop = std::min(last, Q + 7); Q <= stop; ++Q) {
                const size_t kq = work.at(Q);
                if (pzMin >= work.zMax[kq]) {
                    if (Q >= L) {
                        done = true;
                        break;
                    }
                    continue;
                }
                if (pl > work.right[kq] || pr < work.left[kq] || pt > work.bottom[kq] || pb < work.top[kq]) continue;
                const int qe = work.id[kq];
                const FACET* fq = Priority_Facet(qe);
                const int cQ = Bsp_ClassifyFacet(qe, pp.n, pp.d);
                if (cQ < 2) continue;
                const Plane pq = orientedPlane(fq);
                const int cP = Bsp_ClassifyFacet(pe, pq.n, pq.d);
                if (flEpsilon2 > 0.5f) continue;
                if (cP == 0 || cP == 2) continue;
                if (!Peintre_IntersectionDesProjections(FACET_NodeCount(fp), pPriority[pe].layer, FACET_NodeWords(fp),
                                                        FACET_NodeCount(fq), pPriority[qe].layer,
                                                        FACET_NodeWords(fq)))
                    continue;
                conflict = done = true;
                if (cQ == 3 && cP == 3) {
                    if (cutBy(P, pq, &last, L, P, rect) < 0) return finish(-1);
                    revisit = false;
                } else if (Q >= mark) {
                    ++mark;
                    if (Q >= L) ++L;
                    work.move(Q, P, P, last);
                    revisit = true;
                } else if (cP == 3) {
                    if (cutBy(P, pq, &last, L, P, rect) < 0) return finish(-1);
                    revisit = false;
                } else if (cQ == 3) {
                    Bsp_ClassifyFacet(qe, pp.n, pp.d);
                    if (cutBy(Q, pp, &last, L, P, rect) < 0) return finish(-1);
                    revisit = false;
                } else {
                    flEpsilon2 *= 1.008f;
                    flEpsilon3 *= 0.9999f;
                    work.move(Q, P, P, last);
                    revisit = true;
                }
                break;
            }
        }
        if (conflict) continue;
        pPriority[pe].shade = 0;
        if (P >= L) ++L;
        flEpsilon2 = 0.004f;
        flEpsilon3 = 0.05f;
        if (port) Facet_AfficherContour(pPriority[pe].layer, Priority_Facet(pe));
        if (P % 1000 == 0) AvanceWatch(1);
        work.placed.push_back(pe);
        ++P;
        revisit = false;
    }
    return finish(0);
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
