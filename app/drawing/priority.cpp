#include "drawing/priority.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "drawing/bsp.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/facetqd.h"
#include "drawing/painter.h"
#include "drawing/shading.h"
#include "drawing/threads.h"
#include "model/heap.h"
#include "model/layer.h"
#include "shell/globals.h"
#include "view/clip.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/sound.h"

PRIORITY* pPriority = nullptr;
int iNbPriority = 0;
int NbPrHndAlloue = 0;
float flEpsilon = 0.0005f, flEpsilon2 = 0.004f, flEpsilon3 = 0.05f;
uint8_t bBackCulling = 0;
std::vector<uint8_t> p_Position;
std::vector<uint32_t> pFrontList, pBackList;

float Hidden_EpsilonForUnit(int unitCode)
{
    switch (unitCode) {
    case 0: return 0.5f;
    case 1: return 0.05f;
    case 2: return 0.005f;
    case 3: return 0.0005f;
    case 4: return 0.00005f;
    case 5: case 6: return 0.000005f;
    default: return 0.0005f;
    }
}

namespace {
constexpr int kMostEntries = INT_MAX / int(sizeof(PRIORITY));  // the most entries a block's size can count
}  // namespace

namespace {
// The layers outside the table that entries name, by their numbers from -2 down; each keeps its number while it is
// among the last kOutside of them.
constexpr int kOutside = 256;
LAYER* g_outside[kOutside];
int g_outsideNext = 0;
std::mutex g_outsideLock;
}  // namespace

int Priority_LayerSlot(const LAYER* layer)
{
    if (!layer)
        return -1;
    if (pLayer && pLayer[LAYER_SLOT_GHOST] == layer)
        return LAYER_SLOT_GHOST;  // the cut pieces'
    if (const int slot = LAY_GetPos(layer); slot >= 0)
        return slot;
    const std::lock_guard<std::mutex> held(g_outsideLock);
    for (int k = 0; k < kOutside; ++k)
        if (g_outside[k] == layer)
            return -2 - k;
    const int k = g_outsideNext;
    g_outsideNext = (k + 1) % kOutside;
    g_outside[k] = const_cast<LAYER*>(layer);
    return -2 - k;
}

LAYER* Priority_OutsideLayer(int slot) { return slot <= -2 && slot > -2 - kOutside ? g_outside[-2 - slot] : nullptr; }

int Priority_Reserve(int count)
{
    if (count <= 0) return 1;
    if (count > kMostEntries) return 0;
    const int bytes = count * int(sizeof(PRIORITY));
    if (!pPriority) {
        // A new list on large pages where it fills one: the orders read its entries at places far apart.
        if (!Heap_NewForLargePages(&pPriority, bytes)) return 0;
        if (!pPriority && !AllocPtr2_(&pPriority, 0, bytes)) return 0;
    } else if (!AllocPtr2_(&pPriority, -1, bytes)) {
        return 0;
    }
    NbPrHndAlloue = count;
    return 1;
}

int Priority_Grow()
{
    if (NbPrHndAlloue >= kMostEntries) return 0;
    const int64_t wanted = int64_t(NbPrHndAlloue) + std::max(10000, NbPrHndAlloue / 4);
    return Priority_Reserve(int(std::min<int64_t>(wanted, kMostEntries)));
}

namespace {

// The greater and the lesser of a running bound and a value, a value that is no number left out (as std::fmax and
// std::fmin leave it, but in a compare the compiler keeps in line: the list's places test every corner of every facet).
inline float greater(float bound, float v) { return v > bound ? v : bound; }
inline float lesser(float bound, float v) { return v < bound ? v : bound; }

bool inScope(const LAYER* l) { return l && LAY_Ok(l) && (l->wFlags & LAYER_VIEWCONEMASK) != LAYER_VIEWCONE_OUT; }

void dropList()
{
    if (pPriority) AllocPtr2_(&pPriority, 0, 0);
    iNbPriority = 0;
    NbPrHndAlloue = 0;
}

}  // namespace

int Facet_FillPriority(const MODELRECT* rect)
{
    iContourCount = 0;
    if (!pLayer || !pCurPov) return 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (l && LAY_Ok(l) && l->iNbNode > 0 && !l->pEye) {
            Model_Calcul(CALC_DROPPRIORITY, rect);
            break;
        }
    }
    int count = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        if (inScope(pLayer[s]) && pLayer[s]->pEye) count += pLayer[s]->iNbFacet;
    dropList();
    if (count == 0) return 0;
    if (!Priority_Reserve(count)) return 0;
    const bool ortho = Model_IsOrthoView(iLastShow);
    const int render = pCurPov->iRenderType;
    int kept = 0, back = count;  // kept entries from the front, entries to clip from the back
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!inScope(l) || !l->pEye) continue;
        const PriorityLayer named = l;
        const int cone = l->wFlags & LAYER_VIEWCONEMASK;
        if (ortho || cone == 0) {
            inParts(l->iNbFacet, 1 << 16, [&](int begin, int end) {
                for (int f = begin; f < end; ++f) pPriority[kept + f] = PRIORITY{0, 0, named, f};
            });
            kept += l->iNbFacet;
            continue;
        }
        // Each facet's place, on several threads: left out, kept, or to clip; then listed in turn.
        enum : uint8_t { kOut, kKept, kClip };
        std::vector<uint8_t> place(size_t(l->iNbFacet));
        inParts(l->iNbFacet, 1 << 16, [&](int begin, int end) {
            for (int f = begin; f < end; ++f) place[size_t(f)] = kOut;
            for (int f = begin; f < end; ++f) {
                const FACET* F = &l->pFacet[f];
                const uint32_t* w = FACET_NodeWords(F);
                const int n = FACET_NodeCount(F);
                if (!w || n < 3) continue;
                float zMax = -INFINITY;
                float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
                int notDrawn = 0;
                bool depthOut = false;
                for (int k = 0; k < n; ++k) {
                    const int node = int(w[k] & NODEWORD_INDEX);
                    const NODE& nd = l->pNode[node];
                    zMax = greater(zMax, l->pEye[3 * node + 2]);
                    x0 = lesser(x0, nd.xs), x1 = greater(x1, nd.xs);
                    y0 = lesser(y0, nd.ys), y1 = greater(y1, nd.ys);
                    if (nd.bFlags & NODE_NOTDRAWN) ++notDrawn;
                    if (nd.bFlags & NODE_DEPTHOUT) depthOut = true;
                }
                if (zMax < 0) continue;
                bool clip;
                if (notDrawn == 0) {
                    clip = false;
                } else if (notDrawn < n || depthOut) {
                    clip = true;
                } else {
                    const MODELRECT& v = ViewRect2D;
                    if (x1 < v.left || x0 > v.right || y1 < v.top || y0 > v.bottom) continue;
                    clip = !(x0 >= v.left && x1 <= v.right && y0 >= v.top && y1 <= v.bottom);
                }
                place[size_t(f)] = clip ? kClip : kKept;
            }
        });
        // Listed in pieces on several threads, each piece's entries where listing them one by one puts them: the
        // kept ones from the front in the layer's order, those to clip from the back.
        constexpr int kPiece = 1 << 16;
        const int pieces = (l->iNbFacet + kPiece - 1) / kPiece;
        std::vector<int> keptFrom(size_t(pieces) + 1, kept), backFrom(size_t(pieces) + 1, back);
        for (int k = 0; k < pieces; ++k) {
            int keptIn = 0, clipIn = 0;
            for (int f = k * kPiece, end = std::min(l->iNbFacet, f + kPiece); f < end; ++f) {
                keptIn += place[size_t(f)] == kKept;
                clipIn += place[size_t(f)] == kClip;
            }
            keptFrom[size_t(k) + 1] = keptFrom[size_t(k)] + keptIn;
            backFrom[size_t(k) + 1] = backFrom[size_t(k)] - clipIn;
        }
        eachTaken(pieces, pieces < 2 ? 0 : std::min(pieces, std::clamp(usableCores(), 1, 8)) - 1, [&](int, int k) {
            int front = keptFrom[size_t(k)], end = backFrom[size_t(k)];
            for (int f = k * kPiece, last = std::min(l->iNbFacet, f + kPiece); f < last; ++f) {
                if (place[size_t(f)] == kClip) pPriority[--end] = PRIORITY{0, 0, named, f};
                else if (place[size_t(f)] == kKept) pPriority[front++] = PRIORITY{0, 0, named, f};
            }
        });
        kept = keptFrom[size_t(pieces)];
        back = backFrom[size_t(pieces)];
    }
    const int toClip = count - back;
    if (kept + toClip == 0) {
        dropList();
        return 0;
    }
    if (toClip > 0 && back != kept) std::memmove(&pPriority[kept], &pPriority[back], size_t(toClip) * sizeof(PRIORITY));
    iNbPriority = kept + toClip;
    if (toClip == 0 || ortho) {
        if ((ortho && render != 2 && render != 3) || Bsp_InitGhost()) return 1;
        dropList();
        return 0;
    }
    int run = toClip;
    if (Bsp_ClipPriorityByPyramid(kept, &run, rect) < 0) {
        Model_DisposePriorityList();
        return 0;
    }
    iNbPriority = kept + run;
    if (iNbPriority == 0) {
        Model_DisposePriorityList();
        return 0;
    }
    return 1;
}

int DRAW_InitPriority(HWND window, GrafPtr port, int flags, const MODELRECT* rect)
{
    if (!pCurPov) return 1;
    if (!Facet_FillPriority(rect)) return 1;
    // Cut pieces are outlined live in the drawing window's overlay, never when printing.
    GrafPtr live = (flags & DRAWF_PRINT) ? nullptr : port;
    Hourglass(1, 1);
    int result;
    switch (pCurPov->iRenderType) {
    case 1: result = FastHide_Main(); break;
    case 2: result = Peintre_Main(live, rect); break;
    case 3: result = Bsp_Main(live, rect); break;
    case 10: result = (iFilairePlusFacet & 8) ? Peintre_Main(live, rect) : FastHide_Main(); break;
    default:
        Model_DisposePriorityList();
        pCurPov->iRenderType = 0;
        RedrawWindow(window, nullptr, 0, 2 | 4);
        Hourglass(0, 1);
        return 0;
    }
    Hourglass(0, 1);
    if (!result) return 0;
    // The list's block held room for every facet before the ordering dropped some and cut others: it keeps its
    // entries alone while they are painted.
    if (NbPrHndAlloue > iNbPriority && iNbPriority > 0) Priority_Reserve(iNbPriority);
    if (pLayer && pLayer[LAYER_SLOT_GHOST]) {
        Model_CalculLayerGeometryExtrema(pLayer[LAYER_SLOT_GHOST], 0);
        Model_CalculLayerImageExtrema(pLayer[LAYER_SLOT_GHOST]);
    }
    return 1;
}

int FastHide_Main()
{
    if (iNbPriority <= 0) return 1;
    std::vector<float> keys(static_cast<size_t>(iNbPriority));
    int counter = 0;
    for (int i = 0; i < iNbPriority; ++i) {
        if (counter == 1000) {
            counter = 0;
            if (UTIL_DidWeStop()) {
                Model_DisposePriorityList();
                return 0;
            }
        } else {
            ++counter;
        }
        LAYER* l = pPriority[i].layer;
        FACET* f = Priority_Facet(i);
        const uint32_t* w = FACET_NodeWords(f);
        const int n = FACET_NodeCount(f);
        if (!w || n <= 0) {
            keys[size_t(i)] = 0;
            continue;
        }
        Shadow_ZarEqua(l->pEye, w, n, f->plane, &f->plane[3]);
        float sum = 0;
        for (int k = 0; k < n; ++k) sum += l->pEye[3 * (w[k] & NODEWORD_INDEX) + 2];
        keys[size_t(i)] = sum / float(n);
    }
    Peintre_Trie(keys.data(), 0, iNbPriority - 1);
    if (pCurPov && (pCurPov->dwFlags & POV_SHADING)) {
        Light_PersLightSources(pCurPov);
        Shadow_RecalcOmbresPropres();
    }
    Bsp_AdjustGhostMemory();
    return 1;
}

namespace {

struct SortRange {
    int first, last;
};

// The keys, and the boxes moved with the entries (none: null).
struct SortKeys {
    float* key;
    PriorityBox* box;
};

// An entry of the list, its key and its box exchanged.
void exchange(SortKeys s, int a, int b)
{
    std::swap(pPriority[a], pPriority[b]);
    std::swap(s.key[a], s.key[b]);
    if (s.box) std::swap(s.box[a], s.box[b]);
}

// The first exchanges of a cut of the range *i..*j around p, block by block, with the exchanges and the bounds the
// plain cut below would reach, so that it goes on from there. The plain cut exchanges the k-th entry from the left
// whose key is not above p with the k-th from the right whose key is not below p, while the first lies before the
// second; those entries are found here a block at a time without a branch per entry, from the entries not
// exchanged yet (between the bounds when their block is read), and the exchanges stop where the two would meet.
void cutByBlocks(SortKeys s, float p, int* i, int* j)
{
    const float* key = s.key;
    constexpr int kBlock = 64;
    uint8_t left[kBlock], right[kBlock];
    int leftCount = 0, leftTaken = 0, rightCount = 0, rightTaken = 0;
    int leftFrom = *i, rightFrom = *j;  // the next entries to read on each side
    int leftBase = 0, rightBase = 0;
    for (;;) {
        if (leftTaken == leftCount) {
            if (leftFrom > *j) return;
            const int count = std::min(kBlock, *j - leftFrom + 1);
            leftBase = leftFrom, leftCount = leftTaken = 0;
            for (int k = 0; k < count; ++k) {
                left[leftCount] = uint8_t(k);
                leftCount += !(key[leftFrom + k] > p);
            }
            leftFrom += count;
            continue;
        }
        if (rightTaken == rightCount) {
            if (rightFrom < *i) return;
            const int count = std::min(kBlock, rightFrom - *i + 1);
            rightBase = rightFrom, rightCount = rightTaken = 0;
            for (int k = 0; k < count; ++k) {
                right[rightCount] = uint8_t(k);
                rightCount += !(key[rightFrom - k] < p);
            }
            rightFrom -= count;
            continue;
        }
        const int a = leftBase + left[leftTaken], b = rightBase - right[rightTaken];
        if (a >= b) return;
        exchange(s, a, b);
        *i = a + 1, *j = b - 1;
        ++leftTaken, ++rightTaken;
    }
}

// The shortest range worth cutting block by block.
constexpr int kBlockLeast = 24;

// One step of the sort on a range: a range of two entries is put in order, a longer one cut in two, the left part
// pushed last (taken first from a stack, as the recursion takes it). A step touches its range alone.
template <class Push>
void trieStep(SortKeys s, SortRange r, Push push)
{
    const float* key = s.key;
    const int lo = r.first, hi = r.last;
    if (hi <= lo) return;
    if (hi - lo == 1) {
        if (key[hi] >= key[lo]) exchange(s, lo, hi);
        return;
    }
    const float p = key[(lo + hi) / 2];
    int i = lo, j = hi;
    if (hi - lo >= kBlockLeast) cutByBlocks(s, p, &i, &j);
    while (i <= j) {
        while (key[i] > p) ++i;
        while (key[j] < p) --j;
        if (i < j) exchange(s, i, j);
        if (i <= j) ++i, --j;
    }
    if (i < hi) push(SortRange{i, hi});
    if (j > lo) push(SortRange{lo, j});
}

// The range sorted whole, an explicit stack in place of the recursion.
void trieRange(SortKeys s, SortRange whole)
{
    std::vector<SortRange> todo{whole};
    while (!todo.empty()) {
        const SortRange r = todo.back();
        todo.pop_back();
        trieStep(s, r, [&](SortRange part) { todo.push_back(part); });
    }
}

}  // namespace

void Peintre_Trie(float* key, int first, int last, PriorityBox* boxes)
{
    const SortKeys s{key, boxes};
    // Each step touches its own range alone, so the ranges can be sorted in any order, at once: the entries end in
    // the same order. A long list is cut on this thread, the longest range first, until there are ranges enough,
    // which the threads then share, the longest first.
    constexpr int kLeast = 1 << 15;
    const int threads = std::clamp(usableCores(), 1, 8);
    if (last - first + 1 < 2 * kLeast || threads == 1) {
        trieRange(s, SortRange{first, last});
        return;
    }
    auto longer = [](SortRange a, SortRange b) { return a.last - a.first < b.last - b.first; };
    std::vector<SortRange> ranges{{first, last}};  // a heap, the longest on top
    while (!ranges.empty() && ranges.size() < size_t(4 * threads) && ranges.front().last - ranges.front().first >= kLeast) {
        std::pop_heap(ranges.begin(), ranges.end(), longer);
        const SortRange r = ranges.back();
        ranges.pop_back();
        trieStep(s, r, [&](SortRange part) {
            ranges.push_back(part);
            std::push_heap(ranges.begin(), ranges.end(), longer);
        });
    }
    std::sort(ranges.begin(), ranges.end(), [&](SortRange a, SortRange b) { return longer(b, a); });
    eachTaken(int(ranges.size()), threads - 1, [&](int, int k) { trieRange(s, ranges[size_t(k)]); });
}

int Shadow_ZarEqua(const float* P, const uint32_t* words, int n, float normal[3], float* offset)
{
    auto pt = [&](int k) { return P + 3 * (words[k] & NODEWORD_INDEX); };
    float nx = 0, ny = 0, nz = 0;
    if (n == 3) {
        const float *a = pt(0), *b = pt(1), *c = pt(2);
        const float ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
        const float vx = c[0] - b[0], vy = c[1] - b[1], vz = c[2] - b[2];
        nx = uy * vz - uz * vy;
        ny = uz * vx - ux * vz;
        nz = ux * vy - uy * vx;
    } else {
        // The corners around each one by steps, not by remainders: a division a corner would cost more than the sums.
        for (int i = 0; i < n; ++i) {
            const float* c = pt(i);
            const float* pr = pt(i == 0 ? n - 1 : i - 1);
            const float* nx1 = pt(i + 1 == n ? 0 : i + 1);
            nx += c[1] * (nx1[2] - pr[2]);
            ny += c[2] * (nx1[0] - pr[0]);
            nz += c[0] * (nx1[1] - pr[1]);
        }
    }
    const float len2 = nx * nx + ny * ny + nz * nz;
    float r = len2 > 0 ? 1.0f / std::sqrt(len2) : 0.0f;
    r = r * (3.0f - len2 * r * r) * 0.5f;
    const float len = len2 > 0 ? len2 * r : 0.0f;
    normal[0] = nx * r;
    normal[1] = ny * r;
    normal[2] = nz * r;
    const float* p0 = pt(0);
    *offset = -(normal[0] * p0[0] + normal[1] * p0[1] + normal[2] * p0[2]);
    return len >= 1e-7f ? 1 : 0;
}
