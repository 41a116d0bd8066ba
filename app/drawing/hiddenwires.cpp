#include "drawing/hiddenwires.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "drawing/bsp.h"
#include "drawing/drawwin.h"
#include "managers/combination.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "shell/command.h"
#include "shell/metrics.h"
#include "view/edition.h"
#include "view/extrema.h"
#include "view/optimize.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/msgbox.h"
#include "windowing/progress.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

std::vector<WIRE> Fil;
int Numero_Entree_Prhandle = 0;
uint8_t flag_optimiser_vue = 0;

namespace {

constexpr double epsilo3 = 0.0001;

void outOfMemory()
{
    HWND owner = (pCurPov && pCurPov->iWindowMode == 322) ? hwndDraw : hwndMain;
    MessageBox(owner, LS(68), LS(7), 193);
}

const NODE& nodeOf(const LAYER* l, const uint32_t* w, int k) { return l->pNode[w[k] & NODEWORD_INDEX]; }

int16_t box16(double v) { return int16_t(std::clamp(int64_t(v), int64_t(-32768), int64_t(32767))); }

// The cells of the store of wires: a grid over the screen box of the facets, sized from their number. A cell is
// found without a division (a quotient from the reciprocal, put right by one step where the product rounds
// across a multiple: every wire placed asks for four).
struct StoreCells {
    int x0 = 0, y0 = 0, cell = 1 << 16, nx = 1, ny = 1, shift = 0;
    double perCell = 1.0 / (1 << 16);
    void set(int left, int top, int right, int bottom, int wanted)
    {
        const double w = std::max(1, right - left + 1), h = std::max(1, bottom - top + 1);
        cell = std::max(4, int(std::ceil(std::sqrt(w * h / std::max(1, wanted / 16)))));
        perCell = 1.0 / cell;
        shift = 0;
        while ((cell - 1) >> shift > 127) ++shift;
        x0 = left, y0 = top;
        nx = std::max(1, int(w / cell) + 1), ny = std::max(1, int(h / cell) + 1);
    }
    int along(int d, int n) const
    {
        if (d <= 0) return 0;
        int q = int(double(d) * perCell);
        q += (q + 1) * cell <= d;
        q -= q * cell > d;
        return std::min(q, n - 1);
    }
    int cx(int x) const { return along(x - x0, nx); }
    int cy(int y) const { return along(y - y0, ny); }
    int8_t step(int v, int corner) const { return int8_t(std::clamp((v - corner) >> shift, -128, 127)); }
    // Whether gathering over a box takes a wire placed with the box given (its box now aside): the wire is listed
    // by the cells its placed box reaches, and taken in one only, the first of the scan (see gather), when the
    // steps of its entry there meet the box. The same test as the scan's, for one wire.
    bool gathers(int pl, int pr, int pt, int pb, int left, int right, int top, int bottom) const
    {
        const int i0 = cx(left), j0 = cy(top);
        const int i = std::max(cx(pl), i0), j = std::max(cy(pt), j0);
        if (i > cx(right) || j > cy(bottom) || i > cx(pr) || j > cy(pb)) return false;
        const int cornerX = x0 + i * cell, cornerY = y0 + j * cell;
        const int lLow = i == i0 ? -128 : 0, tLow = j == j0 ? -128 : 0;
        const int l = step(pl, cornerX), r = step(pr, cornerX), t = step(pt, cornerY), b = step(pb, cornerY);
        return l >= lLow && l <= step(right, cornerX) && r >= step(left, cornerX) && t >= tLow &&
               t <= step(bottom, cornerY) && b >= step(top, cornerY);
    }
};

// The wires as they are found: every record in the order it was made, with its liveness mark, and a grid of screen
// cells listing the records whose box reaches each cell. A facet looks only at the wires of the cells its box
// covers, which are exactly the wires whose box meets its own, each taken in the first of those cells that lists it;
// the list sorted by bottom (records that keep their place when cut, new pieces after the wires of equal bottom) is
// made from it at the end. The facet at work copies its candidates side by side, so that its edges read them in
// sequence; a cut writes both the copy and the record.
struct WireStore : StoreCells {
    struct Candidate {
        float x1, y1, x2, y2;
        float minX, maxX, minY, maxY;
        int16_t bottom;
        uint8_t alive;
        uint32_t index;
        void setEnds()
        {
            minX = Math_Min(x1, x2), maxX = Math_Max(x1, x2), minY = Math_Min(y1, y2), maxY = Math_Max(y1, y2);
        }
    };
    // A wire as the scans read it, in 32 bytes on a 32-byte boundary (one cache line holds it whole): its ends, its
    // box as it is now (empty once gone) and its source.
    struct alignas(32) Wire {
        float x1, y1, x2, y2;
        int16_t left, right, top, bottom;
        uint32_t source;
        uint32_t unused;
    };
    std::vector<Wire> wires;
    std::vector<uint8_t> alive;
    void setBox(Wire& w)
    {
        w.left = box16(Math_Min(w.x1, w.x2));
        w.right = box16(Math_Max(w.x1, w.x2));
        w.top = box16(Math_Min(w.y1, w.y2));
        w.bottom = box16(Math_Max(w.y1, w.y2));
    }

    // A cell entry, 8 bytes: the wire and its box when it was placed (a cut only shrinks a wire, so that box still
    // holds it), relative to the cell's corner, in steps of 2^shift pixels (rounded down) and held to -128..127.
    // Rounding down and holding keep every order between two values, so a box that meets another still meets it
    // in these steps, and a side at or after the cell's own stays at or above 0: the steps only sift out most of
    // the wires before their record is read, and tell exactly the first cell to list a wire.
    struct Entry {
        uint32_t index;
        int8_t left, right, top, bottom;
    };
    std::vector<std::vector<Entry>> cells{1};
    std::vector<Candidate> candidates;
    std::vector<uint32_t> met;  // the candidates an edge's box meets

    void reset(int left, int top, int right, int bottom, int wanted)
    {
        wires.clear(), alive.clear(), candidates.clear();
        entries = gone = 0;
        set(left, top, right, bottom, wanted);
        cells.assign(size_t(nx) * size_t(ny), {});
    }
    void place(uint32_t index)
    {
        const Wire& w = wires[index];
        for (int j = cy(w.top); j <= cy(w.bottom); ++j) {
            const int cornerY = y0 + j * cell;
            const int8_t t = step(w.top, cornerY), b = step(w.bottom, cornerY);
            for (int i = cx(w.left); i <= cx(w.right); ++i) {
                const int cornerX = x0 + i * cell;
                cells[size_t(j) * size_t(nx) + size_t(i)].push_back(
                    Entry{index, step(w.left, cornerX), step(w.right, cornerX), t, b});
                ++entries;
            }
        }
    }
    void take(uint32_t index)
    {
        const Wire& w = wires[index];
        Candidate c{w.x1, w.y1, w.x2, w.y2, 0, 0, 0, 0, w.bottom, 1, index};
        c.setEnds();
        candidates.push_back(c);
    }
    // The live wires whose box meets the box given, each once: a wire is listed by every cell its box reaches
    // when placed, so the first cell of the scan to list it is the one at the larger of its first row and the box's,
    // and the larger of its first column and the box's: past the box's first column (row), the cell where the wire's
    // left (top) lies, at or after the cell's own left (top). The cells are read first, without a branch per entry,
    // and the wires they name asked for ahead; then the wires are looked at in that order.
    void gather(int left, int right, int top, int bottom)
    {
        candidates.clear();
        size_t n = 0;
        const int i0 = cx(left), i1 = cx(right), j0 = cy(top), j1 = cy(bottom);
        for (int j = j0; j <= j1; ++j) {
            const int cornerY = y0 + j * cell;
            const int tLow = j == j0 ? -128 : 0, tHigh = step(bottom, cornerY), bLow = step(top, cornerY);
            for (int i = i0; i <= i1; ++i) {
                const int cornerX = x0 + i * cell;
                const int lLow = i == i0 ? -128 : 0, lHigh = step(right, cornerX), rLow = step(left, cornerX);
                const std::vector<Entry>& c = cells[size_t(j) * size_t(nx) + size_t(i)];
                if (pending.size() < n + c.size()) pending.resize(2 * (n + c.size()));
                uint32_t* out = pending.data();
                for (const Entry& e : c) {
                    out[n] = e.index;
                    n += (e.left >= lLow) & (e.left <= lHigh) & (e.right >= rLow) & (e.top >= tLow) &
                         (e.top <= tHigh) & (e.bottom >= bLow);
                }
            }
        }
        constexpr size_t ahead = 8;
        for (size_t k = 0; k < std::min(n, ahead); ++k) __builtin_prefetch(&wires[pending[k]]);
        candidates.resize(n);
        size_t m = 0;
        for (size_t k = 0; k < n; ++k) {
            if (k + ahead < n) __builtin_prefetch(&wires[pending[k + ahead]]);
            const uint32_t index = pending[k];
            const Wire& w = wires[index];
            Candidate& c = candidates[m];
            c = Candidate{w.x1, w.y1, w.x2, w.y2, 0, 0, 0, 0, w.bottom, 1, index};
            c.setEnds();
            m += (w.left <= right) & (w.right >= left) & (w.top <= bottom) & (w.bottom >= top);
        }
        candidates.resize(m);
    }
    // The first lines of the cells a box covers, asked for while the facet before it is at work.
    void prefetch(int left, int right, int top, int bottom) const
    {
        for (int j = cy(top); j <= cy(bottom); ++j)
            for (int i = cx(left); i <= cx(right); ++i) {
                const std::vector<Entry>& c = cells[size_t(j) * size_t(nx) + size_t(i)];
                const char* p = reinterpret_cast<const char*>(c.data());
                const size_t bytes = std::min<size_t>(c.size() * sizeof(Entry), 1024);
                for (size_t b = 0; b < bytes; b += 64) __builtin_prefetch(p + b);
            }
    }
    // A wire gone: its box is emptied, and once the wires gone since the last sweep reach a quarter of the cells'
    // entries, the cells forget them (a sweep costs one pass over the entries; the scans it spares, many).
    void kill(uint32_t index)
    {
        alive[index] = 0;
        Wire& w = wires[index];
        w.left = w.top = INT16_MAX, w.right = w.bottom = INT16_MIN;
        if (++gone < entries / 4) return;
        entries = 0;
        for (std::vector<Entry>& c : cells) {
            c.erase(std::remove_if(c.begin(), c.end(), [&](const Entry& e) { return !alive[e.index]; }), c.end());
            entries += c.size();
        }
        gone = 0;
    }

private:
    std::vector<uint32_t> pending;
    size_t entries = 0, gone = 0;
};

WireStore& store()
{
    static WireStore s;
    return s;
}

}  // namespace

void HidenWires_Begin(int left, int top, int right, int bottom, int expected)
{
    store().reset(left, top, right, bottom, expected);
}

void HidenWires_Collect()
{
    WireStore& s = store();
    // By bottom, in the order made within a bottom: counted by bottom, then placed.
    std::vector<uint32_t> first(65537, 0);
    size_t live = 0;
    for (uint32_t k = 0; k < s.wires.size(); ++k)
        if (s.alive[k]) ++first[size_t(s.wires[k].bottom + 32768) + 1], ++live;
    for (size_t b = 1; b < first.size(); ++b) first[b] += first[b - 1];
    Fil.clear();
    Fil.resize(live);
    for (uint32_t k = 0; k < s.wires.size(); ++k)
        if (s.alive[k]) {
            const WireStore::Wire& w = s.wires[k];
            Fil[first[size_t(w.bottom + 32768)]++] = WIRE{w.x1, w.y1, w.x2, w.y2, w.left, w.right, w.top, w.bottom, w.source};
        }
}

void HidenWires_End()
{
    WireStore& s = store();
    s.reset(0, 0, 0, 0, 1);
    s.wires.shrink_to_fit();
    Fil.clear();
    Fil.shrink_to_fit();
}

int Ajouter_Fil(double x1, double y1, double x2, double y2, uint32_t source)
{
    WireStore& s = store();
    WireStore::Wire w{float(x1), float(y1), float(x2), float(y2), 0, 0, 0, 0, source | WIRE_CANDIDATE, 0};
    w.left = box16(Math_Min(x1, x2));
    w.right = box16(Math_Max(x1, x2));
    w.top = box16(Math_Min(y1, y2));
    w.bottom = box16(Math_Max(y1, y2));
    try {
        const uint32_t index = uint32_t(s.wires.size());
        s.wires.push_back(w);
        s.alive.push_back(1);
        s.place(index);
        s.take(index);  // a new wire is a candidate of the facet at work
        return int(index);
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return -1;
    }
}

namespace {

// A facet's edge as it cuts wires: its start, its direction and its box.
struct CuttingEdge {
    double x1, y1, ex, ey, minX, maxX, minY, maxY;
    CuttingEdge(double ax, double ay, double bx, double by)
        : x1(ax), y1(ay), ex(bx - ax), ey(by - ay), minX(Math_Min(ax, bx)), maxX(Math_Max(ax, bx)),
          minY(Math_Min(ay, by)), maxY(Math_Max(ay, by))
    {
    }
    // Whether a wire's box (its ends' smaller and larger x and y) misses the edge's.
    bool misses(float wMinX, float wMaxX, float wMinY, float wMaxY) const
    {
        return (wMaxX < minX) | (wMinX > maxX) | (wMaxY < minY) | (wMinY > maxY);
    }
    // The cut of the wire (x1, y1)-(x2, y2): false when the edge does not cross its inside; otherwise the wire keeps
    // the piece whose end has the larger y and the other piece's ends come in out, a small gap around the crossing
    // between the two.
    bool cut(float& wx1, float& wy1, float& wx2, float& wy2, double out[4]) const
    {
        const double wx = double(wx2) - wx1, wy = double(wy2) - wy1;
        const double den = ex * wy - ey * wx;
        if (den == 0) return false;
        const double ox = double(wx1) - x1, oy = double(wy1) - y1;
        const double nt = ox * wy - oy * wx, nu = ox * ey - oy * ex;
        // The signs first: a quotient below 0 (t) or at most 0 (u) fails whatever its size.
        if (den > 0 ? (nt < 0 || nu <= 0) : den < 0 && (nt > 0 || nu >= 0)) return false;
        const double t = nt / den, u = nu / den;
        if (!(t >= 0 && t <= 1 && u > 1e-7 && u < 0.9999999)) return false;
        const double ix = wx1 + u * wx, iy = wy1 + u * wy;
        const double g = 0.001 / (std::fabs(wx) + std::fabs(wy));
        const double ax = ix - g * wx, ay = iy - g * wy;  // end of the piece from W1
        const double bx = ix + g * wx, by = iy + g * wy;  // start of the piece to W2
        if (wy2 >= wy1) {
            out[0] = wx1, out[1] = wy1, out[2] = ax, out[3] = ay;
            wx1 = float(bx), wy1 = float(by);
        } else {
            out[0] = bx, out[1] = by, out[2] = wx2, out[3] = wy2;
            wx2 = float(ax), wy2 = float(ay);
        }
        return true;
    }
};

}  // namespace

int couper_les_fils(double x1, double y1, double x2, double y2, int top)
{
    WireStore& s = store();
    const CuttingEdge edge(x1, y1, x2, y2);
    auto misses = [&](const WireStore::Candidate& w) {
        return (!w.alive) | (w.bottom < top - 1) | edge.misses(w.minX, w.maxX, w.minY, w.maxY);
    };
    // The candidates the edge's box meets are listed first, without a branch each (most are not met); the pieces
    // that cuts add at the end are looked at after them, in the order they come.
    const size_t listed = s.candidates.size();
    s.met.resize(listed);
    size_t met = 0;
    for (size_t c = 0; c < listed; ++c) {
        s.met[met] = uint32_t(c);
        met += !misses(s.candidates[c]);
    }
    for (size_t k = 0, c; (c = k < met ? s.met[k] : listed + (k - met)) < s.candidates.size(); ++k) {
        WireStore::Candidate& w = s.candidates[c];
        if (c >= listed && misses(w)) continue;
        double piece[4];
        if (!edge.cut(w.x1, w.y1, w.x2, w.y2, piece)) continue;
        // The record keeps the piece with the larger y, so that its bottom and its place stay valid.
        WireStore::Wire& r = s.wires[w.index];
        r.x1 = w.x1, r.y1 = w.y1, r.x2 = w.x2, r.y2 = w.y2;
        s.setBox(r);
        w.setEnds();
        w.bottom = r.bottom;
        if (Ajouter_Fil(piece[0], piece[1], piece[2], piece[3], r.source & ~WIRE_CANDIDATE) < 0) return -1;
    }
    return 0;
}

namespace {

// A facet's outline on the screen, in doubles, with the box of each edge: made once for the many ends tested.
struct ScreenPolygon {
    // An edge from p to c, its box, the box widened by the tolerance, and its slope and intercept where it has them.
    struct Edge {
        double px, py, cx, cy, minX, maxX, minY, maxY;
        double nearMinX, nearMaxX, nearMinY, nearMaxY;
        double dx, dy, m, b;
    };
    std::vector<Edge> edges;
    void set(int n, const LAYER* l, const uint32_t* w)
    {
        const double e = epsilo3;
        edges.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            const NODE& pn = nodeOf(l, w, i);
            const NODE& cn = nodeOf(l, w, i + 1 == n ? 0 : i + 1);
            const double px = pn.xs, py = pn.ys, cx = cn.xs, cy = cn.ys;
            Edge& g = edges[size_t(i)];
            g.px = px, g.py = py, g.cx = cx, g.cy = cy;
            g.minX = Math_Min(px, cx), g.maxX = Math_Max(px, cx), g.minY = Math_Min(py, cy), g.maxY = Math_Max(py, cy);
            g.nearMinX = g.minX - e, g.nearMaxX = g.maxX + e, g.nearMinY = g.minY - e, g.nearMaxY = g.maxY + e;
            g.dx = cx - px, g.dy = cy - py;
            g.m = g.dy / g.dx, g.b = py - g.m * px;
        }
    }
    int contains(double x, double y) const
    {
        const double e = epsilo3;
        if (edges.empty()) return 2;
        if (std::fabs(edges[0].px - x) < e && std::fabs(edges[0].py - y) < e) return 0;
        int crossings = 0;
        for (const Edge& g : edges) {
            const double px = g.px, py = g.py, cx = g.cx, cy = g.cy;
            if (std::fabs(cx - x) < e && std::fabs(cy - y) < e) return 0;
            const double minX = g.minX, maxX = g.maxX, minY = g.minY, maxY = g.maxY;
            if (x >= g.nearMinX && x <= g.nearMaxX && y >= g.nearMinY && y <= g.nearMaxY) {
                double dist;
                if (std::fabs(g.dx) < e) dist = std::fabs(px - x);
                else if (std::fabs(g.dy) < e) dist = std::fabs(py - y);
                else dist = Math_Min(std::fabs(x - (y - g.b) / g.m), std::fabs(y - (g.m * x + g.b)));
                if (dist < e) return 0;
            }
            if (maxX > x && minY < y && y < maxY) {
                bool right = minX > x;
                if (!right) {
                    const double lhs = (cy - y) * px + (y - py) * cx, rhs = (cy - py) * x;
                    right = (cy - py) < 0 ? lhs < rhs : lhs > rhs;
                }
                if (right) ++crossings;
            }
        }
        return (crossings & 1) ? 1 : 2;
    }
};

ScreenPolygon outline;

}  // namespace

int point_dans_poly2(double x, double y, int n, const LAYER* l, const uint32_t* w)
{
    ScreenPolygon p;
    p.set(n, l, w);
    return p.contains(x, y);
}

int Regler_les_conflits(int entry)
{
    WireStore& s = store();
    const FACET* f = Priority_Facet(entry);
    const LAYER* l = pPriority[entry].layer;
    const int top = f->sTop;
    s.gather(f->sLeft - 1, f->sRight + 1, top - 1, f->sBottom + 1);
    if (f->wFlags & FACET_TRANSPARENT) return 0;
    const uint32_t* words = FACET_NodeWords(f);
    const int n = FACET_NodeCount(f);
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (int k = 0; k < n; ++k) {
        const NODE& a = nodeOf(l, words, k);
        const NODE& b = nodeOf(l, words, k + 1 == n ? 0 : k + 1);
        x0 = Math_Min<double>(x0, a.xs), x1 = Math_Max<double>(x1, a.xs), y0 = Math_Min<double>(y0, a.ys), y1 = Math_Max<double>(y1, a.ys);
        if (couper_les_fils(a.xs, a.ys, b.xs, b.ys, top) < 0) return 1;
    }
    // An end outside the facet's box (by more than the tolerance) is outside its outline.
    x0 -= 2 * epsilo3, x1 += 2 * epsilo3, y0 -= 2 * epsilo3, y1 += 2 * epsilo3;
    auto within = [&](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    outline.set(n, l, words);
    for (WireStore::Candidate& w : s.candidates) {
        if (!w.alive || w.bottom < top - 1) continue;
        if (!within(w.x1, w.y1) || !within(w.x2, w.y2)) continue;
        if (outline.contains(w.x1, w.y1) != 2 && outline.contains(w.x2, w.y2) != 2)
            w.alive = 0, s.kill(w.index);
    }
    return 0;
}

int Convertir_en_fils(int entry)
{
    const FACET* f = Priority_Facet(entry);
    const LAYER* l = pPriority[entry].layer;
    const uint32_t* words = FACET_NodeWords(f);
    const int n = FACET_NodeCount(f);
    for (int k = 0; k < n; ++k) {
        if ((words[k] & NODEWORD_VIRTUAL) && flag_optimiser_vue == 0) continue;
        const NODE& a = nodeOf(l, words, k);
        const NODE& b = nodeOf(l, words, k + 1 == n ? 0 : k + 1);
        if (Ajouter_Fil(a.xs, a.ys, b.xs, b.ys, uint32_t(Numero_Entree_Prhandle)) < 0) return -1;
    }
    return 0;
}

void dessiner_fils(GrafPtr port)
{
    if (!port) return;
    GrafPtr previous = GetPort();
    SetPort(port);
    Rect r;
    GetPortBounds(port, &r);
    EraseRect(&r);
    PenNormal();
    const WireStore& s = store();
    for (size_t k = 0; k < s.wires.size(); ++k) {
        if (!s.alive[k]) continue;
        const WireStore::Wire& w = s.wires[k];
        MoveTo(int16_t(w.x1), int16_t(w.y1));
        LineTo(int16_t(w.x2), int16_t(w.y2));
    }
    FlushPort(port);
    SetPort(previous);
}

int HidenWires_Compute(int mode)
{
    if (iNbPriority <= 0 || !pPriority) return 0;
    flag_optimiser_vue = uint8_t(mode);
    Bsp_CalcPriorityParams();
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int i = 0; i < iNbPriority; ++i) {
        const FACET* f = Priority_Facet(i);
        left = std::min(left, int(f->sLeft)), right = std::max(right, int(f->sRight));
        top = std::min(top, int(f->sTop)), bottom = std::max(bottom, int(f->sBottom));
    }
    try {
        HidenWires_Begin(left, top, right, bottom, iNbPriority);
    } catch (const std::bad_alloc&) {
        Sound(1);
        return -1;
    }
    GrafPtr port = (mode == 0 && hwndDraw) ? GetWindowPort(hwndDraw) : nullptr;
    int result = 0;
    WireStore& s = store();
    for (int i = 0; i < iNbPriority; ++i) {
        if (mode == 0 && (i & 0xff) == 0xff) dessiner_fils(port);
        // The entries come in depth order, scattered over the screen: the next facet's cells and nodes, and the
        // record of the one after, are asked for ahead.
        if (i + 2 < iNbPriority) __builtin_prefetch(Priority_Facet(i + 2));
        if (i + 1 < iNbPriority) {
            const FACET* g = Priority_Facet(i + 1);
            s.prefetch(g->sLeft - 1, g->sRight + 1, g->sTop - 1, g->sBottom + 1);
            const uint32_t* words = FACET_NodeWords(g);
            const LAYER* gl = pPriority[i + 1].layer;
            for (int k = 0, n = std::min(FACET_NodeCount(g), 4); k < n; ++k) __builtin_prefetch(&nodeOf(gl, words, k));
        }
        Numero_Entree_Prhandle = i;
        if (Regler_les_conflits(i)) return -1;
        if (i % 100 == 0) {
            if (UTIL_DidWeStop()) {
                result = 1;
                break;
            }
            Cancel_SetPos(i / 100 + 1);
            AvanceWatch(1);
        }
        if (Convertir_en_fils(i) < 0) return -1;
    }
    HidenWires_Collect();
    return result;
}

void Mettre_fils_dans_layers(LAYER* layer, int count, const WIRE* wires)
{
    if (!layer) return;
    if (!Node_AddNb(layer, layer->iNbNode + 2 * count) || !Vector_AddNb(layer, layer->iNbVector + count)) {
        outOfMemory();
        return;
    }
    const POV* p = pCurPov;
    const int kind = iLastShow;
    float a = 1;
    if (kind >= 1 && kind <= 8)
        a = 2.54f / (flHCorrector * flScreenHRes * p->flOrthoScale * flCurrentModelUnitToCm);
    if (kind == 5 || kind < 1 || kind > 8) return;
    auto point = [&](float x, float y, float out[3]) {
        switch (kind) {
        case 1: out[0] = a * x, out[1] = -a * y, out[2] = 0; break;
        case 2: out[0] = 0, out[1] = a * x, out[2] = -a * y; break;
        case 3: out[0] = a * x, out[1] = 0, out[2] = -a * y; break;
        case 6: out[0] = -a * x, out[1] = -a * y, out[2] = 0; break;
        case 7: out[0] = 0, out[1] = -a * x, out[2] = -a * y; break;
        case 8: out[0] = -a * x, out[1] = 0, out[2] = -a * y; break;
        default: out[0] = x, out[1] = -y, out[2] = 0; break;  // the camera view: pixels
        }
    };
    for (int k = 0; k < count; ++k) {
        const WIRE& w = wires[k];
        float m[3];
        point(w.x1, w.y1, m);
        if (!Node_AddLone(layer, m[0], m[1], m[2], 1)) return;
        const int first = layer->iNbNode - 1;
        if (kind == 4) layer->pNode[first].xs = w.x1, layer->pNode[first].ys = -w.y1;
        else Model_CalculNode(layer, -1);
        point(w.x2, w.y2, m);
        if (!Node_Add(layer, m[0], m[1], m[2], first, INT_MAX, INT_MAX, INT_MAX, 1)) return;
        if (kind == 4) layer->pNode[first + 1].xs = w.x2, layer->pNode[first + 1].ys = -w.y2;
        else Model_CalculNode(layer, -1);
    }
    Model_CalculLayerExtrema(layer);
    LAY_ChangeCur(layer, 1);
}

void GoSelectGeometrie(const uint8_t* visible)
{
    std::vector<uint8_t> marks;
    try {
        marks.resize(size_t(std::max(1, LAY_GetLayersMaxNode())));
    } catch (const std::bad_alloc&) {
        return;
    }
    LAYER* highest = nullptr;
    const int n = LAY_FindHighest(&highest);
    LAYER* previous = pLayerCur;
    std::vector<int> made;
    int next = n + 1;
    bool full = false;
    for (int s = iFirstLayer; s <= iLastLayer && !full; ++s) {
        LAYER* l = pLayer[s];
        if (!l) continue;
        std::fill(marks.begin(), marks.end(), 0);
        bool any = false;
        for (int e = 0; e < iNbPriority; ++e) {
            if (!visible[e]) continue;
            const LAYER* el = pPriority[e].layer;
            const FACET* f = Priority_Facet(e);
            const LAYER* owner = f->pOriginLayer && el == pLayer[LAYER_SLOT_GHOST] ? f->pOriginLayer : el;
            if (owner != l) continue;
            const FACET* src = owner == el ? f : &l->pFacet[f->iOriginFacet];
            const uint32_t* w = FACET_NodeWords(src);
            for (int k = 0; k < FACET_NodeCount(src); ++k) marks[w[k] & NODEWORD_INDEX] = 1;
            any = true;
        }
        if (!any) continue;
        std::vector<int32_t> sel;
        for (int i = 0; i < l->iNbNode; ++i)
            if (marks[size_t(i)]) sel.push_back(i);
        Selection_Free(l);
        if (!AllocPtr2_(&l->selNode.pList, 0, int(sel.size()) * 4)) break;
        std::memcpy(l->selNode.pList, sel.data(), sel.size() * 4);
        l->selNode.iNb = int(sel.size());
        LAY_ChangeCur(l, 0);
        Edition_Copy();
        LAYER* copy = next <= LAYER_MAXNUM ? LAY_Clone(next, 1, l) : nullptr;
        if (!copy) {
            Selection_Free(l);
            full = true;
            break;
        }
        Undo_AddToUndo(copy->iNum, int(made.size()) + 1, kCommandNewLayer, 1, 0);
        LAY_ChangeCur(copy, 0);
        Edition_Paste(1);
        Model_CalculLayerExtrema(copy);
        Selection_Free(l);
        Selection_Free(copy);
        made.push_back(next);
        ++next;
    }
    if (previous && LAY_GetPos(previous) >= 0) LAY_ChangeCur(previous, 0);
    char name[64];
    std::snprintf(name, sizeof name, "COVIS%i-%i", n + 1, next - 1);
    name[LAYER_NAMELEN - 1] = 0;
    COMBINAISON c = Combinaison_New();
    std::snprintf(c.name, sizeof c.name, "%s", name);
    c.layers = made;
    const int index = Combinaison_Add(c);
    MessageBox(hwndMain, _ParamText(LS(630), name, nullptr, nullptr, nullptr), LS(396), 9);
    Combinaison_Show(index, 1);
}

int HidenWires_OptimizePriority()
{
    std::vector<uint8_t> visible;
    try {
        visible.assign(size_t(iNbPriority), 0);
    } catch (const std::bad_alloc&) {
        Sound(1);
        Hourglass(0, 1);
        return 1;
    }
    for (const WIRE& w : Fil) {
        const uint32_t e = w.source & ~WIRE_CANDIDATE;
        if (int(e) < iNbPriority) visible[e] = 1;
    }
    GoSelectGeometrie(visible.data());
    return 0;
}

void HidenWires_FilsCaches(int mode)
{
    if (iNbPriority <= 0 || !pPriority) return;
    AvanceWatch(1);
    Cancel_Create();
    SBAR_Action(SBAR_GAUGEMAX, 2, nullptr, iNbPriority / 100 + 1, nullptr, 0, nullptr);
    Cancel_SetPos(1);
    GrafPtr port = (mode == 0 && hwndDraw) ? GetWindowPort(hwndDraw) : nullptr;
    if (port) {
        GrafPtr previous = GetPort();
        SetPort(port);
        Rect r{rectDrawWin.top, rectDrawWin.left, rectDrawWin.bottom, rectDrawWin.right};
        EraseRect(&r);
        SetPort(previous);
    }
    const int r = HidenWires_Compute(mode);
    Cancel_Destroy();
    if (r < 0 || (r == 1 && mode == 1)) {
        HidenWires_End();
        Hourglass(0, 1);
        return;
    }
    if (mode == 0) {
        dessiner_fils(port);
        Hourglass(0, 1);
        LAYER* layer = LAY_Create(-1, 0, 1);
        if (layer) {
            Undo_AddToUndo(layer->iNum, 1, kCommandNewLayer, 1, 0);
            Mettre_fils_dans_layers(layer, int(Fil.size()), Fil.data());
            const char* ask = _ParamText(LS(589), layer->szName, nullptr, nullptr, nullptr);
            if (MessageBox(hwndMain, ask, LS(396), 10) == 1 && layer->iNbNode > 0) {
                std::vector<int32_t> map(size_t(layer->iNbNode));
                Model_OptimizeALayer(layer, map.data(), flEcartPtsOptimize);
            }
            LAY_ChangeGroupage(LAYERACTION_CURRENT);
            Command_Post(520);
            // The camera view shows the layer in the top view; an orthographic view keeps its own kind.
            static const int kViewCommand[9] = {0, 327, 332, 329, 327, 327, 328, 331, 330};
            Command_Post(iLastShow >= 1 && iLastShow <= 8 ? kViewCommand[iLastShow] : 327);
            Command_Post(318);
        }
    } else {
        Hourglass(0, 1);
        HidenWires_OptimizePriority();
    }
    HidenWires_End();
}
