#include "drawing/hiddenwires.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <thread>
#include <tuple>

#include "drawing/bsp.h"
#include "drawing/drawwin.h"
#include "drawing/threads.h"
#include "managers/combination.h"
#include "meshlib/nkarena.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "platform/text.h"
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

#if defined(__SSE2__)
// box16 of the smaller and larger x and y given ({x, y} each), as left, right, top and bottom.
[[gnu::always_inline]] inline void box16Of(__m128d least, __m128d most, int16_t box[4])
{
    const __m128d low = _mm_set1_pd(-32768), high = _mm_set1_pd(32767), huge = _mm_set1_pd(9223372036854775808.0);
    auto held = [&](__m128d v) {
        // At 2^63 or past, and not a number, box16's conversion gives the least integer, held to -32768.
        const __m128d lowest = _mm_cmpnlt_pd(v, huge);
        const __m128d c = _mm_min_pd(_mm_max_pd(v, low), high);
        return _mm_cvttpd_epi32(_mm_or_pd(_mm_andnot_pd(lowest, c), _mm_and_pd(lowest, low)));
    };
    const __m128i v = _mm_unpacklo_epi32(held(least), held(most));
    alignas(16) int16_t out[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(v, v));
    std::copy(out, out + 4, box);
}
#endif

// A box as the sifts compare it: its larger x, its smaller x negated, its larger y and its smaller y negated. A box
// lies within another where each of its four is at most the other's, and misses another where one of its four is
// below the other's missedBelow().
struct alignas(16) Sides {
    float v[4];
    static Sides of(float minX, float maxX, float minY, float maxY) { return Sides{{maxX, -minX, maxY, -minY}}; }
    // Of the ends of a segment, the smaller and larger as Math_Min and Math_Max answer (the smaller negated is the
    // larger of the ends negated).
    template <class P> static Sides of(const P& p)
    {
#if defined(__SSE2__)
        const __m128 negate = _mm_set_ps(-0.0f, 0.0f, -0.0f, 0.0f);
        const __m128 a = _mm_xor_ps(_mm_set_ps(p.y1, p.y1, p.x1, p.x1), negate);
        const __m128 b = _mm_xor_ps(_mm_set_ps(p.y2, p.y2, p.x2, p.x2), negate);
        const __m128 pick = _mm_and_ps(_mm_cmpunord_ps(a, a), _mm_cmpord_ps(b, b));
        Sides s;
        _mm_store_ps(s.v, _mm_max_ps(b, _mm_or_ps(_mm_and_ps(pick, b), _mm_andnot_ps(pick, a))));
        return s;
#else
        return of(Math_Min(p.x1, p.x2), Math_Max(p.x1, p.x2), Math_Min(p.y1, p.y2), Math_Max(p.y1, p.y2));
#endif
    }
    // The four a box misses this one's by: (its larger x) below this one's smaller x, (its smaller x negated) below
    // this one's larger x negated, and so for y.
    Sides missedBelow() const { return Sides{{-v[1], -v[0], -v[3], -v[2]}}; }
    // Whether any of the four is below the other's.
    bool anyBelow(const Sides& o) const
    {
#if defined(__SSE2__)
        return _mm_movemask_ps(_mm_cmplt_ps(_mm_load_ps(v), _mm_load_ps(o.v))) != 0;
#else
        return (v[0] < o.v[0]) | (v[1] < o.v[1]) | (v[2] < o.v[2]) | (v[3] < o.v[3]);
#endif
    }
    // Whether each of the four is at most the other's.
    bool allAtMost(const Sides& o) const
    {
#if defined(__SSE2__)
        return _mm_movemask_ps(_mm_cmple_ps(_mm_load_ps(v), _mm_load_ps(o.v))) == 15;
#else
        return (v[0] <= o.v[0]) & (v[1] <= o.v[1]) & (v[2] <= o.v[2]) & (v[3] <= o.v[3]);
#endif
    }
};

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
        const double ox = double(wx1) - x1, oy = double(wy1) - y1;
        const double nt = ox * wy - oy * wx, nu = ox * ey - oy * ex;
        // The quotients' ranges first without dividing, in one branch (most wires fail here): the numerators and
        // the denominator turned to a positive denominator (exactly, by its sign), a numerator below 0 fails
        // whatever the quotient's size, and so does one past the denominator times a bound widened by far more
        // than the quotient and the product round (2^-20 against 2^-53), which the quotient then fails too; no
        // quotient (a denominator 0 or not a number, or infinite) fails below.
#if defined(__SSE2__)
        {
            constexpr double kAtMostT = 1 + 0x1p-20, kLeastU = 1e-7 * (1 - 0x1p-20), kMostU = 0.9999999 * (1 + 0x1p-20);
            const __m128d sign = _mm_and_pd(_mm_set1_pd(den), _mm_set1_pd(-0.0));
            const __m128d d = _mm_xor_pd(_mm_set1_pd(den), sign), n = _mm_xor_pd(_mm_set_pd(nu, nt), sign);
            const __m128d most = _mm_mul_pd(d, _mm_set_pd(kMostU, kAtMostT)), least = _mm_mul_pd(d, _mm_set_pd(kLeastU, 0.0));
            if (_mm_movemask_pd(_mm_and_pd(_mm_cmple_pd(n, most), _mm_cmple_pd(least, n))) != 3) return false;
        }
#else
        if (!(((den > 0) & (nt >= 0) & (nu > 0)) | ((den < 0) & (nt <= 0) & (nu < 0)))) return false;
#endif
        const double t = nt / den, u = nu / den;
        if (!(t >= 0 && t <= 1 && u > 1e-7 && u < 0.9999999)) return false;
        const double ix = wx1 + u * wx, iy = wy1 + u * wy;
        const double g = 0.001 / (std::fabs(wx) + std::fabs(wy));
        const double ax = ix - g * wx, ay = iy - g * wy;  // end of the piece from W1
        const double bx = ix + g * wx, by = iy + g * wy;  // start of the piece to W2
#if defined(__SSE2__)
        // Either way without a branch (it goes either way at random).
        const __m128d keepEnd2 = _mm_castsi128_pd(_mm_set1_epi64x(-int64_t(wy2 >= wy1)));
        auto pick = [&](__m128d ifEnd2, __m128d ifEnd1) {
            return _mm_or_pd(_mm_and_pd(keepEnd2, ifEnd2), _mm_andnot_pd(keepEnd2, ifEnd1));
        };
        const __m128d w1 = _mm_set_pd(wy1, wx1), w2 = _mm_set_pd(wy2, wx2), a = _mm_set_pd(ay, ax), b = _mm_set_pd(by, bx);
        _mm_storeu_pd(out, pick(w1, b));
        _mm_storeu_pd(out + 2, pick(a, w2));
        alignas(16) float ends[4];
        _mm_store_ps(ends, _mm_movelh_ps(_mm_cvtpd_ps(pick(b, w1)), _mm_cvtpd_ps(pick(w2, a))));
        wx1 = ends[0], wy1 = ends[1], wx2 = ends[2], wy2 = ends[3];
#else
        if (wy2 >= wy1) {
            out[0] = wx1, out[1] = wy1, out[2] = ax, out[3] = ay;
            wx1 = float(bx), wy1 = float(by);
        } else {
            out[0] = bx, out[1] = by, out[2] = wx2, out[3] = wy2;
            wx2 = float(ax), wy2 = float(ay);
        }
#endif
        return true;
    }
};

}  // namespace

namespace {

// The candidates that misses(candidate) does not answer true for, listed in met in order without a branch each
// (most are missed); their count.
template <class Candidate, class Misses>
size_t listMet(const std::vector<Candidate>& candidates, std::vector<uint32_t>& met, Misses misses)
{
    const size_t count = candidates.size();
    if (met.size() < count) met.resize(2 * count);  // only grown: its first count entries are written
    const Candidate* in = candidates.data();
    uint32_t* out = met.data();
    size_t n = 0;
    for (size_t c = 0; c < count; ++c) {
        out[n] = uint32_t(c);
        n += !misses(in[c]);
    }
    return n;
}

// The box of the edge from p to q (x, y each) as the sifts compare a piece's with it: Sides::of its corners'
// smaller and larger x and y as Math_Min and Math_Max answer, missedBelow().
Sides edgeBox(const float* p, const float* q)
{
#if defined(__SSE2__)
    const __m128 a = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p)));
    const __m128 b = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(q)));
    const __m128 pick = _mm_and_ps(_mm_cmpunord_ps(a, a), _mm_cmpord_ps(b, b));
    const __m128 first = _mm_or_ps(_mm_and_ps(pick, b), _mm_andnot_ps(pick, a));
    // {smaller x, larger x negated, smaller y, larger y negated}
    const __m128 v = _mm_unpacklo_ps(_mm_min_ps(b, first), _mm_max_ps(b, first));
    Sides s;
    _mm_store_ps(s.v, _mm_xor_ps(v, _mm_set_ps(-0.0f, 0.0f, -0.0f, 0.0f)));
    return s;
#else
    return Sides::of(Math_Min(p[0], q[0]), Math_Max(p[0], q[0]), Math_Min(p[1], q[1]), Math_Max(p[1], q[1])).missedBelow();
#endif
}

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
    const size_t met = listMet(s.candidates, s.met, misses);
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
        from(n, [&](int i) { return std::pair<double, double>(nodeOf(l, w, i).xs, nodeOf(l, w, i).ys); });
    }
    // From the corners given by corner(i) as (x, y).
    template <class Corner> void from(int n, Corner corner)
    {
        const double e = epsilo3;
        edges.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            const auto [px, py] = corner(i);
            const auto [cx, cy] = corner(i + 1 == n ? 0 : i + 1);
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

// A convex outline's answer to whether contains tells an end outside it (2), for the ends that lie clearly inside
// or clearly outside it, from the equations of its edges, without contains' own tests. Those tell an end within the
// tolerance of an edge or a corner (0, which is not outside), and then count the crossings of the edges to its
// right. An end inside every edge's line has one crossing whatever the tolerance tells, so it is not outside once
// it lies inside each line by more than the rounding of those products and of contains' crossings (a few
// millionths, for corners within 16384 pixels and an end within the outline's box). An end the tolerance takes as
// near lies within 1.5 tolerances across the lines of the edges at a corner, within 2 across an edge's line (its
// distance along x or y, never shorter than the one across, or for an edge within the tolerance of upright, along
// x from the edge's start), and within 3.3 outside every edge's line (the edge's box widened by the tolerance
// reaches that far past its corners, and every edge lies inside the other edges' lines); so none holds for an end
// 4 tolerances outside one, and its crossings are then none or two: it is outside. Both hold as long as the end's
// y is none of the corners' (where it is, the crossings at that corner are not counted, and contains is asked).
// Kept to outlines of a few corners and moderate coordinates, each corner inside the lines of the edges it is not
// on (so convex, and gone round once), and for the ends outside, to edges not nearly level, whose distances along
// x contains finds by a slope that rounds far more.
struct ClearSides {
    static constexpr int kMostCorners = 6;
    static constexpr double kRounding = 1.0 / 65536;
    float px[kMostCorners], py[kMostCorners];
    double a[kMostCorners], b[kMostCorners], out[kMostCorners];
    int corners = 0;  // 0: not usable
    void set(int n, const float* xy)
    {
        corners = 0;
        if (n < 3 || n > kMostCorners) return;
        constexpr double kLargest = 16384, kLeastRise = 1.0 / 16, kLeastArea = 1.0 / 64;
        for (int k = 0; k < 2 * n; ++k)
            if (!(std::fabs(double(xy[k])) <= kLargest)) return;
        const double area = (double(xy[2]) - xy[0]) * (double(xy[5]) - xy[1]) - (double(xy[3]) - xy[1]) * (double(xy[4]) - xy[0]);
        if (!(std::fabs(area) >= kLeastArea)) return;
        const double turn = area > 0 ? 1 : -1;
        bool level = false;
        for (int k = 0; k < n; ++k) {
            const int m = k + 1 == n ? 0 : k + 1;
            px[k] = xy[2 * k], py[k] = xy[2 * k + 1];
            const double dx = double(xy[2 * m]) - px[k], dy = double(xy[2 * m + 1]) - py[k];
            level |= !(std::fabs(dy) >= kLeastRise);
            // Across the edge, inside positive: its length times the distance.
            a[k] = -turn * dy, b[k] = turn * dx;
            out[k] = -4 * epsilo3 * std::sqrt(dx * dx + dy * dy);
            for (int v = 0; v < n; ++v)
                if (v != k && v != m && !(a[k] * (double(xy[2 * v]) - px[k]) + b[k] * (double(xy[2 * v + 1]) - py[k]) > kRounding))
                    return;
        }
        if (level) std::fill(out, out + n, -INFINITY);
        corners = n;
    }
    // Of each of two ends, 1 not outside (contains answers 0 or 1), 2 outside, 0 where contains must be asked: the
    // first end's in bits 0-1, the second's in bits 2-3, without a branch an end.
    int sides(double x1, double y1, double x2, double y2) const
    {
        if (corners == 0) return 0;
#if defined(__SSE2__)
        const __m128d x = _mm_set_pd(x2, x1), y = _mm_set_pd(y2, y1), rounding = _mm_set1_pd(kRounding);
        __m128d atCorner = _mm_setzero_pd(), outside = _mm_setzero_pd(), inside = _mm_cmpeq_pd(x, x);
        auto edge = [&](int k) {
            const __m128d cy = _mm_set1_pd(py[k]);
            const __m128d f = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(a[k]), _mm_sub_pd(x, _mm_set1_pd(px[k]))),
                                         _mm_mul_pd(_mm_set1_pd(b[k]), _mm_sub_pd(y, cy)));
            atCorner = _mm_or_pd(atCorner, _mm_cmpeq_pd(y, cy));
            inside = _mm_and_pd(inside, _mm_cmpgt_pd(f, rounding));
            outside = _mm_or_pd(outside, _mm_cmplt_pd(f, _mm_set1_pd(out[k])));
        };
        edge(0), edge(1), edge(2);  // an outline kept has three corners at least
        for (int k = 3; k < corners; ++k) edge(k);
        const int c = _mm_movemask_pd(atCorner), i = _mm_movemask_pd(inside) & ~c, o = _mm_movemask_pd(outside) & ~c & ~i;
        return (i & 1) | (o & 1) << 1 | (i & 2) << 1 | (o & 2) << 2;
#else
        return side(x1, y1) | side(x2, y2) << 2;
#endif
    }
    int side(double x, double y) const
    {
        if (corners == 0) return 0;
        bool atCorner = false, inside = true, outside = false;
        for (int k = 0; k < corners; ++k) {
            const double f = a[k] * (x - px[k]) + b[k] * (y - py[k]);
            atCorner |= y == py[k], inside &= f > kRounding, outside |= f < out[k];
        }
        return atCorner ? 0 : inside ? 1 : outside ? 2 : 0;
    }
};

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

namespace {

// The segments given by each(draw), drawn into the port after it is erased.
template <class Each> void drawSegments(GrafPtr port, Each each)
{
    if (!port) return;
    GrafPtr previous = GetPort();
    SetPort(port);
    Rect r;
    GetPortBounds(port, &r);
    EraseRect(&r);
    PenNormal();
    each([](float x1, float y1, float x2, float y2) {
        MoveTo(int16_t(x1), int16_t(y1));
        LineTo(int16_t(x2), int16_t(y2));
    });
    FlushPort(port);
    SetPort(previous);
}

}  // namespace

void dessiner_fils(GrafPtr port)
{
    // The wires found: the list once it is made, else those of the store while the steps run.
    const WireStore& s = store();
    drawSegments(port, [&](auto line) {
        if (!Fil.empty()) {
            for (const WIRE& w : Fil) line(w.x1, w.y1, w.x2, w.y2);
            return;
        }
        for (size_t k = 0; k < s.wires.size(); ++k)
            if (s.alive[k]) line(s.wires[k].x1, s.wires[k].y1, s.wires[k].x2, s.wires[k].y2);
    });
}

namespace {

// f(part) for each part of 0 .. parts - 1, on up to the threads given (this one among them); out of memory on
// any of them is thrown here.
template <class F> void inParallel(int threads, int parts, F f)
{
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    auto run = [&] {
        for (int p; !failed && (p = next.fetch_add(1)) < parts;) {
            try {
                f(p);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        }
    };
    onThreads(std::min(threads, parts), [&](int) { run(); });  // a thread not had leaves its parts to the others
    if (failed) throw std::bad_alloc();
}

}  // namespace

// The computation wire by wire. A wire is cut and deleted only by the facets after the one that made it, those
// whose box meets it, one after another in the list's order, and each of its pieces on its own; so the wires of a
// facet can be followed through the facets after it apart from every other wire, a block of facets at a time on
// as many threads as there are cores. The list ends in the order the facet by facet method gives it (by bottom,
// then in the order the records were made), which follows from what each piece keeps of its making: the facet and
// the edge that cut it, the piece it was cut from, and the store's cell that would have listed that piece.
namespace {

constexpr uint32_t kNone = UINT32_MAX;

// What a piece keeps of its making, which orders its record among those of the facet by facet method (see
// madeBefore): the facet that made it, by its own edge or by a cut; how far before it (among the records of its
// block) the record of the piece it was cut from lies, 0 for an edge; the edge of that facet; and of a cut piece,
// the store's cell in which the facet gathered the piece it was cut from (row by row), or kNone when that piece was
// made by the same facet.
struct Origin {
    uint32_t born, back, edge, gatheredAt;
};

struct Piece {
    float x1, y1, x2, y2;
    int16_t left, right, top, bottom;                  // its box now
    int16_t madeLeft, madeRight, madeTop, madeBottom;  // its box when made: the store's cells listed it by it
    uint32_t born;  // the facet that made it, by its own edge or by a cut
    uint32_t back;  // how far before it (among the pieces of its block) the piece it was cut from lies; 0: an edge
    uint32_t edge;  // the edge of that facet
    // Of a cut piece: the store's cell in which the facet gathered the piece it was cut from (row by row), or
    // kNone when that piece was made by the same facet.
    uint32_t gatheredAt;
    uint32_t source;
    uint16_t alive;
    uint16_t strayed;  // its box has left the one it was made with
    bool within(const Piece& w) const
    {
        return left >= w.left && right <= w.right && top >= w.top && bottom <= w.bottom;
    }
    // From the sides of its ends (see Sides).
    void setBox(const Sides& ends)
    {
#if defined(__SSE2__)
        const __m128 v = _mm_shuffle_ps(_mm_load_ps(ends.v), _mm_load_ps(ends.v), _MM_SHUFFLE(3, 1, 2, 0));
        const __m128d negate = _mm_set1_pd(-0.0);
        int16_t box[4];
        box16Of(_mm_xor_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), negate), _mm_cvtps_pd(v), box);
        left = box[0], right = box[1], top = box[2], bottom = box[3];
#else
        left = box16(-ends.v[1]), right = box16(ends.v[0]), top = box16(-ends.v[3]), bottom = box16(ends.v[2]);
#endif
        strayed |= left < madeLeft || right > madeRight || top < madeTop || bottom > madeBottom;
    }
};

Piece pieceOf(double x1, double y1, double x2, double y2, uint32_t born, uint32_t edge, uint32_t source)
{
#if defined(__SSE2__)
    Piece p{float(x1), float(y1), float(x2), float(y2), 0, 0, 0, 0, 0, 0, 0, 0, born, 0, edge, kNone, source | WIRE_CANDIDATE, 1, 0};
    // The smaller and larger of the ends as Math_Min and Math_Max answer, x and y at once.
    const __m128d a = _mm_set_pd(y1, x1), b = _mm_set_pd(y2, x2);
    const __m128d pick = _mm_and_pd(_mm_cmpunord_pd(a, a), _mm_cmpord_pd(b, b));
    const __m128d first = _mm_or_pd(_mm_and_pd(pick, b), _mm_andnot_pd(pick, a));
    int16_t box[4];
    box16Of(_mm_min_pd(b, first), _mm_max_pd(b, first), box);
    p.left = box[0], p.right = box[1], p.top = box[2], p.bottom = box[3];
#else
    Piece p{float(x1), float(y1), float(x2), float(y2), box16(Math_Min(x1, x2)), box16(Math_Max(x1, x2)),
            box16(Math_Min(y1, y2)), box16(Math_Max(y1, y2)), 0, 0, 0, 0, born, 0, edge, kNone,
            source | WIRE_CANDIDATE, 1, 0};
#endif
    p.madeLeft = p.left, p.madeRight = p.right, p.madeTop = p.top, p.madeBottom = p.bottom;
    return p;
}

// Whether the record of a was made before b's by the facet by facet method: by facet; within a facet the pieces
// its cuts leave, then its own edges; among the pieces, by edge; at an edge, those cut from the pieces the facet
// gathered (by their cell, then as those were made), then those cut from pieces it made itself (as those were
// made).
bool madeBefore(const Origin* a, const Origin* b)
{
    while (a != b) {
        if (a->born != b->born) return a->born < b->born;
        if ((a->back == 0) != (b->back == 0)) return b->back == 0;
        if (a->edge != b->edge || a->back == 0) return a->edge < b->edge;
        if ((a->gatheredAt == kNone) != (b->gatheredAt == kNone)) return b->gatheredAt == kNone;
        if (a->gatheredAt != b->gatheredAt) return a->gatheredAt < b->gatheredAt;
        a -= a->back, b -= b->back;
    }
    return false;
}

int16_t clamp16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

// The least float at or above v, and the largest at or below: a float f is below v (or at most v) exactly when it
// is below (at most) floatAtLeast(v), and above (at least) v exactly when it is above (at least) floatAtMost(v).
float floatAtLeast(double v)
{
    const float f = float(v);
    return double(f) < v ? std::nextafter(f, INFINITY) : f;
}
float floatAtMost(double v)
{
    const float f = float(v);
    return double(f) > v ? std::nextafter(f, -INFINITY) : f;
}

// v sized to n, where it grows into fresh memory on large pages (the walks over the tables of a list of many
// facets read them anywhere).
template <class T> void resizeOnLargePages(std::vector<T>& v, size_t n)
{
    if (v.capacity() < n) {
        std::vector<T> fresh;
        fresh.reserve(n);
        nusko::NkPreferLargePages(fresh.data(), n * sizeof(T));
        fresh.assign(v.begin(), v.end());
        v.swap(fresh);
    }
    v.resize(n);
}

// How many entries ahead a walk of the list asks for a facet, and for its nodes (their screen points and depths).
constexpr int kFacetAhead = 16, kNodesAhead = 8;

// Both cache lines a record (a facet, a piece) may lie across.
template <class Record> void prefetchRecord(const Record* f)
{
    __builtin_prefetch(f);
    __builtin_prefetch(reinterpret_cast<const char*>(f) + sizeof(Record) - 1);
}

void prefetchNodes(int entry)
{
    const FACET* f = Priority_Facet(entry);
    const LAYER* l = pPriority[entry].layer;
    const uint32_t* w = FACET_NodeWords(f);
    const int n = std::min(FACET_NodeCount(f), 4);
    for (int k = 0; k < n; ++k) {
        const uint32_t i = w[k] & NODEWORD_INDEX;
        __builtin_prefetch(&l->pNode[i]);
        if (l->pEye) __builtin_prefetch(&l->pEye[3 * size_t(i)]);
    }
}

// The entries of the list by their facet's place in memory: by layer (in the order first met), then by facet. The
// list's order (by depth) visits the facets and their nodes anywhere in memory; this one mostly in sequence. The
// list's order itself where the list holds the facets of many layers, or few of the facets of its layers.
std::vector<uint32_t> entriesInMemoryOrder(int count)
{
    std::vector<uint32_t> order(static_cast<size_t>(count));
    for (int e = 0; e < count; ++e) order[size_t(e)] = uint32_t(e);
    constexpr size_t kMostLayers = 16;
    std::vector<const LAYER*> layers;
    std::vector<size_t> base;
    size_t total = 0;
    std::vector<uint32_t> keys(static_cast<size_t>(count));
    const LAYER* last = nullptr;
    size_t lastBase = 0;
    for (int e = 0; e < count; ++e) {
        const LAYER* l = pPriority[e].layer;
        if (l != last) {
            const auto at = std::find(layers.begin(), layers.end(), l);
            if (at != layers.end()) {
                lastBase = base[size_t(at - layers.begin())];
            } else {
                if (layers.size() == kMostLayers) return order;
                layers.push_back(l), base.push_back(total);
                lastBase = total, total += size_t(std::max(0, l->iNbFacet));
                if (total > 4 * size_t(count) + 4096 || total >= UINT32_MAX) return order;
            }
            last = l;
        }
        const int f = pPriority[e].facet;
        if (f < 0 || f >= l->iNbFacet) return order;
        keys[size_t(e)] = uint32_t(lastBase + size_t(f));
    }
    std::vector<uint32_t> at(total + 1, 0);
    for (const uint32_t k : keys) ++at[size_t(k) + 1];
    for (size_t k = 1; k < at.size(); ++k) at[k] += at[k - 1];
    for (int e = 0; e < count; ++e) order[at[keys[size_t(e)]]++] = uint32_t(e);
    return order;
}

struct Sweep {
    int mode = 0;
    int count = 0;
    StoreCells storeCells;  // the store's cells: they set the order of the wires of equal bottom
    // A facet that cuts, as the wires near it see it: the box it gathers wires in (its own, one pixel wider; held
    // to 16 bits, which keeps every comparison with a wire's box and every cell of it), the box of its corners
    // (infinite where a corner is not a number) wider by twice the tolerance, as it sifts the pieces (see follow),
    // rounded outwards to floats (a float compares with it as with the box in doubles), its number and its corners
    // in the table of points.
    struct Near {
        int16_t left, right, top, bottom;
        float x0, x1, y0, y1;
        uint32_t facet, first, count;
    };
    // A facet whole: its gathering box, the box of its corners, its corners in the table of points.
    struct Cutter {
        int left, right, top, bottom;
        float minX, maxX, minY, maxY;
        uint32_t first, count;
        bool cuts;       // not transparent
        uint8_t hidden;  // of a facet of four corners at most: bit m, no wire on the edge from corner m
        double x0() const { return double(minX) - 2 * epsilo3; }
        double x1() const { return double(maxX) + 2 * epsilo3; }
        double y0() const { return double(minY) - 2 * epsilo3; }
        double y1() const { return double(maxY) + 2 * epsilo3; }
        Near near(uint32_t facet) const
        {
            return Near{clamp16(left), clamp16(right), clamp16(top), clamp16(bottom), floatAtLeast(x0()), floatAtMost(x1()),
                        floatAtLeast(y0()), floatAtMost(y1()), facet, first, count};
        }
    };
    std::vector<Cutter> cutters;
    std::vector<float> points;        // x, y of each facet's corners
    std::vector<uint8_t> hiddenEdge;  // per corner: no wire on the edge to the next corner
    // The facets that cut, by the cells the box of their corners covers (wider by twice the tolerance, in whole
    // pixels rounded down), each cell's in the list's order, with the first column and row of that box (a facet is
    // taken in the first of a box's cells that lists it) and its gathering box: 16 bytes a listing, so that the
    // scans of the cells read few lines. Each facet's near record is kept once, in nears.
    StoreCells facetCells;
    static int pixel(double v) { return int(std::floor(std::clamp(v, -1e9, 1e9))); }
    struct Entry {
        uint32_t facet;
        uint16_t col, row;
        int16_t left, right, top, bottom;
    };
    std::vector<uint32_t> cellStart;
    std::vector<Entry> entries;
    std::vector<Near> nears;

    // The facets whose wires are followed, in an order that keeps near facets together (the cells of their box's
    // corner along a Z curve), cut into blocks: a wire does not depend on the order its facet is taken in.
    std::vector<uint32_t> sequence;
    std::vector<uint32_t> cornersFrom;  // where the corners of each facet of the sequence begin, and their end
    // A live piece of a block: its wire, the first parts of its place in the list (see keep) and its origin.
    struct Live {
        WIRE wire;
        uint32_t gatheredAt;
        uint64_t key;
        const Origin* origin;
        // Whether x's record was made before y's, where both have the same bottom.
        static bool before(const Live& x, const Live& y)
        {
            if (x.key != y.key) return x.key < y.key;
            if (x.gatheredAt != y.gatheredAt) return x.gatheredAt < y.gatheredAt;
            return madeBefore(x.origin - x.origin->back, y.origin - y.origin->back);
        }
    };
    // What a block keeps of the pieces it made: its live pieces, and the origins of those and of the pieces they
    // were cut from (the only ones the order asks for; most pieces made end gone, and with them their records).
    struct Block {
        int first = 0, end = 0;  // in sequence
        std::vector<Origin> origins;
        std::vector<Live> live;
        void keep(const std::vector<Piece>& pieces, std::vector<uint32_t>& at);
        std::atomic<int> done{0};
    };
    std::unique_ptr<Block[]> blocks;
    int blockCount = 0;

    struct Scratch {
        std::vector<Piece> own;
        std::vector<Near> later, everyLater;
        std::vector<uint32_t> laterFacets, merged;
        std::vector<size_t> runEnds;  // where each cell's facets end in later
        // A piece the facet at work gathered or made, with its ends' smaller and larger x and y.
        struct Candidate {
            Sides ends;
            uint32_t piece, slot;
            int16_t bottom;  // the piece's
        };
        std::vector<Candidate> candidates;
        std::vector<uint32_t> met;  // the candidates an edge's box meets
        // The live pieces of the wires followed, with their boxes (slots of the candidates): the piece's box and
        // its ends' smaller and larger x and y, and whether it strayed.
        struct Box {
            Sides ends;
            int16_t left, right, top, bottom;
            uint32_t piece;
            uint16_t strayed;
            Box(const Piece& p, uint32_t q, const Sides& e)
                : ends(e), left(p.left), right(p.right), top(p.top), bottom(p.bottom), piece(q), strayed(p.strayed)
            {
            }
            Box(const Piece& p, uint32_t q) : Box(p, q, Sides::of(p)) {}
        };
        std::vector<Box> live;
        ScreenPolygon outline;
        // The edge equations of the facets met lately, by facet number (its low bits): a block's wires meet the
        // same facets near them again and again.
        struct KeptSides {
            uint32_t facet = kNone;
            ClearSides sides;
        };
        static constexpr uint32_t kKeptSides = 1024;
        std::vector<KeptSides> keptSides = std::vector<KeptSides>(kKeptSides);
        const ClearSides& sidesOf(uint32_t facet, int n, const float* xy)
        {
            KeptSides& k = keptSides[facet & (kKeptSides - 1)];
            if (k.facet != facet) k.sides.set(n, xy), k.facet = facet;
            return k.sides;
        }
        // The pieces of the block at work, every one made (kept for the block's next facets, so that their pages
        // are written once a thread), and where each is kept.
        std::vector<Piece> pieces;
        std::vector<uint32_t> keptAt;
    };

    void prepare(int wantedMode, int threads);
    void runFacet(int k, std::vector<Piece>& out, Scratch& s) const;
    // Where a facet's wires lie: the box of their cells (whole pixels) and the box of their ends, a little wider.
    // While every piece stays in both, a facet whose corners' box misses the second leaves them all as they are.
    struct Reach {
        Piece box;
        float minX, maxX, minY, maxY;
        Sides sides;  // of the box of the ends
        // Of a piece and the sides of its ends.
        bool holds(const Piece& p, const Sides& ends) const { return p.within(box) && ends.allAtMost(sides); }
    };
    bool follow(const std::vector<Piece>& wires, const Reach* reach, std::span<const Near> later, std::vector<Piece>& out,
                Scratch& s) const;
    void collect(int threads) const;
};

void Sweep::prepare(int wantedMode, int threads)
{
    mode = wantedMode;
    count = iNbPriority;
    resizeOnLargePages(cutters, size_t(count));
    // The facets' boxes and depths, then their boxes as the wires see them, in chunks on every thread (each entry
    // its own facet), the facets taken as they lie in memory. A facet's entry and records are asked for a few
    // entries ahead, its nodes read once (the corners of the usual facets are copied aside for the second walk,
    // in the order of the wires, which then reads a line per facet).
    constexpr int kChunk = 4096;
    const int chunks = (count + kChunk - 1) / kChunk;
    struct Extent {
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    };
    std::vector<Extent> extents(static_cast<size_t>(chunks));
    struct alignas(32) Corners {
        float xy[8];
    };
    const std::unique_ptr<Corners[]> few4(new Corners[size_t(count)]);
    nusko::NkPreferLargePages(few4.get(), size_t(count) * sizeof(Corners));
    const std::vector<uint32_t> walk = entriesInMemoryOrder(count);
    inParallel(threads, chunks, [&](int part) {
        Extent& x = extents[size_t(part)];
        const int end = std::min(count, (part + 1) * kChunk);
        for (int k = part * kChunk; k < end; ++k) {
            if (k + 2 * kFacetAhead < end) {
                const uint32_t a = walk[size_t(k + 2 * kFacetAhead)];
                __builtin_prefetch(&pPriority[a]);
                __builtin_prefetch(&cutters[a], 1);
                __builtin_prefetch(&few4[a], 1);
            }
            if (k + kFacetAhead < end) prefetchRecord(Priority_Facet(int(walk[size_t(k + kFacetAhead)])));
            if (k + kNodesAhead < end) prefetchNodes(int(walk[size_t(k + kNodesAhead)]));
            const int i = int(walk[size_t(k)]);
            Bsp_CalcFacetParams(i);
            const FACET* f = Priority_Facet(i);
            x.left = std::min(x.left, int(f->sLeft)), x.right = std::max(x.right, int(f->sRight));
            x.top = std::min(x.top, int(f->sTop)), x.bottom = std::max(x.bottom, int(f->sBottom));
            Cutter& c = cutters[size_t(i)];
            c.left = f->sLeft - 1, c.right = f->sRight + 1, c.top = f->sTop - 1, c.bottom = f->sBottom + 1;
            c.cuts = !(f->wFlags & FACET_TRANSPARENT);
            c.count = uint32_t(FACET_NodeCount(f));
            // The box of its corners, and a triangle's or quadrangle's corners kept aside, while its nodes are at
            // hand.
            const LAYER* l = pPriority[i].layer;
            const uint32_t* words = FACET_NodeWords(f);
            float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
            bool numbers = true;
            const bool few = c.count <= 4;
            c.hidden = 0;
            for (uint32_t m = 0; m < c.count; ++m) {
                const NODE& a = nodeOf(l, words, int(m));
                if (few) {
                    few4[size_t(i)].xy[2 * m] = a.xs, few4[size_t(i)].xy[2 * m + 1] = a.ys;
                    c.hidden |= uint8_t((words[m] & NODEWORD_VIRTUAL) != 0) << m;
                }
                x0 = std::min(x0, a.xs), x1 = std::max(x1, a.xs), y0 = std::min(y0, a.ys), y1 = std::max(y1, a.ys);
                numbers &= !std::isnan(a.xs) && !std::isnan(a.ys);
            }
            if (!numbers) x0 = y0 = -INFINITY, x1 = y1 = INFINITY;
            c.minX = x0, c.maxX = x1, c.minY = y0, c.maxY = y1;
        }
    });
    Extent all;
    for (const Extent& x : extents)
        all.left = std::min(all.left, x.left), all.right = std::max(all.right, x.right),
        all.top = std::min(all.top, x.top), all.bottom = std::max(all.bottom, x.bottom);
    storeCells.set(all.left, all.top, all.right, all.bottom, count);
    facetCells.set(all.left - 1, all.top - 1, all.right + 1, all.bottom + 1, count);
    // The order of the facets: by the cell of their box's corner along a Z curve (bits of column and row
    // interleaved), in the list's order within a cell; counted where the curve is short, else sorted.
    auto spread = [](uint32_t v) {  // the low 16 bits of v to the even bits
        v &= 0xffffu;
        v = (v | v << 8) & 0x00ff00ffu, v = (v | v << 4) & 0x0f0f0f0fu;
        v = (v | v << 2) & 0x33333333u, v = (v | v << 1) & 0x55555555u;
        return v;
    };
    auto z = [&](uint32_t col, uint32_t row) { return spread(col) | spread(row) << 1; };
    std::vector<uint32_t> keys(static_cast<size_t>(count));
    uint32_t longest = 0;
    for (int f = 0; f < count; ++f) {
        const Cutter& c = cutters[size_t(f)];
        keys[size_t(f)] = z(uint32_t(facetCells.cx(c.left)), uint32_t(facetCells.cy(c.top)));
        longest = std::max(longest, keys[size_t(f)]);
    }
    resizeOnLargePages(sequence, size_t(count));
    if (longest <= 16u * uint32_t(count)) {
        std::vector<uint32_t> at(size_t(longest) + 2, 0);
        for (const uint32_t k : keys) ++at[size_t(k) + 1];
        for (size_t k = 1; k < at.size(); ++k) at[k] += at[k - 1];
        for (int f = 0; f < count; ++f) sequence[at[keys[size_t(f)]]++] = uint32_t(f);
    } else {
        for (int f = 0; f < count; ++f) sequence[size_t(f)] = uint32_t(f);
        std::stable_sort(sequence.begin(), sequence.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    }
    // The corners in the same order, so that near facets' corners lie together too.
    uint32_t corners = 0;
    cornersFrom.resize(sequence.size() + 1);
    for (size_t k = 0; k < sequence.size(); ++k) {
        if (k + kFacetAhead < sequence.size()) __builtin_prefetch(&cutters[sequence[k + kFacetAhead]]);
        Cutter& c = cutters[sequence[k]];
        cornersFrom[k] = corners;
        c.first = corners, corners += c.count;
    }
    cornersFrom.back() = corners;
    resizeOnLargePages(points, 2 * size_t(corners)), hiddenEdge.resize(corners);
    inParallel(threads, chunks, [&](int part) {
        const int end = std::min(count, (part + 1) * kChunk);
        for (int k = part * kChunk; k < end; ++k) {
            if (k + kFacetAhead < end) {
                __builtin_prefetch(&cutters[sequence[size_t(k + kFacetAhead)]]);
                __builtin_prefetch(&few4[sequence[size_t(k + kFacetAhead)]]);
            }
            const uint32_t i = sequence[size_t(k)];
            const Cutter& c = cutters[i];
            if (c.count <= 4) {
                for (uint32_t m = 0; m < c.count; ++m) {
                    points[2 * size_t(c.first + m)] = few4[i].xy[2 * m], points[2 * size_t(c.first + m) + 1] = few4[i].xy[2 * m + 1];
                    hiddenEdge[c.first + m] = (c.hidden >> m) & 1;
                }
                continue;
            }
            const LAYER* l = pPriority[i].layer;
            const uint32_t* words = FACET_NodeWords(Priority_Facet(int(i)));
            for (uint32_t m = 0; m < c.count; ++m) {
                const NODE& a = nodeOf(l, words, int(m));
                points[2 * size_t(c.first + m)] = a.xs, points[2 * size_t(c.first + m) + 1] = a.ys;
                hiddenEdge[c.first + m] = (words[m] & NODEWORD_VIRTUAL) != 0;
            }
        }
    });
    // The cells, in bands of rows on every thread: each band's facets counted, then placed in the list's order.
    cellStart.assign(size_t(facetCells.nx) * size_t(facetCells.ny) + 1, 0);
    // Each facet's first and last column and row (none for a facet that does not cut, or without corners: it
    // meets no piece).
    struct Span {
        uint16_t col0, col1, row0, row1;
    };
    std::vector<Span> spans(static_cast<size_t>(count));
    resizeOnLargePages(nears, size_t(count));
    inParallel(threads, chunks, [&](int part) {
        for (int f = part * kChunk; f < std::min(count, (part + 1) * kChunk); ++f) {
            const Cutter& c = cutters[size_t(f)];
            nears[size_t(f)] = c.near(uint32_t(f));
            spans[size_t(f)] = c.cuts && c.count > 0 ? Span{uint16_t(facetCells.cx(pixel(c.x0()))), uint16_t(facetCells.cx(pixel(c.x1()))),
                                                            uint16_t(facetCells.cy(pixel(c.y0()))), uint16_t(facetCells.cy(pixel(c.y1())))}
                                                     : Span{1, 0, 1, 0};
        }
    });
    const int bands = std::min(facetCells.ny, 4 * threads);
    auto inBand = [&](int band, auto visit) {
        const int r0 = int(int64_t(facetCells.ny) * band / bands), r1 = int(int64_t(facetCells.ny) * (band + 1) / bands);
        for (int f = 0; f < count; ++f) {
            const Span& x = spans[size_t(f)];
            const int j0 = std::max(r0, int(x.row0)), j1 = std::min(r1 - 1, int(x.row1));
            for (int j = j0; j <= j1; ++j)
                for (int i = x.col0; i <= x.col1; ++i) visit(f, x, size_t(j) * size_t(facetCells.nx) + size_t(i));
        }
    };
    inParallel(threads, bands, [&](int band) {
        inBand(band, [&](int, const Span&, size_t cell) { ++cellStart[cell + 1]; });
    });
    for (size_t k = 1; k < cellStart.size(); ++k) cellStart[k] += cellStart[k - 1];
    resizeOnLargePages(entries, cellStart.back());
    std::vector<uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
    inParallel(threads, bands, [&](int band) {
        inBand(band, [&](int f, const Span& x, size_t cell) {
            const Near& g = nears[size_t(f)];
            entries[fill[cell]++] = Entry{uint32_t(f), x.col0, x.row0, g.left, g.right, g.top, g.bottom};
        });
    });
    constexpr int kFacetsPerBlock = 128;
    blockCount = (count + kFacetsPerBlock - 1) / kFacetsPerBlock;
    blocks.reset(new Block[size_t(blockCount)]);
    for (int b = 0; b < blockCount; ++b)
        blocks[size_t(b)].first = b * kFacetsPerBlock, blocks[size_t(b)].end = std::min(count, (b + 1) * kFacetsPerBlock);
}

// The own edges of the facet at the place given in the sequence as wires, each followed through the facets after it.
void Sweep::runFacet(int at, std::vector<Piece>& out, Scratch& s) const
{
    const int i = int(sequence[size_t(at)]);
    const uint32_t firstCorner = cornersFrom[size_t(at)];
    const float* xy = &points[2 * size_t(firstCorner)];
    const int n = int(cornersFrom[size_t(at) + 1] - firstCorner);
    s.own.clear();
    int l = INT_MAX, r = INT_MIN, t = INT_MAX, b = INT_MIN;
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (int k = 0; k < n; ++k) {
        if (hiddenEdge[firstCorner + uint32_t(k)] && mode == 0) continue;
        const int m = k + 1 == n ? 0 : k + 1;
        s.own.push_back(pieceOf(xy[2 * k], xy[2 * k + 1], xy[2 * m], xy[2 * m + 1], uint32_t(i), uint32_t(k), uint32_t(i)));
        const Piece& p = s.own.back();
        l = std::min(l, int(p.left)), r = std::max(r, int(p.right)), t = std::min(t, int(p.top)), b = std::max(b, int(p.bottom));
        minX = Math_Min(minX, Math_Min(p.x1, p.x2)), maxX = Math_Max(maxX, Math_Max(p.x1, p.x2));
        minY = Math_Min(minY, Math_Min(p.y1, p.y2)), maxY = Math_Max(maxY, Math_Max(p.y1, p.y2));
    }
    if (s.own.empty()) return;
    const size_t first = out.size();
    // A cut moves a piece's end past the wire it was cut from by a thousandth of a pixel at most: a sixty-fourth
    // of a pixel around the ends leaves room for many such cuts.
    constexpr float kSlack = 1.0f / 64;
    Reach reach{};
    reach.box.left = int16_t(l), reach.box.right = int16_t(r), reach.box.top = int16_t(t), reach.box.bottom = int16_t(b);
    reach.minX = minX - kSlack, reach.maxX = maxX + kSlack, reach.minY = minY - kSlack, reach.maxY = maxY + kSlack;
    reach.sides = Sides::of(reach.minX, reach.maxX, reach.minY, reach.maxY);
    if (std::isfinite(reach.minX) && std::isfinite(reach.maxX) && std::isfinite(reach.minY) && std::isfinite(reach.maxY)) {
        // The facets after this one whose box meets the wires', from the cells of the reach; then of those, the
        // ones whose corners' box meets the reach.
        s.runEnds.clear();
        // The work lists are only grown (never filled): their first entries, as counted, are the lists.
        std::vector<uint32_t>& facets = s.laterFacets;
        size_t found = 0;
        const int c0 = facetCells.cx(pixel(reach.minX)), c1 = facetCells.cx(pixel(reach.maxX));
        const int r0 = facetCells.cy(pixel(reach.minY)), r1 = facetCells.cy(pixel(reach.maxY));
        for (int row = r0; row <= r1; ++row)
            for (int col = c0; col <= c1; ++col) {
                const size_t cell = size_t(row) * size_t(facetCells.nx) + size_t(col);
                const Entry* end = entries.data() + cellStart[cell + 1];
                // The first entry after this facet's, halving without a branch (each half taken at random).
                const Entry* e = entries.data() + cellStart[cell];
                for (size_t left = size_t(end - e); left > 0; left >>= 1)
                    e += e[left >> 1].facet <= uint32_t(i) ? left - (left >> 1) : 0;
                // Each entry after this facet's written in turn, and kept without a branch (most are not). A facet
                // listed here begins at this cell's column or before; it is taken here when it begins at it or the
                // reach does (and so for the rows).
                if (facets.size() < found + size_t(end - e)) facets.resize(2 * (found + size_t(end - e)));
                uint32_t* kept = facets.data();
                const int16_t colFrom = col == c0 ? INT16_MIN : int16_t(col), rowFrom = row == r0 ? INT16_MIN : int16_t(row);
#if defined(__SSE2__)
                static_assert(sizeof(Entry) == 16);
                // The entry as eight 16-bit lanes: its facet (two), column, row (fewer than 2^15 cells a side), left,
                // right, top and bottom.
                const __m128i least = _mm_setr_epi16(INT16_MIN, INT16_MIN, colFrom, rowFrom, INT16_MIN, int16_t(l), INT16_MIN, int16_t(t));
                const __m128i most = _mm_setr_epi16(INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX, int16_t(r), INT16_MAX, int16_t(b), INT16_MAX);
                for (; e < end; ++e) {
                    kept[found] = e->facet;
                    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(e));
                    found += _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi16(x, least), _mm_cmpgt_epi16(x, most))) == 0;
                }
#else
                for (; e < end; ++e) {
                    kept[found] = e->facet;
                    found += (int16_t(e->col) >= colFrom) & (int16_t(e->row) >= rowFrom) & (e->left <= r) & (e->right >= l) &
                             (e->top <= b) & (e->bottom >= t);
                }
#endif
                if (found > (s.runEnds.empty() ? 0 : s.runEnds.back())) s.runEnds.push_back(found);
            }
        // Each cell gives its facets in the list's order, and a facet in one cell only: the runs of a few cells are
        // merged one after another; those of a box over many cells, sorted.
        uint32_t* const begin = facets.data();
        if (s.runEnds.size() > 8) {
            std::sort(begin, begin + found);
        } else {
            if (s.merged.size() < found) s.merged.resize(2 * found);
            for (size_t k = 1; k < s.runEnds.size(); ++k) {
                uint32_t *const middle = begin + s.runEnds[k - 1], *const end = begin + s.runEnds[k];
                // Each step takes the smaller without a branch (the runs interleave at random).
                const uint32_t *a = begin, *b = middle;
                uint32_t* to = s.merged.data();
                while (a < middle && b < end) {
                    const bool second = *b < *a;
                    *to++ = second ? *b : *a;
                    b += second, a += !second;
                }
                to = std::copy(a, static_cast<const uint32_t*>(middle), to);
                std::copy(b, static_cast<const uint32_t*>(end), to);
                std::copy(s.merged.data(), s.merged.data() + s.runEnds[k], begin);
            }
        }
        if (s.later.size() < found) s.later.resize(2 * found);
        Near* const later = s.later.data();
        size_t n = 0;
        for (size_t k = 0; k < found; ++k) {
            if (k + kFacetAhead < found) __builtin_prefetch(&nears[begin[k + kFacetAhead]]);
            const Near& g = nears[begin[k]];
            later[n] = g;
            n += (g.x1 >= reach.minX) & (g.x0 <= reach.maxX) & (g.y1 >= reach.minY) & (g.y0 <= reach.maxY);
        }
        for (size_t k = 0; k < n; ++k) __builtin_prefetch(&points[2 * size_t(later[k].first)]);
        if (follow(s.own, &reach, std::span<const Near>(later, n), out, s)) return;
    }
    // A cut that rounds a piece out of the wires' reach (a wire of a thousandth of a pixel) may bring it to facets
    // the reach does not meet, and ends not numbers have none: the wires are followed again through every facet
    // after their own.
    out.resize(first);
    s.everyLater.clear();
    for (int f = i + 1; f < count; ++f) {
        const Cutter& c = cutters[size_t(f)];
        if (c.cuts) s.everyLater.push_back(c.near(uint32_t(f)));
    }
    follow(s.own, nullptr, s.everyLater, out, s);
}

// A facet's wires through the facets given, in their order, each piece on its own. When those are the facets near
// the wires (reach), false as soon as a piece leaves their reach (it may meet a facet not given).
bool Sweep::follow(const std::vector<Piece>& wires, const Reach* reach, std::span<const Near> later,
                   std::vector<Piece>& out, Scratch& s) const
{
    const uint32_t first = uint32_t(out.size());
    out.insert(out.end(), wires.begin(), wires.end());
    s.live.clear();
    for (uint32_t q = first; q < out.size(); ++q) s.live.emplace_back(out[q], q);
    for (const Near& g : later) {
        if (s.live.empty()) break;  // every piece gone: the facets after have nothing to cut
        const float* xy = &points[2 * size_t(g.first)];
        const int n = int(g.count);
        const int top = g.top;  // the facet's top less one
        // The box of the facet's corners, wider by twice the tolerance. An end outside it (by more than the
        // tolerance) is outside the outline; a piece whose ends' box misses it meets none of the facet's edges
        // either, so the facet leaves it as it is and it is not a candidate. Boxes in whole pixels reach far past
        // small facets: most of the pieces gathered end here, and most of the facets near end at the wires' reach.
        // The facet's box of its corners is that one, but where a corner is not a number (the box then infinite),
        // of the corners that are.
        float x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
        if (x0 == -INFINITY && x1 == INFINITY && y0 == -INFINITY && y1 == INFINITY) {
            double a0 = INFINITY, a1 = -INFINITY, b0 = INFINITY, b1 = -INFINITY;
            for (int k = 0; k < n; ++k)
                a0 = Math_Min<double>(a0, xy[2 * k]), a1 = Math_Max<double>(a1, xy[2 * k]),
                b0 = Math_Min<double>(b0, xy[2 * k + 1]), b1 = Math_Max<double>(b1, xy[2 * k + 1]);
            x0 = floatAtLeast(a0 - 2 * epsilo3), x1 = floatAtMost(a1 + 2 * epsilo3);
            y0 = floatAtLeast(b0 - 2 * epsilo3), y1 = floatAtMost(b1 + 2 * epsilo3);
        }
        if (reach && ((x1 < reach->minX) | (x0 > reach->maxX) | (y1 < reach->minY) | (y0 > reach->maxY))) continue;
        const Sides box = Sides::of(x0, x1, y0, y1), near = box.missedBelow();
        // The pieces the facet gathers, as the store would: those whose box meets its box (a piece whose box has
        // left the one it was placed with, only where its cells give it), and of those the candidates, near the
        // box of its corners. The live pieces met and near are listed first, without a branch each (most are not).
        const uint32_t made = uint32_t(out.size());
#if defined(__SSE2__)
        // The piece's box as four 16-bit lanes, left, right, top and bottom: missed where its left or top is past the
        // facet's right or bottom, or its right or bottom before the facet's left or top (the facet's top less one).
        const __m128i most = _mm_setr_epi16(g.right, INT16_MAX, g.bottom, INT16_MAX, 0, 0, 0, 0);
        const __m128i least = _mm_setr_epi16(INT16_MIN, g.left, INT16_MIN, g.top, 0, 0, 0, 0);
        static_assert(offsetof(Scratch::Box, bottom) == offsetof(Scratch::Box, left) + 6);
        const size_t meeting = listMet(s.live, s.met, [&](const Scratch::Box& b) {
            const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&b.left));
            return (_mm_movemask_epi8(_mm_or_si128(_mm_cmpgt_epi16(x, most), _mm_cmpgt_epi16(least, x))) |
                    _mm_movemask_ps(_mm_cmplt_ps(_mm_load_ps(b.ends.v), _mm_load_ps(near.v)))) != 0;
        });
#else
        const size_t meeting = listMet(s.live, s.met, [&](const Scratch::Box& b) {
            return (g.left > b.right) | (g.right < b.left) | (g.top > b.bottom) | (g.bottom < b.top) | (b.bottom < top) |
                   b.ends.anyBelow(near);
        });
#endif
        if (meeting == 0) continue;
        s.candidates.clear();
        for (size_t h = 0; h < meeting; ++h) {
            const uint32_t k = s.met[h];
            const Scratch::Box& b = s.live[k];
            if (b.strayed) {
                const Piece& p = out[b.piece];
                const Cutter& c = cutters[g.facet];
                if (!storeCells.gathers(p.madeLeft, p.madeRight, p.madeTop, p.madeBottom, c.left, c.right, c.top, c.bottom))
                    continue;
            }
            s.candidates.push_back({b.ends, b.piece, k, b.bottom});
        }
        if (s.candidates.empty()) continue;
        for (int e = 0; e < n; ++e) {
            const int m = (e + 1) * (e + 1 < n);
            const CuttingEdge edge(xy[2 * e], xy[2 * e + 1], xy[2 * m], xy[2 * m + 1]);
            // The edge's box in floats, as its ends are: the same comparisons as in doubles, without converting
            // each candidate's.
            const Sides box = edgeBox(&xy[2 * e], &xy[2 * m]);
            auto misses = [&](const Scratch::Candidate& d) { return d.ends.anyBelow(box) | (d.bottom < top); };
            // The candidates the edge's box meets listed first without a branch each (a cut changes only the
            // piece cut), then taken in order, the pieces the cuts add that meet it listed after them as they are
            // made (nothing changes them before they are taken).
            size_t met = listMet(s.candidates, s.met, misses);
            for (size_t j = 0; j < met; ++j) {
                Scratch::Candidate& d = s.candidates[s.met[j]];
                const uint32_t q = d.piece;
                Piece& w = out[q];
                double piece[4];
                if (!edge.cut(w.x1, w.y1, w.x2, w.y2, piece)) continue;
                const Sides kept = Sides::of(w);
                w.setBox(kept);
                d.ends = kept, d.bottom = w.bottom;
                s.live[d.slot] = Scratch::Box(w, q, kept);
                Piece cut = pieceOf(piece[0], piece[1], piece[2], piece[3], g.facet, uint32_t(e), w.source & ~WIRE_CANDIDATE);
                const Sides cutEnds = Sides::of(cut);
                if (reach && (!reach->holds(w, kept) || !reach->holds(cut, cutEnds))) return false;
                cut.back = uint32_t(out.size()) - q;
                if (q < made)
                    cut.gatheredAt = uint32_t(std::max(storeCells.cy(w.madeTop), storeCells.cy(g.top))) * uint32_t(storeCells.nx) +
                                     uint32_t(std::max(storeCells.cx(w.madeLeft), storeCells.cx(g.left)));
                out.push_back(cut);
                s.live.emplace_back(cut, uint32_t(out.size() - 1), cutEnds);
                s.candidates.push_back({cutEnds, uint32_t(out.size() - 1), uint32_t(s.live.size() - 1), cut.bottom});
                if (!misses(s.candidates.back())) {
                    if (s.met.size() == met) s.met.resize(2 * met);
                    s.met[met++] = uint32_t(s.candidates.size() - 1);
                }
            }
        }
        // Those with both ends within the facet's box listed first without a branch each, from their ends' smaller
        // and larger x and y.
        const size_t inside = listMet(s.candidates, s.met, [&](const Scratch::Candidate& d) {
            return (d.bottom < top) | !d.ends.allAtMost(box);
        });
        if (inside == 0) continue;
        // Each end looked at by the equations of the outline's edges, and by the outline's own test where those
        // do not tell.
        bool outlined = false, killed = false;
        const ClearSides& clear = s.sidesOf(g.facet, n, xy);
        // An end the equations leave open is asked of the outline only once the other end is not clearly outside
        // (the ends a cut of this facet's edges just made outside it lie at the edge, and are mostly left open).
        auto within = [&](double x, double y, int side) {
            if (side != 0) return side == 1;
            if (!outlined) {
                s.outline.from(n, [&](int k) { return std::pair<double, double>(xy[2 * k], xy[2 * k + 1]); });
                outlined = true;
            }
            return s.outline.contains(x, y) != 2;
        };
        // A piece with both ends not outside is gone, with either end outside it stays, without a branch; the
        // rest are asked of the outline.
        constexpr int kBothIn = 1 | 1 << 2;
        for (size_t h = 0; h < inside; ++h) {
            const Scratch::Candidate& d = s.candidates[s.met[h]];
            Piece& w = out[d.piece];
            const int ends = clear.sides(w.x1, w.y1, w.x2, w.y2), side1 = ends & 3, side2 = ends >> 2;
            bool gone = ends == kBothIn;
            if (((side1 == 0) | (side2 == 0)) & (side1 != 2) & (side2 != 2))
                gone = within(w.x1, w.y1, side1) && within(w.x2, w.y2, side2);
            w.alive &= uint16_t(!gone);
            s.live[d.slot].piece |= -uint32_t(gone);  // kNone when gone
            killed |= gone;
        }
        if (killed)
            s.live.erase(std::remove_if(s.live.begin(), s.live.end(), [](const Scratch::Box& b) { return b.piece == kNone; }),
                         s.live.end());
    }
    return true;
}

// The live pieces of a block, each with the first parts of its place in the list, as madeBefore takes them: the
// facet that made it, whether by its own edge, and the edge; then for a cut piece the cell in which the piece it
// was cut from was gathered (none, the largest, for a piece cut from one the same facet made; an own edge's is none
// too, and it is the only one of its key). Pieces equal in both are told apart by the pieces they were cut from,
// so the origins of the live pieces and of the pieces they come from are kept, in the order made.
void Sweep::Block::keep(const std::vector<Piece>& pieces, std::vector<uint32_t>& at)
{
    at.assign(pieces.size(), kNone);
    size_t alive = 0;
    for (uint32_t q = 0; q < pieces.size(); ++q) {
        if (!pieces[q].alive) continue;
        ++alive;
        for (uint32_t r = q; at[r] == kNone; r -= pieces[r].back) {
            at[r] = 0;
            if (pieces[r].back == 0) break;
        }
    }
    uint32_t kept = 0;
    for (uint32_t& a : at)
        if (a != kNone) a = kept++;
    origins.resize(kept);
    live.clear();
    live.reserve(alive);
    for (uint32_t q = 0; q < pieces.size(); ++q) {
        if (at[q] == kNone) continue;
        const Piece& p = pieces[q];
        Origin& o = origins[at[q]];
        o = Origin{p.born, p.back == 0 ? 0 : at[q] - at[q - p.back], p.edge, p.gatheredAt};
        if (p.alive)
            live.push_back(Live{WIRE{p.x1, p.y1, p.x2, p.y2, p.left, p.right, p.top, p.bottom, p.source}, p.gatheredAt,
                                uint64_t(p.born) << 33 | uint64_t(p.back == 0) << 32 | p.edge, &o});
    }
}

// The live pieces of the blocks done into Fil: by bottom, and within a bottom in the order their records were
// made (Live::before); the bottoms sorted on every thread. The wires are read from the live records last, a few
// ahead.
void Sweep::collect(int threads) const
{
    std::vector<uint32_t> first(65537, 0);
    size_t live = 0;
    for (int b = 0; b < blockCount; ++b)
        if (blocks[size_t(b)].done.load(std::memory_order_acquire))
            for (const Live& p : blocks[size_t(b)].live) ++first[size_t(p.wire.bottom + 32768) + 1], ++live;
    for (size_t b = 1; b < first.size(); ++b) first[b] += first[b - 1];
    std::vector<const Live*> refs;
    resizeOnLargePages(refs, live);
    {
        std::vector<uint32_t> at(first.begin(), first.end() - 1);
        for (int b = 0; b < blockCount; ++b)
            if (blocks[size_t(b)].done.load(std::memory_order_acquire))
                for (const Live& p : blocks[size_t(b)].live) refs[at[size_t(p.wire.bottom + 32768)]++] = &p;
    }
    Fil.clear();
    resizeOnLargePages(Fil, live);
    // Parts of about the same number of pieces, each a run of whole bottoms.
    const int parts = std::max(1, std::min(4 * threads, int(live / 4096)));
    std::vector<size_t> bounds{0};
    for (size_t b = 1; b < first.size() && int(bounds.size()) < parts; ++b)
        if (first[b] >= live * bounds.size() / size_t(parts) && first[b] > bounds.back()) bounds.push_back(first[b]);
    bounds.push_back(live);
    inParallel(threads, int(bounds.size()) - 1, [&](int part) {
        // A bottom at a time (its run of the list from the counts), its records asked for, sorted, then read while
        // they are at hand.
        const size_t begin = bounds[size_t(part)], end = bounds[size_t(part) + 1];
        for (size_t k = begin; k < end;) {
            const size_t next = std::min<size_t>(end, *std::upper_bound(first.begin(), first.end(), uint32_t(k)));
            for (size_t j = k; j < next; ++j) prefetchRecord(refs[j]);
            std::sort(refs.begin() + long(k), refs.begin() + long(next),
                      [](const Live* x, const Live* y) { return Live::before(*x, *y); });
            for (size_t j = k; j < next; ++j) Fil[j] = refs[j]->wire;
            k = next;
        }
    });
}

}  // namespace

int HidenWires_Threads = 0;
double HidenWires_LongestPoll = 0;

int HidenWires_Compute(int mode)
{
    if (iNbPriority <= 0 || !pPriority) return 0;
    flag_optimiser_vue = uint8_t(mode);
    // Unless told, one thread per core for lists of some thousands of facets or more (a thread for every 1024).
    const int threads = HidenWires_Threads > 0 ? std::min(HidenWires_Threads, 64)
                                               : std::clamp(int(std::thread::hardware_concurrency()), 1,
                                                            std::max(1, std::min(64, iNbPriority / 1024)));
    Sweep sweep;
    try {
        sweep.prepare(mode, threads);
    } catch (const std::bad_alloc&) {
        Sound(1);
        return -1;
    }
    GrafPtr port = (mode == 0 && hwndDraw) ? GetWindowPort(hwndDraw) : nullptr;
    std::atomic<int> nextBlock{0}, stop{0}, facetsDone{0}, blocksEnded{0};
    std::atomic<bool> failed{false};
    std::mutex m;
    std::condition_variable ended;
    // Blocks are taken in turn by every thread; a block is kept whole or not at all.
    auto work = [&](Sweep::Scratch& s) -> bool {
        const int b = nextBlock.fetch_add(1);
        if (b >= sweep.blockCount) return false;
        Sweep::Block& block = sweep.blocks[size_t(b)];
        try {
            s.pieces.clear();
            for (int i = block.first; i < block.end && !stop.load(std::memory_order_relaxed); ++i) {
                sweep.runFacet(i, s.pieces, s);
            }
            if (!stop.load()) {
                block.keep(s.pieces, s.keptAt);
                block.done.store(1, std::memory_order_release);
                facetsDone.fetch_add(block.end - block.first);
            }
        } catch (const std::bad_alloc&) {
            failed = true, stop = 1;
        }
        {
            std::lock_guard<std::mutex> lock(m);
            ++blocksEnded;
        }
        ended.notify_all();
        return true;
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back([&] {
                Sweep::Scratch s;
                while (!stop.load() && work(s)) {}
            });
        } catch (const std::exception&) {
            break;  // fewer threads
        }
    }
    // This thread works too, and between its blocks looks at the stop, moves the gauge on and, in mode 0, draws
    // the wires of the blocks done.
    Sweep::Scratch s;
    int result = 0, drawn = 0;
    HidenWires_LongestPoll = 0;
    auto lastLook = std::chrono::steady_clock::now();
    auto look = [&] {
        const auto now = std::chrono::steady_clock::now();
        HidenWires_LongestPoll = std::max(HidenWires_LongestPoll, std::chrono::duration<double>(now - lastLook).count());
        lastLook = now;
        const int done = facetsDone.load();
        if (port && done / 256 > drawn / 256) {
            drawn = done;
            drawSegments(port, [&](auto line) {
                for (int b = 0; b < sweep.blockCount; ++b)
                    if (sweep.blocks[size_t(b)].done.load(std::memory_order_acquire))
                        for (const Sweep::Live& p : sweep.blocks[size_t(b)].live)
                            line(p.wire.x1, p.wire.y1, p.wire.x2, p.wire.y2);
            });
        }
        if (!stop.load() && UTIL_DidWeStop()) result = 1, stop = 1;
        Cancel_SetPos(done / 100 + 1);
        AvanceWatch(1);
    };
    for (;;) {
        const bool worked = !stop.load() && work(s);
        look();
        if (worked) continue;
        std::unique_lock<std::mutex> lock(m);
        if (blocksEnded.load() >= std::min(nextBlock.load(), sweep.blockCount)) break;
        ended.wait_for(lock, std::chrono::milliseconds(20));
    }
    for (std::thread& t : helpers) t.join();
    Numero_Entree_Prhandle = iNbPriority - 1;
    if (failed) {
        outOfMemory();
        return -1;
    }
    try {
        sweep.collect(threads);
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return -1;
    }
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
            int32_t originFacet = 0;
            const LAYER* origin =
                el == pLayer[LAYER_SLOT_GHOST] ? Facet_PieceOrigin(el, pPriority[e].facet, &originFacet) : nullptr;
            const LAYER* owner = origin ? origin : el;
            if (owner != l) continue;
            const FACET* src = owner == el ? f : &l->pFacet[originFacet];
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
    plat::CopyCString(c.name, name);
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
            const std::string ask = UTIL_ShownParamText(LS(589), LAY_NameUtf8(layer));
            if (MessageBoxText(hwndMain, ask, "Hidden Wires", 10) == 1 && layer->iNbNode > 0) {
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
