#include "drawing/painter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <numbers>
#include <span>
#include <thread>
#include <utility>

#include <sys/mman.h>

#include "drawing/bsp.h"
#include "drawing/facetqd.h"
#include "drawing/outline.h"
#include "drawing/shading.h"
#include "drawing/threads.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/sound.h"

int Peintre_SearchByIndex = 1;

PainterCounts Peintre_LastCounts{};

bool Hidden_DidWeStop()
{
    using clock = std::chrono::steady_clock;
    static clock::time_point last{};
    const clock::time_point now = clock::now();
    if (now - last < std::chrono::milliseconds(20)) return false;
    // The events, among them the overlay's paint, wait while a frame of the placed facets' outlines is drawn into
    // it: they are looked at once it is drawn, at the latest a fifth of a second after the last look.
    if (Facet_ContoursBeingDrawn() && now - last < std::chrono::milliseconds(200)) return false;
    last = now;
    Facet_WaitContours();
    return UTIL_DidWeStop();
}

namespace {

// The allocator of the order's large arrays: a block of a large page or more is mapped apart, from a large page's
// boundary, and its whole large pages are asked for as such before it is touched (the pages of a last one that the
// block does not fill are small pages, as before). The order reads its arrays, as the model's, at places far apart:
// on small pages nearly every such read also misses the processor's table of pages, which on a virtual machine
// costs a walk through two tables, and every fresh small page is a fault of its own. Mapped apart, the block's pages
// go back to the system as soon as it is freed.
// With kUnset, the items a vector grows by are left as they are until written (the array's user writes each one
// before reading it), so that growing it writes nothing and its pages are first touched where it is filled.
template <class T, bool kUnset = false> struct OnLargePages {
    using value_type = T;
    template <class U> struct rebind {
        using other = OnLargePages<U, kUnset>;
    };
    static constexpr size_t kLarge = size_t(1) << 21, kPage = 4096;
    OnLargePages() = default;
    template <class U> OnLargePages(const OnLargePages<U, kUnset>&) {}
    template <class U, class... A> void construct(U* p, A&&... a)
    {
        if constexpr (kUnset && sizeof...(A) == 0) ::new (static_cast<void*>(p)) U;
        else ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    static size_t mapped(size_t n) { return (n * sizeof(T) + kPage - 1) & ~(kPage - 1); }
    T* allocate(size_t n)
    {
        if (n > SIZE_MAX / 2 / sizeof(T)) throw std::bad_alloc();
        if (n * sizeof(T) < kLarge) return static_cast<T*>(::operator new(n * sizeof(T)));
        // Mapped with a large page's room to spare, then cut to the block from the first boundary on.
        const size_t bytes = mapped(n);
        void* room = mmap(nullptr, bytes + kLarge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (room == MAP_FAILED) throw std::bad_alloc();
        const uintptr_t at = reinterpret_cast<uintptr_t>(room), from = (at + kLarge - 1) & ~(kLarge - 1);
        if (from > at) munmap(room, from - at);
        if (const size_t after = at + kLarge - from; after > 0) munmap(reinterpret_cast<void*>(from + bytes), after);
        Heap_AdviseLargePages(reinterpret_cast<void*>(from), static_cast<long long>(bytes));
        return reinterpret_cast<T*>(from);
    }
    void deallocate(T* p, size_t n)
    {
        if (n * sizeof(T) < kLarge) ::operator delete(p);
        else munmap(p, mapped(n));
    }
    template <class U> bool operator==(const OnLargePages<U, kUnset>&) const { return true; }
};
template <class T> using LargeArray = std::vector<T, OnLargePages<T>>;
template <class T> using UnsetLargeArray = std::vector<T, OnLargePages<T, true>>;

// The fewest entries worth sharing a stage of the order out among threads, and the most threads for one.
constexpr int kPartsLeast = 1 << 14, kMostParts = 8;
// The most numbers of 4 bytes kept by cell of the index for all threads at once (their counts as it is made, their
// places found as the order is worked out ahead).
constexpr size_t kMostCounts = size_t(1) << 20;

// f(t, begin, end) over parts of the storage indices from..to, as many parts as threads, taken in turn by this thread
// and the others (a thread run late leaves its parts to the others).
template <class F> void inStorage(int threads, int from, int to, F f)
{
    const int64_t span = int64_t(to) - from;
    eachTaken(threads, threads - 1, [&](int, int t) {
        f(t, from + int(span * t / threads), from + int(span * (t + 1) / threads));
    });
}

struct Plane {
    float n[3], d;
};

Plane orientedPlane(const FACET* f)
{
    // Turned by a factor rather than a branch: which way a plane faces cannot be foreseen.
    const float turn = f->plane[3] >= 0 ? -1.0f : 1.0f;
    return Plane{{f->plane[0] * turn, f->plane[1] * turn, f->plane[2] * turn}, f->plane[3] * turn};
}

// An entry's facet and the layer whose nodes it has, as the tests read them.
struct Ref {
    const LAYER* layer;
    const FACET* facet;
};

Ref refOf(int entry) { return Ref{pPriority[entry].layer, Priority_Facet(entry)}; }

// The entry's class against the plane, as Bsp_ClassifyFacet gives it (0 in the plane, 1 wholly in front, 2 wholly
// behind, 3 across), without writing each node's side: a cut classifies its facet again for those. A node within
// tolerance of the plane lies in it.
int classOf(Ref entry, const Plane& g, float tolerance)
{
    const LAYER* l = entry.layer;
    const FACET* f = entry.facet;
    const uint32_t* w = FACET_NodeWords(f);
    const int count = FACET_NodeCount(f);
    int bits = 0;
    for (int k = 0; k < count; ++k) {
        const float* p = l->pEye + 3 * (w[k] & NODEWORD_INDEX);
        const float s = g.n[0] * p[0] + g.n[1] * p[1] + g.n[2] * p[2] + g.d;
        // 0 within the tolerance, else 1 in front and 2 behind (or not a number), without a branch.
        bits |= int(!(std::fabs(s) < tolerance)) << int(!(s > 0));
    }
    return ((bits & 1) ? 2 : 0) + ((bits & 2) ? 1 : 0);
}

// The sine of the preferences' planarity tolerance while an order runs; below 0 when no quadrangle is taken as
// plane.
float planaritySine = -1;

void startPlanarity()
{
    const double degrees = flPlanarityCoeff;
    planaritySine = !(degrees >= 0) ? -1.0f : degrees >= 90 ? 1.0f : float(std::sin(degrees * (std::numbers::pi / 180)));
}

// The tolerance of the entry's plane g, its own: a quadrangle whose edges leave its plane by no more than the
// preferences' planarity tolerance is ordered as the plane it is taken for, its corners in it; the plane is then as
// thick as the farthest corner is from it, more the on-plane tolerance. Any other facet's plane has the on-plane
// tolerance alone.
float toleranceOf(Ref entry, const Plane& g)
{
    const FACET* f = entry.facet;
    if (planaritySine < 0 || FACET_NodeCount(f) != 4) return flEpsilon;
    const LAYER* l = entry.layer;
    const uint32_t* w = FACET_NodeWords(f);
    const float* p[4];
    float s[4], farthest = 0;
    for (int k = 0; k < 4; ++k) {
        p[k] = l->pEye + 3 * (w[k] & NODEWORD_INDEX);
        s[k] = g.n[0] * p[k][0] + g.n[1] * p[k][1] + g.n[2] * p[k][2] + g.d;
        farthest = std::max(farthest, std::fabs(s[k]));
    }
    if (!(farthest >= flEpsilon)) return flEpsilon;  // plane as it is (or not a number: as it was)
    for (int k = 0; k < 4; ++k) {
        // The edge's angle with the plane: its rise over the plane over its length.
        const int j = (k + 1) & 3;
        const float dx = p[j][0] - p[k][0], dy = p[j][1] - p[k][1], dz = p[j][2] - p[k][2];
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!(length > 0) || !(std::fabs(s[j] - s[k]) <= planaritySine * length)) return flEpsilon;
    }
    return farthest + flEpsilon;
}

// The entries not yet placed, in list order, with the farthest and nearest depths and the screen box of each one's
// facet: one array a field, so that the scan for conflicts reads only the fields it tests, several entries at a time,
// and an entry comes to work, and is placed when nothing meets it, without its facet being read. The box is kept as
// the facet keeps it, in 16 bits. The entries
// themselves keep their places in the priority list while the order is worked out (an entry is known by its
// place there, its id); the list is put in the order found at the end. The entries are stored in list order, but
// not side by side: an entry moved forward goes to the room before the entry at work and leaves a hole where it
// was, and a piece of a cut fills the hole nearest its place (the entries are laid out with a hole after every few),
// so that a move costs no shift of the entries between and a cut a short one.
// Storage indices grow along the list, so they compare as list positions do. A hole has no id and fields that
// meet no entry (no depth, an empty box). Room for a few cut pieces is kept past the last entry.
class WorkList {
public:
    // Made without their items written, so that the set-up writes them on several cores; grown with zeros.
    UnsetLargeArray<float> zMax, zMin;
    UnsetLargeArray<int16_t> left, right, top, bottom;
    UnsetLargeArray<int32_t> id;
    std::vector<int32_t> placed;  // the ids of the final entries, first to the one before the entry at work
    UnsetLargeArray<int32_t> slot;  // the storage index of each entry not yet placed, by id
    int front = 0;                // the storage index of the entry at work (end when none is left)
    int end = 0;                  // one past the storage index of the last entry

    // The entries first..last, in their order, with the farthest depths and the boxes of their facets, by entry.
    void start(int first, int last, const float* farthest, const PriorityBox* box)
    {
        const int n = last - first + 1, gap = n / 8 + 64;
        const size_t size = size_t(gap) + spread(n) + pieceRoom(n);
        each([&](auto& v) { v.resize(size); });
        if (slot.size() < size_t(last) + 1) slot.resize(size_t(last) + 1 + pieceRoom(n));
        // Zeros before the first entry and past the last one as laid out; each item between is written below, as an
        // entry or as a hole, and each id's place as its entry is.
        const size_t laid = size_t(gap + n + (n - 1) / kSpread);
        each([&](auto& v) {
            std::fill(v.begin(), v.begin() + gap, 0);
            std::fill(v.begin() + std::ptrdiff_t(laid), v.end(), 0);
        });
        std::fill(slot.begin(), slot.begin() + first, 0);
        std::fill(slot.begin() + last + 1, slot.end(), 0);
        std::atomic<bool> numbers{true};
        // From the depths and boxes sorted with the entries, not from their facets, which lie in their layers'
        // order. On several cores, each entry in its own places.
        inParts(n, 1 << 16, [&](int begin, int end) {
            bool numbersHere = true;
            for (int i = begin; i < end; ++i) {
                set(gap + i + i / kSpread, first + i, farthest[first + i], box[first + i]);
                numbersHere = numbersHere && !std::isnan(box[first + i].zMin);
            }
            if (!numbersHere) numbers = false;
        });
        nearestAreNumbers = numbers;
        lay(gap, n);
        placed.clear();
        // With room for the pieces of cuts, a tenth of the entries most often: the pages not reached are never
        // touched, where growing past the room would copy the whole list.
        placed.reserve(size_t(n) + size_t(n) / 4);
    }
    void release()
    {
        each([](auto& v) {
            v.clear();
            v.shrink_to_fit();
        });
        placed.clear();
        placed.shrink_to_fit();
        slot.clear();
        slot.shrink_to_fit();
    }
    bool isHole(int k) const { return id[size_t(k)] < 0; }
    // The storage index of the first entry after k, end when none.
    int next(int k) const
    {
        do ++k;
        while (k < end && isHole(k));
        return k;
    }
    // The storage index of the last entry before k, -1 when none.
    int previous(int k) const
    {
        do --k;
        while (k >= front && isHole(k));
        return k >= front ? k : -1;
    }
    // The id of the entry after the one of that id, -1 when none.
    int idAfter(int entry) const
    {
        const int k = next(slot[size_t(entry)]);
        return k < end ? id[size_t(k)] : -1;
    }
    // Whether the entries at the storage indices given hold numbers for depths, the farthest depths never growing
    // from a to b.
    bool inDepthOrder(int a, int b) const
    {
        auto number = [&](int k) {
            return !std::isnan(zMax[size_t(k)]) && !std::isnan(zMin[size_t(k)]);
        };
        return number(a) && number(b) && !(zMax[size_t(a)] < zMax[size_t(b)]);
    }
    // Whether the storage from front to end holds numbers for depths in their order, as started.
    bool inDepthOrder() const
    {
        if (!nearestAreNumbers) return false;
        for (int k = front, before = -1; k < end; before = k, k = next(k))
            if (std::isnan(zMax[size_t(k)]) || (before >= 0 && zMax[size_t(before)] < zMax[size_t(k)])) return false;
        return true;
    }
    // The storage index k holds the entry of that id, its fields read from its facet.
    void load(int k, int entry)
    {
        if (size_t(k) >= id.size()) each([&](auto& v) { grow(v, std::max(size_t(k) + 1, v.size() + v.size() / 4)); });
        if (size_t(entry) >= slot.size()) grow(slot, std::max(size_t(entry) + 1, slot.size() + slot.size() / 4));
        const FACET* f = Priority_Facet(entry);
        set(k, entry, f->flZMax, boxOf(f));
    }
    // The storage index k, within the arrays, holds the entry of that id with those depths and box.
    void set(int k, int entry, float farthest, const PriorityBox& b)
    {
        zMax[size_t(k)] = farthest, zMin[size_t(k)] = b.zMin;
        left[size_t(k)] = b.left, right[size_t(k)] = b.right, top[size_t(k)] = b.top, bottom[size_t(k)] = b.bottom;
        id[size_t(k)] = entry;
        slot[size_t(entry)] = k;
    }
    static PriorityBox boxOf(const FACET* f) { return PriorityBox{f->flZMin, f->sLeft, f->sRight, f->sTop, f->sBottom}; }
    // A new entry after the last one.
    void append(int entry)
    {
        load(end, entry);
        ++end;
    }
    void swap(int a, int b)
    {
        each([&](auto& v) { std::swap(v[size_t(a)], v[size_t(b)]); });
        slot[size_t(id[size_t(a)])] = a;
        slot[size_t(id[size_t(b)])] = b;
    }
    // The entry at work becomes final; k is the storage index of the entry after it (next(front)).
    void place(int k)
    {
        placed.push_back(id[size_t(front)]);
        holes -= k - front - 1;
        front = k;
    }
    // The entry of that id moves in front of the entry at work.
    void moveToFront(int entry)
    {
        if (front == 0 || holes > end - front - holes) compact();
        const size_t from = size_t(slot[size_t(entry)]), to = size_t(front - 1);
        each([&](auto& v) { v[to] = v[from]; });
        slot[size_t(entry)] = int32_t(to);
        clear(from);
        --front;
        ++holes;
    }
    // The last entry moves in front of the entry stored at k: into the hole nearest its place, the entries between
    // moving one place towards the hole.
    void insertBefore(int k)
    {
        if (k >= end - 1) return;
        const int before = id[size_t(k)];
        if (front == 0) compact();
        k = slot[size_t(before)];
        // Out of the last place first, so that the end is a hole.
        Fields held = fieldsAt(size_t(end - 1));
        --end;
        // The nearest hole below k (the room before the entry at work is one) or from k on (the end is one).
        int down = k - 1, up = k;
        while (down >= front && !isHole(down) && up < end && !isHole(up)) --down, ++up;
        if (down < front || isHole(down)) {
            const size_t h = size_t(down), to = size_t(k - 1);
            each([&](auto& v) { std::memmove(&v[h], &v[h + 1], (to - h) * sizeof v[0]); });
            relink(h, to);
            if (down < front) front = down;
            else --holes;
            putAt(to, held);
        } else {
            if (up == end) {
                if (size_t(end) >= id.size()) each([&](auto& v) { grow(v, v.size() + v.size() / 2 + 1); });
                ++end;
            } else {
                --holes;
            }
            const size_t h = size_t(up), at = size_t(k);
            each([&](auto& v) { std::memmove(&v[at + 1], &v[at], (h - at) * sizeof v[0]); });
            relink(at + 1, h + 1);
            putAt(at, held);
        }
    }
    // The ids from the first entry to the last in their final order; the placed ones are handed over, not copied
    // (the work list is released next).
    void order(std::vector<int32_t>& out)
    {
        out.swap(placed);
        for (int k = front; k < end; k = next(k)) out.push_back(id[size_t(k)]);
    }

private:
    int holes = 0;  // the holes between the entry at work and the last entry

    bool nearestAreNumbers = true;  // the nearest depths of the entries as started
    struct Fields {
        float zMax, zMin;
        int16_t left, right, top, bottom;
        int32_t id;
    };
    Fields fieldsAt(size_t k) const { return Fields{zMax[k], zMin[k], left[k], right[k], top[k], bottom[k], id[k]}; }
    void putAt(size_t k, const Fields& f)
    {
        zMax[k] = f.zMax, zMin[k] = f.zMin, left[k] = f.left, right[k] = f.right, top[k] = f.top, bottom[k] = f.bottom;
        id[k] = f.id;
        slot[size_t(f.id)] = int32_t(k);
    }
    void clear(size_t k)
    {
        zMax[k] = zMin[k] = NAN;
        left[k] = top[k] = INT16_MAX;
        right[k] = bottom[k] = INT16_MIN;
        id[k] = -1;
    }
    // The entries stored from storage index begin to end (excluded) are where they are stored.
    void relink(size_t begin, size_t stop)
    {
        for (size_t k = begin; k < stop; ++k)
            if (id[k] >= 0) slot[size_t(id[k])] = int32_t(k);
    }

    // The array grown to size, its new items zeros.
    template <class V> static void grow(V& v, size_t size) { v.resize(size, 0); }
    template <class F> void each(F f)
    {
        f(zMax), f(zMin), f(left), f(right), f(top), f(bottom), f(id);
    }
    // The entries laid out again, with room before the entry at work, an eighth of the entries left.
    void compact()
    {
        const int n = end - front - holes, gap = n / 8 + 64;
        each([&](auto& v) {  // the ids last, since they tell the holes
            std::remove_reference_t<decltype(v)> w(size_t(gap) + spread(n) + pieceRoom(n), 0);
            int i = 0;
            for (int k = front; k < end; ++k)
                if (!isHole(k)) w[size_t(gap + i + i / kSpread)] = v[size_t(k)], ++i;
            v.swap(w);
        });
        lay(gap, n);
        relink(size_t(front), size_t(end));
    }
    // A hole after every kSpread entries, so that a piece of a cut finds one near its place.
    static constexpr int kSpread = 8;
    static size_t spread(int n) { return size_t(n) + size_t(n) / kSpread + 1; }
    // The room kept past the last of n entries for the pieces of cuts.
    static size_t pieceRoom(int n) { return size_t(n) / 64 + 256; }
    // The n entries stored from gap on, a hole after every kSpread of them.
    void lay(int gap, int n)
    {
        front = gap, end = gap + n + (n - 1) / kSpread, holes = 0;
        for (int k = gap + kSpread; k < end; k += kSpread + 1) clear(size_t(k)), ++holes;
    }

    using V4f = float __attribute__((vector_size(16)));
    using V4i = int32_t __attribute__((vector_size(16)));
    using V4s = int16_t __attribute__((vector_size(8)));
    // Four 16-bit box sides from storage index k on, widened.
    static V4i sides(const UnsetLargeArray<int16_t>& v, int k)
    {
        V4s s;
        std::memcpy(&s, &v[size_t(k)], sizeof s);
        return __builtin_convertvector(s, V4i);
    }

public:
    // The first storage index from q on, in steps of eight, whose group of eight holds an entry the scan must look
    // at for the entry whose fields are given: one whose depth range lies wholly in front (from storage index sorted
    // on, where the list is sorted, it ends the scan), or one whose depth range and screen box both meet it. The
    // last entries up to last, fewer than eight, are always looked at.
    int skip(int q, int last, int sorted, float kzMin, int32_t kl, int32_t kr, int32_t kt, int32_t kb) const
    {
        const V4f z0 = {kzMin, kzMin, kzMin, kzMin};
        const V4i l0 = {kl, kl, kl, kl}, r0 = {kr, kr, kr, kr}, t0 = {kt, kt, kt, kt}, b0 = {kb, kb, kb, kb};
        const V4i step = {0, 1, 2, 3};
        int j = q;
        for (; j + 7 <= last; j += 8) {
            V4i hit = {0, 0, 0, 0};
            for (int h = 0; h < 8; h += 4) {
                V4f z;
                std::memcpy(&z, &zMax[size_t(j + h)], 16);
                const V4i l = sides(left, j + h), r = sides(right, j + h), t = sides(top, j + h), b = sides(bottom, j + h);
                const V4i ahead = z0 >= z;
                const V4i pos = (j + h) + step;
                const V4i meets = (l <= r0) & (r >= l0) & (t <= b0) & (b >= t0);
                hit |= (ahead & (pos >= sorted)) | (~ahead & meets);
            }
            uint64_t w[2];
            std::memcpy(w, &hit, 16);
            if (w[0] | w[1]) break;
        }
        return j;
    }
};

WorkList work;

// The entries not yet placed by the screen cells their boxes reach, so that an entry meets only the entries whose
// boxes may meet its own. Each cell lists its entries farthest first (by the farthest depth they had when listed),
// each listing with the entry's box, so that the entries reaching behind a depth are the first ones of the cell and
// a search reads nothing but the cells: an entry placed, or cut (then listed again), has its listings struck out in
// place, and those at the front are passed over. The cells are squares and oblongs of powers of two. Entries whose
// boxes reach many cells are kept in one list of their own that every search reads.
class BoxIndex {
public:
    // Lists the entries first..last, stored side by side in the work list. On several cores, where the cells are
    // few enough for each thread to count its own, the entries are shared out in parts of the list: each thread
    // counts the listings of its part in each cell, the part's listings of a cell follow those of the parts before
    // it, and each thread then lists its part, so that every cell lists its entries in the same order as on one
    // core.
    void build(int first, int last)
    {
        notedFor = -1;
        const int n = last - first + 1;
        const int from = work.front, to = work.end;
        int threads = n < kPartsLeast ? 1 : std::clamp(usableCores(), 1, kMostParts);
        struct Extent {
            int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
            int64_t w = 0, h = 0;
        };
        std::vector<Extent> extents(static_cast<size_t>(threads));
        inStorage(threads, from, to, [&](int t, int begin, int end) {
            Extent e;
            for (int i = begin; i < end; ++i) {
                if (work.isHole(i)) continue;
                const size_t k = size_t(i);
                const int l = std::min(work.left[k], work.right[k]), r = std::max(work.left[k], work.right[k]);
                const int top = std::min(work.top[k], work.bottom[k]), b = std::max(work.top[k], work.bottom[k]);
                e.x0 = std::min(e.x0, l), e.x1 = std::max(e.x1, r), e.y0 = std::min(e.y0, top), e.y1 = std::max(e.y1, b);
                e.w += r - l + 1, e.h += b - top + 1;
            }
            extents[size_t(t)] = e;
        });
        Extent all;
        for (const Extent& e : extents) {
            all.x0 = std::min(all.x0, e.x0), all.x1 = std::max(all.x1, e.x1);
            all.y0 = std::min(all.y0, e.y0), all.y1 = std::max(all.y1, e.y1);
            all.w += e.w, all.h += e.h;
        }
        const int x0 = all.x0, y0 = all.y0, x1 = all.x1, y1 = all.y1;
        // Cells of four times the mean box's sides (rounded to powers of two), fewer when there would be more than
        // two an entry: an entry reaches one or two, and the cells read while the order works at a depth stay in
        // the cache.
        auto log2Of = [](double v) { return std::clamp(int(std::lround(std::log2(std::max(1.0, v)))), 0, 20); };
        shiftX = log2Of(double(all.w) / n) + kCoarser, shiftY = log2Of(double(all.h) / n) + kCoarser;
        const double spanX = double(x1) - x0 + 1, spanY = double(y1) - y0 + 1, most = 2.0 * n + 16;
        for (bool wider = true; std::ceil(std::ldexp(spanX, -shiftX)) * std::ceil(std::ldexp(spanY, -shiftY)) > most;
             wider = !wider)
            (wider ? shiftX : shiftY) += 1;
        // A column's or row's number fits the 16 bits each entry's cells are kept in.
        while (std::ldexp(spanX, -shiftX) > UINT16_MAX) ++shiftX;
        while (std::ldexp(spanY, -shiftY) > UINT16_MAX) ++shiftY;
        ox = x0, oy = y0;
        nx = int(std::ldexp(spanX, -shiftX)) + 1, ny = int(std::ldexp(spanY, -shiftY)) + 1;
        const size_t count = size_t(nx) * size_t(ny);
        cell.resize(count);
        extra.clear();
        wide.clear();
        wideHead = 0;
        // Where the cells are too many for counts of their own (one a cell a thread), on one thread, the cells count
        // their own listings; else the counts are kept apart, four bytes a cell, fewer lines for their scattered
        // writes than the cells'.
        const bool ownCounts = count * size_t(threads) > kMostCounts;
        if (ownCounts) threads = 1;
        reach.resize(std::max(reach.size(), work.slot.size()));
        if (ownCounts) {
            // The cells count their own listings, then the listings are made in turn.
            for (size_t c = 0; c < count; ++c) cell[c] = Cell{0, 0, 0};
            for (int i = from; i < to; i = work.next(i)) {
                const Cells q = noteReach(size_t(i));
                if (!q.many()) q.each(nx, [&](size_t c) { ++cell[c].end; });
            }
            uint32_t total = 0;
            for (Cell& c : cell) c.head = total, total += c.end, c.end = c.head;
            listed.resize(total);
            for (int i = from; i < to; i = work.next(i)) {
                const Listed x = listingAt(size_t(i));
                const Cells q = reachOf(x.entry);
                if (q.many()) wide.push_back(x);
                else q.each(nx, [&](size_t c) { listed[cell[c].end++] = x; });
            }
            return;
        }
        // Each part's count of listings in each cell (the last count, of its wide entries), then where its
        // listings of the cell go. Made here, not on the threads, so that the threads leave no memory of their own
        // behind.
        const size_t stride = count + 1;
        std::vector<uint32_t> at(stride * size_t(threads), 0);
        inStorage(threads, from, to, [&](int t, int begin, int end) {
            uint32_t* counts = at.data() + stride * size_t(t);
            for (int i = begin; i < end; ++i) {
                if (work.isHole(i)) continue;
                const Cells q = noteReach(size_t(i));
                if (q.many()) ++counts[count];
                else q.each(nx, [&](size_t c) { ++counts[c]; });
            }
        });
        uint32_t total = 0;
        for (size_t c = 0; c < count; ++c) {
            cell[c] = Cell{total, 0, 0};
            for (int t = 0; t < threads; ++t) {
                uint32_t& part = at[stride * size_t(t) + c];
                const uint32_t here = part;
                part = total;
                total += here;
            }
            cell[c].end = total;
        }
        uint32_t wideTotal = 0;
        for (int t = 0; t < threads; ++t) {
            uint32_t& part = at[stride * size_t(t) + count];
            const uint32_t here = part;
            part = wideTotal;
            wideTotal += here;
        }
        // Each listing is written by the thread of its part, which is the first to touch most of its pages.
        listed.resize(total);
        wide.resize(wideTotal);
        inStorage(threads, from, to, [&](int t, int begin, int end) {
            uint32_t* next = at.data() + stride * size_t(t);
            for (int i = begin; i < end; ++i) {
                if (work.isHole(i)) continue;
                const Listed x = listingAt(size_t(i));
                const Cells q = reachOf(x.entry);
                if (q.many()) wide[next[count]++] = x;
                else q.each(nx, [&](size_t c) { listed[next[c]++] = x; });
            }
        });
    }
    void release()
    {
        auto drop = [](auto& v) { std::remove_reference_t<decltype(v)>().swap(v); };
        drop(cell), drop(listed), drop(extra), drop(wide), drop(wideAsBuilt), drop(reach);
        notedFor = -1;
    }
    // The entry placed, or about to be cut: its listings no longer count.
    void unlist(int entry)
    {
        notedFor = -1;
        const size_t k = size_t(work.slot[size_t(entry)]);
        const float z = work.zMax[k];
        const Cells q = reachOf(entry);
        // The listings struck out at the front of a list are passed over at once, as a search passes over them: where
        // the entries are placed with no search (worked out ahead), the next one placed is then among the first.
        if (q.many()) {
            strike(wide.data() + wideHead, wide.data() + wide.size(), z, entry);
            while (wideHead < wide.size() && wide[wideHead].entry < 0) ++wideHead;
            return;
        }
        q.each(nx, [&](size_t c) {
            Cell& at = cell[c];
            if (strike(listed.data() + at.head, listed.data() + at.end, z, entry)) {
                while (at.head < at.end && listed[at.head].entry < 0) ++at.head;
                return;
            }
            if (!at.extra) return;
            std::vector<Listed>& more = extra[at.extra - 1];
            strike(more.data(), more.data() + more.size(), z, entry);
        });
    }
    // The entry placed. Where the last search was for it and the index has not changed since, the search has
    // passed over its listing in each of its cells: those are struck out with no search of their own.
    void place(int entry)
    {
        if (entry != notedFor || notedCount != notedCells) {
            unlist(entry);
            return;
        }
        notedFor = -1;
        for (int n = 0; n < notedCount; ++n) {
            strikeOut(noted[size_t(n)].at);
            if (const uint32_t c = noted[size_t(n)].cell; c != kInExtra) {
                Cell& at = cell[c];
                while (at.head < at.end && listed[at.head].entry < 0) ++at.head;
            }
        }
    }

    // The entry (new, or cut) listed anew from its fields in the work list.
    void relist(int entry)
    {
        notedFor = -1;
        const size_t k = size_t(work.slot[size_t(entry)]);
        const Listed item = listingAt(k);
        if (size_t(entry) >= reach.size()) reach.resize(std::max(size_t(entry) + 1, reach.size() + reach.size() / 4));
        const Cells q = noteReach(k);
        auto into = [&](std::vector<Listed>& v, size_t from) {
            v.insert(std::upper_bound(v.begin() + std::ptrdiff_t(from), v.end(), item,
                                      [](const Listed& a, const Listed& x) { return a.z > x.z; }),
                     item);
        };
        if (q.many()) into(wide, wideHead);
        else q.each(nx, [&](size_t c) { into(cell[c].extra ? extra[cell[c].extra - 1] : newExtra(c), 0); });
    }
    // The cells the entry stored at k reaches asked of memory before a search for it: their first listings, or
    // (a step earlier) the cells themselves. Inlined where it is asked for: a function that only prefetches counts
    // as one with no effect, and its calls are dropped.
    [[gnu::always_inline]] void prefetch(int k, bool listings) const
    {
        const Cells q = reachOf(work.id[size_t(k)]);
        if (q.many()) return;
        if (listings) q.each(nx, [&](size_t c) { __builtin_prefetch(listed.data() + cell[c].head); });
        else q.each(nx, [&](size_t c) { __builtin_prefetch(&cell[c]); });
    }
    // The entries other than self, not placed, whose farthest depth lies behind zMin (a greater depth) and whose
    // box may meet the box given (self's, as listed), each once, into the first items of found (which keeps room
    // for more), and their count; -1 (nothing found) when the box reaches too many cells for the cells to be worth
    // reading.
    int gather(int self, float zMinOf, int32_t bl, int32_t br, int32_t bt, int32_t bb, std::vector<int32_t>& found)
    {
        notedFor = -1;
        const int32_t l0 = std::min(bl, br), r0 = std::max(bl, br), t0 = std::min(bt, bb), b0 = std::max(bt, bb);
        const Cells p = reachOf(self);
        if (p.many()) return -1;
        notedCount = 0;
        size_t count = 0;
        notedCells = (p.i1 - p.i0 + 1) * (p.j1 - p.j0 + 1);
        // Each entry is taken in the first cell that both boxes reach (that it reaches, for a wide one): a listing
        // of cell (i, j) lies in no cell before i (j) when that is the search's first column (row), else when its box
        // starts at the cell's left (top) side or after it, xFrom (yFrom). The listings' boxes are taken as they are
        // kept: one whose sides are the wrong way round (its corners have no numbers for places) meets nothing the
        // tests compare (they take the sides as they are too), and at worst it is found twice.
        // Self's listing in the cell c (kInExtra: among its later listings) is noted as it is passed. Any other
        // listing is written after those found and counted when it is found, without a branch: whether a listing
        // meets the box cannot be foreseen.
        auto scan = [this, self, zMinOf, l0, r0, t0, b0, &found, &count](Listed* x, const Listed* end, int32_t xFrom,
                                                                        int32_t yFrom, uint32_t c) {
            if (found.size() < count + size_t(end - x)) found.resize(count + size_t(end - x));
            int32_t* out = found.data();
            for (; x < end && x->z > zMinOf; ++x) {
                const Listed v = *x;
                if (v.entry == self) {
                    if (c != kInWide && notedCount < kWide) noted[size_t(notedCount++)] = Noted{x, c};
                    continue;
                }
                const bool meets = (v.entry >= 0) & (r0 >= v.l) & (l0 <= v.r) & (b0 >= v.t) & (t0 <= v.b) &
                                   (v.l >= xFrom) & (v.t >= yFrom);
                out[count] = v.entry;
                count += size_t(meets);
            }
        };
        for (int j = p.j0; j <= p.j1; ++j)
            for (int i = p.i0; i <= p.i1; ++i) {
                // A cell's side lies within the listings' 16-bit range (it is not past the box that reached it).
                const int32_t xFrom = i == p.i0 ? INT32_MIN : int32_t(ox + (int64_t(i) << shiftX));
                const int32_t yFrom = j == p.j0 ? INT32_MIN : int32_t(oy + (int64_t(j) << shiftY));
                const size_t c = size_t(j) * size_t(nx) + size_t(i);
                Cell& at = cell[c];
                Listed* x = listed.data() + at.head;
                const Listed* end = listed.data() + at.end;
                while (x < end && x->entry < 0) ++x;
                at.head = uint32_t(x - listed.data());
                scan(x, end, xFrom, yFrom, uint32_t(c));
                if (!at.extra) continue;
                std::vector<Listed>& more = extra[at.extra - 1];
                size_t front = 0;
                while (front < more.size() && more[front].entry < 0) ++front;
                if (front) more.erase(more.begin(), more.begin() + std::ptrdiff_t(front));
                scan(more.data(), more.data() + more.size(), xFrom, yFrom, kInExtra);
            }
        while (wideHead < wide.size() && wide[wideHead].entry < 0) ++wideHead;
        scan(wide.data() + wideHead, wide.data() + wide.size(), INT32_MIN, INT32_MIN, kInWide);
        notedFor = self;
        return int(count);
    }
    // Each entry listed when the index was built after self in the list's order then (behind it or beside it) whose
    // farthest depth lies behind zMin and whose box may meet the box given, once, as f(entry, its farthest depth, its
    // box's left, right, top and bottom as the facet keeps them), until f answers true; false when the box reaches
    // too many cells. It reads the index as built (the listings struck out since as they were, the wide listings as
    // kept by keepWideAsBuilt; the later listings of cut entries not at all) and changes nothing: several threads may
    // ask it at once while the order waits.
    // With hints (cells() + 1 of them, zeros at first, one caller's own), the place found in each cell (the last
    // one for the wide entries) is kept there, and a later search for an entry after self starts from it, by
    // steps that double, then by halves: a caller taking its entries in the list's order reads the listings before
    // them once, instead of reading a few all over each cell for every entry.
    template <class F>
    bool eachAfter(int self, float zMinOf, int32_t bl, int32_t br, int32_t bt, int32_t bb, F f,
                   uint32_t* hints = nullptr) const
    {
        const Cells p = cellsOf(std::min(bl, br), std::max(bl, br), std::min(bt, bb), std::max(bt, bb));
        if (p.many()) return false;
        // The listings are in the list's order: those after self follow the first one after it, found by halves
        // without a branch.
        auto halves = [&](const Listed* from, size_t count) {
            while (count > 0) {
                const size_t half = count / 2;
                const bool past = asBuilt(from + half) <= self;
                from = past ? from + half + 1 : from;
                count = past ? count - half - 1 : half;
            }
            return from;
        };
        auto after = [&](const Listed* base, const Listed* from, const Listed* to, uint32_t* hint) {
            if (!hint) return halves(from, size_t(to - from));
            // Every listing before the hint is of an entry before self.
            from = std::max(from, base + *hint);
            size_t step = 1;
            while (size_t(to - from) >= step && asBuilt(from + step - 1) <= self) from += step, step *= 2;
            const Listed* x = halves(from, std::min(step - 1, size_t(to - from)));
            *hint = uint32_t(x - base);
            return x;
        };
        auto take = [&](const Listed* x) { return f(asBuilt(x), x->z, x->l, x->r, x->t, x->b); };
        for (int j = p.j0; j <= p.j1; ++j)
            for (int i = p.i0; i <= p.i1; ++i) {
                const size_t c = size_t(j) * size_t(nx) + size_t(i);
                const Listed* end = listed.data() + cell[c].end;
                const Listed* x =
                    after(listed.data(), listed.data() + (c ? cell[c - 1].end : 0), end, hints ? hints + c : nullptr);
                for (; x < end && x->z > zMinOf; ++x) {
                    // Taken in the first cell that both boxes reach.
                    if (i == std::max(p.i0, cx(std::min(x->l, x->r))) && j == std::max(p.j0, cy(std::min(x->t, x->b))) &&
                        take(x))
                        return true;
                }
            }
        const Listed* end = wideAsBuilt.data() + wideAsBuilt.size();
        for (const Listed* x = after(wideAsBuilt.data(), wideAsBuilt.data(), end, hints ? hints + cells() : nullptr);
             x < end && x->z > zMinOf; ++x)
            if (take(x)) return true;
        return true;
    }

    // The wide listings as built, kept apart for eachAfter: the order lists cut pieces among them.
    void keepWideAsBuilt() { wideAsBuilt = wide; }

    // Whether the entry's box reaches too many cells to be listed by its cells; each cell it reaches, as f(cell),
    // and the count of cells.
    bool reachesMany(int entry) const { return reachOf(entry).many(); }
    template <class F> void eachCell(int entry, F f) const { reachOf(entry).each(nx, f); }
    size_t cells() const { return size_t(nx) * size_t(ny); }

private:
    static constexpr int kWide = 64;  // cells an entry's box may reach to be listed by its cells
    static constexpr int kCoarser = 2;
    // An entry as a cell lists it: its farthest depth and its box when listed; entry -1 once struck out.
    struct Listed {
        float z;
        int32_t entry;
        int16_t l, r, t, b;
    };
    // A cell's listings: the first not yet passed over, and one past its last (its first is where the cell before
    // it ends); 1 + the place of its later listings in extra (0: none).
    struct Cell {
        uint32_t head, end, extra;
    };
    int ox = 0, oy = 0, shiftX = 0, shiftY = 0, nx = 1, ny = 1;
    UnsetLargeArray<Cell> cell;
    UnsetLargeArray<Listed> listed;  // the cells' listings made with the index
    // The listings made since (cut entries), of the few cells that have any.
    std::vector<std::vector<Listed>> extra;
    std::vector<Listed>& newExtra(size_t c)
    {
        extra.emplace_back();
        cell[c].extra = uint32_t(extra.size());
        return extra.back();
    }
    std::vector<Listed> wide;
    size_t wideHead = 0;
    std::vector<Listed> wideAsBuilt;
    // The listings of the entry the last search was for (notedFor, -1: none, or the index changed since), in the
    // cells it reaches (notedCells of them), as the search passed them, with their cells (or kInExtra).
    static constexpr uint32_t kInExtra = UINT32_MAX, kInWide = UINT32_MAX - 1;
    struct Noted {
        Listed* at;
        uint32_t cell;
    };
    std::array<Noted, kWide> noted{};
    int notedFor = -1, notedCount = 0, notedCells = 0;

    // The listing of the entry at storage index k, from its fields in the work list (its box as the facet keeps it).
    static Listed listingAt(size_t k)
    {
        return Listed{work.zMax[k], work.id[k], int16_t(work.left[k]), int16_t(work.right[k]), int16_t(work.top[k]),
                      int16_t(work.bottom[k])};
    }
    // A listing struck out keeps its entry's place in the list as the index was built, the complement of its id (below
    // 0), so that eachAfter reads the index as built.
    static void strikeOut(Listed* x) { x->entry = ~x->entry; }
    static int32_t asBuilt(const Listed* x) { return x->entry < 0 ? ~x->entry : x->entry; }
    // Strikes out the listing of the entry among those from..to, listed with the farthest depth z (farthest
    // first); whether it was there.
    static bool strike(Listed* from, Listed* to, float z, int entry)
    {
        // An entry placed is most often among the first listings not passed over, the farthest: those first.
        for (Listed* x = from; x < std::min(to, from + 8) && !(x->z < z); ++x)
            if (x->entry == entry) return strikeOut(x), true;
        Listed* x = to - from > 32 ? std::lower_bound(from, to, z, [](const Listed& a, float v) { return a.z > v; }) : from;
        for (; x < to && !(x->z < z); ++x)
            if (x->entry == entry) return strikeOut(x), true;
        if (!std::isnan(z)) return false;  // not listed there (a cut entry is listed among the later listings)
        for (x = from; x < to; ++x)  // a depth that is not a number is not found by its order
            if (x->entry == entry) return strikeOut(x), true;
        return false;
    }

    // Inlined where they are asked for: each step of the order works out the cells of a few entries.
    [[gnu::always_inline]] int cx(int x) const
    {
        return int(std::clamp((int64_t(x) - ox) >> shiftX, int64_t(0), int64_t(nx - 1)));
    }
    [[gnu::always_inline]] int cy(int y) const
    {
        return int(std::clamp((int64_t(y) - oy) >> shiftY, int64_t(0), int64_t(ny - 1)));
    }
    struct Cells {
        int i0, i1, j0, j1;
        bool many() const { return int64_t(i1 - i0 + 1) * (j1 - j0 + 1) > kWide; }
        template <class F> void each(int nx, F f) const
        {
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i) f(size_t(j) * size_t(nx) + size_t(i));
        }
    };
    [[gnu::always_inline]] Cells cellsOf(int32_t l, int32_t r, int32_t t, int32_t b) const
    {
        return Cells{cx(l), cx(r), cy(t), cy(b)};
    }
    [[gnu::always_inline]] Cells cellsAt(size_t k) const
    {
        const int32_t l = work.left[k], r = work.right[k], t = work.top[k], b = work.bottom[k];
        return cellsOf(std::min(l, r), std::max(l, r), std::min(t, b), std::max(t, b));
    }
    // By id, the cells the box of each entry listed reaches, worked out as it is listed: the order asks for an
    // entry's cells several times (its search, its listings struck out, the cells asked of memory ahead of it). Kept
    // in 16 bits a side: the index has fewer columns and rows than that.
    struct Reach {
        uint16_t i0, i1, j0, j1;
    };
    UnsetLargeArray<Reach> reach;
    [[gnu::always_inline]] Cells reachOf(int entry) const
    {
        const Reach r = reach[size_t(entry)];
        return Cells{r.i0, r.i1, r.j0, r.j1};
    }
    // The cells of the entry stored at k, noted for its id.
    [[gnu::always_inline]] Cells noteReach(size_t k)
    {
        const Cells q = cellsAt(k);
        reach[size_t(work.id[k])] = Reach{uint16_t(q.i0), uint16_t(q.i1), uint16_t(q.j0), uint16_t(q.j1)};
        return q;
    }
};

BoxIndex boxes;
bool byBoxes = false;  // the entries to compare with each entry are found by the index (else by the scan)

constexpr float kMargin = 0.004f, kTolerance = 0.05f;  // the first margins of the overlap test

// The entry at work as the tests read it: its facet, its oriented plane and that plane's tolerance, and its
// outline once read.
struct AtWork {
    Ref ref{};
    const FACET* facet = nullptr;
    Plane plane{};
    float tolerance = 0;
    ScreenOutline outline;
    bool outlineRead = false;
    void take(Ref r)
    {
        ref = r;
        facet = r.facet;
        plane = orientedPlane(facet);
        tolerance = toleranceOf(r, plane);
        outlineRead = false;
    }
};

// Whether the entry q, whose depth range and box meet the entry at work's, must be painted before it with the
// margins given: part of q lies behind the plane of the entry at work, part of that entry in front of q's plane,
// and their outlines overlap. The classes of each against the other's plane, and q's oriented plane, are given
// back.
bool mustComeFirst(AtWork& p, Ref q, float margin, float tolerance, ScreenOutline& outline, int* cQ, int* cP,
                   Plane* pq)
{
    *cQ = classOf(q, p.plane, p.tolerance);
    if (*cQ < 2) return false;
    const FACET* fq = q.facet;
    *pq = orientedPlane(fq);
    *cP = classOf(p.ref, *pq, toleranceOf(q, *pq));
    if (margin > 0.5f) return false;
    if (*cP == 0 || *cP == 2) return false;
    if (!p.outlineRead) {
        p.outline.load(p.ref.layer, FACET_NodeWords(p.facet), FACET_NodeCount(p.facet));
        p.outlineRead = true;
    }
    outline.load(q.layer, FACET_NodeWords(fq), FACET_NodeCount(fq));
    return ScreenOutline::Overlap(p.outline, outline, margin, tolerance);
}

// The order places an entry without comparing it with anything when it comes to work with the first margins, marked
// clear: no entry after it in the list as it started must be painted before it at the first margins. The marks are
// worked out on every core while the order waits, from the index as it was built (its listings struck out since read
// as they were, the entries' facets as they are: an entry cut since is answered for by its pieces, below). Then the
// entries the order would compare the entry with are those after it in the list as it started, not yet placed, and
// the cut pieces not yet placed: these are counted in the cells of the index, and an entry reaching any such cell is
// compared. The entries before it in the list as it started are all placed or cut (else one of them was moved after
// it, and it is compared).
// Working the marks out costs a core more than the comparisons they spare the order, whose other work stays: they are
// worth it where most entries come to work clear and no cut spoils their marks, on enough cores. So the order tries:
// after a first share of the list without them (where a process's first order meets its fresh pages), it orders four
// shares with them, without, without and with (the time of a share with them counting their working out), and works
// them out for the rest unless the shares with them took longer. A share with them is not tried where the ones tried
// with them took longer on average than the ones without: it would cost as much again, and the rest goes without.
// Nor is any tried once the first share has cut more than one entry in kSpoiling of its own (the marks are dropped
// then): the pieces not yet placed have every entry that reaches their cells compared, clear or not, and with cuts
// that many the marks spare little while their trial, and their count of the pieces, slow the order.
// By entry of the list as it started: kClear once worked out clear, kPlaced once placed, kCut once cut (it is then
// compared when it comes to work). Empty when the order compares every entry.
constexpr uint8_t kClear = 1, kPlaced = 2, kCut = 4;
constexpr int kAheadLeast = 1 << 14;  // the fewest entries worth the threads
std::vector<uint8_t> clearAhead;
// The first entry of the list as it started that is neither placed nor a cut piece counted in cutCells (below): an
// entry after it has an entry before it in the list as it started after it now (moved in front of that one), to which
// its mark does not answer.
int firstNotPlaced = 0;
// By cell of the index, the cut pieces not yet placed that reach it: an entry reaching a cell of any is compared
// when it comes to work, clear or not. A placed piece is painted before every entry still to come, which it can no
// longer meet after them. By id, whether the entry is such a piece, counted in the cells of its box.
std::vector<uint32_t> cutCells;
std::vector<uint8_t> pieceCounted;

// The piece counted in the cells of its box as the work list holds it (by 1), or no longer (by -1).
void countPiece(int entry, int by)
{
    if (size_t(entry) >= pieceCounted.size()) pieceCounted.resize(std::max(size_t(entry) + 1, pieceCounted.size() * 2), 0);
    pieceCounted[size_t(entry)] = by > 0;
    boxes.eachCell(entry, [&](size_t c) { cutCells[c] += uint32_t(by); });
}

// firstNotPlaced moved past the entries placed and the pieces counted.
void passSettled()
{
    while (size_t(firstNotPlaced) < clearAhead.size() &&
           ((clearAhead[size_t(firstNotPlaced)] & kPlaced) || pieceCounted[size_t(firstNotPlaced)]))
        ++firstNotPlaced;
}

// The entry, placed or about to be cut again, no longer counts where its box reached.
void uncountPiece(int entry)
{
    if (!clearAhead.empty() && size_t(entry) < pieceCounted.size() && pieceCounted[size_t(entry)]) countPiece(entry, -1);
}

// The marks of the entries from..to - 1 worked out, on every core the process may use. The threads take runs of
// entries in turn, each thread its runs in the list's order, so that none waits idle for another's harder part.
void markAhead(int from, int to)
{
    if (from >= to) return;
    const int threads = std::clamp(usableCores(), 1, 64);
    // Runs of at most 4,096 entries, at least eight a thread.
    const int run = std::clamp((to - from) / (8 * threads), 256, 1 << 12);
    const int runs = (to - from + run - 1) / run;
    // Made here, not on the threads, so that the threads leave no memory of their own behind; where the entries are
    // far fewer than the cells, each search finds its place in its cells by halves instead.
    std::vector<uint32_t> hintsOf;
    if (boxes.cells() * size_t(threads) <= kMostCounts && size_t(to - from) * 4 >= boxes.cells())
        hintsOf.assign((boxes.cells() + 1) * size_t(threads), 0);
    eachTaken(runs, threads - 1, [&](int thread, int taken) {
        AtWork p;
        ScreenOutline outline;
        // The places found in the cells, where they are few enough to be kept for each thread.
        uint32_t* hints = hintsOf.empty() ? nullptr : hintsOf.data() + (boxes.cells() + 1) * size_t(thread);
        {
            for (int e = from + taken * run, end = std::min(to, e + run); e < end; ++e) {
                if (clearAhead[size_t(e)] & (kPlaced | kCut)) continue;  // placed, or compared when it comes
                p.take(refOf(e));
                const FACET* f = p.facet;
                const float zMin = f->flZMin;
                const int32_t pl = f->sLeft, pr = f->sRight, pt = f->sTop, pb = f->sBottom;
                bool met = false;
                const bool listed = boxes.eachAfter(
                    e, zMin, pl, pr, pt, pb,
                    [&](int q, float zMax, int32_t l, int32_t r, int32_t t, int32_t b) {
                        if (zMin >= zMax) return false;
                        if (pl > r || pr < l || pt > b || pb < t) return false;
                        int cQ, cP;
                        Plane pq;
                        met = mustComeFirst(p, refOf(q), kMargin, kTolerance, outline, &cQ, &cP, &pq);
                        return met;
                    },
                    hints);
                if (listed && !met) clearAhead[size_t(e)] |= kClear;
            }
        }
    });
}

// The marks and the counts of the cut pieces given back: every entry is compared from then on.
void dropMarks()
{
    std::vector<uint8_t>().swap(clearAhead);
    std::vector<uint32_t>().swap(cutCells);
    std::vector<uint8_t>().swap(pieceCounted);
}

// The trial of the marks (see above): the shares ordered with them and without them.
struct AheadTrial {
    using Clock = std::chrono::steady_clock;
    static constexpr int kShares = 5;
    static constexpr bool kWith[kShares] = {false, true, false, false, true};
    int stage = 0;  // the share at work, kShares once decided
    int share = 0;  // the entries of a share
    int end = 0;    // the share ends once firstNotPlaced reaches it
    int last = 0;   // the list's last entry
    Clock::time_point since;
    double with = 0, without = 0;  // the shares' times
    int withShares = 0, withoutShares = 0;  // the shares timed
    int cuts = 0;  // the cuts made in the first share
    static constexpr int kSpoiling = 16;
};
AheadTrial trial;

void lookAhead(int first, int last)
{
    clearAhead.assign(size_t(last) + 1, 0);
    cutCells.assign(boxes.cells(), 0);
    pieceCounted.assign(size_t(last) + 1, 0);
    firstNotPlaced = first;
    boxes.keepWideAsBuilt();
    const int n = last - first + 1;
    trial = AheadTrial{};
    trial.share = std::min(kAheadLeast / 2, n / 8);
    trial.last = last;
    trial.since = AheadTrial::Clock::now();
    trial.end = first + trial.share;
}

// The trial taken on as firstNotPlaced moves: the next share's marks, then those of the rest when the shares with marks
// were the faster.
void followTrial()
{
    if (trial.stage >= AheadTrial::kShares || firstNotPlaced < trial.end || clearAhead.empty()) return;
    const AheadTrial::Clock::time_point now = AheadTrial::Clock::now();
    const double took = std::chrono::duration<double>(now - trial.since).count();
    if (trial.stage > 0) {
        const bool with = AheadTrial::kWith[trial.stage];
        (with ? trial.with : trial.without) += took;
        ++(with ? trial.withShares : trial.withoutShares);
    }
    trial.since = now;  // a share with the marks counts their working out
    ++trial.stage;
    const int from = std::min(firstNotPlaced, trial.last + 1);
    if (trial.stage < AheadTrial::kShares && AheadTrial::kWith[trial.stage] && trial.withShares > 0 &&
        trial.withoutShares > 0 && trial.with * trial.withoutShares > trial.without * trial.withShares) {
        trial.stage = AheadTrial::kShares;
        dropMarks();
    } else if (trial.stage < AheadTrial::kShares) {
        trial.end = from + trial.share;
        if (AheadTrial::kWith[trial.stage]) markAhead(from, std::min(trial.last + 1, trial.end));
    } else if (trial.with <= trial.without) {
        markAhead(from, trial.last + 1);
    } else {
        dropMarks();  // the rest of the order goes on as on one core, with no count of the cut pieces' cells
    }
}

// The entry, cut, is compared again when it comes to work, and so are the entries whose boxes meet its box (all of
// them when the index cannot tell).
void compareAgainAround(int entry)
{
    if (clearAhead.empty()) return;
    if (!byBoxes || boxes.reachesMany(entry)) {
        clearAhead.clear();
        return;
    }
    countPiece(entry, 1);
    if (size_t(entry) < clearAhead.size()) clearAhead[size_t(entry)] |= kCut;
    passSettled();
}

// Whether the entry at work, the first of the list as it started not yet placed and at the first margins, is
// placed with no comparison.
bool placedAsClear(int entry)
{
    if (entry != firstNotPlaced || size_t(entry) >= clearAhead.size() ||
        (clearAhead[size_t(entry)] & (kClear | kCut)) != kClear)
        return false;
    bool met = false;
    boxes.eachCell(entry, [&](size_t c) { met = met || cutCells[c]; });
    return !met;
}

// Cuts the entry stored at f by the oriented plane g; the new piece is reinserted in the sorted part, which starts
// at the entry of id L (-1: past the last entry), and L follows the entry at its place. 0, or -1.
int cutBy(int f, const Plane& g, int* last, int& L, const MODELRECT* rect)
{
    const int entry = work.id[size_t(f)];
    const float farthest = work.zMax[size_t(f)];
    const int n = FACET_NodeCount(Priority_Facet(entry));
    if (Bsp_CutFacetByFacet(entry, n, last, g.n, g.d, 0, rect) < 0) return -1;
    const int added = *last;  // the new entry is the list's last
    pPriority[added].shade = 0;
    Bsp_CalcFacetParams(entry);
    Bsp_CalcFacetParams(added);
    if (byBoxes) boxes.unlist(entry);  // by the fields it was listed with
    uncountPiece(entry);
    work.load(f, entry);
    work.append(added);
    if (L < 0) L = added;
    const int end = work.end - 1;
    const float z = work.zMax[size_t(end)];
    if (z == farthest || std::isnan(z) || std::isnan(farthest)) {
        work.swap(f, end);
        if (L == entry) L = added;
        else if (L == added) L = entry;
    }
    const int piece = work.id[size_t(end)];
    const float moved = work.zMax[size_t(end)];
    const int sorted = work.slot[size_t(L)];
    // The first entry from L on whose farthest depth is not greater (holes have no depth: passed over). While the
    // index is used those depths are numbers in their order (the piece left at f too, when it kept the farthest depth
    // or lies before L), so that the first one is found by halves.
    int k = sorted;
    if (byBoxes && (f < sorted || work.zMax[size_t(f)] == farthest)) {
        int hi = end;
        while (k < hi) {
            const int mid = k + (hi - k) / 2, at = work.isHole(mid) ? work.next(mid) : mid;
            if (at >= hi) hi = mid;
            else if (work.zMax[size_t(at)] <= moved) hi = mid;
            else k = at + 1;
        }
        if (k < end && work.isHole(k)) k = work.next(k);
    } else {
        while (k < end && !(work.zMax[size_t(k)] <= moved)) ++k;
    }
    if (k < end) {
        work.insertBefore(k);
        if (k == sorted) L = piece;
    }
    if (byBoxes) {
        boxes.relist(entry);
        boxes.relist(added);
        // The index finds what the scan finds while the depths from L on keep their order: else the scan goes on.
        const int from = work.slot[size_t(L)];
        for (const int one : {entry, added}) {
            const int at = work.slot[size_t(one)];
            const int before = work.previous(at), after = work.next(at);
            bool kept = work.inDepthOrder(at, at);
            if (at >= from) {
                if (before >= from) kept = kept && work.inDepthOrder(before, at);
                if (after < work.end) kept = kept && work.inDepthOrder(at, after);
            } else if (after == from) {
                kept = kept && work.inDepthOrder(after, after);
            }
            if (!kept) byBoxes = false;
        }
    }
    if (!clearAhead.empty() && trial.stage == 0 && int64_t(++trial.cuts) * AheadTrial::kSpoiling > trial.share) {
        trial.stage = AheadTrial::kShares;
        dropMarks();
    }
    compareAgainAround(entry);
    compareAgainAround(added);
    return 0;
}

// The list in the order found: the entry at first + i becomes the one whose id is ids[i]. The work arrays go first,
// so that the list in its new order, gathered beside the old one, takes no more room than they held; the entries
// are read in the new order many at a time (each read waits on nothing before it) and the new list copied over.
void applyOrder(int first, int last)
{
    boxes.release();
    dropMarks();
    std::vector<int32_t> ids;
    work.order(ids);
    work.release();
    byBoxes = false;
    const size_t n = ids.size();
    if (n != size_t(last - first + 1)) return;  // which the work never gives
    for (const int32_t id : ids)
        if (id < first || id > last) return;  // which the work never gives: the list as it was
    LargeArray<PRIORITY> entries(n);
    inParts(int(n), 1 << 16, [&](int begin, int end) {
        constexpr int kAhead = 16;
        for (int i = begin; i < end; ++i) {
            if (i + kAhead < end) __builtin_prefetch(&pPriority[ids[size_t(i + kAhead)]]);
            entries[size_t(i)] = pPriority[ids[size_t(i)]];
        }
    });
    std::copy(entries.begin(), entries.end(), pPriority + first);
}

}  // namespace

int Peintre_PointsDansPoly(float x, float y, int n, const LAYER* l, const uint32_t* w)
{
    ScreenOutline poly;
    poly.load(l, w, n);
    return poly.where(x, y, flEpsilon3);
}

int Peintre_IntersectionDesProjections(int nA, const LAYER* la, const uint32_t* wa, int nB, const LAYER* lb,
                                       const uint32_t* wb)
{
    ScreenOutline a, b;
    a.load(la, wa, nA);
    b.load(lb, wb, nB);
    return ScreenOutline::Overlap(a, b, flEpsilon2, flEpsilon3);
}

int Peintre_AlgoPeintre(GrafPtr port, int first, int last, const MODELRECT* rect)
{
    {
        // Each entry's depths and box read from its facet in the list's first order, the facets' own, and moved with
        // the entries by the sort, so that the work list reads them in the new order side by side.
        UnsetLargeArray<float> depth(static_cast<size_t>(last + 1));
        UnsetLargeArray<PriorityBox> box(static_cast<size_t>(last + 1));
        inParts(last - first + 1, 1 << 16, [&](int begin, int end) {
            for (int i = first + begin; i < first + end; ++i) {
                const FACET* f = Priority_Facet(i);
                depth[size_t(i)] = f->flZMax;
                box[size_t(i)] = WorkList::boxOf(f);
            }
        });
        Peintre_Trie(depth.data(), first, last, box.data());
        work.start(first, last, depth.data(), box.data());
    }
    startPlanarity();
    // The index finds exactly the entries the scan would compare while the depths are numbers in their order.
    byBoxes = Peintre_SearchByIndex && work.inDepthOrder();
    if (byBoxes) boxes.build(first, last);
    // Worked out ahead only where other cores can do it meanwhile: on one core it is work done twice.
    if (byBoxes && last - first + 1 >= kAheadLeast && severalCores()) lookAhead(first, last);
    flEpsilon2 = kMargin;
    flEpsilon3 = kTolerance;
    // The entries are known by id: L is the first entry of the part still in depth order, mark the first entry not
    // moved in front of the entry at work since it came to work (-1 for either: past the last entry).
    int L = work.front < work.end ? work.id[size_t(work.front)] : -1, mark = L;
    auto from = [&](int entry) { return entry < 0 ? INT32_MAX : work.slot[size_t(entry)]; };
    bool revisit = false;
    PainterCounts counts{};
    auto finish = [&](int result) {
        Peintre_LastCounts = counts;
        applyOrder(first, last);
        // The outlines still waiting are drawn once the work arrays are given back, not beside them.
        if (port) Facet_ShowContours();
        return result;
    };
    std::vector<int32_t> found;
    // The entry at work and the entry stored at Q compared; true when the search ends there: Q lies wholly in front
    // of the entry at work in the part of the list still in depth order, or the two conflict (then the list changed).
    int pe = 0, sorted = 0;
    // The entry at work as the tests read it, read from its facet once a test needs it.
    AtWork at;
    bool taken = false;
    const Plane& pp = at.plane;
    float pzMin = 0;
    int32_t pl = 0, pr = 0, pt = 0, pb = 0;
    bool conflict = false, done = false, failed = false;
    // The outline of the entry compared.
    ScreenOutline outlineB;
    // The fields of Q are given (from the work list, or from its facet, where they are the same).
    auto examine = [&](int Q, int qe, float zMax, int32_t l, int32_t r, int32_t t, int32_t b) {
        if (pzMin >= zMax) return Q >= sorted;
        if (pl > r || pr < l || pt > b || pb < t) return false;
        if (qe < 0) return false;  // a hole
        if (!taken) at.take(refOf(pe)), taken = true;
        int cQ, cP;
        Plane pq;
        if (!mustComeFirst(at, refOf(qe), flEpsilon2, flEpsilon3, outlineB, &cQ, &cP, &pq)) return false;
        conflict = true;
        if (cQ == 3 && cP == 3) {
            ++counts.crossingCuts;
            Bsp_ClassifyFacet(pe, pq.n, pq.d);  // each node's side, for the cut
            failed = cutBy(work.front, pq, &last, L, rect) < 0;
            revisit = false;
        } else if (Q >= from(mark)) {
            // Both bounds stay before the same entries: they pass Q when they stood on it.
            if (qe == mark) mark = work.idAfter(qe);
            if (qe == L) L = work.idAfter(qe);
            work.moveToFront(qe);
            ++counts.moves;
            revisit = true;
        } else if (cP == 3) {
            ++counts.cycleCuts;
            Bsp_ClassifyFacet(pe, pq.n, pq.d);
            failed = cutBy(work.front, pq, &last, L, rect) < 0;
            revisit = false;
        } else if (cQ == 3) {
            ++counts.cycleCuts;
            Bsp_ClassifyFacet(qe, pp.n, pp.d);
            failed = cutBy(Q, pp, &last, L, rect) < 0;
            revisit = false;
        } else {
            flEpsilon2 *= 1.008f;
            flEpsilon3 *= 0.9999f;
            work.moveToFront(qe);
            ++counts.forcedMoves;
            revisit = true;
        }
        return true;
    };
    // The stop is looked at every 64th step (a step takes well under a millisecond), the first one among them.
    while (work.front < work.end) {
        if ((counts.steps++ & 63) == 0 && Hidden_DidWeStop()) return finish(1);
        const int P = work.front;
        pe = work.id[size_t(P)];
        pzMin = work.zMin[size_t(P)];
        taken = false;
        pl = work.left[size_t(P)], pr = work.right[size_t(P)], pt = work.top[size_t(P)], pb = work.bottom[size_t(P)];
        if (!revisit) mark = pe;
        sorted = from(L);
        conflict = done = false;
        // The facet and cells of the entries after it, most often the next at work, asked of memory while this one
        // is worked.
        const int after = work.next(P);
        if (after < work.end) {
            __builtin_prefetch(Priority_Facet(work.id[size_t(after)]));
            const int then = work.next(after);
            if (byBoxes) {
                boxes.prefetch(after, true);
                if (then < work.end) boxes.prefetch(then, false);
            }
        }
        if (flEpsilon2 == kMargin && flEpsilon3 == kTolerance && placedAsClear(pe)) {
            // Nothing to compare it with: placed as the comparisons would place it.
            ++counts.placedAhead;
        } else if (const int count = byBoxes ? boxes.gather(pe, pzMin, pl, pr, pt, pb, found) : -1; count >= 0) {
            const std::span<const int32_t> met(found.data(), size_t(count));
            // In list order, as the scan meets them.
            if (count > 1)
                std::sort(found.begin(), found.begin() + count,
                          [](int32_t a, int32_t b) { return work.slot[size_t(a)] < work.slot[size_t(b)]; });
            // Their facets and corners asked of memory together, before the tests wait on each in turn.
            for (const int32_t e : met) __builtin_prefetch(Priority_Facet(e));
            for (const int32_t e : met) {
                const PRIORITY& entry = pPriority[e];
                const FACET* f = &entry.layer->pFacet[entry.facet];
                const uint32_t* w = FACET_NodeWords(f);
                for (int k = 0, n = std::min(FACET_NodeCount(f), 4); k < n; ++k) {
                    __builtin_prefetch(entry.layer->pEye + 3 * (w[k] & NODEWORD_INDEX));
                    __builtin_prefetch(&entry.layer->pNode[w[k] & NODEWORD_INDEX]);
                }
            }
            for (const int32_t e : met)
                if (const size_t k = size_t(work.slot[size_t(e)]);
                    examine(int(k), e, work.zMax[k], work.left[k], work.right[k], work.top[k], work.bottom[k]))
                    break;
        } else {
            for (int Q = P + 1; Q < work.end && !done;) {
                const int end = work.end - 1;
                Q = work.skip(Q, end, sorted, pzMin, pl, pr, pt, pb);
                for (const int stop = std::min(end, Q + 7); Q <= stop; ++Q)
                    if (examine(Q, work.id[size_t(Q)], work.zMax[size_t(Q)], work.left[size_t(Q)],
                                work.right[size_t(Q)], work.top[size_t(Q)], work.bottom[size_t(Q)])) {
                        done = true;
                        break;
                    }
            }
        }
        if (failed) return finish(-1);
        if (conflict) continue;
        // Nothing in the list changed since the step began: the entry after it is still the one at after.
        pPriority[pe].shade = 0;
        if (pe == L) L = after < work.end ? work.id[size_t(after)] : -1;
        flEpsilon2 = kMargin;
        flEpsilon3 = kTolerance;
        if (port) Facet_AfficherContour(pPriority[pe].layer, Priority_Facet(pe));
        if ((first + int(work.placed.size())) % 1000 == 0) AvanceWatch(1);
        uncountPiece(pe);
        if (byBoxes) boxes.place(pe);
        work.place(after);
        if (size_t(pe) < clearAhead.size()) {
            clearAhead[size_t(pe)] |= kPlaced;
            passSettled();
            followTrial();
        }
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
