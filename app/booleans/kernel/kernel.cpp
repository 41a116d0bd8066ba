// The boolean kernel: loading and checking operands, volume, sections of facet pairs, cutting facets into
// pieces along the sections, classifying the pieces and writing the result.
//
// Method (a mesh arrangement in floating point with snapping):
// 1. Each operand is loaded: nodes closer than the distance tolerance are merged, each facet is checked for
//    area and self-crossing and cut into triangles, and every edge must be used once in each direction (facets
//    that run an edge the same way as their neighbour are turned over to agree with the most of their part).
// 2. A box tree over each operand's triangles gives the pairs of triangles, one of each operand, whose boxes
//    meet; they are sectioned in the order of their numbers, so that the result does not depend on how the
//    trees are built. A non-coplanar pair gives at most one section segment, whose ends are edge crossings
//    computed once per edge and plane so that the two triangles on either side of an edge see the same point; a
//    coplanar pair gives the other triangle's edges clipped to this one. All points go through one table that
//    merges points closer than the tolerance, so both operands share the section's nodes.
// 3. Every triangle that carries section points is cut by a constrained Delaunay triangulation of its corners,
//    the points on its edges (gathered per edge, so that neighbours agree) and its section segments.
// 4. Untouched triangles are classified per connected region, by a ray cast against the other operand (parity
//    of crossings); a piece of a cut triangle takes the class of the region or the pieces it is joined to off
//    the section, or else that of its own ray, or of the facing of a coplanar facet of the other operand.
// On several cores the steps that only read what the run has made (the operands' facets, the box trees, the cuts
// before their new points are numbered, the rays, the result's facets) are shared among them; the result is the
// one of a run on one core, bit for bit.
#include "booleans/kernel/kernel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include "drawing/threads.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "windowing/window.h"

namespace {

// Tolerances of a run, taken from its operands' own sizes (see RunTolerance).
struct Tolerance {
    double dist = 0.0006;   // two points closer than this are one point
    double area = 1e-7;     // a facet whose Newell vector (twice its area) is shorter has no area
    double tiny = 1e-6;     // a distance along a ray below this is no distance
    double sliver = 0.012;  // a piece narrower than this is classified with its neighbours rather than by a ray
};

struct V3 {
    double x, y, z;
};
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Len(V3 a) { return std::sqrt(Dot(a, a)); }
inline double Comp(V3 a, int k) { return k == 0 ? a.x : (k == 1 ? a.y : a.z); }
inline V3 ToV3(const XYZ& p) { return {p.x, p.y, p.z}; }

int DominantCoord(V3 n)
{
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ax >= ay)
        return ax >= az ? 0 : 2;
    return ay >= az ? 1 : 2;
}

// 2D projection dropping the dominant coordinate of a normal, keeping the sense of turning seen along it.
struct Proj {
    int u = 0, v = 1;
    void Set(V3 n)
    {
        const int w = DominantCoord(n);
        u = (w + 1) % 3;
        v = (w + 2) % 3;
        if (Comp(n, w) < 0)
            std::swap(u, v);
    }
    void Of(V3 p, double* x, double* y) const
    {
        *x = Comp(p, u);
        *y = Comp(p, v);
    }
};

inline uint64_t EdgeKey(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}
inline uint64_t DirKey(int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }

// ---- work on several cores.
// f(i) for every i below count, in parts shared among the cores this process may use (at most eight threads; on
// one core, or for fewer than `least` items, on this thread in order). An exception thrown by f on a helper thread
// is thrown again here once every part is done.
template <class F>
void EachOnCores(size_t count, size_t least, F&& f)
{
    std::exception_ptr failed;
    std::mutex lock;
    inParts(int(count), int(least), [&](int begin, int end) {
        try {
            for (int i = begin; i < end; i++)
                f(size_t(i));
        } catch (...) {
            const std::lock_guard<std::mutex> hold(lock);
            if (!failed)
                failed = std::current_exception();
        }
    });
    if (failed)
        std::rethrow_exception(failed);
}

// The parts in which count items are shared among the cores: part p runs from bounds[p] to bounds[p + 1]. Twice as
// many parts as the threads EachOnCores would use, so that one thread the system runs late leaves its parts to the
// others; one part on one core, or for fewer than `least` items.
std::vector<size_t> PartBounds(size_t count, size_t least)
{
    const size_t parts = count < least || !severalCores() ? 1 : 2 * size_t(std::clamp(usableCores(), 1, 8));
    std::vector<size_t> bounds(parts + 1);
    for (size_t p = 0; p <= parts; p++)
        bounds[p] = count * p / parts;
    return bounds;
}

// One pass of a stable radix sort: the items item(0 .. n) written to `to` in the order of their digit(item) (below
// `digits`), those of one digit in their order. The parts (PartBounds of n) count their digits and write their
// items side by side. Gives where each digit's items begin in `to`, and their end last.
template <class Table, class Item, class Digit>
std::vector<size_t> RadixPass(size_t n, Item&& item, Table& to, size_t digits, const std::vector<size_t>& bounds,
                              Digit&& digit)
{
    const size_t parts = bounds.size() - 1;
    std::vector<size_t> at(parts * digits, 0);   // by part, then digit: where the part's next item of the digit goes
    EachOnCores(parts, 2, [&](size_t p) {
        size_t* count = &at[p * digits];
        for (size_t i = bounds[p]; i < bounds[p + 1]; i++)
            count[digit(item(i))]++;
    });
    std::vector<size_t> starts(digits + 1);
    for (size_t d = 0, next = 0; d < digits; d++) {
        starts[d] = next;
        for (size_t p = 0; p < parts; p++) {
            const size_t count = at[p * digits + d];
            at[p * digits + d] = next;
            next += count;
        }
    }
    starts[digits] = n;
    EachOnCores(parts, 2, [&](size_t p) {
        size_t* place = &at[p * digits];
        for (size_t i = bounds[p]; i < bounds[p + 1]; i++) {
            const typename Table::value_type e = item(i);
            to[place[digit(e)]++] = e;
        }
    });
    return starts;
}

// Makes the items of a table without writing them, for tables whose items are all written after, once (on several
// cores, side by side, by the threads that write them).
template <class T>
struct Unwritten : std::allocator<T> {
    template <class U>
    struct rebind {
        typedef Unwritten<U> other;
    };
    Unwritten() = default;
    template <class U>
    Unwritten(const Unwritten<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
template <class T>
using Table = std::vector<T, Unwritten<T>>;

// A table of values keyed by undirected edges (EdgeKey: the lower node in the high half), filled, then sorted
// once by key and value. The values of one key are listed in rising order (the facets' in turn), so that a stable
// sort by key alone gives that order.
struct KeyIndex {
    // An entry: its key and its value, with no value of its own until written.
    struct Entry {
        uint64_t first;
        int second;
    };
    // Made unwritten (every entry is written once after), so that a table of entries dealt into their buckets on
    // several cores is first written by them, side by side.
    typedef Table<Entry> Entries;
    // Sorts a bucket by key, the entries of one key kept in their order.
    static void SortByKey(Entry* first, Entry* last)
    {
        if (last - first > 64) {
            std::stable_sort(first, last, [](const Entry& x, const Entry& y) { return x.first < y.first; });
            return;
        }
        for (Entry* i = first + 1; i < last; i++) {
            const Entry e = *i;
            Entry* j = i;
            for (; j > first && (j - 1)->first > e.first; j--)
                *j = *(j - 1);
            *j = e;
        }
    }

    Entries entries;
    void Add(uint64_t key, int value) { entries.push_back(Entry{key, value}); }
    // The order of one sort of all the entries, reached by buckets of the lower node (nodes below `nodes`): the
    // entries are dealt into their buckets in one pass and only each small bucket is sorted.
    void Sort(size_t nodes)
    {
        const Entries listed = std::move(entries);
        Fill(listed.size(), nodes, [&](size_t i) { return listed[i]; });
    }
    // The entries made by entry(0 .. n), in the order Sort gives them, without listing them first.
    // On several cores the entries are dealt in parts side by side into buckets of a few lower nodes each, and the
    // buckets sorted side by side.
    template <class Make>
    void Fill(size_t n, size_t nodes, Make&& entry)
    {
        const std::vector<size_t> bounds = PartBounds(n, 1 << 16);
        if (bounds.size() > 2) {
            int shift = 0;
            while ((nodes >> shift) >= (1 << 14))
                shift++;
            Entries sorted(n);
            const std::vector<size_t> starts = RadixPass(n, entry, sorted, (nodes >> shift) + 1, bounds,
                [shift](const Entry& e) { return size_t(e.first >> 32) >> shift; });
            EachOnCores(starts.size() - 1, 256,
                        [&](size_t d) { SortByKey(sorted.data() + starts[d], sorted.data() + starts[d + 1]); });
            entries.swap(sorted);
            return;
        }
        std::vector<int> start(nodes + 2, 0);
        for (size_t i = 0; i < n; i++)
            start[size_t(entry(i).first >> 32) + 1]++;
        for (size_t v = 1; v < start.size(); v++)
            start[v] += start[v - 1];
        Entries sorted(n);
        for (size_t i = 0; i < n; i++) {
            const Entry e = entry(i);
            sorted[size_t(start[size_t(e.first >> 32)]++)] = e;
        }
        // start[v] now ends bucket v
        for (size_t v = 0, first = 0; v < nodes; first = size_t(start[v]), v++)
            if (size_t(start[v]) - first > 1)
                SortByKey(sorted.data() + first, sorted.data() + start[v]);
        entries.swap(sorted);
    }
};

// Values by 64-bit key in open addressing, for tables filled once and then read (no removal). A value is made 0
// when its key is first asked for.
struct FlatMap {
    std::vector<uint64_t> keys;
    std::vector<int> values;
    std::vector<char> used;
    size_t count = 0;

    explicit FlatMap(size_t expected)
    {
        size_t slots = 16;
        while (slots < 2 * expected)
            slots *= 2;
        keys.resize(slots);
        values.resize(slots);
        used.assign(slots, 0);
    }
    size_t Slot(uint64_t key) const
    {
        const size_t mask = keys.size() - 1;
        size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> 17) & mask;
        while (used[i] && keys[i] != key)
            i = (i + 1) & mask;
        return i;
    }
    int& operator[](uint64_t key)
    {
        if (2 * (count + 1) > keys.size())
            Grow();
        const size_t i = Slot(key);
        if (!used[i]) {
            used[i] = 1;
            keys[i] = key;
            values[i] = 0;
            count++;
        }
        return values[i];
    }
    // The value stored under key, or null.
    const int* Find(uint64_t key) const
    {
        const size_t i = Slot(key);
        return used[i] ? &values[i] : nullptr;
    }
    void Grow()
    {
        FlatMap bigger(keys.size());
        for (size_t i = 0; i < keys.size(); i++)
            if (used[i])
                bigger[keys[i]] = values[i];
        std::swap(*this, bigger);
    }
};

// ---- the point table: every node of the run, merged within the distance tolerance.
// A point is looked up in a grid of cells four "fine" cells wide per axis (a fine cell is twice the tolerance),
// so that the points within the tolerance lie in one cell most of the time. Of several points equally near, the
// one taken is the one last met in a walk of the fine cells the tolerance reaches, in order of their numbers
// (x, then y, then z), and in each cell from the newest point to the oldest: the table merges as one of fine
// cells alone does.
struct PointTable {
    std::vector<V3> pts;
    std::vector<int> next;                      // next point of the same cell, -1 ends
    // cell -> first point, open addressing with linear probing; a key of ~0 marks an empty slot
    struct Cell {
        uint64_t key = ~0ull;
        int head = -1;
    };
    std::vector<Cell> cells;
    size_t used = 0;
    double tol = 0.0006;   // the distance within which points are one
    double cell = tol * 2;   // the width of a fine cell
    static constexpr int kCoarse = 2;   // a cell is 2^kCoarse fine cells wide

    size_t Home(uint64_t key) const
    {
        uint64_t h = key * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
        return size_t(h >> 32) & (cells.size() - 1);
    }
    size_t Slot(uint64_t key) const
    {
        const size_t mask = cells.size() - 1;
        size_t i = Home(key);
        while (cells[i].key != ~0ull && cells[i].key != key)
            i = (i + 1) & mask;
        return i;
    }
    // Gives back the lookup once no point is added or found any more: the points themselves stay.
    void ReleaseLookup()
    {
        cells = {};
        next = {};
        used = 0;
    }
    void Grow()
    {
        std::vector<Cell> old(cells.size() < 16 ? 32 : cells.size() * 2);
        old.swap(cells);
        for (const Cell& c : old)
            if (c.key != ~0ull)
                cells[Slot(c.key)] = c;
    }
    int Head(uint64_t key) const
    {
        if (cells.empty())
            return -1;
        const Cell& c = cells[Slot(key)];
        return c.key == key ? c.head : -1;
    }

    static uint64_t CellKey(int64_t i, int64_t j, int64_t k)
    {
        return (uint64_t(i & 0x1fffff) << 42) | (uint64_t(j & 0x1fffff) << 21) | uint64_t(k & 0x1fffff);
    }
    // int64_t(std::floor(x)) without a call into the library (a value beyond the range of int64_t gives its
    // lowest, as the conversion does).
    static int64_t Floor(double x)
    {
        const auto i = int64_t(x);
        return double(i) > x && i != INT64_MIN ? i - 1 : i;
    }
    // The fine cell of p.
    void CellOf(V3 p, int64_t* i, int64_t* j, int64_t* k) const
    {
        *i = Floor(p.x / cell);
        *j = Floor(p.y / cell);
        *k = Floor(p.z / cell);
    }
    void Reserve(size_t n, double distance)
    {
        tol = distance;
        cell = 2 * distance;
        pts.reserve(n);
        next.reserve(n);
        size_t size = 32;
        while (size < 2 * n)
            size *= 2;
        cells.assign(size, Cell{});
    }
    int Find(V3 p) const
    {
        // The fine cells are twice the tolerance wide: the points within it lie in at most two per axis.
        int64_t lo[3], hi[3];
        CellOf(V3{p.x - tol, p.y - tol, p.z - tol}, &lo[0], &lo[1], &lo[2]);
        CellOf(V3{p.x + tol, p.y + tol, p.z + tol}, &hi[0], &hi[1], &hi[2]);
        int best = -1;
        int64_t bestCell[3] = {0, 0, 0};
        double bestD = tol * tol;
        for (int64_t a = lo[0] >> kCoarse; a <= hi[0] >> kCoarse; a++)
            for (int64_t b = lo[1] >> kCoarse; b <= hi[1] >> kCoarse; b++)
                for (int64_t c = lo[2] >> kCoarse; c <= hi[2] >> kCoarse; c++) {
                    for (int id = Head(CellKey(a, b, c)); id >= 0; id = next[size_t(id)]) {
                        const V3 d = pts[size_t(id)] - p;
                        const double dd = Dot(d, d);
                        if (dd > bestD)
                            continue;
                        int64_t at[3];
                        CellOf(pts[size_t(id)], &at[0], &at[1], &at[2]);
                        if (at[0] < lo[0] || at[0] > hi[0] || at[1] < lo[1] || at[1] > hi[1] || at[2] < lo[2] ||
                            at[2] > hi[2])
                            continue;   // beyond the fine cells the tolerance reaches
                        if (dd == bestD && best >= 0) {
                            // equally near: the later in the walk of the fine cells
                            const bool later = std::lexicographical_compare(bestCell, bestCell + 3, at, at + 3) ||
                                               (std::equal(at, at + 3, bestCell) && id < best);
                            if (!later)
                                continue;
                        }
                        bestD = dd;
                        best = id;
                        std::copy(at, at + 3, bestCell);
                    }
                }
        return best;
    }
    int Add(V3 p)
    {
        const int found = Find(p);
        if (found >= 0)
            return found;
        const int id = int(pts.size());
        pts.push_back(p);
        int64_t i, j, k;
        CellOf(p, &i, &j, &k);
        if (2 * (used + 1) > cells.size())
            Grow();
        const uint64_t key = CellKey(i >> kCoarse, j >> kCoarse, k >> kCoarse);
        Cell& c = cells[Slot(key)];
        if (c.key == key) {
            next.push_back(c.head);
        } else {
            c.key = key;
            used++;
            next.push_back(-1);
        }
        c.head = id;
        return id;
    }
    // Adds the nodes of an operand as Add would one after the other, and gives in map the point that each
    // becomes or merges with. A node whose reach (the cells Find walks for it) holds no point of the table and
    // no other node, and whose own cell no other node reaches, can only become a point of its own, and no other
    // node can merge with it: it is numbered in its turn without a lookup, and its cell is entered once all are
    // numbered. The cells are looked up and entered in the order of their slots, so that the table is read from
    // end to end rather than at random. The other nodes (near each other or near the table's points) go through
    // Add in their turn.
    void AddAll(const std::vector<XYZ>& nodes, std::vector<int>& map)
    {
        const size_t m = nodes.size();
        map.assign(m, -1);
        if (m == 0)
            return;
        while (2 * (used + m + 1) > cells.size())
            Grow();   // room for a cell a node: no growth below, so that the slots found stay
        struct Entry {
            uint64_t key;
            uint32_t slot, node;
        };
        // The cells of the nodes, in parts side by side on several cores (the parts' reach in their order).
        const std::vector<size_t> bounds = PartBounds(m, 1 << 14);
        Table<Entry> own(m);
        std::vector<Table<Entry>> reaches(bounds.size() - 1);
        EachOnCores(reaches.size(), 2, [&](size_t part) {
            Table<Entry>& reach = reaches[part];
            reach.reserve((bounds[part + 1] - bounds[part]) * 3 / 2);
            for (size_t i = bounds[part]; i < bounds[part + 1]; i++) {
                const V3 p = ToV3(nodes[i]);
                int64_t at[3], lo[3], hi[3];
                CellOf(p, &at[0], &at[1], &at[2]);
                CellOf(V3{p.x - tol, p.y - tol, p.z - tol}, &lo[0], &lo[1], &lo[2]);
                CellOf(V3{p.x + tol, p.y + tol, p.z + tol}, &hi[0], &hi[1], &hi[2]);
                const uint64_t key = CellKey(at[0] >> kCoarse, at[1] >> kCoarse, at[2] >> kCoarse);
                own[i] = Entry{key, uint32_t(Home(key)), uint32_t(i)};
                for (int64_t a = lo[0] >> kCoarse; a <= hi[0] >> kCoarse; a++)
                    for (int64_t b = lo[1] >> kCoarse; b <= hi[1] >> kCoarse; b++)
                        for (int64_t c = lo[2] >> kCoarse; c <= hi[2] >> kCoarse; c++) {
                            const uint64_t k = CellKey(a, b, c);
                            if (k != key)
                                reach.push_back(Entry{k, uint32_t(Home(k)), uint32_t(i)});
                        }
            }
        });
        Table<Entry> reach = std::move(reaches[0]);
        for (size_t part = 1; part < reaches.size(); part++)
            reach.insert(reach.end(), reaches[part].begin(), reaches[part].end());
        reaches = {};
        // By slot (a radix sort), then by key and node within a slot.
        const int bits = __builtin_ctzll(uint64_t(cells.size()));
        auto before = [](const Entry& x, const Entry& y) {
            return x.slot != y.slot ? x.slot < y.slot : (x.key != y.key ? x.key < y.key : x.node < y.node);
        };
        // On several cores each radix pass, and the sort of the runs of one slot, in parts side by side (a part
        // sorts the runs that begin in it).
        auto sortBySlot = [&](Table<Entry>& v) {
            Table<Entry> spare(v.size());
            const std::vector<size_t> parts = PartBounds(v.size(), 1 << 14);
            constexpr int kDigit = 11;
            for (int shift = 0; shift < bits; shift += kDigit) {
                RadixPass(v.size(), [&](size_t i) { return v[i]; }, spare, size_t(1) << kDigit, parts,
                          [shift](const Entry& e) { return size_t(e.slot >> shift) & ((1u << kDigit) - 1); });
                v.swap(spare);
            }
            EachOnCores(parts.size() - 1, 2, [&](size_t part) {
                size_t i = parts[part];
                while (i > 0 && i < parts[part + 1] && v[i].slot == v[i - 1].slot)
                    i++;   // the run begun in the part before
                while (i < parts[part + 1]) {
                    size_t j = i + 1;
                    while (j < v.size() && v[j].slot == v[i].slot)
                        j++;
                    if (j - i > 1)
                        std::sort(v.begin() + long(i), v.begin() + long(j), before);
                    i = j;
                }
            });
        };
        sortBySlot(own);
        sortBySlot(reach);
        std::vector<char> alone(m, 1);
        auto sameCell = [](const Entry& x, const Entry& y) { return x.slot == y.slot && x.key == y.key; };
        for (size_t i = 0; i + 1 < m; i++)
            if (sameCell(own[i], own[i + 1]))
                alone[own[i].node] = alone[own[i + 1].node] = 0;
        for (size_t r = 0, o = 0; r < reach.size(); r++) {
            while (o < m && before(own[o], reach[r]) && !sameCell(own[o], reach[r]))
                o++;
            for (size_t k = o; k < m && sameCell(own[k], reach[r]); k++)
                alone[own[k].node] = alone[reach[r].node] = 0;
        }
        if (used > 0)
            for (const Table<Entry>* v : {&own, &reach})
                for (const Entry& e : *v)
                    if (Head(e.key) >= 0)
                        alone[e.node] = 0;
        pts.reserve(pts.size() + m);
        next.reserve(next.size() + m);
        for (size_t i = 0; i < m; i++) {
            if (!alone[i]) {
                map[i] = Add(ToV3(nodes[i]));
                continue;
            }
            map[i] = int(pts.size());
            pts.push_back(ToV3(nodes[i]));
            next.push_back(-1);
        }
        for (const Entry& e : own)
            if (alone[e.node]) {
                Cell& c = cells[Slot(e.key)];
                c.key = e.key;
                c.head = map[e.node];
                used++;
            }
    }
};

// For triangles given by their corners, the side across each of their edges: slot 3t + k (edge from corner k
// to corner k + 1) receives the slot of the other triangle's side on that edge when exactly two triangles share
// it and run it in opposite directions, else -1.
template <class Corner>
std::vector<int> PairSides(size_t count, Corner corner)
{
    // The sides are bucketed by their lower node (the nodes are dense indices of the point table), so that the
    // two sides of an edge meet in one small bucket: linear in the number of sides, no sort of all of them.
    const size_t sides = 3 * count;
    std::vector<int> across(sides, -1);
    if (count == 0)
        return across;
    std::vector<int> at(sides);   // the corners, side by side
    int top = 0;
    for (size_t t = 0; t < count; t++)
        for (int k = 0; k < 3; k++) {
            at[3 * t + size_t(k)] = corner(t, k);
            top = std::max(top, at[3 * t + size_t(k)]);
        }
    auto end = [](size_t s) { return s % 3 == 2 ? s - 2 : s + 1; };   // the side's second corner
    std::vector<int> start(size_t(top) + 2, 0);
    for (size_t s = 0; s < sides; s++)
        start[size_t(std::min(at[s], at[end(s)])) + 1]++;
    for (size_t v = 1; v < start.size(); v++)
        start[v] += start[v - 1];
    // Each side as its upper node (high half) and its slot (low half), in the bucket of its lower node.
    std::vector<uint64_t> bucket(sides);
    {
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (size_t s = 0; s < sides; s++) {
            const int a = at[s], b = at[end(s)];
            bucket[size_t(fill[size_t(std::min(a, b))]++)] = uint64_t(uint32_t(std::max(a, b))) << 32 | s;
        }
    }
    for (size_t v = 0; v + 1 < start.size(); v++) {
        const auto first = bucket.begin() + start[v], last = bucket.begin() + start[v + 1];
        if (last - first < 2)
            continue;
        if (last - first > 2)
            std::sort(first, last);   // by upper node (the order of the sides of one edge does not matter)
        for (auto i = first; i != last;) {
            auto j = i + 1;
            while (j != last && (*j >> 32) == (*i >> 32))
                ++j;
            if (j - i == 2) {
                const size_t a = size_t(uint32_t(*i)), b = size_t(uint32_t(*(i + 1)));
                if (at[a] == at[end(b)] && at[b] == at[end(a)]) {
                    across[a] = int(b);
                    across[b] = int(a);
                }
            }
            i = j;
        }
    }
    return across;
}

// ---- a loaded operand: triangles over the point table.
struct Tri {
    Tri() {}   // left unwritten: a table of them is written by the threads that fill it
    int v[3];
    int face;        // index of the operand facet it comes from
    V3 n;            // unit normal (right-hand rule over v as loaded)
    double d;        // plane: n.p + d = 0
    float lo[3], hi[3];
};

struct Operand {
    std::vector<Tri> tris;
    Table<const KFACE*> faces;   // made unwritten: the load writes each
    bool reversed = false;
    std::vector<int> across;                            // side 3t + k -> the neighbour's side, -1
    std::unordered_set<uint64_t> smoothPairs;           // facet pairs joined by a hidden edge
    std::vector<int32_t> faulty;                        // facets that show a fault, in the operand's numbering
};

// ---- a box tree over triangles. The triangles are put in the order of a space-filling curve through their
// centres (Morton codes of 10 bits an axis over the operand's box, sorted by radix), and each node splits its run
// where the highest bit in which its codes differ changes: a node's triangles lie in one cell of an octree of the
// box, found without moving them again. A run of one code is split in halves. An explicit stack, no recursion.
struct BoxTree {
    struct Node {
        float lo[3], hi[3];
        int first, count;   // leaf: range in order; inner: count = -1, first = left child (right = first + 1)
    };
    std::vector<Node> nodes;
    std::vector<int> order;
    double pad = 0.0006;   // boxes closer than this meet

    // The 10 bits of q spread to every third bit.
    static uint32_t Spread(uint32_t q)
    {
        q = (q | q << 16) & 0x030000FFu;
        q = (q | q << 8) & 0x0300F00Fu;
        q = (q | q << 4) & 0x030C30C3u;
        return (q | q << 2) & 0x09249249u;
    }

    struct Box {
        float lo[3], hi[3];
    };
    struct Job {
        int node, first, count;
    };
    // Makes the subtree of job in list (job.node its root, already in list): each node of more than eight triangles
    // split as above, its children appended after it; then the boxes of the subtree, children before parents.
    // codes: the triangles' codes in order; boxes: their boxes in order.
    static void Grow(std::vector<Node>& list, Job root, const Table<uint64_t>& codes, const Table<Box>& boxes)
    {
        auto code = [&](int i) { return uint32_t(codes[size_t(i)] >> 32); };
        const size_t firstNew = list.size();
        std::vector<Job> stack{root};
        while (!stack.empty()) {
            const Job job = stack.back();
            stack.pop_back();
            if (job.count <= 8) {
                list[size_t(job.node)].first = job.first;
                list[size_t(job.node)].count = job.count;
                continue;
            }
            const std::array<Job, 2> halves = Split(list, job, code);
            stack.insert(stack.end(), halves.begin(), halves.end());
        }
        for (size_t i = list.size(); i-- > firstNew;)
            BoxOf(list, list[i], boxes);
        BoxOf(list, list[size_t(root.node)], boxes);
    }
    // Splits job's node of list in two where its run splits, its children appended to list; gives their jobs.
    template <class Code>
    static std::array<Job, 2> Split(std::vector<Node>& list, const Job& job, Code&& code)
    {
        const int mid = Middle(job, code);
        const int child = int(list.size());
        list[size_t(job.node)].first = child;
        list[size_t(job.node)].count = -1;
        list.push_back(Node{});
        list.push_back(Node{});
        return {Job{child, job.first, mid - job.first}, Job{child + 1, mid, job.first + job.count - mid}};
    }
    // Where job's run splits: the first of the run with the highest bit in which its codes differ set (the codes are
    // sorted), or its middle for a run of one code.
    template <class Code>
    static int Middle(const Job& job, Code&& code)
    {
        const int last = job.first + job.count;
        const uint32_t a = code(job.first), b = code(last - 1);
        if (a == b)
            return job.first + job.count / 2;
        const uint32_t bit = 1u << (31 - __builtin_clz(a ^ b));
        int l = job.first + 1, h = last - 1;
        while (l < h) {
            const int m = l + (h - l) / 2;
            if (code(m) & bit)
                h = m;
            else
                l = m + 1;
        }
        return l;
    }
    // The box of node nd of list: of its triangles' boxes, or of its children's.
    static void BoxOf(const std::vector<Node>& list, Node& nd, const Table<Box>& boxes)
    {
        float lx = 1e30f, ly = 1e30f, lz = 1e30f, hx = -1e30f, hy = -1e30f, hz = -1e30f;
        auto add = [&](const float* l, const float* h) {
            lx = std::min(lx, l[0]);
            ly = std::min(ly, l[1]);
            lz = std::min(lz, l[2]);
            hx = std::max(hx, h[0]);
            hy = std::max(hy, h[1]);
            hz = std::max(hz, h[2]);
        };
        if (nd.count >= 0) {
            for (int j = nd.first; j < nd.first + nd.count; j++)
                add(boxes[size_t(j)].lo, boxes[size_t(j)].hi);
        } else {
            add(list[size_t(nd.first)].lo, list[size_t(nd.first)].hi);
            add(list[size_t(nd.first) + 1].lo, list[size_t(nd.first) + 1].hi);
        }
        nd.lo[0] = lx, nd.lo[1] = ly, nd.lo[2] = lz;
        nd.hi[0] = hx, nd.hi[1] = hy, nd.hi[2] = hz;
    }

    // On several cores the codes, their sort and the boxes are made in parts side by side, and the tree's top levels
    // are split here while the subtrees below them grow each on a core of its own, then join the nodes in turn: the
    // same tree, its nodes numbered otherwise (no walk of it depends on their numbers).
    void Build(const std::vector<Tri>& tris, double distance)
    {
        pad = distance;
        nodes.clear();
        const size_t n = tris.size();
        order.resize(n);
        if (n == 0)
            return;
        const std::vector<size_t> bounds = PartBounds(n, 1 << 14);
        const size_t parts = bounds.size() - 1;
        std::vector<std::array<float, 6>> partBox(parts, {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f});
        EachOnCores(parts, 2, [&](size_t p) {
            std::array<float, 6>& b = partBox[p];
            for (size_t i = bounds[p]; i < bounds[p + 1]; i++)
                for (int k = 0; k < 3; k++) {
                    const float c = tris[i].lo[k] + tris[i].hi[k];
                    b[size_t(k)] = std::min(b[size_t(k)], c);
                    b[size_t(k) + 3] = std::max(b[size_t(k) + 3], c);
                }
        });
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (const std::array<float, 6>& b : partBox)
            for (int k = 0; k < 3; k++) {
                lo[k] = std::min(lo[k], b[size_t(k)]);
                hi[k] = std::max(hi[k], b[size_t(k) + 3]);
            }
        float scale[3];
        for (int k = 0; k < 3; k++)
            scale[k] = hi[k] > lo[k] && std::isfinite(hi[k] - lo[k]) ? 1023.0f / (hi[k] - lo[k]) : 0.0f;
        // The code in the high half, the triangle's number in the low half: one radix sort of the codes keeps the
        // triangles of one code in the order of their numbers.
        Table<uint64_t> keys(n), spare(n);
        EachOnCores(parts, 2, [&](size_t p) {
            for (size_t i = bounds[p]; i < bounds[p + 1]; i++) {
                uint32_t code = 0;
                for (int k = 0; k < 3; k++) {
                    const float f = (tris[i].lo[k] + tris[i].hi[k] - lo[k]) * scale[k];
                    const uint32_t q = f > 0 ? (f < 1023.0f ? uint32_t(f) : 1023u) : 0u;
                    code |= Spread(q) << (2 - k);
                }
                keys[i] = uint64_t(code) << 32 | uint32_t(i);
            }
        });
        for (int shift = 32; shift < 62; shift += 10) {
            RadixPass(n, [&](size_t i) { return keys[i]; }, spare, 1024, bounds,
                      [shift](uint64_t key) { return size_t(key >> shift) & 1023; });
            keys.swap(spare);
        }
        spare = {};
        // The triangles' boxes in that order, gathered once (the triangles asked for ahead of their turn).
        Table<Box> boxes(n);
        EachOnCores(parts, 2, [&](size_t p) {
            constexpr size_t kAhead = 16;
            for (size_t i = bounds[p]; i < bounds[p + 1]; i++) {
                const auto t = size_t(uint32_t(keys[i]));
                order[i] = int(t);
                if (i + kAhead < n)
                    __builtin_prefetch(&tris[size_t(uint32_t(keys[i + kAhead]))]);
                boxes[i] = Box{{tris[t].lo[0], tris[t].lo[1], tris[t].lo[2]}, {tris[t].hi[0], tris[t].hi[1], tris[t].hi[2]}};
            }
        });
        nodes.reserve(n / 2 + 8);
        nodes.push_back(Node{});
        if (parts == 1) {
            Grow(nodes, Job{0, 0, int(n)}, keys, boxes);
            return;
        }
        // The top levels, widest first, down to runs of at most `grain` triangles; those grow side by side.
        const int grain = std::max(int(n / (8 * parts)), 64);
        std::vector<Job> below, queue{{0, 0, int(n)}};
        auto code = [&](int i) { return uint32_t(keys[size_t(i)] >> 32); };
        for (size_t q = 0; q < queue.size(); q++) {
            const Job job = queue[q];
            if (job.count <= grain) {
                below.push_back(job);
                continue;
            }
            const std::array<Job, 2> halves = Split(nodes, job, code);
            queue.insert(queue.end(), halves.begin(), halves.end());
        }
        const size_t top = nodes.size();
        std::vector<std::vector<Node>> grown(below.size());
        EachOnCores(below.size(), 2, [&](size_t j) {
            grown[j].reserve(size_t(below[j].count) / 2 + 8);
            grown[j].push_back(Node{});
            Grow(grown[j], Job{0, below[j].first, below[j].count}, keys, boxes);
        });
        // Subtree j's root is its top node; its other nodes follow the top levels, subtree after subtree.
        std::vector<size_t> offset(below.size() + 1, top);
        for (size_t j = 0; j < below.size(); j++)
            offset[j + 1] = offset[j] + grown[j].size() - 1;
        nodes.resize(offset.back());
        EachOnCores(below.size(), 2, [&](size_t j) {
            auto placed = [&](Node nd) {
                if (nd.count < 0)
                    nd.first = int(offset[j]) + nd.first - 1;
                return nd;
            };
            nodes[size_t(below[j].node)] = placed(grown[j][0]);
            for (size_t i = 1; i < grown[j].size(); i++)
                nodes[offset[j] + i - 1] = placed(grown[j][i]);
            grown[j] = {};
        });
        // The boxes of the top levels, children before parents (the subtrees' roots have theirs).
        std::vector<char> isRoot(top, 0);
        for (const Job& job : below)
            isRoot[size_t(job.node)] = 1;
        for (size_t i = top; i-- > 0;)
            if (!isRoot[i])
                BoxOf(nodes, nodes[i], boxes);
    }

    // The pairs of a triangle of this tree (mine, in the high half) and one of other (theirs, in the low half) whose
    // own boxes come within pad of each other and that keep(mine, theirs) keeps, in order. Both trees are walked at
    // once (the larger box of two split first); on several cores the walk's first steps are taken here and the
    // node pairs they leave walked side by side (keep is called on several threads at once).
    template <class Keep>
    std::vector<uint64_t> Pairs(const BoxTree& other, const std::vector<Tri>& mine, const std::vector<Tri>& theirs,
                                Keep&& keep) const
    {
        std::vector<uint64_t> found;
        if (nodes.empty() || other.nodes.empty())
            return found;
        auto apart = [this](const float* alo, const float* ahi, const float* blo, const float* bhi) {
            for (int k = 0; k < 3; k++)
                if (alo[k] - pad > bhi[k] || blo[k] - pad > ahi[k])
                    return true;
            return false;
        };
        auto size = [](const Node& n) { return (n.hi[0] - n.lo[0]) + (n.hi[1] - n.lo[1]) + (n.hi[2] - n.lo[2]); };
        // One step from node pair (a, b): the pairs of their triangles when both are leaves, else the node pairs
        // of the next level, to `more`.
        auto step = [&](std::pair<int, int> ab, std::vector<std::pair<int, int>>& more, std::vector<uint64_t>& out) {
            const auto [a, b] = ab;
            const Node& na = nodes[size_t(a)];
            const Node& nb = other.nodes[size_t(b)];
            if (apart(na.lo, na.hi, nb.lo, nb.hi))
                return;
            if (na.count >= 0 && nb.count >= 0) {
                for (int i = na.first; i < na.first + na.count; i++) {
                    const int ti = order[size_t(i)];
                    const Tri& t = mine[size_t(ti)];
                    if (apart(t.lo, t.hi, nb.lo, nb.hi))
                        continue;   // apart from every box of the leaf
                    for (int j = nb.first; j < nb.first + nb.count; j++) {
                        const int tj = other.order[size_t(j)];
                        const Tri& u = theirs[size_t(tj)];
                        if (!apart(t.lo, t.hi, u.lo, u.hi) && keep(ti, tj))
                            out.push_back(uint64_t(uint32_t(ti)) << 32 | uint32_t(tj));
                    }
                }
            } else if (nb.count >= 0 || (na.count < 0 && size(na) >= size(nb))) {
                more.push_back({na.first, b});
                more.push_back({na.first + 1, b});
            } else {
                more.push_back({a, nb.first});
                more.push_back({a, nb.first + 1});
            }
        };
        auto walk = [&](std::vector<std::pair<int, int>>& stack, std::vector<uint64_t>& out) {
            while (!stack.empty()) {
                const std::pair<int, int> ab = stack.back();
                stack.pop_back();
                step(ab, stack, out);
            }
        };
        std::vector<std::pair<int, int>> start{{0, 0}};
        if (severalCores()) {
            // The first levels breadth first, until there are node pairs enough to share out.
            while (!start.empty() && start.size() < 256) {
                std::vector<std::pair<int, int>> next;
                for (const std::pair<int, int>& ab : start)
                    step(ab, next, found);
                start.swap(next);
            }
        }
        std::vector<std::vector<uint64_t>> parts(start.size());
        EachOnCores(start.size(), 2, [&](size_t i) {
            std::vector<std::pair<int, int>> stack{start[i]};
            walk(stack, parts[i]);
        });
        for (const std::vector<uint64_t>& part : parts)
            found.insert(found.end(), part.begin(), part.end());
        std::sort(found.begin(), found.end());
        return found;
    }

    // Visits the triangles whose leaf boxes the ray from o along dir meets.
    template <class F>
    void Ray(V3 o, V3 dir, F&& visit) const
    {
        if (nodes.empty())
            return;
        const double inv[3] = {1.0 / dir.x, 1.0 / dir.y, 1.0 / dir.z};
        const double org[3] = {o.x, o.y, o.z};
        // per axis, the padded box's faces met first and last, as offsets from the ray's origin (the pad, far
        // above rounding, keeps every box the ray meets)
        double nearOff[3], farOff[3];
        bool fromHigh[3];
        for (int k = 0; k < 3; k++) {
            fromHigh[k] = inv[k] < 0;
            nearOff[k] = fromHigh[k] ? pad - org[k] : -pad - org[k];
            farOff[k] = fromHigh[k] ? -pad - org[k] : pad - org[k];
        }
        // The tree is at most 30 splits by the codes' bits and 31 halvings deep, and the stack holds one node a
        // level and one more.
        int stack[128];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& nd = nodes[size_t(stack[--top])];
            double t0 = 0, t1 = 1e300;
            for (int k = 0; k < 3; k++) {
                const double a = ((fromHigh[k] ? nd.hi[k] : nd.lo[k]) + nearOff[k]) * inv[k];
                const double b = ((fromHigh[k] ? nd.lo[k] : nd.hi[k]) + farOff[k]) * inv[k];
                t0 = std::max(t0, a);
                t1 = std::min(t1, b);
            }
            if (t0 > t1)
                continue;
            if (nd.count >= 0) {
                for (int i = nd.first; i < nd.first + nd.count; i++)
                    visit(order[i]);
            } else {
                stack[top++] = nd.first;
                stack[top++] = nd.first + 1;
            }
        }
    }
};

// ---- tolerances.
// The tolerances of a run on operands a and b (b may be null), so that a solid gives the same result at any
// scale and however finely it is meshed. Points are one point within a hundred-thousandth of the operands' size
// (the diagonal of their common box), but never within a twentieth of their shortest edge, so that a finer mesh
// is not merged into facets of zero area where a coarser one passes; and never closer than a few steps of single
// precision at the largest coordinate, the precision nodes come in and go out with. The area and ray tolerances
// scale with the distance (1e-7 and 1e-6 at a distance of 0.0006), the width of a sliver with the size.
Tolerance RunTolerance(const KMESH& a, const KMESH* b)
{
    constexpr double kOfSize = 1e-5;      // of the common box's diagonal
    constexpr double kOfEdge = 0.05;      // of the shortest edge
    constexpr double kOfPrecision = 4 * 1.1920929e-7;   // single precision steps at the largest coordinate
    constexpr double kUnitDist = 0.0006;  // the distance for which the area and ray tolerances were set
    constexpr double kSliverOfSize = 6e-4;   // of the common box's diagonal
    // The box of the nodes and the shortest edge, in parts of the operands' nodes and facets taken side by side
    // on several cores (the least and the most of all parts are those of the whole).
    struct Part {
        const KMESH* mesh;
        size_t first, last;
        bool facets;
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        double shortest2 = 1e300;
    };
    constexpr size_t kPart = 1 << 15;
    std::vector<Part> parts;
    for (const KMESH* m : {&a, b})
        if (m) {
            for (size_t i = 0; i < m->nodes.size(); i += kPart)
                parts.push_back(Part{m, i, std::min(i + kPart, m->nodes.size()), false});
            for (size_t i = 0; i < m->faces.size(); i += kPart)
                parts.push_back(Part{m, i, std::min(i + kPart, m->faces.size()), true});
        }
    EachOnCores(parts.size(), 2, [&](size_t which) {
        Part& part = parts[which];
        const KMESH* m = part.mesh;
        if (!part.facets) {
            for (size_t i = part.first; i < part.last; i++) {
                const XYZ& p = m->nodes[i];
                const double c[3] = {p.x, p.y, p.z};
                for (int k = 0; k < 3; k++) {
                    part.lo[k] = std::min(part.lo[k], c[k]);
                    part.hi[k] = std::max(part.hi[k], c[k]);
                }
            }
            return;
        }
        const uint32_t count = uint32_t(m->nodes.size());
        const XYZ* at = m->nodes.data();
        double shortest2 = part.shortest2;
        auto edge = [&](const XYZ& p, const XYZ& q) {
            const double dx = double(p.x) - q.x, dy = double(p.y) - q.y, dz = double(p.z) - q.z;
            const double l2 = dx * dx + dy * dy + dz * dz;
            if (l2 > 0 && l2 < shortest2)
                shortest2 = l2;   // a repeated node (no length) is one node, not an edge
        };
        for (size_t fi = part.first; fi < part.last; fi++) {
            const KFACE& f = m->faces[fi];
            const int32_t* nodes = f.nodes.data();
            const size_t n = f.nodes.size();
            if (n == 3 && uint32_t(nodes[0]) < count && uint32_t(nodes[1]) < count && uint32_t(nodes[2]) < count) {
                // a triangle: its corners read once
                const XYZ &a = at[uint32_t(nodes[0])], &b = at[uint32_t(nodes[1])], &c = at[uint32_t(nodes[2])];
                edge(c, a);
                edge(a, b);
                edge(b, c);
                continue;
            }
            for (size_t i = 0, prev = n - 1; i < n; prev = i++) {
                const uint32_t u = uint32_t(nodes[prev]), v = uint32_t(nodes[i]);   // a negative one is beyond
                if (u < count && v < count)
                    edge(at[u], at[v]);
            }
        }
        part.shortest2 = shortest2;
    });
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    double shortest2 = 1e300;
    for (const Part& part : parts) {
        for (int k = 0; k < 3; k++) {
            lo[k] = std::min(lo[k], part.lo[k]);
            hi[k] = std::max(hi[k], part.hi[k]);
        }
        shortest2 = std::min(shortest2, part.shortest2);
    }
    Tolerance tol;
    if (lo[0] > hi[0])
        return tol;   // no nodes
    double diagonal2 = 0, largest = 0;
    for (int k = 0; k < 3; k++) {
        diagonal2 += (hi[k] - lo[k]) * (hi[k] - lo[k]);
        largest = std::max({largest, std::fabs(lo[k]), std::fabs(hi[k])});
    }
    const double precision = kOfPrecision * largest;
    const double ofSize = std::max(kOfSize * std::sqrt(diagonal2), precision);
    const double dist = shortest2 < 1e300 ? std::max(std::min(ofSize, kOfEdge * std::sqrt(shortest2)), precision)
                                          : ofSize;
    if (!(dist > 0) || !std::isfinite(dist))
        return tol;   // every node at the origin, or a node at no finite place
    const double s = dist / kUnitDist;
    tol.dist = dist;
    tol.area *= s * s;
    tol.tiny *= s;
    // Whether a ray from a piece's centre can be trusted depends on the piece's width against the solids' size,
    // not on their finest edge.
    tol.sliver = std::max(kSliverOfSize * std::sqrt(diagonal2), 20 * precision);
    return tol;
}

// ---- run state.
struct Run {
    Tolerance tol;
    PointTable table;
    Operand op[2];
    int16_t code = KERR_OK;
};

std::vector<int32_t> gFaulty;

// Newell vector of a node loop (twice the area vector).
V3 Newell(const V3* loop, size_t size)
{
    V3 n{0, 0, 0};
    for (size_t i = 0; i < size; i++) {
        const V3& a = loop[i];
        const V3& b = loop[i + 1 == size ? 0 : i + 1];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

double Cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

bool SegmentsCross2(const double* p, const double* q, const double* r, const double* s)
{
    const double d1 = Cross2(q[0] - p[0], q[1] - p[1], r[0] - p[0], r[1] - p[1]);
    const double d2 = Cross2(q[0] - p[0], q[1] - p[1], s[0] - p[0], s[1] - p[1]);
    const double d3 = Cross2(s[0] - r[0], s[1] - r[1], p[0] - r[0], p[1] - r[1]);
    const double d4 = Cross2(s[0] - r[0], s[1] - r[1], q[0] - r[0], q[1] - r[1]);
    return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
           !(d1 == 0 && d2 == 0);
}

// Ear cutting of a simple polygon given in 2D (counter-clockwise after orientation); appends index triples.
void EarCut(const std::vector<double>& xy, std::vector<int>& idx, std::vector<int>& out)
{
    auto area = [&](int a, int b, int c) {
        return Cross2(xy[2 * b] - xy[2 * a], xy[2 * b + 1] - xy[2 * a + 1], xy[2 * c] - xy[2 * a],
                      xy[2 * c + 1] - xy[2 * a + 1]);
    };
    double total = 0;
    for (size_t i = 0; i < idx.size(); i++) {
        const int a = idx[i], b = idx[(i + 1) % idx.size()];
        total += Cross2(xy[2 * a], xy[2 * a + 1], xy[2 * b], xy[2 * b + 1]);
    }
    const bool ccw = total > 0;
    size_t guard = 0;
    while (idx.size() > 3 && guard < 4 * idx.size() * idx.size() + 16) {
        guard++;
        bool cut = false;
        for (size_t i = 0; i < idx.size(); i++) {
            const int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            const double ar = ccw ? area(a, b, c) : -area(a, b, c);
            if (ar <= 0)
                continue;
            bool inside = false;
            for (int p : idx) {
                if (p == a || p == b || p == c)
                    continue;
                const double s1 = ccw ? area(a, b, p) : -area(a, b, p);
                const double s2 = ccw ? area(b, c, p) : -area(b, c, p);
                const double s3 = ccw ? area(c, a, p) : -area(c, a, p);
                if (s1 >= 0 && s2 >= 0 && s3 >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside)
                continue;
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + long(i));
            cut = true;
            break;
        }
        if (!cut)
            break;
    }
    // What is left (a triangle, or a degenerate rest): a fan.
    for (size_t i = 1; i + 1 < idx.size(); i++)
        out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
}

// The float nearest x that is not above it, and the one not below it: a box held in single precision holds all
// that it boxes, however far from the origin.
float FloatBelow(double x)
{
    const auto f = float(x);
    return double(f) > x ? std::nextafter(f, -HUGE_VALF) : f;
}
float FloatAbove(double x)
{
    const auto f = float(x);
    return double(f) < x ? std::nextafter(f, HUGE_VALF) : f;
}

// Triangle t over points a, b, c of the table; false, t unfinished, for a sliver.
bool FillTri(const Run& run, Tri& t, int a, int b, int c, int face)
{
    t.v[0] = a;
    t.v[1] = b;
    t.v[2] = c;
    t.face = face;
    const V3 pa = run.table.pts[a], pb = run.table.pts[b], pc = run.table.pts[c];
    V3 n = Cross(pb - pa, pc - pa);
    const double l = Len(n);
    if (l <= run.tol.area * run.tol.area)
        return false;   // a sliver of a polygon: left out, its neighbours cover it
    t.n = n * (1.0 / l);
    t.d = -Dot(t.n, pa);
    t.lo[0] = FloatBelow(std::min({pa.x, pb.x, pc.x}));
    t.lo[1] = FloatBelow(std::min({pa.y, pb.y, pc.y}));
    t.lo[2] = FloatBelow(std::min({pa.z, pb.z, pc.z}));
    t.hi[0] = FloatAbove(std::max({pa.x, pb.x, pc.x}));
    t.hi[1] = FloatAbove(std::max({pa.y, pb.y, pc.y}));
    t.hi[2] = FloatAbove(std::max({pa.z, pb.z, pc.z}));
    return true;
}

bool MakeTri(const Run& run, Operand& op, int a, int b, int c, int face)
{
    Tri t;
    if (!FillTri(run, t, a, b, c, face))
        return false;
    op.tris.push_back(t);
    return true;
}

// Turns over the facets of an operand whose neighbours run their common edges the other way: in each part of
// the surface (facets joined by edges that two facets share), the facets that agree with the fewer of their part
// are turned to agree with the others. uses holds, sorted, every undirected edge with its facets and directions.
// KERR_ORIENTATION, with the two facets in the run's faulty list, when a part cannot be oriented (a facet whose
// neighbours ask for both orientations).
int16_t Reorient(Operand& op, const KeyIndex& uses, size_t facets)
{
    // The facets across each edge that two facets share, and whether the two must end opposite (they run it the
    // same way) or alike: in rows per facet.
    std::vector<int> start(facets + 1, 0);
    struct Link {
        int facet;
        bool sameWay;
    };
    auto eachPair = [&](auto&& visit) {
        for (size_t i = 0; i < uses.entries.size();) {
            size_t j = i;
            while (j < uses.entries.size() && uses.entries[j].first == uses.entries[i].first)
                j++;
            if (j - i == 2) {
                const int a = uses.entries[i].second, b = uses.entries[i + 1].second;
                if ((a >> 1) != (b >> 1))
                    visit(a >> 1, b >> 1, (a & 1) == (b & 1));
            }
            i = j;
        }
    };
    eachPair([&](int f, int g, bool) {
        start[size_t(f) + 1]++;
        start[size_t(g) + 1]++;
    });
    for (size_t f = 1; f <= facets; f++)
        start[f] += start[f - 1];
    std::vector<Link> links(static_cast<size_t>(start[facets]));
    {
        std::vector<int> fill(start.begin(), start.end() - 1);
        eachPair([&](int f, int g, bool sameWay) {
            links[size_t(fill[size_t(f)]++)] = {g, sameWay};
            links[size_t(fill[size_t(g)]++)] = {f, sameWay};
        });
    }
    std::vector<signed char> turn(facets, -1);   // -1 not reached yet, 0 kept, 1 turned over
    std::vector<int> part, queue;
    for (size_t root = 0; root < facets; root++) {
        if (turn[root] >= 0)
            continue;
        part.clear();
        queue.assign(1, int(root));
        turn[root] = 0;
        size_t turned = 0;
        while (!queue.empty()) {
            const int f = queue.back();
            queue.pop_back();
            part.push_back(f);
            turned += size_t(turn[size_t(f)]);
            for (int k = start[size_t(f)]; k < start[size_t(f) + 1]; k++) {
                const Link& l = links[size_t(k)];
                const auto want = static_cast<signed char>(turn[size_t(f)] ^ (l.sameWay ? 1 : 0));
                if (turn[size_t(l.facet)] < 0) {
                    turn[size_t(l.facet)] = want;
                    queue.push_back(l.facet);
                } else if (turn[size_t(l.facet)] != want) {
                    op.faulty.push_back(std::min(f, l.facet));
                    op.faulty.push_back(std::max(f, l.facet));
                    return KERR_ORIENTATION;
                }
            }
        }
        if (2 * turned > part.size())
            for (int f : part)
                turn[size_t(f)] ^= 1;
    }
    for (Tri& t : op.tris)
        if (turn[size_t(t.face)] == 1) {
            std::swap(t.v[1], t.v[2]);
            t.n = t.n * -1.0;
            t.d = -t.d;
        }
    return KERR_OK;
}

// Loads the facets of an operand whose nodes are in the point table (map: the point of each node), into op; the
// code of its first fault, or KERR_OK. Only reads the run: the two operands may be loaded at once.
int16_t LoadOperand(const Run& run, Operand& op, int which, const KMESH& mesh, const std::vector<int>& map,
                    bool reversed, bool acceptOpen)
{
    op.reversed = reversed;
    const int16_t openCode = which == 0 ? KERR_ANOTCLOSED : KERR_BNOTCLOSED;
    if (mesh.faces.empty())
        return acceptOpen ? int16_t(KERR_OK) : openCode;
    KeyIndex dirUse;                               // undirected edge -> facet * 2 + (1 when run downwards)
    std::unordered_map<uint64_t, int> hiddenEdge;  // undirected hidden edge -> first facet
    std::vector<int> loop;
    std::vector<uint16_t> marks;
    std::vector<V3> pts;
    bool triangleEach = true;   // every facet a triangle, loaded as one triangle of its own number
    // The uses of the edges of facet f, run through corner[0 .. n).
    auto listUses = [&](size_t f, const int* corner, size_t n) {
        for (size_t i = 0; i < n; i++) {
            const int a = corner[i], b = corner[(i + 1) % n];
            dirUse.Add(EdgeKey(a, b), int(2 * f) + (a > b));
        }
    };
    // While every facet is one triangle of its own number, the edge uses are not listed as the facets are read:
    // they are read from the triangles at the end, in their sorted order at once. Once a facet is not, those of
    // the facets before it are listed, and each facet's from then on.
    auto notTriangleEach = [&] {
        if (!triangleEach)
            return;
        triangleEach = false;
        dirUse.entries.reserve(mesh.faces.size() * 4);
        for (const Tri& t : op.tris)
            listUses(size_t(t.face), t.v, 3);
    };
    // The hidden edges of facet f (its corners and the marks of the edges leaving them): a hidden edge that two
    // facets share joins them.
    auto noteHidden = [&](size_t f, const int* corner, const uint16_t* mark, size_t n) {
        for (size_t i = 0; i < n; i++)
            if (mark[i] & KMARK_HIDDEN) {
                auto [h, first] = hiddenEdge.emplace(EdgeKey(corner[i], corner[(i + 1) % n]), int(f));
                if (!first && h->second != int(f))
                    op.smoothPairs.insert(EdgeKey(h->second, int(f)));
            }
    };
    const size_t nodeCount = mesh.nodes.size();
    // Facet f as a plain triangle: three nodes that stay three points, as loaded (turned over for an operand
    // loaded reversed), with the marks of the edges leaving its corners. False for any other facet.
    auto plainTriangle = [&](size_t f, int* corner, uint16_t* mark) {
        const KFACE& face = mesh.faces[f];
        if (face.nodes.size() != 3)
            return false;
        const int32_t* fn = face.nodes.data();
        if (size_t(uint32_t(fn[0])) >= nodeCount || size_t(uint32_t(fn[1])) >= nodeCount ||
            size_t(uint32_t(fn[2])) >= nodeCount)
            return false;
        for (size_t i = 0; i < 3; i++)
            corner[i] = map[size_t(fn[i])];
        if (corner[0] == corner[1] || corner[1] == corner[2] || corner[2] == corner[0])
            return false;
        for (size_t i = 0; i < 3; i++)
            mark[i] = i < face.marks.size() ? face.marks[i] : 0;
        if (reversed) {
            // as the general loop turns them below
            std::swap(corner[0], corner[2]);
            const uint16_t m0 = mark[0];
            mark[0] = mark[1];
            mark[1] = m0;
        }
        return true;
    };
    auto hasArea = [&](const int* corner) {
        const V3 at[3] = {run.table.pts[size_t(corner[0])], run.table.pts[size_t(corner[1])],
                          run.table.pts[size_t(corner[2])]};
        return Len(Newell(at, 3)) > run.tol.area;
    };
    // An operand whose every facet is a plain triangle of area, not a sliver, has one triangle a facet, of its
    // number: they are made side by side on several cores. Any other facet, and the facets are loaded one by one
    // below (which tells the fault, if any, of the first facet that has one).
    {
        const size_t n = mesh.faces.size();
        std::atomic<bool> plain{true}, hidden{false};   // hidden: a facet has a hidden edge
        op.tris.resize(n);
        op.faces.resize(n);
        EachOnCores(n, 1 << 14, [&](size_t f) {
            int corner[3];
            uint16_t mark[3];
            if (!plain.load(std::memory_order_relaxed))
                return;
            if (!plainTriangle(f, corner, mark) || !hasArea(corner) ||
                !FillTri(run, op.tris[f], corner[0], corner[1], corner[2], int(f)))
                plain.store(false, std::memory_order_relaxed);
            else if ((mark[0] | mark[1] | mark[2]) & KMARK_HIDDEN)
                hidden.store(true, std::memory_order_relaxed);
            op.faces[f] = &mesh.faces[f];
        });
        if (plain && hidden) {
            for (size_t f = 0; f < n; f++) {
                const KFACE& face = mesh.faces[f];
                if (std::none_of(face.marks.begin(), face.marks.end(), [](uint16_t m) { return m & KMARK_HIDDEN; }))
                    continue;
                int corner[3];
                uint16_t mark[3];
                plainTriangle(f, corner, mark);
                noteHidden(f, corner, mark, 3);
            }
        } else if (!plain) {
            op.tris.clear();
            op.faces.clear();
            size_t triangles = 0;   // at most: a facet of n corners gives n - 2
            for (const KFACE& face : mesh.faces)
                triangles += face.nodes.size() > 2 ? face.nodes.size() - 2 : 1;
            op.tris.reserve(triangles);
            op.faces.reserve(n);
        }
    }
    // A facet of three corners (its node loop and the marks of the edges leaving them) as one triangle.
    auto addTriangle = [&](size_t f, const int* corner, const uint16_t* mark) {
        const bool listed = !triangleEach;
        if (listed)
            listUses(f, corner, 3);
        noteHidden(f, corner, mark, 3);
        op.faces.push_back(&mesh.faces[f]);
        if (!MakeTri(run, op, corner[0], corner[1], corner[2], int(op.faces.size()) - 1) && !listed) {
            notTriangleEach();
            listUses(f, corner, 3);
        }
    };
    for (size_t f = op.faces.size(); f < mesh.faces.size(); f++) {
        const KFACE& face = mesh.faces[f];
        {
            // The common facet, three distinct nodes, without the general loop's copies.
            int corner[3];
            uint16_t mark[3];
            if (plainTriangle(f, corner, mark)) {
                if (!hasArea(corner)) {
                    op.faulty.push_back(int32_t(f));
                    return KERR_ZEROAREA;
                }
                addTriangle(f, corner, mark);
                continue;
            }
        }
        loop.clear();
        marks.clear();
        for (size_t i = 0; i < face.nodes.size(); i++) {
            const int32_t n = face.nodes[i];
            if (n < 0 || size_t(n) >= mesh.nodes.size())
                continue;
            const int id = map[size_t(n)];
            if (!loop.empty() && loop.back() == id)
                continue;
            loop.push_back(id);
            marks.push_back(i < face.marks.size() ? face.marks[i] : 0);
        }
        while (loop.size() > 1 && loop.front() == loop.back()) {
            loop.pop_back();
            marks.pop_back();
        }
        if (reversed) {
            // the mark of the edge leaving corner i of the reversed loop is that of the edge entering it before
            std::reverse(loop.begin(), loop.end());
            std::reverse(marks.begin(), marks.end());
            if (!marks.empty())
                std::rotate(marks.begin(), marks.begin() + 1, marks.end());
        }
        pts.clear();
        for (int id : loop)
            pts.push_back(run.table.pts[size_t(id)]);
        const V3 nw = Newell(pts.data(), pts.size());
        if (loop.size() < 3 || Len(nw) <= run.tol.area) {
            op.faulty.push_back(int32_t(f));
            return KERR_ZEROAREA;
        }
        if (loop.size() == 3) {
            addTriangle(f, loop.data(), marks.data());
            continue;
        }
        Proj pr;
        pr.Set(nw);
        std::vector<double> xy(2 * loop.size());
        for (size_t i = 0; i < loop.size(); i++)
            pr.Of(pts[i], &xy[2 * i], &xy[2 * i + 1]);
        if (loop.size() >= 4) {
            const size_t n = loop.size();
            for (size_t i = 0; i < n; i++)
                for (size_t j = i + 1; j < n; j++) {
                    if (j == i + 1 || (i == 0 && j == n - 1))
                        continue;
                    if (SegmentsCross2(&xy[2 * i], &xy[2 * ((i + 1) % n)], &xy[2 * j], &xy[2 * ((j + 1) % n)])) {
                        op.faulty.push_back(int32_t(f));
                        return KERR_SELFCROSSING;
                    }
                }
            std::unordered_set<int> seen(loop.begin(), loop.end());
            if (seen.size() != loop.size()) {
                op.faulty.push_back(int32_t(f));
                return KERR_SELFCROSSING;
            }
        }
        notTriangleEach();
        listUses(f, loop.data(), loop.size());
        noteHidden(f, loop.data(), marks.data(), loop.size());
        op.faces.push_back(&face);
        const int faceIndex = int(op.faces.size()) - 1;
        if (loop.size() == 3) {
            MakeTri(run, op, loop[0], loop[1], loop[2], faceIndex);
        } else {
            std::vector<int> idx(loop.size()), tris;
            for (size_t i = 0; i < loop.size(); i++)
                idx[i] = int(i);
            EarCut(xy, idx, tris);
            for (size_t i = 0; i + 2 < tris.size(); i += 3)
                MakeTri(run, op, loop[size_t(tris[i])], loop[size_t(tris[i + 1])], loop[size_t(tris[i + 2])],
                        faceIndex);
        }
    }
    // Two facets running along an edge the same way clash; an edge run one way only is a border. A clash
    // between two facets that are alone on their edge is mended below by turning facets over; an edge met by
    // more facets than two, two of them the same way, cannot be.
    // Of an operand of triangles alone, each triangle facet t of its own number, an entry gives the side of the
    // use (3t + k, the edge leaving corner k) in place of the facet, so that the two sides of an edge are paired
    // as they are checked (the order of the entries is the same).
    std::vector<int> across;
    if (triangleEach) {
        dirUse.Fill(3 * op.tris.size(), run.table.pts.size(), [&](size_t i) {
            const size_t ti = i / 3, k = i - 3 * ti;
            const Tri& t = op.tris[ti];
            const int a = t.v[k], b = t.v[k == 2 ? 0 : k + 1];
            return KeyIndex::Entry{EdgeKey(a, b), int(2 * i) + (a > b)};
        });
        across.assign(3 * op.tris.size(), -1);
    } else {
        dirUse.Sort(run.table.pts.size());
    }
    auto facetOf = [&](int value) { return triangleEach ? (value >> 1) / 3 : value >> 1; };
    // The edges are checked in parts side by side on several cores, each part from the first edge that begins in
    // it; of the faults the parts find, the first in order is told, as one pass in order would tell it.
    struct Checked {
        int16_t code = KERR_OK;
        std::vector<int32_t> faulty;
        bool clashing = false;   // two facets alone on an edge run it the same way
    };
    const KeyIndex::Entries& uses = dirUse.entries;
    const std::vector<size_t> bounds = PartBounds(uses.size(), 1 << 15);
    std::vector<Checked> checked(bounds.size() - 1);
    EachOnCores(checked.size(), 2, [&](size_t part) {
        Checked& c = checked[part];
        size_t i = bounds[part];
        while (i > 0 && i < bounds[part + 1] && uses[i].first == uses[i - 1].first)
            i++;   // the edge begun in the part before
        while (i < bounds[part + 1]) {
            size_t j = i;
            while (j < uses.size() && uses[j].first == uses[i].first)
                j++;
            int up = -1, down = -1;
            for (size_t k = i; k < j; k++) {
                const int f = facetOf(uses[k].second);
                int& slot = (uses[k].second & 1) ? down : up;
                if (slot >= 0) {
                    if (j - i > 2) {
                        c.faulty = {slot, f};
                        c.code = KERR_ORIENTATION;
                        return;
                    }
                    c.clashing = true;
                }
                slot = f;
            }
            if (!acceptOpen && j - i == 1) {
                c.faulty = {up < 0 ? down : up};
                c.code = openCode;
                return;
            }
            if (triangleEach && j - i == 2 && up >= 0 && down >= 0) {
                const int a = uses[i].second >> 1, b = uses[i + 1].second >> 1;
                across[size_t(a)] = b;
                across[size_t(b)] = a;
            }
            i = j;
        }
    });
    bool clashing = false;
    for (const Checked& c : checked) {
        if (c.code != KERR_OK) {
            op.faulty.insert(op.faulty.end(), c.faulty.begin(), c.faulty.end());
            return c.code;
        }
        clashing = clashing || c.clashing;
    }
    if (clashing) {
        if (triangleEach)
            for (auto& e : dirUse.entries)
                e.second = 2 * facetOf(e.second) + (e.second & 1);
        const int16_t code = Reorient(op, dirUse, mesh.faces.size());
        if (code != KERR_OK)
            return code;
    }
    if (triangleEach && !clashing)
        op.across = std::move(across);
    else
        op.across = PairSides(op.tris.size(), [&](size_t t, int k) { return op.tris[t].v[k]; });
    return KERR_OK;
}

KVOLUME Volume(const Run& run, const Operand& op)
{
    KVOLUME v;
    double sx = 0, sy = 0, sz = 0;
    for (const Tri& t : op.tris) {
        const V3 a = run.table.pts[t.v[0]], b = run.table.pts[t.v[1]], c = run.table.pts[t.v[2]];
        // Negative for facets turning counter-clockwise seen from outside, positive for the model's winding.
        const double w = -Dot(a, Cross(b, c)) / 6.0;
        v.volume += w;
        sx += w * (a.x + b.x + c.x) / 4.0;
        sy += w * (a.y + b.y + c.y) / 4.0;
        sz += w * (a.z + b.z + c.z) / 4.0;
    }
    if (v.volume != 0) {
        v.barycentre = XYZD{sx / v.volume, sy / v.volume, sz / v.volume};
    } else if (!op.tris.empty()) {
        // A flat solid (no volume) has its barycentre at the lowest corner of its box.
        v.barycentre = XYZD{1e300, 1e300, 1e300};
        for (const Tri& t : op.tris)
            for (int k = 0; k < 3; k++) {
                const V3 p = run.table.pts[t.v[k]];
                v.barycentre = XYZD{std::min(v.barycentre.x, p.x), std::min(v.barycentre.y, p.y),
                                    std::min(v.barycentre.z, p.z)};
            }
    }
    return v;
}

// ---- sections.
struct TriWork {
    std::vector<int> points;                        // section points found on this triangle
    std::vector<std::pair<int, int>> segments;      // section segments lying in it
    std::vector<int> coplanar;                      // coplanar triangles of the other operand
};

struct Sections {
    // The work of the triangles that sections reach (a few along the section line), made when first needed.
    std::vector<int> workAt[2];   // operand triangle -> its place in works, -1 for none
    std::vector<TriWork> works;
    std::vector<std::pair<int, int>> owners;   // of each work, its operand and triangle
    TriWork& Work(int w, int t)
    {
        int& at = workAt[w][size_t(t)];
        if (at < 0) {
            at = int(works.size());
            works.emplace_back();
            owners.push_back({w, t});
        }
        return works[size_t(at)];
    }
    const TriWork& WorkOf(int w, int t) const
    {
        static const TriWork none;
        const int at = workAt[w][size_t(t)];
        return at < 0 ? none : works[size_t(at)];
    }
    std::unordered_map<uint64_t, std::vector<int>> onEdge;   // undirected edge -> points lying on it
    std::vector<std::pair<int, int>> lines;                  // every section segment (Action 10)
    std::vector<char> edgeEnd;                               // node -> 1 when it ends an edge of onEdge

    void OnEdge(int a, int b, int p)
    {
        if (p == a || p == b)
            return;
        auto& v = onEdge[EdgeKey(a, b)];
        if (std::find(v.begin(), v.end(), p) == v.end())
            v.push_back(p);
        const size_t top = size_t(std::max(a, b));
        if (edgeEnd.size() <= top)
            edgeEnd.resize(std::max(top + 1, 2 * edgeEnd.size()), 0);
        edgeEnd[size_t(a)] = edgeEnd[size_t(b)] = 1;
    }
    // The points lying on edge (a, b), or null when none does (most edges: told by their ends, without a lookup).
    const std::vector<int>* PointsOn(int a, int b) const
    {
        if (size_t(std::max(a, b)) >= edgeEnd.size() || !edgeEnd[size_t(a)] || !edgeEnd[size_t(b)])
            return nullptr;
        auto it = onEdge.find(EdgeKey(a, b));
        return it == onEdge.end() ? nullptr : &it->second;
    }
};

// 2D signed distances of p to the three edge lines of a triangle (positive inside, in length units).
void EdgeDistances2(const Run& run, const Tri& t, const Proj& pr, V3 p, double dist[3])
{
    double x[3], y[3], px, py;
    for (int k = 0; k < 3; k++)
        pr.Of(run.table.pts[t.v[k]], &x[k], &y[k]);
    pr.Of(p, &px, &py);
    const double sgn = Cross2(x[1] - x[0], y[1] - y[0], x[2] - x[0], y[2] - y[0]) >= 0 ? 1 : -1;
    for (int k = 0; k < 3; k++) {
        // computed from the lower-numbered end, so that the two triangles on an edge get opposite values
        int a = k, b = (k + 1) % 3;
        double flip = 1;
        if (t.v[a] > t.v[b]) {
            std::swap(a, b);
            flip = -1;
        }
        const double ex = x[b] - x[a], ey = y[b] - y[a];
        const double l = std::sqrt(ex * ex + ey * ey);
        dist[k] = l > 0 ? flip * sgn * Cross2(ex, ey, px - x[a], py - y[a]) / l : -1e300;
    }
}

bool InsideTri(const Run& run, const Tri& t, V3 p)
{
    Proj pr;
    pr.Set(t.n);
    double d[3];
    EdgeDistances2(run, t, pr, p, d);
    const double tol = run.tol.dist;
    return d[0] >= -tol && d[1] >= -tol && d[2] >= -tol;
}

// The crossing of edge (a, b) with the plane of t, computed in one way whatever triangle asks.
V3 EdgePlaneCrossing(const Run& run, int a, int b, const Tri& t)
{
    if (a > b)
        std::swap(a, b);
    const V3 pa = run.table.pts[a], pb = run.table.pts[b];
    const double sa = Dot(t.n, pa) + t.d, sb = Dot(t.n, pb) + t.d;
    const double s = sa / (sa - sb);
    return pa + (pb - pa) * s;
}

void AddSegment(Sections& sec, int wa, int ta, int wb, int tb, int p, int q, bool both)
{
    if (p == q)
        return;
    sec.Work(wa, ta).segments.push_back({p, q});
    if (both)
        sec.Work(wb, tb).segments.push_back({p, q});
    sec.lines.push_back({p, q});
}

void AddPoint(Sections& sec, int w, int t, int p)
{
    auto& v = sec.Work(w, t).points;
    if (std::find(v.begin(), v.end(), p) == v.end())
        v.push_back(p);
}

// Clips the edges of triangle s (operand ws) to the coplanar triangle t (operand wt): constraints on t.
void ClipCoplanar(Run& run, Sections& sec, int wt, int ti, int ws, int si)
{
    const Tri& t = run.op[wt].tris[ti];
    const Tri& s = run.op[ws].tris[si];
    Proj pr;
    pr.Set(t.n);
    double x[3], y[3];
    for (int k = 0; k < 3; k++)
        pr.Of(run.table.pts[t.v[k]], &x[k], &y[k]);
    const double sgn = Cross2(x[1] - x[0], y[1] - y[0], x[2] - x[0], y[2] - y[0]) >= 0 ? 1 : -1;
    for (int e = 0; e < 3; e++) {
        const int a = s.v[e], b = s.v[(e + 1) % 3];
        const V3 pa = run.table.pts[a], pb = run.table.pts[b];
        double ax, ay, bx, by;
        pr.Of(pa, &ax, &ay);
        pr.Of(pb, &bx, &by);
        double t0 = 0, t1 = 1;
        bool empty = false;
        for (int k = 0; k < 3 && !empty; k++) {
            const int j = (k + 1) % 3;
            const double ex = x[j] - x[k], ey = y[j] - y[k];
            const double l = std::sqrt(ex * ex + ey * ey);
            double da = sgn * Cross2(ex, ey, ax - x[k], ay - y[k]) / l;
            double db = sgn * Cross2(ex, ey, bx - x[k], by - y[k]) / l;
            if (std::fabs(da) <= run.tol.dist)
                da = 0;
            if (std::fabs(db) <= run.tol.dist)
                db = 0;
            if (da < 0 && db <= 0)
                empty = true;
            else if (db < 0 && da <= 0)
                empty = true;
            else if (da < 0)
                t0 = std::max(t0, da / (da - db));
            else if (db < 0)
                t1 = std::min(t1, da / (da - db));
        }
        if (empty || t1 - t0 <= 0)
            continue;
        const int p = t0 <= 0 ? a : run.table.Add(pa + (pb - pa) * t0);
        const int q = t1 >= 1 ? b : run.table.Add(pb + (pa - pb) * (1 - t1));
        if (p == q)
            continue;
        sec.OnEdge(a, b, p);
        sec.OnEdge(a, b, q);
        AddPoint(sec, wt, ti, p);
        AddPoint(sec, wt, ti, q);
        AddSegment(sec, wt, ti, ws, si, p, q, false);
    }
}

// The distances of the corners of each triangle of a pair to the other's plane (within the distance tolerance, 0),
// and how many lie above and below it.
struct PlaneSides {
    double sa[3], sb[3];   // A's corners to B's plane, B's to A's
    int posA = 0, negA = 0, posB = 0, negB = 0;

    PlaneSides(const Run& run, const Tri& A, const Tri& B)
    {
        for (int k = 0; k < 3; k++) {
            sb[k] = Dot(A.n, run.table.pts[B.v[k]]) + A.d;
            if (std::fabs(sb[k]) <= run.tol.dist)
                sb[k] = 0;
            posB += sb[k] > 0;
            negB += sb[k] < 0;
            sa[k] = Dot(B.n, run.table.pts[A.v[k]]) + B.d;
            if (std::fabs(sa[k]) <= run.tol.dist)
                sa[k] = 0;
            posA += sa[k] > 0;
            negA += sa[k] < 0;
        }
    }
    // Whether one triangle lies wholly on one side of the other's plane: the pair has no section.
    bool Apart() const { return posB == 3 || negB == 3 || posA == 3 || negA == 3; }
};

void PairSection(Run& run, Sections& sec, int ta, int tb)
{
    const Tri& A = run.op[0].tris[ta];
    const Tri& B = run.op[1].tris[tb];
    const PlaneSides sides(run, A, B);
    if (sides.Apart())
        return;
    const double *sa = sides.sa, *sb = sides.sb;
    const int posB = sides.posB, negB = sides.negB, posA = sides.posA, negA = sides.negA;
    if (posB == 0 && negB == 0) {
        // Coplanar: each triangle is cut by the other's edges.
        sec.Work(0, ta).coplanar.push_back(tb);
        sec.Work(1, tb).coplanar.push_back(ta);
        ClipCoplanar(run, sec, 0, ta, 1, tb);
        ClipCoplanar(run, sec, 1, tb, 0, ta);
        return;
    }
    if (posA == 0 && negA == 0)
        return;   // A lies in B's plane within the tolerance while B crosses A's: a sliver, no section
    struct Found {
        int id;
        int ownerOp, a, b;   // edge it lies on (a = -1: a vertex)
    };
    Found found[12];
    int nf = 0;
    auto collect = [&](int w, const Tri& T, const double* s, const Tri& other) {
        for (int k = 0; k < 3; k++)
            if (s[k] == 0 && InsideTri(run, other, run.table.pts[T.v[k]]))
                found[nf++] = {T.v[k], w, -1, -1};
        for (int k = 0; k < 3; k++) {
            const int j = (k + 1) % 3;
            if ((s[k] > 0 && s[j] < 0) || (s[k] < 0 && s[j] > 0)) {
                const V3 p = EdgePlaneCrossing(run, T.v[k], T.v[j], other);
                if (InsideTri(run, other, p))
                    found[nf++] = {run.table.Add(p), w, T.v[k], T.v[j]};
            }
        }
    };
    collect(0, A, sa, B);
    collect(1, B, sb, A);
    if (nf == 0)
        return;
    for (int i = 0; i < nf; i++) {
        if (found[i].a >= 0)
            sec.OnEdge(found[i].a, found[i].b, found[i].id);
        AddPoint(sec, 0, ta, found[i].id);
        AddPoint(sec, 1, tb, found[i].id);
    }
    // The segment: the two extreme points along the common line.
    const V3 dir = Cross(A.n, B.n);
    int lo = 0, hi = 0;
    double tlo = 1e300, thi = -1e300;
    for (int i = 0; i < nf; i++) {
        const double t = Dot(dir, run.table.pts[found[i].id]);
        if (t < tlo) {
            tlo = t;
            lo = found[i].id;
        }
        if (t > thi) {
            thi = t;
            hi = found[i].id;
        }
    }
    AddSegment(sec, 0, ta, 1, tb, lo, hi, true);
}

// ---- cutting a triangle into pieces.
struct Piece {
    int v[3];
    int face;   // operand facet
    int tri;    // operand triangle it comes from
};

typedef CGAL::Exact_predicates_inexact_constructions_kernel K2;
// The point table's number of a triangulation vertex, -1 until it has one.
struct PointId {
    int id = -1;
};
typedef CGAL::Triangulation_vertex_base_with_info_2<PointId, K2> Vb;
typedef CGAL::Triangulation_face_base_with_info_2<int, K2> Fbi;
typedef CGAL::Constrained_triangulation_face_base_2<K2, Fbi> Fb;
typedef CGAL::Triangulation_data_structure_2<Vb, Fb> Tds;
typedef CGAL::Constrained_Delaunay_triangulation_2<K2, Tds, CGAL::Exact_predicates_tag> CDT;

// Marks with 0 the faces reached from outside without crossing a constrained edge, and the others (the
// faces inside the boundary loop, whatever section segments cross it) with 1.
void MarkDomains(CDT& cdt)
{
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        f->info() = 1;
    std::vector<CDT::Face_handle> queue{cdt.infinite_face()};
    cdt.infinite_face()->info() = 0;
    while (!queue.empty()) {
        CDT::Face_handle f = queue.back();
        queue.pop_back();
        for (int i = 0; i < 3; i++) {
            CDT::Face_handle n = f->neighbor(i);
            if (n->info() == 0 || cdt.is_constrained(CDT::Edge(f, i)))
                continue;
            n->info() = 0;
            queue.push_back(n);
        }
    }
}

// The pieces of a cut triangle before their new points are in the point table: a corner below 0 is the point
// fresh[-1 - corner], made where two constraints cross.
struct Cut {
    std::vector<Piece> pieces;
    std::vector<V3> fresh;
    bool made = false;
};

// Cuts triangle ti of operand w along its sections. Only reads the run and the sections: triangles are cut side
// by side on several cores, and their new points numbered after, in turn (PlaceCut).
void CutTriangle(const Run& run, const Sections& sec, int w, int ti, const std::vector<int>& interior, Cut& out)
{
    const Tri& t = run.op[w].tris[ti];
    Proj pr;
    pr.Set(t.n);
    CDT cdt;
    std::vector<CDT::Vertex_handle> boundary;
    // A vertex keeps the number of the first point inserted at it.
    auto insert = [&](int id) {
        double x, y;
        pr.Of(run.table.pts[id], &x, &y);
        CDT::Vertex_handle h = cdt.insert(K2::Point_2(x, y));
        if (h->info().id < 0)
            h->info().id = id;
        return h;
    };
    for (int k = 0; k < 3; k++) {
        const int a = t.v[k], b = t.v[(k + 1) % 3];
        boundary.push_back(insert(a));
        const std::vector<int>* on = sec.PointsOn(a, b);
        if (!on)
            continue;
        const V3 pa = run.table.pts[a], e = run.table.pts[b] - pa;
        const double ee = Dot(e, e);
        std::vector<std::pair<double, int>> along;
        for (int p : *on) {
            const double s = Dot(run.table.pts[p] - pa, e) / ee;
            if (s > 0 && s < 1)
                along.push_back({s, p});
        }
        std::sort(along.begin(), along.end());
        for (auto& [s, p] : along)
            boundary.push_back(insert(p));
    }
    for (size_t i = 0; i < boundary.size(); i++) {
        CDT::Vertex_handle a = boundary[i], b = boundary[(i + 1) % boundary.size()];
        if (a != b)
            cdt.insert_constraint(a, b);
    }
    // The vertex of each point a segment may end at: the boundary's by their vertices' numbers, then the
    // interior points' own, sorted by number (of one number, the last given).
    std::vector<std::pair<int, CDT::Vertex_handle>> handles;
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        if (v->info().id >= 0)
            handles.push_back({v->info().id, v});
    for (int id : interior)
        handles.push_back({id, insert(id)});
    std::stable_sort(handles.begin(), handles.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    auto handleOf = [&](int id) -> const CDT::Vertex_handle* {
        auto it = std::upper_bound(handles.begin(), handles.end(), id,
                                   [](int i, const auto& x) { return i < x.first; });
        return it == handles.begin() || (it - 1)->first != id ? nullptr : &(it - 1)->second;
    };
    for (const auto& [p, q] : sec.WorkOf(w, ti).segments) {
        const CDT::Vertex_handle *hp = handleOf(p), *hq = handleOf(q);
        if (!hp || !hq || *hp == *hq)
            continue;
        cdt.insert_constraint(*hp, *hq);
    }
    // Vertices made where two constraints cross get a point of their own, lifted onto the triangle's plane.
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        if (v->info().id >= 0)
            continue;
        const double x = v->point().x(), y = v->point().y();
        const int wc = 3 - pr.u - pr.v;
        double c[3];
        c[pr.u] = x;
        c[pr.v] = y;
        const double nn[3] = {t.n.x, t.n.y, t.n.z};
        c[wc] = -(t.d + nn[pr.u] * x + nn[pr.v] * y) / nn[wc];
        out.fresh.push_back(V3{c[0], c[1], c[2]});
        v->info().id = -int(out.fresh.size());
    }
    MarkDomains(cdt);
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (f->info() % 2 != 1)
            continue;
        Piece p;
        for (int k = 0; k < 3; k++)
            p.v[k] = f->vertex(k)->info().id;
        p.face = t.face;
        p.tri = ti;
        out.pieces.push_back(p);   // counter-clockwise in the projection, which turns as the triangle does
    }
    out.made = true;
}

// Numbers the new points of a cut of triangle ti of operand w in the point table, in the order they were made,
// and appends its pieces to out (those that the numbering leaves with two corners at one point are dropped).
// Whether the pieces cover the triangle: a gap would be a hole in the result.
bool PlaceCut(Run& run, int w, int ti, const Cut& cut, std::vector<Piece>& out)
{
    if (!cut.made)
        return false;
    std::vector<int> fresh(cut.fresh.size());
    for (size_t i = 0; i < cut.fresh.size(); i++)
        fresh[i] = run.table.Add(cut.fresh[i]);
    const size_t first = out.size();
    for (Piece p : cut.pieces) {
        for (int& v : p.v)
            if (v < 0)
                v = fresh[size_t(-1 - v)];
        if (p.v[0] == p.v[1] || p.v[1] == p.v[2] || p.v[0] == p.v[2])
            continue;
        out.push_back(p);
    }
    const Tri& t = run.op[w].tris[size_t(ti)];
    const V3 a = run.table.pts[size_t(t.v[0])], b = run.table.pts[size_t(t.v[1])], c = run.table.pts[size_t(t.v[2])];
    const double area = Len(Cross(b - a, c - a)) / 2;
    const double perimeter = Len(b - a) + Len(c - b) + Len(a - c);
    double covered = 0;
    for (size_t i = first; i < out.size(); i++) {
        const V3 p = run.table.pts[size_t(out[i].v[0])], q = run.table.pts[size_t(out[i].v[1])],
                 r = run.table.pts[size_t(out[i].v[2])];
        covered += Len(Cross(q - p, r - p)) / 2;
    }
    return std::fabs(covered - area) <= 1e-6 * area + 10 * run.tol.dist * perimeter;
}

// ---- classification.
// Parity of the crossings of a ray from p with the operand's triangles: 1 inside, 0 outside; -1 when p lies on
// the operand's surface, with the triangle it lies on in *onTri.
int InsideOperand(const Run& run, const Operand& op, const BoxTree& tree, V3 p, int* onTri)
{
    *onTri = -1;
    static const V3 dirs[] = {{0.5773, 0.5774, 0.5775}, {-0.3129, 0.8412, 0.4409}, {0.7123, -0.2331, 0.6619},
                              {-0.4417, -0.6602, 0.6075}, {0.1312, 0.1176, -0.9843}, {0.9021, 0.3181, -0.2917}};
    int votes[2] = {0, 0};
    for (const V3& dir : dirs) {
        int crossings = 0;
        bool unsure = false;
        const double dirLength = Len(dir);
        tree.Ray(p, dir, [&](int i) {
            const Tri& t = op.tris[size_t(i)];
            const V3 a = run.table.pts[t.v[0]], b = run.table.pts[t.v[1]], c = run.table.pts[t.v[2]];
            const V3 e1 = b - a, e2 = c - a;
            const V3 h = Cross(dir, e2);
            const double det = Dot(e1, h);
            const double l1 = Dot(e1, e1), l2 = Dot(e2, e2);
            // Parallel when |det| is within 1e-12 of |e1| |e2|; told by the squares, with a margin far above
            // their rounding, and by the lengths themselves only near that bound.
            const bool parallel =
                det * det <= 1.000001e-24 * l1 * l2 && std::fabs(det) <= 1e-12 * (std::sqrt(l1) * std::sqrt(l2));
            if (parallel) {
                // parallel: unsure only when the ray runs in the triangle's plane
                if (std::fabs(Dot(t.n, p) + t.d) <= run.tol.dist * 0.01)
                    unsure = true;
                return;
            }
            if (unsure && *onTri >= 0 && *onTri < i)
                return;   // nothing this triangle could change
            const double inv = 1.0 / det;
            const V3 s = p - a;
            const double u = Dot(s, h) * inv;
            const V3 q = Cross(s, e1);
            const double v = Dot(dir, q) * inv;
            const double tt = Dot(e2, q) * inv;
            constexpr double e = 1e-9;
            if (u < -e || v < -e || u + v > 1 + e || tt < -1e-12)
                return;
            if (std::fabs(tt) * dirLength <= run.tol.tiny && (*onTri < 0 || i < *onTri))
                *onTri = i;   // of several, the first by number, whatever order the tree visits them in
            if (unsure)
                return;
            if (u < e || v < e || u + v > 1 - e || tt < 1e-12) {
                unsure = true;
                return;
            }
            crossings++;
        });
        if (unsure)
            continue;
        votes[crossings & 1]++;
        if (votes[0] >= 2 || votes[1] >= 2)
            break;
    }
    if (votes[0] == 0 && votes[1] == 0 && *onTri >= 0)
        return -1;
    return votes[1] > votes[0] ? 1 : 0;
}

// Class of a piece of operand w: 1 kept, 0 dropped, as the intersection of the operands as loaded.
int ClassifyPoint(const Run& run, int w, const Tri& src, const std::vector<int>& coplanar, const BoxTree& other,
                  V3 c)
{
    const Operand& op = run.op[1 - w];
    for (int ci : coplanar) {
        const Tri& t = op.tris[size_t(ci)];
        Proj pr;
        pr.Set(t.n);
        double d[3];
        EdgeDistances2(run, t, pr, c, d);
        if (d[0] > 0 && d[1] > 0 && d[2] > 0 && std::fabs(Dot(t.n, c) + t.d) <= run.tol.dist) {
            // On the other operand's surface: the first operand's piece is kept where both face the same way.
            return (w == 0 && Dot(t.n, src.n) > 0) ? 1 : 0;
        }
    }
    int on = -1;
    int in = InsideOperand(run, op, other, c, &on);
    if (in < 0)
        return (w == 0 && Dot(op.tris[size_t(on)].n, src.n) > 0) ? 1 : 0;
    if (op.reversed)
        in = !in;
    return in;
}

// PairSides over the result's pieces (Kept: operand w, nodes v, the operand triangle it is whole of or -1, flip),
// most of them whole triangles of an operand. A side of a whole triangle whose two nodes are used by whole
// triangles of its own operand only is met by no other piece than the operand's triangle across that edge, known
// since the load; only the other sides are paired among themselves.
template <class Kept>
std::vector<int> KeptSides(const Run& run, const std::vector<Kept>& kept)
{
    std::vector<int> across(3 * kept.size(), -1);
    int top = -1;
    for (const Kept& k : kept)
        top = std::max({top, k.v[0], k.v[1], k.v[2]});
    // node -> 1 or 2 when whole triangles of the first or second operand use it, 4 when a piece of a cut one does
    std::vector<uint8_t> users(size_t(top + 1), 0);
    std::vector<int> keptOf[2];   // operand triangle -> its whole piece in kept, -1
    for (int w = 0; w < 2; w++)
        keptOf[w].assign(run.op[w].tris.size(), -1);
    for (size_t i = 0; i < kept.size(); i++) {
        const Kept& k = kept[i];
        const auto bit = uint8_t(k.whole >= 0 ? 1 << k.w : 4);
        for (int e = 0; e < 3; e++)
            users[size_t(k.v[e])] |= bit;
        if (k.whole >= 0)
            keptOf[k.w][size_t(k.whole)] = int(i);
    }
    static constexpr int kSideOf[2][3] = {{0, 1, 2}, {2, 1, 0}};   // piece side <-> triangle side, by flip
    constexpr int kLeft = -2;                                        // paired below, among the rest
    // The pieces in parts side by side on several cores, each part listing its rest in order.
    const std::vector<size_t> bounds = PartBounds(kept.size(), 1 << 14);
    std::vector<std::vector<int>> rests(bounds.size() - 1);
    EachOnCores(rests.size(), 2, [&](size_t part) {
        for (size_t i = bounds[part]; i < bounds[part + 1]; i++) {
            const Kept& k = kept[i];
            bool left = false;
            for (int e = 0; e < 3; e++) {
                const auto only = uint8_t(1 << k.w);
                const int side =
                    k.whole < 0 ? -1 : run.op[k.w].across[3 * size_t(k.whole) + size_t(kSideOf[k.flip][e])];
                if (side < 0 || users[size_t(k.v[e])] != only || users[size_t(k.v[(e + 1) % 3])] != only) {
                    across[3 * i + size_t(e)] = kLeft;
                    left = true;
                    continue;
                }
                const int j = keptOf[k.w][size_t(side / 3)];
                if (j >= 0 && kept[size_t(j)].flip == k.flip)
                    across[3 * i + size_t(e)] = 3 * j + kSideOf[k.flip][side % 3];
            }
            if (left)
                rests[part].push_back(int(i));
        }
    });
    std::vector<int> rest = std::move(rests[0]);
    for (size_t part = 1; part < rests.size(); part++)
        rest.insert(rest.end(), rests[part].begin(), rests[part].end());
    if (rest.empty())
        return across;
    const std::vector<int> among = PairSides(rest.size(), [&](size_t r, int e) { return kept[size_t(rest[r])].v[e]; });
    for (size_t r = 0; r < rest.size(); r++)
        for (size_t e = 0; e < 3; e++) {
            int& side = across[3 * size_t(rest[r]) + e];
            if (side != kLeft)
                continue;
            const int s = among[3 * r + e];
            side = s < 0 ? -1 : 3 * rest[size_t(s / 3)] + s % 3;
        }
    return across;
}

}  // namespace

const std::vector<int32_t>& BoolKernel_FaultyFacets() { return gFaulty; }

int16_t BoolKernel_Run(int action, const KMESH& a, const KMESH* b, bool aOpen, bool bOpen, KMESH* out,
                       KVOLUME* vol)
{

    gFaulty.clear();
    if (out)
        *out = KMESH{};
    if (action < 1 || action > KACT_LAST)
        return KERR_BADACTION;
    Run run;
    const bool single = action == KACT_VOLUME || action == KACT_CLOSURE;
    run.tol = RunTolerance(a, single ? nullptr : b);
    run.table.Reserve(a.nodes.size() + (b ? b->nodes.size() : 0) + 1024, run.tol.dist);
    const bool revA = action == KACT_UNION || action == KACT_BMINUSA || action == KACT_BOUTSIDE;
    const bool revB = action == KACT_UNION || action == KACT_AMINUSB || action == KACT_AOUTSIDE;
    // The nodes of the operands go into the point table in turn (the second's merge with the first's points);
    // their facets, loaded from the table without changing it, are loaded side by side on several cores.
    const KMESH* meshes[2] = {&a, single ? nullptr : b};
    std::vector<int> maps[2];
    for (int w = 0; w < 2; w++)
        if (meshes[w])
            run.table.AddAll(meshes[w]->nodes, maps[w]);
    const bool reversed[2] = {single ? false : revA, revB}, open[2] = {single ? false : aOpen, bOpen};
    int16_t codes[2] = {KERR_OK, KERR_OK};
    EachOnCores(meshes[1] ? 2 : 1, 2, [&](size_t w) {
        codes[w] = LoadOperand(run, run.op[w], int(w), *meshes[w], maps[w], reversed[w], open[w]);
    });
    for (std::vector<int>& map : maps)
        map = {};
    run.code = codes[0];
    if (run.code != KERR_OK) {
        gFaulty = run.op[0].faulty;
        return run.code;
    }
    if (action == KACT_CLOSURE)
        return KERR_OK;
    if (action == KACT_VOLUME) {
        if (vol)
            *vol = Volume(run, run.op[0]);
        return KERR_OK;
    }
    if (!b)
        return KERR_BNOTCLOSED;
    run.code = codes[1];
    if (run.code != KERR_OK) {
        gFaulty = run.op[1].faulty;
        return run.code;
    }

    // Sections of the facet pairs.
    BoxTree tree[2];
    EachOnCores(2, 2, [&](size_t w) { tree[w].Build(run.op[w].tris, run.tol.dist); });
    Sections sec;
    sec.workAt[0].assign(run.op[0].tris.size(), -1);
    sec.workAt[1].assign(run.op[1].tris.size(), -1);
    // The pairs whose boxes meet, in the order of their numbers (whatever the tree's own order), so that the
    // section's points are numbered alike however the tree is built. Pairs of which one triangle lies wholly on one
    // side of the other's plane have no section: they are left out as they are found, and are most of them.
    const std::vector<uint64_t> meeting = tree[0].Pairs(tree[1], run.op[0].tris, run.op[1].tris, [&](int ta, int tb) {
        return !PlaneSides(run, run.op[0].tris[size_t(ta)], run.op[1].tris[size_t(tb)]).Apart();
    });
    for (uint64_t pair : meeting)
        PairSection(run, sec, int(pair >> 32), int(uint32_t(pair)));
    if (action == KACT_LINES) {
        if (out) {
            std::unordered_map<int, int> number;
            auto node = [&](int id) {
                auto [it, fresh] = number.emplace(id, int(out->nodes.size()));
                if (fresh) {
                    const V3 p = run.table.pts[id];
                    out->nodes.push_back(XYZ{float(p.x), float(p.y), float(p.z)});
                }
                return it->second;
            };
            std::unordered_set<uint64_t> seen;
            for (const auto& [p, q] : sec.lines)
                if (seen.insert(EdgeKey(p, q)).second)
                    out->edges.push_back({node(p), node(q)});
        }
        return KERR_OK;
    }

    // Pieces: cut the touched triangles, keep the others whole.
    std::vector<Piece> pieces[2];
    std::vector<char> touched[2];
    for (int w = 0; w < 2; w++)
        touched[w].assign(run.op[w].tris.size(), 0);
    // The triangles that sections reach, in order of operand and number: each point of theirs that lies on one of
    // their edges goes to that edge (where the neighbour across it sees it too), the others stay theirs.
    std::vector<std::pair<int, int>> reached = sec.owners;
    std::sort(reached.begin(), reached.end());
    for (const auto& [w, ti] : reached) {
        const Tri& t = run.op[w].tris[size_t(ti)];
        TriWork& wk = sec.works[size_t(sec.workAt[w][size_t(ti)])];
        if (wk.segments.empty() && wk.points.empty() && wk.coplanar.empty())
            continue;   // cut only if a point lies on one of its edges (below)
        // Points of this triangle that lie on none of its edges.
        std::vector<int> interior;
        Proj pr;
        pr.Set(t.n);
        for (int p : wk.points) {
            if (p == t.v[0] || p == t.v[1] || p == t.v[2])
                continue;
            double d[3];
            EdgeDistances2(run, t, pr, run.table.pts[p], d);
            int k = int(std::min_element(d, d + 3) - d);
            if (d[k] <= run.tol.dist) {
                sec.OnEdge(t.v[k], t.v[(k + 1) % 3], p);
                continue;
            }
            interior.push_back(p);
        }
        std::sort(interior.begin(), interior.end());
        interior.erase(std::unique(interior.begin(), interior.end()), interior.end());
        touched[w][size_t(ti)] = 1;
        wk.points = std::move(interior);
    }
    // And every triangle with a point on one of its edges (told side by side on several cores).
    for (int w = 0; w < 2; w++)
        EachOnCores(run.op[w].tris.size(), 1 << 14, [&, w](size_t ti) {
            if (touched[w][ti])
                return;
            const Tri& t = run.op[w].tris[ti];
            for (int k = 0; k < 3; k++) {
                const std::vector<int>* on = sec.PointsOn(t.v[k], t.v[(k + 1) % 3]);
                if (on && !on->empty())
                    touched[w][ti] = 1;
            }
        });

    // Cut the touched triangles (side by side on several cores, their new points then numbered in turn);
    // untouched ones stay whole and are classified per connected region.
    std::vector<std::pair<int, int>> toCut;   // operand, triangle
    for (int w = 0; w < 2; w++)
        for (size_t ti = 0; ti < run.op[w].tris.size(); ti++)
            if (touched[w][ti])
                toCut.push_back({w, int(ti)});
    std::vector<Cut> cuts(toCut.size());
    EachOnCores(toCut.size(), 64, [&](size_t i) {
        const auto [w, ti] = toCut[i];
        try {
            CutTriangle(run, sec, w, ti, sec.WorkOf(w, ti).points, cuts[i]);
        } catch (...) {
            cuts[i].made = false;
        }
    });
    size_t nextCut = 0;
    std::vector<int> keep[2];
    std::vector<int> wholePiece[2];   // untouched triangle -> its piece
    for (int w = 0; w < 2; w++) {
        const Operand& op = run.op[w];
        std::vector<int> region(op.tris.size(), -1);
        wholePiece[w].assign(op.tris.size(), -1);
        std::vector<int> regionClass;
        pieces[w].reserve(op.tris.size() + 8 * size_t(std::count(touched[w].begin(), touched[w].end(), 1)));
        keep[w].reserve(pieces[w].capacity());
        std::vector<Piece> cut;
        for (size_t ti = 0; ti < op.tris.size(); ti++) {
            if (touched[w][ti]) {
                cut.clear();
                bool made = false;
                try {
                    made = PlaceCut(run, w, int(ti), cuts[nextCut++], cut);
                } catch (...) {
                    made = false;
                }
                if (!made) {
                    // The pieces of this facet could not be made: the run stops rather than leave a hole.
                    gFaulty.assign(1, int32_t(op.tris[ti].face));
                    return KERR_INTERNAL;
                }
                for (const Piece& p : cut) {
                    pieces[w].push_back(p);
                    keep[w].push_back(-1);   // classified below
                }
                continue;
            }
            if (region[ti] < 0) {
                const int r = int(regionClass.size());
                const Tri& t = op.tris[ti];
                const V3 c = (run.table.pts[t.v[0]] + run.table.pts[t.v[1]] + run.table.pts[t.v[2]]) * (1.0 / 3);
                regionClass.push_back(ClassifyPoint(run, w, t, {}, tree[1 - w], c));
                std::vector<int> stack{int(ti)};
                region[ti] = r;
                while (!stack.empty()) {
                    const size_t u = size_t(stack.back());
                    stack.pop_back();
                    for (int k = 0; k < 3; k++) {
                        const int side = op.across[3 * u + size_t(k)];
                        if (side < 0)
                            continue;
                        const int n = side / 3;
                        if (region[size_t(n)] >= 0 || touched[w][size_t(n)])
                            continue;
                        region[size_t(n)] = r;
                        stack.push_back(n);
                    }
                }
            }
            const Tri& t = op.tris[ti];
            wholePiece[w][ti] = int(pieces[w].size());
            pieces[w].push_back(Piece{{t.v[0], t.v[1], t.v[2]}, t.face, int(ti)});
            keep[w].push_back(regionClass[size_t(region[ti])]);
        }
    }
    // Which operands' pieces use each node (bits).
    std::vector<uint8_t> nodeUsers(run.table.pts.size(), 0);
    for (int w = 0; w < 2; w++)
        for (const Piece& p : pieces[w])
            for (int k = 0; k < 3; k++)
                nodeUsers[size_t(p.v[k])] |= uint8_t(1 << w);
    // Pieces of cut triangles. A piece wide enough takes the class of the whole triangles or wide pieces of its own
    // operand it is joined to across edges off the section, or else of a ray from its incentre; a sliver along
    // the section takes the class of a neighbour of its own operand across an edge that the other operand does
    // not use (so not across the section), and only when it has none is it classified by its own ray, whose
    // class its unclassified slivers across such edges then take in turn.
    {
        size_t open = 0;   // pieces still to classify
        for (int w = 0; w < 2; w++)
            open += size_t(std::count(keep[w].begin(), keep[w].end(), -1));
        FlatMap users(3 * open);                                       // undirected edge -> operands using it (bits)
        FlatMap across[2] = {FlatMap(3 * open), FlatMap(3 * open)};   // directed edge -> piece
        for (int w = 0; w < 2; w++)
            for (size_t i = 0; i < pieces[w].size(); i++)
                for (int k = 0; k < 3 && keep[w][i] < 0; k++) {
                    const int a = pieces[w][i].v[k], b = pieces[w][i].v[(k + 1) % 3];
                    users[EdgeKey(a, b)] |= 1 << w;
                    across[w][DirKey(a, b)] = int(i);
                }
        for (int w = 0; w < 2; w++) {
            std::vector<int> queue;
            std::vector<int> pending;
            const Operand& op = run.op[w];
            const auto them = uint8_t(1 << (1 - w));
            // The pieces to classify, and for each its class: -1 for a sliver, -2 for a wide piece not yet
            // classified.
            std::vector<int> unclassified, classes;
            std::vector<int> slot(pieces[w].size(), -1);   // piece -> its place in unclassified
            for (size_t i = 0; i < pieces[w].size(); i++)
                if (keep[w][i] < 0) {
                    slot[i] = int(unclassified.size());
                    unclassified.push_back(int(i));
                }
            classes.resize(unclassified.size());
            std::vector<V3> centres(unclassified.size());
            EachOnCores(unclassified.size(), 1024, [&](size_t u) {
                const Piece& p = pieces[w][size_t(unclassified[u])];
                const V3 a = run.table.pts[p.v[0]], b = run.table.pts[p.v[1]], c = run.table.pts[p.v[2]];
                const double la = Len(c - b), lb = Len(a - c), lc = Len(b - a), per = la + lb + lc;
                const double area2 = Len(Cross(b - a, c - a));
                const bool sliver = per <= 0 || area2 / std::max({la, lb, lc}) < run.tol.sliver;
                classes[u] = sliver ? -1 : -2;
                if (!sliver)
                    centres[u] = (a * la + b * lb + c * lc) * (1.0 / per);
            });
            // A wide piece beside a whole triangle of its own operand, across a side of its own triangle whose two
            // nodes are not both used by the other operand, lies on the side of every section that the triangle
            // lies on: it takes that triangle's class (its region's ray), and so do the wide pieces it reaches
            // across such edges, without a ray of their own.
            std::vector<int> reached;
            for (size_t u = 0; u < unclassified.size(); u++) {
                if (classes[u] != -2)
                    continue;
                const Piece& p = pieces[w][size_t(unclassified[u])];
                const Tri& t = op.tris[size_t(p.tri)];
                for (int k = 0; k < 3 && classes[u] == -2; k++) {
                    const int a = p.v[k], b = p.v[(k + 1) % 3];
                    if (nodeUsers[size_t(a)] & nodeUsers[size_t(b)] & them)
                        continue;
                    for (int j = 0; j < 3; j++) {
                        if (t.v[j] != a || t.v[(j + 1) % 3] != b)
                            continue;
                        const int side = op.across[3 * size_t(p.tri) + size_t(j)];
                        if (side >= 0 && !touched[w][size_t(side / 3)]) {
                            classes[u] = keep[w][size_t(wholePiece[w][size_t(side / 3)])];
                            reached.push_back(int(u));
                        }
                        break;
                    }
                }
            }
            // The class of the wide pieces in reached spreads to the wide pieces they are joined to across edges
            // that the other operand's pieces do not use and whose two nodes are not both theirs.
            auto reach = [&] {
                while (!reached.empty()) {
                    const int u = reached.back();
                    reached.pop_back();
                    const Piece& p = pieces[w][size_t(unclassified[size_t(u)])];
                    for (int k = 0; k < 3; k++) {
                        const int a = p.v[k], b = p.v[(k + 1) % 3];
                        if (users[EdgeKey(a, b)] != (1 << w) ||
                            (nodeUsers[size_t(a)] & nodeUsers[size_t(b)] & them))
                            continue;
                        const int* other = across[w].Find(DirKey(b, a));
                        if (!other || classes[size_t(slot[size_t(*other)])] != -2)
                            continue;
                        classes[size_t(slot[size_t(*other)])] = classes[size_t(u)];
                        reached.push_back(slot[size_t(*other)]);
                    }
                }
            };
            reach();
            // The wide pieces still unreached: the first of each run of them is classified by a ray from its
            // incentre, and the others it reaches take its class. On several cores the rays of all of them are
            // cast first, side by side, and those of the first of each run taken.
            auto ray = [&](size_t u) {
                const Piece& p = pieces[w][size_t(unclassified[u])];
                const Tri& src = run.op[w].tris[size_t(p.tri)];
                return ClassifyPoint(run, w, src, sec.WorkOf(w, p.tri).coplanar, tree[1 - w], centres[u]);
            };
            std::vector<int> cast;
            if (severalCores()) {
                cast.assign(unclassified.size(), -1);
                EachOnCores(unclassified.size(), 64, [&](size_t u) {
                    if (classes[u] == -2)
                        cast[u] = ray(u);
                });
            }
            for (size_t u = 0; u < unclassified.size(); u++) {
                if (classes[u] != -2)
                    continue;
                classes[u] = cast.empty() ? ray(u) : cast[u];
                reached.push_back(int(u));
                reach();
            }
            for (size_t u = 0; u < unclassified.size(); u++) {
                const int i = unclassified[u];
                if (classes[u] < 0) {
                    pending.push_back(i);
                    continue;
                }
                keep[w][size_t(i)] = classes[u];
                queue.push_back(i);
            }
            // The class of the pieces in the queue spreads to their unclassified neighbours.
            auto spread = [&] {
                while (!queue.empty()) {
                    const Piece& p = pieces[w][size_t(queue.back())];
                    const int cls = keep[w][size_t(queue.back())];
                    queue.pop_back();
                    for (int k = 0; k < 3; k++) {
                        const int a = p.v[k], b = p.v[(k + 1) % 3];
                        if (users[EdgeKey(a, b)] != (1 << w))
                            continue;
                        const int* other = across[w].Find(DirKey(b, a));
                        if (!other || keep[w][size_t(*other)] >= 0)
                            continue;
                        keep[w][size_t(*other)] = cls;
                        queue.push_back(*other);
                    }
                }
            };
            spread();
            // Slivers that no wide piece reaches: the first of each run of them is classified by its own ray and
            // the others take its class.
            for (int i : pending) {
                if (keep[w][size_t(i)] >= 0)
                    continue;
                const Piece& p = pieces[w][size_t(i)];
                const V3 c = (run.table.pts[p.v[0]] + run.table.pts[p.v[1]] + run.table.pts[p.v[2]]) * (1.0 / 3);
                const Tri& src = run.op[w].tris[size_t(p.tri)];
                keep[w][size_t(i)] = ClassifyPoint(run, w, src, sec.WorkOf(w, p.tri).coplanar, tree[1 - w], c);
                queue.push_back(i);
                spread();
            }
        }
    }

    // A piece that both operands have (their surfaces meet over it) follows the rule of coplanar facets: the
    // first operand's copy is kept where both face the same way, the second's is dropped.
    {
        // Only pieces whose three nodes both operands use can be shared: the others are passed by without a
        // lookup (they are nearly all of them).
        auto shared = [&](const Piece& p) {
            return (nodeUsers[size_t(p.v[0])] & nodeUsers[size_t(p.v[1])] & nodeUsers[size_t(p.v[2])]) == 3;
        };
        struct Corners {
            int v[3];
            bool operator==(const Corners& o) const { return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2]; }
        };
        auto corners = [](const Piece& p) {
            Corners c{{p.v[0], p.v[1], p.v[2]}};
            std::sort(c.v, c.v + 3);
            return c;
        };
        std::vector<int> candidates;
        for (size_t i = 0; i < pieces[0].size(); i++)
            if (shared(pieces[0][i]))
                candidates.push_back(int(i));
        // corners -> the first piece of the first operand with them (open addressing, an index of -1 is empty)
        size_t slots = 16;
        while (slots < 2 * candidates.size())
            slots *= 2;
        std::vector<Corners> keys(slots);
        std::vector<int> firsts(slots, -1);
        auto slot = [&](const Corners& c) {
            uint64_t h = (uint64_t(uint32_t(c.v[0])) << 32 | uint32_t(c.v[1])) * 0x9E3779B97F4A7C15ull;
            h = (h ^ (h >> 29) ^ uint32_t(c.v[2])) * 0xBF58476D1CE4E5B9ull;
            size_t i = size_t(h >> 32) & (slots - 1);
            while (firsts[i] >= 0 && !(keys[i] == c))
                i = (i + 1) & (slots - 1);
            return i;
        };
        for (int i : candidates) {
            const Corners c = corners(pieces[0][size_t(i)]);
            const size_t at = slot(c);
            if (firsts[at] < 0) {
                keys[at] = c;
                firsts[at] = i;
            }
        }
        for (size_t j = 0; j < pieces[1].size(); j++) {
            if (candidates.empty() || !shared(pieces[1][j]))
                continue;
            const int first = firsts[slot(corners(pieces[1][j]))];
            if (first < 0)
                continue;
            const Piece& p = pieces[0][size_t(first)];
            const Piece& q = pieces[1][j];
            int k = 0;
            while (k < 3 && q.v[k] != p.v[0])
                k++;
            const bool sameWay = k < 3 && q.v[(k + 1) % 3] == p.v[1];
            keep[0][size_t(first)] = sameWay ? 1 : 0;
            keep[1][j] = 0;
        }
    }
    if (!out)
        return KERR_OK;
    // What the result no longer needs is given back now, so that the result is written into memory already in
    // use rather than into fresh pages.
    sec = Sections{};
    tree[0] = BoxTree{};
    tree[1] = BoxTree{};
    run.table.ReleaseLookup();
    // The result: kept pieces, turned back to the operands' sense and to the result's.
    const bool invert = action == KACT_UNION || action == KACT_XOR;
    // The symmetric difference keeps the pieces inside the other operand apart from those outside: each class
    // has its own copy of the nodes along the intersection, so that the result is two closed surfaces.
    const int copies = action == KACT_XOR ? 2 : 1;
    std::vector<int> number(run.table.pts.size() * size_t(copies), -1);
    auto node = [&](int id) {
        if (number[size_t(id)] < 0) {
            number[size_t(id)] = int(out->nodes.size());
            const V3 p = run.table.pts[size_t(id / copies)];
            out->nodes.push_back(XYZ{float(p.x), float(p.y), float(p.z)});
        }
        return number[size_t(id)];
    };
    struct Kept {
        int w, v[3], face;
        int whole;   // the operand triangle it is whole of, -1 for a piece of a cut one
        bool flip;
    };
    std::vector<Kept> kept;
    kept.reserve(pieces[0].size() + pieces[1].size());
    for (int w = 0; w < 2; w++) {
        if ((action == KACT_AOUTSIDE || action == KACT_AINSIDE) && w == 1)
            continue;
        if ((action == KACT_BOUTSIDE || action == KACT_BINSIDE) && w == 0)
            continue;
        for (size_t i = 0; i < pieces[w].size(); i++) {
            const Piece& p = pieces[w][i];
            bool flip;
            if (action == KACT_XOR) {
                // nothing dropped: the pieces inside the other operand are turned over
                flip = keep[w][i] != 0;
            } else {
                if (!keep[w][i])
                    continue;
                flip = invert;
            }
            const int copy = copies > 1 && flip ? 1 : 0;
            Kept k{w, {p.v[0] * copies + copy, p.v[1] * copies + copy, p.v[2] * copies + copy}, p.face,
                   touched[w][size_t(p.tri)] ? -1 : p.tri, flip};
            if (flip)
                std::swap(k.v[1], k.v[2]);
            kept.push_back(k);
        }
    }
    // Edge marks: an edge between two pieces of one operand facet (or of two facets joined by a hidden edge)
    // is hidden; the others are seen.
    for (int w = 0; w < 2; w++) {
        pieces[w] = {};
        keep[w] = {};
        touched[w] = {};
    }
    const std::vector<int> owner = KeptSides(run, kept);
    for (Operand& op : run.op) {
        op.tris = {};
        op.across = {};
    }
    out->nodes.reserve(kept.size() / 2 + 4);
    // The result's nodes numbered in the order the facets first use them; the facets then written side by side on
    // several cores.
    for (Kept& k : kept)
        for (int& v : k.v)
            v = node(v);
    out->faces.resize(kept.size());
    EachOnCores(kept.size(), 1 << 14, [&](size_t i) {
        const Kept& k = kept[i];
        KFACE& f = out->faces[i];
        const KFACE* src = run.op[k.w].faces[size_t(k.face)];
        f.flags = uint16_t((src->flags & ~0x0004) | 0x0008);
        f.colour = src->colour;
        f.attribute = src->attribute;
        uint16_t marks[3];
        for (int e = 0; e < 3; e++) {
            uint16_t mark = 0;
            const int side = owner[3 * i + size_t(e)];
            const int across = side < 0 ? -1 : side / 3;
            if (across >= 0 && kept[size_t(across)].w == k.w &&
                (kept[size_t(across)].face == k.face ||
                 (!run.op[k.w].smoothPairs.empty() &&
                  run.op[k.w].smoothPairs.count(EdgeKey(kept[size_t(across)].face, k.face)))))
                mark = KMARK_HIDDEN;
            marks[e] = mark;
        }
        for (int e = 0; e < 3; e++) {   // into the facet's own room for four (no copy of a range)
            f.nodes.push_back(k.v[e]);
            f.marks.push_back(marks[e]);
        }
    });
    return KERR_OK;
}

const char* BoolKernel_Message(int code)
{
    const int k = code < 0 ? -code : code;
    if (k < 1 || k > 12 || code == KERR_OK)
        return nullptr;
    // Codes below 0 of the loading and the topology check share the messages of their positive codes; the
    // other internal codes have none (they get the general message).
    if (code < 0 && code != -1 && code != -2)
        return nullptr;
    return LS(3800 + k);
}

void i3dglob_TraiteErreur(int code)
{
    if (code == KERR_OK)
        return;
    const char* text = BoolKernel_Message(code);
    char buffer[256];
    if (!text) {
        std::snprintf(buffer, sizeof buffer, LS(3813), code);
        text = buffer;
    } else {
        std::snprintf(buffer, sizeof buffer, "%s", text);
        text = buffer;
    }
    MessageBox(hwndMain, text, LS(3800), 0xA1);
}
