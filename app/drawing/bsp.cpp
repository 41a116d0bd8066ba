#include "drawing/bsp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "drawing/facetqd.h"
#include "drawing/painter.h"
#include "drawing/shading.h"
#include "drawing/threads.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "shell/metrics.h"
#include "view/clip.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/messages.h"
#include "windowing/sound.h"

namespace {

constexpr int kGhostStep = 20000;
constexpr int kInParts = 1 << 16;  // entries worth sharing out among threads

LAYER* ghost() { return pLayer ? pLayer[LAYER_SLOT_GHOST] : nullptr; }

int resize(void* owner, bool exists, int bytes)
{
    if (bytes <= 0) {
        if (exists) AllocPtr2_(owner, 0, 0);
        return 1;
    }
    return exists ? AllocPtr2_(owner, -1, bytes) : AllocPtr2_(owner, 0, bytes);
}

int setNodeCapacity(LAYER* g, int cap)
{
    if (!resize(&g->pNode, g->pNode != nullptr, cap * int(sizeof(NODE)))) return 0;
    if (!resize(&g->pEye, g->pEye != nullptr, cap * 12)) return 0;
    g->iNodeCapacity = cap;
    return 1;
}

int setFacetCapacity(LAYER* g, int cap)
{
    if (!resize(&g->pFacet, g->pFacet != nullptr, cap * int(sizeof(FACET)))) return 0;
    g->iFacetCapacity = cap;
    return 1;
}

std::mt19937& generator()
{
    static std::mt19937 g;
    return g;
}
void seedFromClock()
{
    generator().seed(Bsp_FixedSeed ? Bsp_FixedSeed
                                   : uint32_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}
int randIndex(int m) { return m <= 1 ? 0 : int(generator()() % uint32_t(m)); }

const float* eyeOf(const LAYER* l, uint32_t word) { return l->pEye + 3 * (word & NODEWORD_INDEX); }

float signedDistance(const float n[3], float d, const float* p) { return n[0] * p[0] + n[1] * p[1] + n[2] * p[2] + d; }

uint8_t sideOf(float s) { return std::fabs(s) < flEpsilon ? 0 : (s > 0 ? 1 : 2); }

void ensurePosition(int n)
{
    if (int(p_Position.size()) < n) p_Position.resize(size_t(n));
}

// Which side of the plane a facet lies on: bits 1 positive, 2 negative (0 in the plane). With the radius shortcut a
// first vertex at least the bounding radius away decides for the whole facet; stopAtFirstOff takes the first vertex
// off the plane as the facet's side; full classification writes every vertex's side into p_Position.
int facetSides(int entry, const float n[3], float d, bool radiusShortcut, bool stopAtFirstOff)
{
    const LAYER* l = pPriority[entry].layer;
    const FACET* f = Priority_Facet(entry);
    const uint32_t* w = FACET_NodeWords(f);
    const int count = FACET_NodeCount(f);
    ensurePosition(count);
    const float s0 = signedDistance(n, d, eyeOf(l, w[0]));
    if (radiusShortcut && std::fabs(s0) >= pPriority[entry].light && std::fabs(s0) >= flEpsilon) {
        const uint8_t side = s0 > 0 ? 1 : 2;
        std::fill(p_Position.begin(), p_Position.begin() + count, side);
        return side;
    }
    int bits = 0;
    for (int k = 0; k < count; ++k) {
        const uint8_t side = k == 0 ? sideOf(s0) : sideOf(signedDistance(n, d, eyeOf(l, w[k])));
        p_Position[size_t(k)] = side;
        bits |= side;
        if (stopAtFirstOff && side) return side;
    }
    return bits;
}

// Each entry's first vertex and bounding radius, kept beside the list in its order while a partition tree is
// built, so that the splitter scoring reads them in sequence rather than through the facets and their nodes; and
// beside them the vertices of the facets of up to four, for those the radius does not decide, an array a
// coordinate of a vertex so that the scoring reads four entries at a time (a triangle's fourth vertex is its
// first again). The radius is kept as the distance that decides: the larger of it and the tolerance. The first
// vertex is the first of the corners, kept for every entry (four more entries' room past the last, which the
// scoring of four at a time may read); and beside them each entry's plane and whether it is a piece, so that a
// candidate splitter's plane and its cuts on pieces are read in the list rather than from the facets.
struct Plane {
    float n[3], d;
};
struct CornerColumns {
    std::vector<int32_t> count;  // 0: more than four vertices, read from the facet (the first vertex kept still)
    std::vector<float> reach;
    std::vector<float> p[4][3];
    std::vector<Plane> plane;
    std::vector<uint8_t> piece;  // 1: a piece of a cut facet (in the ghost layer)
    template <class F> void each(F f)
    {
        f(count);
        f(reach);
        for (auto& vertex : p)
            for (std::vector<float>& v : vertex) f(v);
        f(plane);
        f(piece);
    }
    float at(size_t entry, int k, int axis) const { return p[k][axis][entry]; }
    size_t size() const { return count.size(); }
};
CornerColumns corners;
// The entries' side marks (0 front, 1 back), in the list's order, a byte each, and the entries cut, in order: each
// scoring of a splitter writes them into the trial's, which become the chosen ones when it is the best so far.
// The partition takes the chosen splitter's unless the side of a facet in its plane hung on the counts before it
// (which the order of the list changed as the splitter was taken out of it); else the partition's classification
// writes the marks again.
std::vector<uint8_t> marks, trialMarks;
std::vector<int32_t> cutsAt, trialCutsAt;

void loadAnchor(int entry)
{
    if (int(corners.size()) <= entry) {
        const size_t size = size_t(entry) + 1 + size_t(entry) / 4;
        corners.each([&](auto& v) { v.resize(size); });
        marks.resize(size);
        trialMarks.resize(size);
    }
    const PRIORITY& p = pPriority[entry];
    const FACET* f = &p.layer->pFacet[p.facet];
    const uint32_t* w = FACET_NodeWords(f);
    const size_t at = size_t(entry);
    corners.reach[at] = std::max(p.light, flEpsilon);
    corners.plane[at] = Plane{{f->plane[0], f->plane[1], f->plane[2]}, f->plane[3]};
    const int count = FACET_NodeCount(f);
    corners.count[at] = count <= 4 ? count : 0;
    corners.piece[at] = p.layer == ghost();
    for (int k = 0; k < 4; ++k) {
        const float* q = eyeOf(p.layer, w[k < count && count <= 4 ? k : 0]);
        for (int axis = 0; axis < 3; ++axis) corners.p[k][axis][at] = q[axis];
    }
}

void moveAnchor(int to, int from)
{
    corners.each([&](auto& v) { v[size_t(to)] = v[size_t(from)]; });
    marks[size_t(to)] = marks[size_t(from)];
}

void swapAnchors(int i, int j)
{
    corners.each([&](auto& v) { std::swap(v[size_t(i)], v[size_t(j)]); });
}

// The side the radius shortcut gives an entry: its first vertex at least the bounding radius away from the plane
// decides for the whole facet (1 or 2); 0 when it does not.
inline int anchorSide(int entry, const float n[3], float d)
{
    const size_t e = size_t(entry);
    const float s0 = n[0] * corners.p[0][0][e] + n[1] * corners.p[0][1][e] + n[2] * corners.p[0][2][e] + d;
    if (std::fabs(s0) >= corners.reach[e]) return s0 > 0 ? 1 : 2;
    return 0;
}

// facetSides without the shortcut, from the kept vertices when the entry has them.
int cornerSides(int entry, const float n[3], float d, bool stopAtFirstOff)
{
    const size_t e = size_t(entry);
    const int count = corners.count[e];
    if (!count) return facetSides(entry, n, d, false, stopAtFirstOff);
    ensurePosition(count);
    int bits = 0;
    for (int k = 0; k < count; ++k) {
        const float q[3] = {corners.at(e, k, 0), corners.at(e, k, 1), corners.at(e, k, 2)};
        const uint8_t side = sideOf(signedDistance(n, d, q));
        p_Position[size_t(k)] = side;
        bits |= side;
        if (stopAtFirstOff && side) return side;
    }
    return bits;
}

// The side bits of facetSides, for scoring a splitter, of an entry the radius shortcut does not decide: the
// vertices' sides are not kept, and the walk stops once the facet is known to straddle the plane.
int undecidedSides(int entry, const float n[3], float d)
{
    int bits = 0;
    const size_t e = size_t(entry);
    if (const int count = corners.count[e]) {
        // Every corner, each side found without a branch (sideOf's: 0 within the tolerance, else 1 or 2).
        const float eps = flEpsilon;
        for (int k = 0; k < count; ++k) {
            const float q[3] = {corners.at(e, k, 0), corners.at(e, k, 1), corners.at(e, k, 2)};
            const float s = signedDistance(n, d, q);
            bits |= int(!(std::fabs(s) < eps)) << int(!(s > 0));
        }
        return bits;
    }
    const PRIORITY& p = pPriority[entry];
    const LAYER* l = p.layer;
    const FACET* f = &l->pFacet[p.facet];
    const uint32_t* w = FACET_NodeWords(f);
    const int count = FACET_NodeCount(f);
    for (int k = 0; k < count && bits != 3; ++k) bits |= sideOf(signedDistance(n, d, eyeOf(l, w[k])));
    return bits;
}

int addGhostNode(LAYER* g, const float eye[3], const MODELRECT* rect)
{
    const int i = g->iNbNode++;
    float* e = g->pEye + 3 * i;
    e[0] = eye[0], e[1] = eye[1], e[2] = eye[2];
    NODE& nd = g->pNode[i];
    std::memset(&nd, 0, sizeof nd);
    float m[3];
    Pov_EyeToModel(pCurPov, e, m);
    nd.x = m[0], nd.y = m[1], nd.z = m[2];
    float xs, ys;
    Model_EyeToScreen(e, rect, &xs, &ys);
    nd.xs = std::clamp(xs, -32768.0f, 32767.0f);
    nd.ys = std::clamp(ys, -32768.0f, 32767.0f);
    return i;
}

// A piece of a cut facet in the ghost layer: a new facet, or `reuse` (already a ghost facet).
int fillFacet(LAYER* g, int reuse, const FACET& source, LAYER* sourceLayer, int sourceFacet,
              const std::vector<uint32_t>& list)
{
    const int count = int(list.size());
    if (count < 3) {
        Error("Bsp", 232);
        return -1;
    }
    int index = reuse;
    if (index < 0) index = g->iNbFacet++;
    FACET& p = g->pFacet[index];
    if (reuse >= 0 && (p.wFlags & FACET_POLYGON) && p.poly.pNodeList) AllocPtr2_(&p.poly.pNodeList, 0, 0);
    FACET copy = source;
    copy.wFlags = uint16_t(source.wFlags & (FACET_TRANSPARENT | FACET_UNSHADED | FACET_WIREFRAME | FACET_FINISHMASK));
    // A piece of a piece comes from the first facet.
    int32_t originFacet = 0;
    LAYER* origin = Facet_PieceOrigin(sourceLayer, sourceFacet, &originFacet);
    if (!origin) {
        origin = sourceLayer;
        originFacet = sourceFacet;
    }
    if (!Facet_SetPieceOrigin(g, index, origin, originFacet)) return -1;
    if (count <= 4) {
        std::memset(copy.iNode, 0, sizeof copy.iNode);
        for (int k = 0; k < count; ++k) copy.iNode[k] = list[size_t(k)];
        if (count == 3) copy.wFlags |= FACET_TRIANGLE;
    } else {
        copy.wFlags |= FACET_POLYGON;
        copy.poly.iNbNode = count;
        copy.poly.unused = 0;
        copy.poly.pNodeList = nullptr;
        if (!AllocPtr2_(&copy.poly.pNodeList, 0, count * 4)) return -1;
        std::memcpy(copy.poly.pNodeList, list.data(), size_t(count) * 4);
    }
    p = copy;
    return index;
}

float boundingRadius(int entry)
{
    const LAYER* l = pPriority[entry].layer;
    const FACET* f = Priority_Facet(entry);
    const uint32_t* w = FACET_NodeWords(f);
    const int n = FACET_NodeCount(f);
    if (!w || n <= 0) return 0;
    const float* p0 = eyeOf(l, w[0]);
    float r2 = 0;
    for (int k = 1; k < n; ++k) {
        const float* p = eyeOf(l, w[k]);
        const float dx = p[0] - p0[0], dy = p[1] - p0[1], dz = p[2] - p0[2];
        r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
    }
    return std::sqrt(r2);
}

}  // namespace

uint32_t Bsp_FixedSeed = 0;
int Bsp_EightLanes = 1;

int Bsp_InitGhost()
{
    LAYER* g = ghost();
    if (!g) return 0;
    LAY_HandleDispose(g);
    if (!setNodeCapacity(g, kGhostStep) || !setFacetCapacity(g, kGhostStep)) return 0;
    g->iPenWidth = 1;
    g->iColor = 0;
    g->wFlags &= uint16_t(~LAYER_VIEWCONEMASK);
    return 1;
}

int Bsp_Build2FacetsSpace(int n)
{
    LAYER* g = ghost();
    if (!g) return 0;
    const int room = g->iNodeCapacity - g->iNbNode;
    if (room < n) {
        const int shortfall = n - room;
        const int grow = ((shortfall + kGhostStep - 1) / kGhostStep) * kGhostStep;
        if (!setNodeCapacity(g, g->iNodeCapacity + grow)) return 0;
    }
    if (g->iFacetCapacity - g->iNbFacet < 2 && !setFacetCapacity(g, g->iFacetCapacity + kGhostStep)) return 0;
    return 1;
}

void Bsp_AdjustGhostMemory()
{
    LAYER* g = ghost();
    if (!g) return;
    if (g->iNodeCapacity != g->iNbNode) setNodeCapacity(g, g->iNbNode);
    if (g->iFacetCapacity != g->iNbFacet) setFacetCapacity(g, g->iNbFacet);
}

int Bsp_CalcNormales()
{
    // Each entry's plane, on several threads (an entry's facet is its own), then the entries without one dropped,
    // each in turn taking the place of the last.
    std::vector<uint8_t> planar(size_t(std::max(iNbPriority, 0)));
    inParts(iNbPriority, kInParts, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const LAYER* l = pPriority[i].layer;
            FACET* f = Priority_Facet(i);
            const uint32_t* w = FACET_NodeWords(f);
            const int n = FACET_NodeCount(f);
            planar[size_t(i)] = w && n >= 3 && l->pEye && Shadow_ZarEqua(l->pEye, w, n, f->plane, &f->plane[3]);
        }
    });
    for (int i = 0; i < iNbPriority;) {
        if (planar[size_t(i)]) {
            ++i;
            continue;
        }
        --iNbPriority;
        pPriority[i] = pPriority[iNbPriority];
        planar[size_t(i)] = planar[size_t(iNbPriority)];
    }
    return 1;
}

int Bsp_BackFacetCulling()
{
    for (int i = 0; i < iNbPriority;) {
        const FACET* f = Priority_Facet(i);
        if (!(f->wFlags & FACET_TRANSPARENT) && f->plane[2] > 0) pPriority[i] = pPriority[--iNbPriority];
        else ++i;
    }
    return 1;
}

void Bsp_CalcFacetParams(int entry)
{
    const LAYER* l = pPriority[entry].layer;
    FACET* f = Priority_Facet(entry);
    const uint32_t* w = FACET_NodeWords(f);
    const int n = FACET_NodeCount(f);
    if (!w || n <= 0) return;
    float z0 = INFINITY, z1 = -INFINITY, x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (int k = 0; k < n; ++k) {
        const uint32_t i = w[k] & NODEWORD_INDEX;
        const float z = l->pEye[3 * i + 2];
        z0 = std::min(z0, z), z1 = std::max(z1, z);
        const NODE& nd = l->pNode[i];
        x0 = std::min(x0, nd.xs), x1 = std::max(x1, nd.xs);
        y0 = std::min(y0, nd.ys), y1 = std::max(y1, nd.ys);
    }
    auto s16 = [](float v) { return int16_t(std::clamp(v, -32768.0f, 32767.0f)); };
    f->flZMin = z0, f->flZMax = z1;
    f->sLeft = s16(x0), f->sRight = s16(x1), f->sTop = s16(y0), f->sBottom = s16(y1);
}

void Bsp_CalcPriorityParams()
{
    inParts(iNbPriority, kInParts, [](int begin, int end) {
        for (int i = begin; i < end; ++i) Bsp_CalcFacetParams(i);
    });
}

void Bsp_CalcFacetsSurroundingSphereRay(int first, int count)
{
    for (int i = first; i < first + count; ++i) pPriority[i].light = boundingRadius(i);
}

int Bsp_ClassifyFacet(int entry, const float normal[3], float d)
{
    const int bits = facetSides(entry, normal, d, false, false);
    return ((bits & 1) ? 2 : 0) + ((bits & 2) ? 1 : 0);
}

int Bsp_CutFacetByFacet(int entry, int n, int* rangeEnd, const float N[3], float d, int keepFrontOnly,
                        const MODELRECT* rect)
{
    LAYER* g = ghost();
    if (!g) return -1;
    LAYER* l = pPriority[entry].layer;
    const int fi = pPriority[entry].facet;
    const bool isPiece = l == g;
    if (!Bsp_Build2FacetsSpace(isPiece ? n : 3 * n)) return -1;
    const FACET source = l->pFacet[fi];
    const uint32_t* w = FACET_NodeWords(&source);
    // The facet's node words in the ghost layer: most facets have few corners, kept on the stack.
    uint32_t few[16];
    std::vector<uint32_t> many;
    if (n > 16) many.resize(size_t(n));
    uint32_t* const ref = n > 16 ? many.data() : few;
    for (int k = 0; k < n; ++k) {
        if (isPiece) {
            ref[size_t(k)] = w[k];
            continue;
        }
        const uint32_t node = w[k] & NODEWORD_INDEX;
        const int i = g->iNbNode++;
        std::memcpy(g->pEye + 3 * i, l->pEye + 3 * node, 12);
        g->pNode[i] = l->pNode[node];
        g->pNode[i].bFlags = 0;
        ref[size_t(k)] = uint32_t(i) | (w[k] & ~NODEWORD_INDEX);
    }
    pFrontList.clear();
    pBackList.clear();
    constexpr uint32_t kFlags = ~NODEWORD_INDEX;
    for (int k = 0; k < n; ++k) {
        const int j = (k + 1) % n;
        const uint8_t sk = p_Position[size_t(k)], sj = p_Position[size_t(j)];
        const uint32_t rk = ref[size_t(k)];
        if (sk == 1) pFrontList.push_back(rk);
        else if (sk == 2) pBackList.push_back(rk);
        else {
            // On the plane: in the list of the side the edge goes on to the original edge follows; in the other
            // list the next edge runs along the cut.
            const uint32_t cut = (rk & NODEWORD_INDEX) | NODEWORD_VIRTUAL;
            pFrontList.push_back(sj == 2 ? cut : rk);
            pBackList.push_back(sj == 1 ? cut : rk);
        }
        if ((sk == 1 && sj == 2) || (sk == 2 && sj == 1)) {
            const float* p0 = g->pEye + 3 * (rk & NODEWORD_INDEX);
            const float* p1 = g->pEye + 3 * (ref[size_t(j)] & NODEWORD_INDEX);
            const float dx = p1[0] - p0[0], dy = p1[1] - p0[1], dz = p1[2] - p0[2];
            const float t = (N[0] * p0[0] + N[1] * p0[1] + N[2] * p0[2] + d) / (N[0] * dx + N[1] * dy + N[2] * dz);
            const float at[3] = {p0[0] - dx * t, p0[1] - dy * t, p0[2] - dz * t};
            const uint32_t node = uint32_t(addGhostNode(g, at, rect));
            const uint32_t leaving = node | NODEWORD_VIRTUAL, entering = node | (rk & kFlags);
            if (sk == 1) {
                pFrontList.push_back(leaving);
                pBackList.push_back(entering);
            } else {
                pBackList.push_back(leaving);
                pFrontList.push_back(entering);
            }
        }
    }
    for (auto* list : {&pFrontList, &pBackList})
        if (list->size() > 1 && (list->front() & NODEWORD_INDEX) == (list->back() & NODEWORD_INDEX)) list->pop_back();
    const int front = fillFacet(g, isPiece ? fi : -1, source, l, fi, pFrontList);
    if (front < 0) {
        g->wFlags |= LAYER_FACETSCHANGED;
        return -1;
    }
    pPriority[entry] = PRIORITY{0, 0, g, front};
    pPriority[entry].light = boundingRadius(entry);
    if (!keepFrontOnly) {
        const int backFacet = fillFacet(g, -1, source, l, fi, pBackList);
        if (backFacet < 0) {
            g->wFlags |= LAYER_FACETSCHANGED;
            return -1;
        }
        const int at = *rangeEnd + 1;
        if (at >= NbPrHndAlloue && !Priority_Grow()) return -1;
        pPriority[at] = PRIORITY{1, 0, g, backFacet};
        pPriority[at].light = boundingRadius(at);
        *rangeEnd = at;
        ++iNbPriority;
    }
    g->wFlags |= LAYER_FACETSCHANGED;
    return 0;
}

int Bsp_ClipFacetByPlane(int entry, const float normal[3], float d, int kind, const MODELRECT* rect)
{
    const LAYER* l = pPriority[entry].layer;
    const FACET* f = Priority_Facet(entry);
    const uint32_t* w = FACET_NodeWords(f);
    const int n = FACET_NodeCount(f);
    ensurePosition(n);
    const POV* p = pCurPov;
    int inside = 0, outside = 0;
    for (int k = 0; k < n; ++k) {
        const float* e = eyeOf(l, w[k]);
        bool out;
        switch (kind) {
        case 0: out = !(e[0] <= p->flTanH * e[2]); break;
        case 1: out = e[0] < -p->flTanH * e[2]; break;
        case 2: out = e[1] > p->flTanV * e[2]; break;
        case 3: out = e[1] < -p->flTanV * e[2]; break;
        case 4: out = e[2] < p->flNear; break;
        case 5: out = e[2] > p->flFar; break;
        default: {
            const uint8_t side = sideOf(signedDistance(normal, d, e));
            out = side == 2;
            if (side == 0) {
                p_Position[size_t(k)] = 0;
                continue;
            }
        }
        }
        p_Position[size_t(k)] = out ? 2 : 1;
        (out ? outside : inside)++;
    }
    if (inside == 0) return 2;
    if (outside == 0) return 1;
    int end = 0;
    return Bsp_CutFacetByFacet(entry, n, &end, normal, d, 1, rect);
}

int Bsp_ClipPriorityByPyramid(int first, int* count, const MODELRECT* rect)
{
    if (!Bsp_InitGhost()) return -1;
    flEpsilon = Hidden_EpsilonForUnit(iWorldUnitCode);
    LAYER* g = ghost();
    const POV* p = pCurPov;
    Bsp_CalcFacetsSurroundingSphereRay(first, *count);
    const float a = p->flHalfAngleH * 0.017453292f, b = p->flHalfAngleV * 0.017453292f;
    const float planes[6][4] = {{-std::cos(a), 0, std::sin(a), 0},
                                {std::cos(a), 0, std::sin(a), 0},
                                {0, -std::cos(b), std::sin(b), 0},
                                {0, std::cos(b), std::sin(b), 0},
                                {0, 0, 1, p->flNear != 0 ? -p->flNear : -0.001f},
                                {0, 0, -1, p->flFar}};
    const bool sides = !(p->dwFlags & POV_FACADE);
    for (int e = first; e < first + *count;) {
        const int nodes0 = g->iNbNode, facets0 = g->iNbFacet;
        bool removed = false;
        for (int kind = sides ? 0 : 4; kind < 6; ++kind) {
            if (kind == 5 && p->flFar == 0) continue;
            const int r = Bsp_ClipFacetByPlane(e, planes[kind], planes[kind][3], kind, rect);
            if (r < 0) return -1;
            if (r == 2) {
                removed = true;
                break;
            }
        }
        if (!removed) {
            ++e;
            continue;
        }
        for (int k = facets0; k < g->iNbFacet; ++k) {
            FACET& f = g->pFacet[k];
            if ((f.wFlags & FACET_POLYGON) && f.poly.pNodeList) AllocPtr2_(&f.poly.pNodeList, 0, 0);
        }
        if (g->iNbFacet != facets0) g->wFlags |= LAYER_FACETSCHANGED;
        g->iNbNode = nodes0;
        g->iNbFacet = facets0;
        pPriority[e] = pPriority[first + *count - 1];
        --*count;
    }
    for (int e = first; e < first + *count; ++e) pPriority[e].light = 0;
    iNbPriority = first + *count;
    return 1;
}

namespace {

struct BspNode {
    PRIORITY e;
    int32_t front, back;
};

struct Partition {
    std::vector<BspNode> nodes;
    // Beside each node, whether the eye lies behind its splitter's plane (its front drawn first), so that the
    // drawing order does not read the facets again.
    std::vector<uint8_t> frontFirst;
    int cutsOfChosen = 0;
};

using V4f = float __attribute__((vector_size(16)));
using V4i = int32_t __attribute__((vector_size(16)));
// The eight-lane forms are only ever inlined into the function built for processors with AVX2 (chooseEight), so
// that their values never pass between functions built for different processors; the warning that they would is
// given at the end of the file (for the templates), and so is left off to the end of it.
#pragma GCC diagnostic ignored "-Wpsabi"
using V8f = float __attribute__((vector_size(32)));
using V8i = int32_t __attribute__((vector_size(32)));

// Whether every lane of a comparison's mask is set.
inline bool allLanes(V4i mask)
{
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_castsi128_ps(__m128i(mask))) == 15;
#else
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
#endif
}

// The lower and upper four lanes of eight.
inline V4i half(V8i v, int which)
{
    V4i h;
    std::memcpy(&h, reinterpret_cast<const char*>(&v) + 16 * which, 16);
    return h;
}
inline bool allLanes(V8i mask) { return allLanes(half(mask, 0) & half(mask, 1)); }

// A comparison's mask as bits, lane 0 the lowest.
inline unsigned laneBits(V4i mask)
{
#if defined(__SSE2__)
    return unsigned(_mm_movemask_ps(_mm_castsi128_ps(__m128i(mask))));
#else
    return unsigned(mask[0] & 1) | unsigned(mask[1] & 2) | unsigned(mask[2] & 4) | unsigned(mask[3] & 8);
#endif
}
inline unsigned laneBits(V8i mask) { return laneBits(half(mask, 0)) | laneBits(half(mask, 1)) << 4; }
// The number of bits set in a mask of eight bits at most (without the processor's count, which not every
// processor this is built for has).
inline int bitCount(unsigned bits)
{
    constexpr uint8_t kInFour[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    return kInFour[bits & 15] + kInFour[bits >> 4];
}

// Writes four marks (0 or 1 a lane) as bytes from e on; the number of 1s.
inline int markFour(uint8_t* mark, int e, V4i toBack)
{
#if defined(__SSE2__)
    __m128i v = __m128i(toBack);
    v = _mm_packs_epi32(v, v);
    v = _mm_packus_epi16(v, v);
    const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(v));
    std::memcpy(mark + e, &bytes, 4);
    return int((bytes * 0x01010101u) >> 24);
#else
    for (int k = 0; k < 4; ++k) mark[e + k] = uint8_t(toBack[k]);
    return toBack[0] + toBack[1] + toBack[2] + toBack[3];
#endif
}
inline int markFour(uint8_t* mark, int e, V8i toBack)
{
    return markFour(mark, e, half(toBack, 0)) + markFour(mark, e + 4, half(toBack, 1));
}

// The float lanes beside a comparison's mask of as many lanes.
template <class VI> struct FloatLanes;
template <> struct FloatLanes<V4i> { using type = V4f; };
template <> struct FloatLanes<V8i> { using type = V8f; };

// The sides of four (or eight) entries at once against a plane, from the kept columns, each as facetSides gives it
// one by one with the radius shortcut: 1 front, 2 back, 3 both, 0 in the plane. The pointers are held here: a write
// through a byte pointer could otherwise change them for all the compiler knows.
class Sides {
public:
    // sideOf's sides: in front at least the tolerance ahead (and ahead at all), behind when not more than the
    // tolerance ahead.
    Sides(const float n[3], float d)
        : n0(n[0]), n1(n[1]), n2(n[2]), d0(d), ahead(std::max(flEpsilon, std::numeric_limits<float>::denorm_min())),
          behind(-std::max(flEpsilon, 0.0f)), reach(corners.reach.data()), count(corners.count.data())
    {
        for (int k = 0; k < 4; ++k)
            for (int axis = 0; axis < 3; ++axis) p[k][axis] = corners.p[k][axis].data();
    }
    // Against another plane (the columns as they were).
    void aim(const float n[3], float d) { n0 = n[0], n1 = n[1], n2 = n[2], d0 = d; }
    // The sides of the entries from e on, one a lane; *decided where the radius decided.
    template <class VI> VI at(int e, VI* decided) const
    {
        using VF = typename FloatLanes<VI>::type;
        // The radius first: the first vertex at least that far from the plane decides.
        const VF q0 = distance<VF>(0, e);
        *decided = size(q0) >= load<VF>(reach + e);
        const VI sides = *decided & ((q0 > 0) + 2);  // 1 in front, 2 behind (the mask is -1)
        // Else every corner, on its side beyond the tolerance (found for all lanes, without a branch: most often
        // some of them are not decided by the radius).
        VI front = q0 >= ahead, notBack = q0 > behind;
#pragma GCC unroll 3
        for (int k = 1; k < 4; ++k) {
            const VF q = distance<VF>(k, e);
            front |= q >= ahead, notBack &= q > behind;
        }
        return sides | (~*decided & ((front & 1) | (~notBack & 2)));
    }
    // Whether all lie wholly on one side, their sides known (the radius decided or the corners are kept).
    template <class VI> bool oneSide(int e, VI sides, VI decided) const
    {
        return allLanes((decided | (load<VI>(count + e) != 0)) & ((sides == 1) | (sides == 2)));
    }
    // Whether the sides found of all hold (the radius decided or the corners are kept) and none lies in the plane.
    template <class VI> bool knownOffPlane(int e, VI sides, VI decided) const
    {
        return allLanes((decided | (load<VI>(count + e) != 0)) & (sides != 0));
    }
    // Whether any (but lane skip) is known to lie on both sides.
    template <class VI> bool anyCut(int e, VI sides, VI decided, int skip) const
    {
        VI lanes;
        for (int k = 0; k < int(sizeof(VI) / 4); ++k) lanes[k] = k;
        return !allLanes(~((decided | (load<VI>(count + e) != 0)) & (sides == 3) & (lanes != skip)));
    }
    // Whether the side found of the entry (lane k of e's) holds, or its facet is to be read.
    template <class VI> bool known(int at, VI decided, int k) const { return count[at] || decided[k]; }

private:
    template <class V, class T> static V load(const T* from)
    {
        V v;
        std::memcpy(&v, from, sizeof v);
        return v;
    }
    template <class VF> static VF size(VF v)
    {
        using VI = decltype(v < v);
        VI bits;
        std::memcpy(&bits, &v, sizeof v);
        bits &= INT32_MAX;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    template <class VF> VF distance(int k, int e) const
    {
        return n0 * load<VF>(p[k][0] + e) + n1 * load<VF>(p[k][1] + e) + n2 * load<VF>(p[k][2] + e) + d0;
    }

    float n0, n1, n2, d0, ahead, behind;
    const float* p[4][3];
    const float* reach;
    const int32_t* count;
};

// What the scoring of a candidate splitter found: the cuts it makes (-1 when rejected), the difference between
// the entries on its two sides, the cuts on pieces, and whether the side of a facet in its plane hung on the counts.
struct Score {
    int cuts, imbalance, pieces;
    bool tied;
};

// Scores a candidate splitter of start..end; marks (in trialMarks) the entries it does not cut and lists those it
// cuts in trialCutsAt (room for end - start + 1 at least). The side of an entry not cut is counted without a
// branch: it falls either way as often as not. The sides of four entries are found at once, and four with their
// sides known and none in the plane are taken at once; with Wide, eight are looked at first, and taken as two
// fours unless all eight can be taken at once.
template <bool Wide>
__attribute__((always_inline)) inline Score countCutsBy(Sides& against, int start, int end, int cand, bool noCut,
                                                        int bestCuts)
{
    const Plane& s = corners.plane[size_t(cand)];
    const float n[3] = {s.n[0], s.n[1], s.n[2]}, d = s.d;
    against.aim(n, d);
    uint8_t* const mark = trialMarks.data();
    int32_t* const cutAt = trialCutsAt.data();
    const uint8_t* const piece = corners.piece.data();
    int front = 0, back = 0, cuts = 0, pieces = 0, tied = 0;
    constexpr Score kRejected{-1, 0, 0, false};
    // The entry of the sides given; false when the candidate is rejected.
    auto take = [&](int e, int sides) __attribute__((always_inline)) {
        if (sides == 3) {
            if (noCut || cuts >= bestCuts) return false;
            cutAt[cuts++] = e;
            pieces += piece[e];
            return true;
        }
        tied |= int(sides == 0);
        const int toBack = int(sides == 2) | (int(sides == 0) & int(back > front));
        mark[e] = uint8_t(toBack);
        back += toBack, front += 1 - toBack;
        return true;
    };
    // The entries from e on, one a lane, their sides known and none in the plane (whose side would hang on the
    // counts so far): those wholly on one side marked and counted at once, the cut ones listed (their marks are
    // written with their pieces); false when the candidate is rejected.
    auto takeKnown = [&]<class VI>(int e, VI sides) __attribute__((always_inline)) {
        const unsigned cut = laneBits(sides == 3);
        const int cutCount = bitCount(cut);
        if (cut) {
            if (noCut || cuts + cutCount > bestCuts) return false;
            for (unsigned m = cut; m; m &= m - 1) {
                const int at = e + __builtin_ctz(m);
                cutAt[cuts++] = at;
                pieces += piece[at];
            }
        }
        const int backs = markFour(mark, e, (sides == 2) & 1);
        back += backs, front += int(sizeof(VI) / 4) - cutCount - backs;
        return true;
    };
    // The four entries from e on, their sides given; false when the candidate is rejected.
    auto takeFour = [&](int e, V4i sides, V4i decided) __attribute__((always_inline)) {
        if (unsigned(cand - e) < 4u) {
        } else if (against.oneSide(e, sides, decided)) {
            const int backs = markFour(mark, e, sides >> 1);
            back += backs, front += 4 - backs;
            return true;
        } else if (against.knownOffPlane(e, sides, decided)) {
            return takeKnown(e, sides);
        }
        // With no cut allowed, a facet of the four known to be cut rejects the candidate whatever comes before it.
        if (noCut && against.anyCut(e, sides, decided, unsigned(cand - e) < 4u ? cand - e : -1)) return false;
        for (int k = 0; k < 4; ++k) {
            const int at = e + k;
            if (at == cand) continue;
            if (!take(at, against.known(at, decided, k) ? sides[k] : undecidedSides(at, n, d))) return false;
        }
        return true;
    };
    int e = start;
    if constexpr (Wide) {
        for (; e + 7 <= end; e += 8) {
            V8i decided;
            const V8i sides = against.at(e, &decided);
            if (unsigned(cand - e) < 8u) {
            } else if (against.oneSide(e, sides, decided)) {
                const int backs = markFour(mark, e, sides >> 1);
                back += backs, front += 8 - backs;
                continue;
            } else if (against.knownOffPlane(e, sides, decided)) {
                if (!takeKnown(e, sides)) return kRejected;
                continue;
            }
            if (noCut && against.anyCut(e, sides, decided, unsigned(cand - e) < 8u ? cand - e : -1)) return kRejected;
            if (!takeFour(e, half(sides, 0), half(decided, 0)) || !takeFour(e + 4, half(sides, 1), half(decided, 1)))
                return kRejected;
        }
    }
    for (; e + 3 <= end; e += 4) {
        V4i decided;
        const V4i sides = against.at(e, &decided);
        if (!takeFour(e, sides, decided)) return kRejected;
    }
    for (; e <= end; ++e) {
        if (e == cand) continue;
        const int side = anchorSide(e, n, d);
        if (!take(e, side ? side : undecidedSides(e, n, d))) return kRejected;
    }
    return Score{cuts, std::abs(back - front), pieces, tied != 0};
}

// The splitter chosen among the candidates of start..end, drawn at random where there are many: the first that cuts
// nothing and leaves the two sides near enough in size, else the one that cuts the fewest, then the best balanced,
// then the one of most cuts on pieces; best -1 when every candidate was rejected. Its marks and cuts (in marks and
// cutsAt) as its scoring left them.
struct Choice {
    int best, cuts, lastScored;
    bool tied;
};
template <bool Wide> __attribute__((always_inline)) inline Choice chooseBy(int start, int end)
{
    const int n = end - start + 1;
    const int count = std::min(n, 50);
    const int noCutCount = std::min(int(count * 0.9), count - 7);
    int tolerance = std::max(1, int(n * ((end - start > 4999) ? 0.02 : 0.1)));
    int bestCuts = n, bestImbalance = n, bestPieces = -1, best = -1, lastScored = -1;
    bool bestTied = true;
    const float none[3] = {0, 0, 0};
    Sides against(none, 0);
    for (int i = 0; i < count; ++i) {
        if (best >= 0 && bestCuts == 0) {
            tolerance = std::min(tolerance * 2, n);
            if (bestImbalance <= tolerance) break;
        }
        const int cand = (end - start < 100) ? start + i : start + randIndex(n);
        const Score score = countCutsBy<Wide>(against, start, end, cand, i < noCutCount, bestCuts);
        const int cuts = score.cuts, imbalance = score.imbalance, pieces = score.pieces;
        lastScored = cand;
        if (cuts < 0) continue;
        if (cuts < bestCuts || (cuts == bestCuts && (imbalance < bestImbalance ||
                                                     (imbalance == bestImbalance && pieces > bestPieces)))) {
            best = cand, bestCuts = cuts, bestImbalance = imbalance, bestPieces = pieces, bestTied = score.tied;
            std::swap(marks, trialMarks);
            std::swap(cutsAt, trialCutsAt);
            if (cuts == 0 && imbalance <= tolerance) break;
        }
    }
    return Choice{best, bestCuts, lastScored, bestTied};
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BSP_EIGHT_LANES 1
__attribute__((target("avx2"), flatten)) Choice chooseEight(int start, int end) { return chooseBy<true>(start, end); }
#endif

Choice choose(int start, int end)
{
    const size_t n = size_t(end - start + 1);
    if (trialCutsAt.size() < n) {
        trialCutsAt.resize(n);
        cutsAt.resize(n);
    }
#if defined(BSP_EIGHT_LANES)
    static const bool eightLanes = __builtin_cpu_supports("avx2");
    if (eightLanes && Bsp_EightLanes) return chooseEight(start, end);
#endif
    return chooseBy<false>(start, end);
}

// Cuts the entry's facet by the splitter's plane, the front piece kept in the entry and the back one added after
// *end; both marked. 0, or -1 after a failed cut.
int cutEntry(int e, int* end, const Plane& splitter, const MODELRECT* rect)
{
    const int n = FACET_NodeCount(Priority_Facet(e));
    if (Bsp_CutFacetByFacet(e, n, end, splitter.n, splitter.d, 0, rect) < 0) {
        Error("Bsp", 1263);
        return -1;
    }
    loadAnchor(e);
    loadAnchor(*end);
    marks[size_t(e)] = 0, marks[size_t(*end)] = 1;
    return 0;
}

// Partitions start..*end by the splitter's plane in place, the first back entry in *split: with classify each
// entry classified, and cut where the plane crosses it, else with the marks kept, the entries listed in cut (in
// the list's order) cut first. 0, or -1 after a failed cut.
int cutListByFacet(int start, int* end, const Plane& splitter, bool classify, int expectedCuts,
                   const std::vector<int32_t>& cut, int* split, const MODELRECT* rect)
{
    if (!classify) {
        for (int k = 0; k < expectedCuts; ++k) {
            // The entries, facets and corners of the cuts ahead asked of memory (they lie anywhere in it).
            if (k + 8 < expectedCuts) __builtin_prefetch(&pPriority[cut[size_t(k + 8)]]);
            if (k + 4 < expectedCuts) __builtin_prefetch(Priority_Facet(cut[size_t(k + 4)]));
            if (k + 2 < expectedCuts) {
                const int ahead = cut[size_t(k + 2)];
                const FACET* f = Priority_Facet(ahead);
                const uint32_t* w = FACET_NodeWords(f);
                const LAYER* l = pPriority[ahead].layer;
                for (int c = 0, n = std::min(FACET_NodeCount(f), 4); c < n; ++c) {
                    __builtin_prefetch(eyeOf(l, w[c]));
                    __builtin_prefetch(&l->pNode[w[c] & NODEWORD_INDEX]);
                }
            }
            const int e = cut[size_t(k)];
            // The vertices' sides, for the cut.
            cornerSides(e, splitter.n, splitter.d, false);
            if (cutEntry(e, end, splitter, rect) < 0) return -1;
        }
    } else {
        const int last = *end;
        int front = 0, back = 0, done = 0;
        Sides against(splitter.n, splitter.d);
        for (int e = start; e <= last;) {
            // Four wholly on one side at once (a facet on one side has that side however far it is classified).
            if (e + 3 <= last) {
                V4i decided;
                const V4i sides = against.at(e, &decided);
                if (against.oneSide(e, sides, decided)) {
                    const int backs = markFour(marks.data(), e, sides >> 1);
                    back += backs, front += 4 - backs;
                    e += 4;
                    continue;
                }
            }
            const bool expecting = done < expectedCuts;
            int sides = anchorSide(e, splitter.n, splitter.d);
            if (!sides) sides = cornerSides(e, splitter.n, splitter.d, !expecting);
            if (sides == 3) {
                if (cutEntry(e, end, splitter, rect) < 0) return -1;
                // The columns may have grown.
                against = Sides(splitter.n, splitter.d);
                ++done, ++front, ++back;
            } else if (sides == 1) {
                marks[size_t(e)] = 0, ++front;
            } else if (sides == 2) {
                marks[size_t(e)] = 1, ++back;
            } else if (front <= back) {
                marks[size_t(e)] = 0, ++front;
            } else {
                marks[size_t(e)] = 1, ++back;
            }
            ++e;
        }
    }
    // The front entries before the back ones, as a scan from both ends exchanging each back entry it meets from
    // the start with the front entry it meets from the end would place them: the k-th back entry before the split
    // with the k-th front entry from the end, the split where the front entries end. The entries to exchange are
    // listed without a branch each (the marks fall either way as often as not).
    const uint8_t* const mark = marks.data();
    const int last = *end;
    int backs = 0;
    for (int e = start; e <= last; ++e) backs += mark[e];
    const int at = last + 1 - backs;
    static std::vector<int32_t> toBack, toFront;
    const size_t most = size_t(std::min(backs, at - start)) + 1;
    if (toBack.size() < most) toBack.resize(2 * most), toFront.resize(2 * most);
    int32_t* const b = toBack.data();
    int32_t* const f = toFront.data();
    int nb = 0, nf = 0;
    for (int e = start; e < at; ++e) b[nb] = e, nb += mark[e];
    for (int e = last; e >= at; --e) f[nf] = e, nf += 1 - mark[e];
    for (int k = 0; k < nb; ++k) {
        std::swap(pPriority[b[k]], pPriority[f[k]]);
        swapAnchors(b[k], f[k]);
    }
    *split = at;
    return 0;
}

// Chooses the splitter of start..*end, copies it into node (and whether its front is drawn first into
// frontFirst) and partitions the rest.
int cutList(int start, int* end, BspNode* node, uint8_t* frontFirst, int* split, const MODELRECT* rect)
{
    const int n = *end - start + 1;
    const Choice chosen = choose(start, *end);
    int best = chosen.best, bestCuts = chosen.cuts, lastScored = chosen.lastScored;
    const bool bestTied = chosen.tied;
    if (best < 0) best = start, bestCuts = n, lastScored = -1;
    // The entries it cuts, in the order of the list once the last entry takes the splitter's place.
    if (!bestTied && bestCuts > 0 && cutsAt[size_t(bestCuts - 1)] == *end) {
        int k = bestCuts - 1;
        for (; k > 0 && cutsAt[size_t(k - 1)] > best; --k) cutsAt[size_t(k)] = cutsAt[size_t(k - 1)];
        cutsAt[size_t(k)] = best;
    }
    node->e = pPriority[best];
    node->e.shade = 0;
    const Plane splitter = corners.plane[size_t(best)];
    *frontFirst = splitter.d < 0;
    pPriority[best] = pPriority[*end];
    moveAnchor(best, *end);
    --*end;
    if (bestCuts == 0 && *end == start) {
        const int side = marks[size_t(start)];
        pPriority[start].shade = 0;
        *split = side ? start : start + 1;
        return 0;
    }
    const bool reuseMarks = !bestTied || (bestCuts == 0 && lastScored == best);
    if (cutListByFacet(start, end, splitter, !reuseMarks, bestCuts, cutsAt, split, rect) < 0) return -1;
    return 0;
}

enum { kSentinel, kBackUnderWay, kFrontUnderWay };
struct StackEntry {
    int node, state, split, start;
};

// 0 built; 255 failed; 254 stopped. On failure or stop every facet stays listed (nodes first) in the order reached.
int buildTree(Partition& P, GrafPtr port, const MODELRECT* rect)
{
    std::vector<StackEntry> stack;
    stack.reserve(10000);
    stack.push_back({-1, kSentinel, 0, 0});
    P.nodes.reserve(size_t(iNbPriority * 1.2) + 1);
    P.frontFirst.reserve(P.nodes.capacity());
    const size_t columns = size_t(iNbPriority * 1.2) + 1;
    corners.each([&](auto& v) { v.assign(columns, {}); });
    marks.assign(columns, 0);
    trialMarks.assign(columns, 0);
    // The list is shuffled: each facet is asked of memory some entries ahead, its vertices half as many ahead
    // (written out here: a function that only prefetches counts as having no effect, and its calls are dropped).
    constexpr int kAhead = 16;
    for (int e = 0; e < iNbPriority; ++e) {
        if (e + kAhead < iNbPriority) __builtin_prefetch(Priority_Facet(e + kAhead));
        if (e + kAhead / 2 < iNbPriority) {
            const PRIORITY& p = pPriority[e + kAhead / 2];
            const FACET* f = &p.layer->pFacet[p.facet];
            const uint32_t* w = FACET_NodeWords(f);
            const int n = std::min(FACET_NodeCount(f), 4);
            if (n > 0) __builtin_prefetch(eyeOf(p.layer, w[0]));
            if (n > 1) __builtin_prefetch(eyeOf(p.layer, w[1]));
            if (n > 2) __builtin_prefetch(eyeOf(p.layer, w[2]));
            if (n > 3) __builtin_prefetch(eyeOf(p.layer, w[3]));
        }
        loadAnchor(e);
    }
    int start = 0, end = iNbPriority - 1;
    auto abandon = [&](int code) {
        // Keep every facet: the splitters already placed, then the entries of the ranges not yet partitioned.
        std::vector<PRIORITY> keep;
        keep.reserve(P.nodes.size() + size_t(iNbPriority));
        for (const BspNode& nd : P.nodes) keep.push_back(nd.e);
        if (end >= start)
            for (int e = start; e <= end; ++e) keep.push_back(pPriority[e]);
        for (const StackEntry& s : stack)
            if (s.state == kBackUnderWay)
                for (int e = s.start; e < s.split; ++e) keep.push_back(pPriority[e]);
        if (int(keep.size()) > NbPrHndAlloue) Priority_Reserve(int(keep.size()));
        for (size_t k = 0; k < keep.size() && int(k) < NbPrHndAlloue; ++k) {
            pPriority[k] = keep[k];
            pPriority[k].shade = 0;
            pPriority[k].light = 0;
        }
        iNbPriority = std::min(int(keep.size()), NbPrHndAlloue);
        P.nodes.clear();
        P.frontFirst.clear();
        return code;
    };
    for (;;) {
        const int node = int(P.nodes.size());
        P.nodes.push_back({PRIORITY{}, -1, -1});
        P.frontFirst.push_back(0);
        int finished = -1;
        if (start == end) {
            P.nodes[size_t(node)].e = pPriority[start];
            P.nodes[size_t(node)].e.shade = 0;
            end = start - 1;
            finished = node;
        } else {
            int split = 0;
            BspNode nd{PRIORITY{}, -1, -1};
            if (cutList(start, &end, &nd, &P.frontFirst.back(), &split, rect) < 0) {
                P.nodes[size_t(node)] = nd;
                Error("Bsp", 1556);
                return abandon(255);
            }
            P.nodes[size_t(node)] = nd;
            if (port) Facet_AfficherContour(nd.e.layer, &nd.e.layer->pFacet[nd.e.facet]);
            if (split <= end) {
                stack.push_back({node, kBackUnderWay, split, start});
                start = split;
                continue;
            }
            if (split > start) {
                stack.push_back({node, kFrontUnderWay, split, start});
                end = split - 1;
                continue;
            }
            end = start - 1;
            finished = node;
        }
        // Pop finished subtrees.
        for (;;) {
            StackEntry top = stack.back();
            stack.pop_back();
            if (top.state == kSentinel) return 0;
            if (top.state == kFrontUnderWay) {
                P.nodes[size_t(top.node)].front = finished;
                if (Hidden_DidWeStop()) {
                    stack.push_back(top);
                    return abandon(254);
                }
                finished = top.node;
                continue;
            }
            P.nodes[size_t(top.node)].back = finished;
            if (top.split > top.start) {
                stack.push_back({top.node, kFrontUnderWay, top.split, top.start});
                start = top.start;
                end = top.split - 1;
                break;
            }
            finished = top.node;
        }
    }
}

void writeDrawingOrder(const Partition& P)
{
    if (P.nodes.empty()) return;
    if (int(P.nodes.size()) > NbPrHndAlloue) Priority_Reserve(int(P.nodes.size()));
    struct Visit { int node, stage; };
    std::vector<Visit> stack{{0, 0}};
    int out = 0;
    while (!stack.empty()) {
        Visit& v = stack.back();
        const BspNode& nd = P.nodes[size_t(v.node)];
        const bool frontFirst = P.frontFirst[size_t(v.node)];
        const int far = frontFirst ? nd.front : nd.back, near = frontFirst ? nd.back : nd.front;
        if (v.stage == 0) {
            v.stage = 1;
            if (far >= 0) stack.push_back({far, 0});
        } else if (v.stage == 1) {
            v.stage = 2;
            pPriority[out] = nd.e;
            pPriority[out].shade = 0;
            pPriority[out].light = 0;
            ++out;
            if (near >= 0) stack.push_back({near, 0});
        } else {
            stack.pop_back();
        }
    }
    iNbPriority = out;
}

}  // namespace

int Bsp_Main(GrafPtr port, const MODELRECT* rect)
{
    flEpsilon = Hidden_EpsilonForUnit(iWorldUnitCode);
    int result = 0;
    Bsp_CalcNormales();
    if (iNbPriority > 0 && bBackCulling) Bsp_BackFacetCulling();
    if (iNbPriority > 0) {
        NbPrHndAlloue = std::max(NbPrHndAlloue, iNbPriority);
        Bsp_CalcFacetsSurroundingSphereRay(0, iNbPriority);
        const int n = iNbPriority;
        if (n >= 8) {
            seedFromClock();
            for (int round = 0; round < n / 8; ++round) {
                const int base = randIndex(n - 8);
                for (int k = 0; k < 8; ++k) std::swap(pPriority[base + k], pPriority[randIndex(n)]);
            }
        }
        const bool ortho = Model_IsOrthoView(iLastShow);
        if (ortho) pCurPov = &povOrtho;
        Partition P;
        const int built = buildTree(P, port, rect);
        if (port) Facet_ShowContours();
        if (ortho) pCurPov = &povPers;
        if (built == 0) {
            writeDrawingOrder(P);
            if (pCurPov && (pCurPov->dwFlags & POV_SHADING)) {
                Light_PersLightSources(pCurPov);
                Shadow_RecalcOmbresPropres();
            }
            result = 1;
        }
    }
    Bsp_AdjustGhostMemory();
    return result;
}
