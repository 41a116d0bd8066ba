#include "model/vecindex.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "drawing/clipline.h"
#include "drawing/drawwin.h"
#include "drawing/ghost.h"
#include "model/vector.h"
#include "model/xmath.h"

int iVectorIndexFrom = 4096;

namespace {

// The window segment of a vector is tested as the walk has always tested it: its ends truncated to integers,
// clipped to the drawing window, matched within the aperture.
bool segmentUnder(const NODE& a, const NODE& b, int x, int y)
{
    int cx1, cy1, cx2, cy2;
    if (!DRAW_ClipLineByRect(&rectDrawWin, Math_ClampToInt(a.xs), Math_ClampToInt(a.ys), Math_ClampToInt(b.xs),
                             Math_ClampToInt(b.ys), &cx1, &cy1, &cx2, &cy2))
        return false;
    return Vector_Match(x, y, cx1, cy1, cx2, cy2) != 0;
}

// Whether the vector is drawn and under the point.
bool vectorUnder(const LAYER* layer, const VECTOR& v, int x, int y, bool ghostMoves)
{
    const NODE a = DRAW_NodeAsViewed(layer->pNode[v.iNode1], ghostMoves);
    const NODE b = DRAW_NodeAsViewed(layer->pNode[v.iNode2], ghostMoves);
    if ((a.bFlags & NODE_NOTDRAWN) || (b.bFlags & NODE_NOTDRAWN))
        return false;
    return segmentUnder(a, b, x, y);
}

// What the index was built from: the node and vector arrays, the nodes' screen places and the vectors' ends, and
// the drawing window. Whatever writes those (a new projection, an edit, a resize) gives another digest, so that the
// index is never read for a picture other than the one it lists.
struct Source {
    const NODE* nodes = nullptr;
    const VECTOR* vectors = nullptr;
    int nbNode = 0, nbVector = 0;
    MODELRECT rect{};
    uint64_t digest = 0;
    bool operator==(const Source& o) const
    {
        return nodes == o.nodes && vectors == o.vectors && nbNode == o.nbNode && nbVector == o.nbVector &&
               std::memcmp(&rect, &o.rect, sizeof rect) == 0 && digest == o.digest;
    }
};

// Four independent lanes, so that the digest runs at the speed the memory gives the words.
struct Digest {
    uint64_t h[4] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull, 0x27d4eb2f165667c5ull};
    void add(int lane, uint64_t w) { h[lane] = (h[lane] ^ w) * 0x100000001b3ull + (w >> 29); }
    uint64_t value() const { return h[0] ^ (h[1] * 3) ^ (h[2] * 5) ^ (h[3] * 7); }
};

uint64_t word(const void* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

Source sourceOf(const LAYER* layer)
{
    Source s;
    s.nodes = layer->pNode, s.vectors = layer->pVector;
    s.nbNode = layer->iNbNode, s.nbVector = layer->iNbVector;
    s.rect = rectDrawWin;
    Digest d;
    const int n = layer->iNbNode;
    int i = 0;
    for (; i + 4 <= n; i += 4)
        for (int k = 0; k < 4; ++k) d.add(k, word(&layer->pNode[i + k].xs));
    for (; i < n; ++i) d.add(0, word(&layer->pNode[i].xs));
    const int m = layer->iNbVector;
    i = 0;
    for (; i + 4 <= m; i += 4)
        for (int k = 0; k < 4; ++k) d.add(k, word(&layer->pVector[i + k].iNode1));
    for (; i < m; ++i) d.add(1, word(&layer->pVector[i].iNode1));
    s.digest = d.value();
    return s;
}

// The vectors of one layer listed by square cells of the window: each vector in the cell of the top left corner of
// its window box (the box of its two ends truncated to integers, as the test takes them; the clipped segment lies
// within it), when the box is smaller than a cell on both axes; larger ones in a list of their own that every search
// reads. A vector whose box lies outside the window is not listed: no part of it can be clipped in. The cells are as
// large as nearly all the boxes, so that few vectors are in the long list.
class ScreenIndex {
public:
    const LAYER* layer = nullptr;
    Source source;

    void build(const LAYER* l, const Source& s)
    {
        layer = l, source = s;
        const MODELRECT& r = s.rect;
        ox = r.left, oy = r.top;
        const int w = std::max(1, r.right - r.left + 1), h = std::max(1, r.bottom - r.top + 1);
        // The window box of a vector, false when it lies outside the window.
        auto boxOf = [&](int i, Box& q) {
            const VECTOR& v = l->pVector[i];
            const NODE &a = l->pNode[v.iNode1], &b = l->pNode[v.iNode2];
            const int ax = Math_ClampToInt(a.xs), ay = Math_ClampToInt(a.ys);
            const int bx = Math_ClampToInt(b.xs), by = Math_ClampToInt(b.ys);
            q.l = std::min(ax, bx), q.r = std::max(ax, bx), q.t = std::min(ay, by), q.b = std::max(ay, by);
            return q.r >= r.left && q.l <= r.right && q.b >= r.top && q.t <= r.bottom;
        };
        // The cell: larger than 99 boxes in 100 of a sample of the vectors inside the window.
        std::vector<int64_t> sizes;
        Box q;
        int inside = 0;
        const int step = std::max(1, s.nbVector / 4096);
        for (int i = 0; i < s.nbVector; i += step)
            if (boxOf(i, q)) {
                ++inside;
                sizes.push_back(std::max(int64_t(q.r) - q.l, int64_t(q.b) - q.t));
            }
        int64_t large = 0;
        if (!sizes.empty()) {
            const size_t at = sizes.size() * 99 / 100;
            std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(at), sizes.end());
            large = sizes[at];
        }
        inside *= step;
        cell = int(std::clamp(large + 1, int64_t(8), int64_t(4096)));
        while (double(w) / cell * (double(h) / cell) > 2.0 * inside + 64) cell *= 2;
        nx = w / cell + 1, ny = h / cell + 1;
        // Each vector's cell, then the cells' lists in index order.
        constexpr uint32_t kOut = UINT32_MAX, kLarge = UINT32_MAX - 1;
        std::vector<uint32_t> cellOf(size_t(s.nbVector));
        begin.assign(size_t(nx) * size_t(ny) + 1, 0);
        wide.clear();
        for (int i = 0; i < s.nbVector; ++i) {
            uint32_t& c = cellOf[size_t(i)];
            if (!boxOf(i, q)) c = kOut;
            else if (int64_t(q.r) - q.l >= cell || int64_t(q.b) - q.t >= cell) c = kLarge, wide.push_back(i);
            else c = uint32_t(cy(q.t) * nx + cx(q.l)), ++begin[size_t(c) + 1];
        }
        for (size_t c = 1; c < begin.size(); ++c) begin[c] += begin[c - 1];
        listed.resize(begin.back());
        std::vector<uint32_t> fill(begin.begin(), begin.end() - 1);
        for (int i = 0; i < s.nbVector; ++i)
            if (const uint32_t c = cellOf[size_t(i)]; c < kLarge) listed[fill[c]++] = i;
    }

    // The listed vectors from index `from` on whose boxes may come within `g` of the point, in index order.
    void near(int x, int y, int g, int from, std::vector<int32_t>& out) const
    {
        out.clear();
        const MODELRECT& r = source.rect;
        const int64_t X = x, Y = y;
        if (X + g < r.left || X - g > r.right || Y + g < r.top || Y - g > r.bottom) return;
        // A box of the cell of its corner (l, t) reaches less than a cell to the right and below it.
        const int i0 = cx(X - g - cell), i1 = cx(X + g), j0 = cy(Y - g - cell), j1 = cy(Y + g);
        for (int j = j0; j <= j1; ++j)
            for (int k = i0; k <= i1; ++k) {
                const size_t c = size_t(j) * size_t(nx) + size_t(k);
                for (uint32_t p = begin[c]; p < begin[c + 1]; ++p)
                    if (listed[p] >= from) out.push_back(listed[p]);
            }
        for (int32_t i : wide)
            if (i >= from) out.push_back(i);
        std::sort(out.begin(), out.end());
    }

private:
    struct Box {
        int l, r, t, b;
    };
    int ox = 0, oy = 0, cell = 8, nx = 1, ny = 1;
    std::vector<uint32_t> begin;
    std::vector<int32_t> listed, wide;
    int cx(int64_t x) const { return int(std::clamp((x - ox) / cell, int64_t(0), int64_t(nx - 1))); }
    int cy(int64_t y) const { return int(std::clamp((y - oy) / cell, int64_t(0), int64_t(ny - 1))); }
};

// One a layer searched, the last searched first. Never destroyed: layers may be disposed as the program ends.
std::vector<ScreenIndex>& g_indexes = *new std::vector<ScreenIndex>;
std::vector<int32_t> g_near;

const ScreenIndex& indexOf(const LAYER* layer)
{
    const Source s = sourceOf(layer);
    auto at = std::find_if(g_indexes.begin(), g_indexes.end(), [&](const ScreenIndex& i) { return i.layer == layer; });
    if (at == g_indexes.end()) {
        // Few layers are large; past a handful, the one searched longest ago gives its place.
        if (g_indexes.size() >= 8) g_indexes.pop_back();
        g_indexes.insert(g_indexes.begin(), ScreenIndex{});
        at = g_indexes.begin();
        at->build(layer, s);
    } else if (!(at->source == s)) {
        at->build(layer, s);
    }
    if (at != g_indexes.begin()) std::rotate(g_indexes.begin(), at, at + 1);
    return g_indexes.front();
}

}  // namespace

int Vector_FirstUnder(LAYER* layer, int from, int x, int y, bool ghostMoves)
{
    if (ghostMoves || layer->iNbVector < iVectorIndexFrom) {
        for (int i = from; i < layer->iNbVector; ++i)
            if (vectorUnder(layer, layer->pVector[i], x, y, ghostMoves))
                return i;
        return -1;
    }
    indexOf(layer).near(x, y, std::max(0, int(match.iAperture)), from, g_near);
    for (int32_t i : g_near)
        if (vectorUnder(layer, layer->pVector[i], x, y, false))
            return i;
    return -1;
}

void Vector_ForgetScreenIndex(const LAYER* layer)
{
    std::erase_if(g_indexes, [layer](const ScreenIndex& i) { return i.layer == layer; });
}

bool Vector_HasScreenIndex(const LAYER* layer)
{
    if (g_indexes.empty())  // asked for each facet added, while no screen index is kept nearly always
        return false;
    return std::any_of(g_indexes.begin(), g_indexes.end(), [layer](const ScreenIndex& i) { return i.layer == layer; });
}

void Vector_ReleaseScreenIndex()
{
    std::vector<ScreenIndex>().swap(g_indexes);
    std::vector<int32_t>().swap(g_near);
}
