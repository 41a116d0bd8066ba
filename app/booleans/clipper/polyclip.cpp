#include "booleans/clipper/polyclip.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "model/heap.h"

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;

enum { CLIP = 0, SUBJ = 1 };        // the two sets
enum { ABOVE = 0, BELOW = 1 };      // sides of a beam boundary
enum { LEFT = 0, RIGHT = 1 };
enum { UNBUNDLED = 0, BUNDLE_HEAD = 1, BUNDLE_TAIL = 2 };
enum { NH = 0, BH = 1, TH = 2 };    // no horizontal, bottom horizontal, top horizontal

// Vertex classes: bit 0 below-left inside, bit 1 below-right, bit 2 above-left, bit 3 above-right.
enum {
    EMX = 1,    // external maximum
    ELI = 2,    // external left intermediate
    ERI = 4,    // external right intermediate
    RED = 5,    // right edge
    IMM = 6,    // internal maximum and minimum
    IMN = 7,    // internal minimum
    EMN = 8,    // external minimum
    EMM = 9,    // external maximum and minimum
    LED = 10,   // left edge
    ILI = 11,   // internal left intermediate
    IRI = 13,   // internal right intermediate
    IMX = 14,   // internal maximum
};

// Horizontal-edge states: row the present state, column 2 x (exists - 1) + parity after the edge.
const int next_h_state[3][6] = {
    {BH, TH, TH, BH, NH, NH},
    {NH, NH, NH, NH, TH, TH},
    {NH, NH, NH, NH, BH, BH},
};

// One record a bound: it holds the bound's present edge and steps up the bound in place when that edge ends, so
// that the sweep's records are as many as its bounds (a few for most contours) rather than its edges, and stay in
// the cache. The flags are bytes (each holds 0, 1 or 2).
struct CLIPEDGE {
    CLIPVERTEX bot, top;
    double xb, xt, dx;
    int outp[2];          // output contour or strip above and below; -1 none
    int8_t type;
    int8_t bundle[2][2];  // [ABOVE/BELOW][CLIP/SUBJ]
    int8_t bside[2];
    int8_t bstate[2];
    CLIPEDGE *prev, *next, *next_bound;
    // The bound's vertices: the ring of its contour, the index of the present edge's top in it and the direction
    // of the steps (+1 or -1).
    const CLIPVERTEX* ring;
    int32_t ringSize, at, step;

    int32_t After() const
    {
        const int32_t i = at + step;
        return i == ringSize ? 0 : i < 0 ? ringSize - 1 : i;
    }
    // Whether the bound goes on rising past the present edge.
    bool Continues() const { return ring[After()].y > top.y; }

    // The edge starting at the present top: a fresh edge in the bound's record.
    void Advance(int op)
    {
        bot = top;
        at = After();
        top = ring[at];
        xb = xt = bot.x;
        dx = (top.x - bot.x) / (top.y - bot.y);
        bundle[ABOVE][CLIP] = bundle[ABOVE][SUBJ] = 0;
        bstate[ABOVE] = UNBUNDLED;
        bside[CLIP] = op == CLIP_DIFFERENCE ? RIGHT : LEFT;
        bside[SUBJ] = LEFT;
    }
};

struct CLIPCROSSING {
    CLIPEDGE* ie[2];
    double x, y;          // y relative to the bottom of the beam
};

struct CLIPSORTEDEDGE {
    CLIPEDGE* edge;
    double xb, xt, dx;
    int prev;             // entry on the left, -1
};

struct CLIPBOX {
    double xmin, ymin, xmax, ymax;
};

inline bool Eq(double a, double b)
{
    return std::fabs(a - b) <= kEpsilon;
}
// The neighbours of vertex i of n (0 <= i < n) around the contour, without a division.
inline int Prev(int i, int n)
{
    return i == 0 ? n - 1 : i - 1;
}
inline int Next(int i, int n)
{
    return i + 1 == n ? 0 : i + 1;
}

std::vector<CLIPBOX> create_contour_bboxes(const CLIPPOLYGON* p)
{
    std::vector<CLIPBOX> box(static_cast<size_t>(p->num_contours));
    for (int c = 0; c < p->num_contours; c++) {
        CLIPBOX& b = box[c];
        b = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
        for (int i = 0; i < p->contour[c].num_vertices; i++) {
            const CLIPVERTEX& v = p->contour[c].vertex[i];
            b.xmin = std::min(b.xmin, v.x);
            b.xmax = std::max(b.xmax, v.x);
            b.ymin = std::min(b.ymin, v.y);
            b.ymax = std::max(b.ymax, v.y);
        }
    }
    return box;
}

// Marks the contours that cannot contribute by negating their vertex count.
void minimax_test(CLIPPOLYGON* subj, CLIPPOLYGON* clip, int op)
{
    std::vector<CLIPBOX> s = create_contour_bboxes(subj);
    std::vector<CLIPBOX> c = create_contour_bboxes(clip);
    const int ns = subj->num_contours, nc = clip->num_contours;
    std::vector<char> overlap(static_cast<size_t>(ns) * nc);
    for (int i = 0; i < ns; i++)
        for (int j = 0; j < nc; j++)
            overlap[static_cast<size_t>(j) * ns + i] =
                !(s[i].xmax < c[j].xmin || s[i].xmin > c[j].xmax) && !(s[i].ymax < c[j].ymin || s[i].ymin > c[j].ymax);
    for (int j = 0; j < nc; j++) {
        bool any = false;
        for (int i = 0; i < ns && !any; i++)
            any = overlap[static_cast<size_t>(j) * ns + i];
        if (!any)
            clip->contour[j].num_vertices = -clip->contour[j].num_vertices;
    }
    if (op == CLIP_INTERSECTION) {
        for (int i = 0; i < ns; i++) {
            bool any = false;
            for (int j = 0; j < nc && !any; j++)
                any = overlap[static_cast<size_t>(j) * ns + i];
            if (!any)
                subj->contour[i].num_vertices = -subj->contour[i].num_vertices;
        }
    }
}

bool Optimal(const CLIPVERTEX* v, int i, int n)
{
    return v[Prev(i, n)].y != v[i].y || v[Next(i, n)].y != v[i].y;
}

// Enters a bound in the local minimum table: before the first bound further right, or as far right with a
// greater slope.
void InsertBound(CLIPEDGE** b, CLIPEDGE* e)
{
    while (*b) {
        if (e->bot.x < (*b)->bot.x || (e->bot.x == (*b)->bot.x && e->dx < (*b)->dx))
            break;
        b = &(*b)->next_bound;
    }
    e->next_bound = *b;
    *b = e;
}

// The edge table of one set: its bounds entered into the local minimum table and its heights into the
// scan-beam list. Non-contributing contours get their vertex count back and are skipped. A bound reads its
// contour's vertices in place when every one of them is kept (none inside a horizontal run), else a copy of those
// kept, in kept; either must outlive the sweep. Every field of a bound's record is written here.
void build_lmt(std::map<double, CLIPEDGE*>& lmt, std::vector<double>& heights, CLIPPOLYGON* p, int type, int op,
               std::vector<CLIPEDGE>& bounds, std::vector<CLIPVERTEX>& kept)
{
    struct Ring {
        const CLIPVERTEX* v;
        int n;
    };
    std::vector<Ring> rings;
    size_t copied = 0, total = 0;
    for (int c = 0; c < p->num_contours; c++) {
        CLIPCONTOUR& k = p->contour[c];
        if (k.num_vertices < 0) {
            k.num_vertices = -k.num_vertices;
            continue;
        }
        int n = 0;
        for (int i = 0; i < k.num_vertices; i++)
            n += Optimal(k.vertex, i, k.num_vertices);
        if (n == 0)
            continue;
        total += size_t(n);
        if (n != k.num_vertices) {
            // The copy's place is set below, once the room for every copy is had.
            copied += size_t(n);
            rings.push_back({nullptr, c});
        } else {
            rings.push_back({k.vertex, n});
        }
    }
    kept.clear();
    kept.reserve(copied);  // the copies stay where they are first written: the bounds point into them
    heights.reserve(heights.size() + total);
    // The bounds' starts, in the order they enter the table: contour by contour, the bounds going forward from
    // their minima, then those going backward.
    struct Start {
        int ring, pass, min;
    };
    std::vector<Start> starts;
    for (size_t ri = 0; ri < rings.size(); ri++) {
        Ring& r = rings[ri];
        if (!r.v) {
            const CLIPCONTOUR& k = p->contour[r.n];
            const size_t start = kept.size();
            for (int i = 0; i < k.num_vertices; i++)
                if (Optimal(k.vertex, i, k.num_vertices))
                    kept.push_back(k.vertex[i]);
            r = {kept.data() + start, static_cast<int>(kept.size() - start)};
        }
        for (int i = 0; i < r.n; i++)
            heights.push_back(r.v[i].y);
        for (int pass = 0; pass < 2; pass++)
            for (int i = 0; i < r.n; i++) {
                const double y = r.v[i].y, before = r.v[Prev(i, r.n)].y, after = r.v[Next(i, r.n)].y;
                if (pass == 0 ? before >= y && after > y : before > y && after >= y)
                    starts.push_back({static_cast<int>(ri), pass, i});
            }
    }
    bounds.clear();
    bounds.reserve(starts.size());  // the table and the sweep hold the records by their places
    for (const Start& b : starts) {
        const Ring& r = rings[static_cast<size_t>(b.ring)];
        CLIPEDGE& d = bounds.emplace_back();
        d.ring = r.v;
        d.ringSize = r.n;
        d.step = b.pass == 0 ? 1 : -1;
        d.at = b.min;
        d.top = r.v[b.min];
        d.type = static_cast<int8_t>(type);
        d.outp[ABOVE] = d.outp[BELOW] = -1;
        d.bundle[BELOW][CLIP] = d.bundle[BELOW][SUBJ] = 0;
        d.bstate[BELOW] = UNBUNDLED;
        d.next = d.prev = d.next_bound = nullptr;
        d.Advance(op);
        InsertBound(&lmt[d.bot.y], &d);
    }
}

// The heights in ascending order. They come contour after contour, in long runs that rise or fall along the
// bounds: the runs are found (falling ones turned round) and merged pairwise, which costs far less than a sort
// of the whole list.
void SortHeights(std::vector<double>& h)
{
    const size_t n = h.size();
    std::vector<size_t> runs{0};
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        if (j < n && h[j] < h[i]) {
            while (j < n && h[j] < h[j - 1])
                j++;
            std::reverse(h.begin() + static_cast<std::ptrdiff_t>(i), h.begin() + static_cast<std::ptrdiff_t>(j));
        } else {
            while (j < n && h[j] >= h[j - 1])
                j++;
        }
        runs.push_back(j);
        i = j;
    }
    std::vector<double> merged(n);
    std::vector<size_t> next;
    while (runs.size() > 2) {
        next.assign(1, 0);
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            const auto first = h.begin() + static_cast<std::ptrdiff_t>(runs[r]);
            const auto middle = h.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]);
            const size_t end = r + 2 < runs.size() ? runs[r + 2] : runs[r + 1];
            std::merge(first, middle, middle, h.begin() + static_cast<std::ptrdiff_t>(end),
                       merged.begin() + static_cast<std::ptrdiff_t>(runs[r]));
            next.push_back(end);
        }
        h.swap(merged);
        runs.swap(next);
    }
}

void AddEdgeToAet(CLIPEDGE** aet, CLIPEDGE* edge)
{
    CLIPEDGE* prev = nullptr;
    CLIPEDGE** link = aet;
    while (*link && !(edge->xb < (*link)->xb || (edge->xb == (*link)->xb && edge->dx < (*link)->dx))) {
        prev = *link;
        link = &(*link)->next;
    }
    edge->prev = prev;
    edge->next = *link;
    if (*link)
        (*link)->prev = edge;
    *link = edge;
}

// The crossings of the edges of one beam, in ascending height (equal heights in the order found).
void build_intersection_table(std::vector<CLIPCROSSING>& it, CLIPEDGE* aet, double dy,
                              std::vector<CLIPSORTEDEDGE>& st)
{
    it.clear();
    st.clear();
    // Most beams have no crossing: when the edges taken keep their order at the top of the beam, each stops at
    // the one before it, and the table stays empty.
    const CLIPEDGE* last = nullptr;
    bool ordered = true;
    for (const CLIPEDGE* edge = aet; edge && ordered; edge = edge->next) {
        if (!(edge->bstate[ABOVE] == BUNDLE_HEAD || edge->bundle[ABOVE][CLIP] || edge->bundle[ABOVE][SUBJ]))
            continue;
        ordered = !last || edge->xt >= last->xt;
        last = edge;
    }
    if (ordered)
        return;
    int head = -1;   // the rightmost entry
    for (CLIPEDGE* edge = aet; edge; edge = edge->next) {
        if (!(edge->bstate[ABOVE] == BUNDLE_HEAD || edge->bundle[ABOVE][CLIP] || edge->bundle[ABOVE][SUBJ]))
            continue;
        int owner = -1;   // the entry whose left link is followed; -1 for the head
        int cur = head;
        while (cur != -1) {
            const CLIPSORTEDEDGE& s = st[cur];
            double den = (s.xt - s.xb) - (edge->xt - edge->xb);
            if (edge->xt >= s.xt || edge->dx == s.dx || std::fabs(den) <= kEpsilon)
                break;
            double r = (edge->xb - s.xb) / den;
            it.push_back({{s.edge, edge}, s.xb + r * (s.xt - s.xb), r * dy});
            owner = cur;
            cur = s.prev;
        }
        int index = static_cast<int>(st.size());
        st.push_back({edge, edge->xb, edge->xt, edge->dx, cur});
        if (owner < 0)
            head = index;
        else
            st[owner].prev = index;
    }
    std::stable_sort(it.begin(), it.end(), [](const CLIPCROSSING& a, const CLIPCROSSING& b) { return a.y < b.y; });
}

// Output of the sweep as contours: each a chain of vertices grown at both ends; merged chains share one
// owner (the proxy), found through the parent links with path halving.
struct ContourOutput {
    struct Vertex {
        double x, y;
        int next;
    };
    struct Contour {
        int active;
        int hole;
        int left, right;
        int parent;
        int count;   // vertices in the chain (kept for an owner)
    };
    std::vector<Vertex> v;
    std::vector<Contour> c;
    int cf = -1;
    double px = -DBL_MAX;

    int Proxy(int i)
    {
        while (c[i].parent != i) {
            c[i].parent = c[c[i].parent].parent;
            i = c[i].parent;
        }
        return i;
    }
    void Open(CLIPEDGE* e, double x, double y)
    {
        v.push_back({x, y, -1});
        int vi = static_cast<int>(v.size()) - 1, ci = static_cast<int>(c.size());
        c.push_back({1, 0, vi, vi, ci, 1});
        e->outp[ABOVE] = ci;
    }
    void AddLeft(int p, double x, double y)
    {
        if (p < 0)
            return;
        int r = Proxy(p);
        v.push_back({x, y, c[r].left});
        c[r].left = static_cast<int>(v.size()) - 1;
        c[r].count++;
    }
    void AddRight(int p, double x, double y)
    {
        if (p < 0)
            return;
        int r = Proxy(p);
        v.push_back({x, y, -1});
        v[c[r].right].next = static_cast<int>(v.size()) - 1;
        c[r].right = static_cast<int>(v.size()) - 1;
        c[r].count++;
    }
    void Merge(int p, int q, bool left)
    {
        if (p < 0 || q < 0)
            return;
        int pr = Proxy(p), qr = Proxy(q);
        c[qr].hole = left ? 1 : 0;
        if (pr == qr)
            return;
        if (left) {
            v[c[pr].right].next = c[qr].left;
            c[qr].left = c[pr].left;
        } else {
            v[c[qr].right].next = c[pr].left;
            c[qr].right = c[pr].right;
        }
        c[pr].parent = qr;
        c[pr].active = 0;
        c[qr].count += c[pr].count;
    }

    // Room for about as many vertices as the sweep has heights, so that the chains are not copied as they grow.
    void Reserve(size_t heights) { v.reserve(heights + 16); }
    void BeginBoundary() { px = -DBL_MAX; }
    void AddLeftIfMoved(double xb, double yb)
    {
        if (xb != px) {
            AddLeft(cf, xb, yb);
            px = xb;
        }
    }
    void AddRightIfMoved(double xb, double yb)
    {
        if (xb != px) {
            AddRight(cf, xb, yb);
            px = xb;
        }
    }

    void Boundary(int vclass, CLIPEDGE* edge, double yb)
    {
        double xb = edge->xb;
        int& below = edge->outp[BELOW];
        int& above = edge->outp[ABOVE];
        switch (vclass) {
        case EMN:
        case IMN:
            Open(edge, xb, yb);
            px = xb;
            cf = above;
            break;
        case ERI:
            AddRightIfMoved(xb, yb);
            above = cf;
            cf = -1;
            break;
        case ELI:
            AddLeft(below, xb, yb);
            px = xb;
            cf = below;
            break;
        case EMX:
            AddLeftIfMoved(xb, yb);
            Merge(cf, below, false);
            cf = -1;
            break;
        case ILI:
            AddLeftIfMoved(xb, yb);
            above = cf;
            cf = -1;
            break;
        case IRI:
            AddRight(below, xb, yb);
            px = xb;
            cf = below;
            below = -1;
            break;
        case IMX:
            AddRightIfMoved(xb, yb);
            Merge(cf, below, true);
            cf = -1;
            below = -1;
            break;
        case IMM:
            AddRightIfMoved(xb, yb);
            Merge(cf, below, true);
            below = -1;
            Open(edge, xb, yb);
            cf = above;
            break;
        case EMM:
            AddLeftIfMoved(xb, yb);
            Merge(cf, below, false);
            below = -1;
            Open(edge, xb, yb);
            cf = above;
            break;
        case LED:
            if (edge->bot.y == yb)
                AddLeft(below, xb, yb);
            above = below;
            px = xb;
            break;
        case RED:
            if (edge->bot.y == yb)
                AddRight(below, xb, yb);
            above = below;
            px = xb;
            break;
        default:
            break;
        }
    }

    void Crossing(int vclass, CLIPEDGE* e0, CLIPEDGE* e1, double ix, double iy)
    {
        int p = e0->outp[ABOVE], q = e1->outp[ABOVE];
        switch (vclass) {
        case EMN:
        case IMN:
            Open(e0, ix, iy);
            e1->outp[ABOVE] = e0->outp[ABOVE];
            break;
        case ERI:
            if (p >= 0) {
                AddRight(p, ix, iy);
                e1->outp[ABOVE] = p;
                e0->outp[ABOVE] = -1;
            }
            break;
        case ELI:
            if (q >= 0) {
                AddLeft(q, ix, iy);
                e0->outp[ABOVE] = q;
                e1->outp[ABOVE] = -1;
            }
            break;
        case EMX:
            if (p >= 0 && q >= 0) {
                AddLeft(p, ix, iy);
                Merge(p, q, false);
                e0->outp[ABOVE] = e1->outp[ABOVE] = -1;
            }
            break;
        case ILI:
            if (p >= 0) {
                AddLeft(p, ix, iy);
                e1->outp[ABOVE] = p;
                e0->outp[ABOVE] = -1;
            }
            break;
        case IRI:
            if (q >= 0) {
                AddRight(q, ix, iy);
                e0->outp[ABOVE] = q;
                e1->outp[ABOVE] = -1;
            }
            break;
        case IMX:
            if (p >= 0 && q >= 0) {
                AddRight(p, ix, iy);
                Merge(p, q, true);
                e0->outp[ABOVE] = e1->outp[ABOVE] = -1;
            }
            break;
        case IMM:
            if (p >= 0 && q >= 0) {
                AddRight(p, ix, iy);
                Merge(p, q, true);
                Open(e0, ix, iy);
                e1->outp[ABOVE] = e0->outp[ABOVE];
            }
            break;
        case EMM:
            if (p >= 0 && q >= 0) {
                AddLeft(p, ix, iy);
                Merge(p, q, false);
                Open(e0, ix, iy);
                e1->outp[ABOVE] = e0->outp[ABOVE];
            }
            break;
        default:
            break;
        }
    }

    // The alive contours of more than two vertices, the most recently opened first; each chain read from its
    // left end and stored from the last slot to the first.
    void Result(CLIPPOLYGON* result)
    {
        result->num_contours = 0;
        result->hole = nullptr;
        result->contour = nullptr;
        std::vector<int> keep;
        std::vector<int> count;
        for (int i = static_cast<int>(c.size()) - 1; i >= 0; i--) {
            if (!c[i].active)
                continue;
            const int n = c[i].count;
            if (n > 2) {
                keep.push_back(i);
                count.push_back(n);
            }
        }
        if (keep.empty())
            return;
        const int nc = static_cast<int>(keep.size());
        if (!AllocPtr2_(&result->hole, 0, nc * static_cast<int>(sizeof(int32_t))))
            return;
        if (!AllocPtr2_(&result->contour, 0, nc * static_cast<int>(sizeof(CLIPCONTOUR)))) {
            AllocPtr2_(&result->hole, 0, 0);
            return;
        }
        result->num_contours = nc;
        for (int j = 0; j < nc; j++) {
            const Contour& k = c[keep[j]];
            CLIPCONTOUR& out = result->contour[j];
            result->hole[j] = k.hole;
            if (!AllocPtr2_(&out.vertex, 0, count[j] * static_cast<int>(sizeof(CLIPVERTEX)))) {
                out.num_vertices = 0;
                continue;
            }
            out.num_vertices = count[j];
            int slot = count[j] - 1;
            for (int t = k.left; t >= 0 && slot >= 0; t = v[t].next)
                out.vertex[slot--] = {v[t].x, v[t].y};
        }
    }
};

// Output of the sweep as triangle strips: each a left and a right chain between two edges.
struct StripOutput {
    struct Vertex {
        double x, y;
        int next;
    };
    struct Strip {
        int active;
        int head[2], tail[2];   // [LEFT/RIGHT]
    };
    std::vector<Vertex> v;
    std::vector<Strip> s;
    CLIPEDGE* cf = nullptr;
    int cft = 0;

    void New(CLIPEDGE* e, double x, double y)
    {
        if (!e)
            return;
        v.push_back({x, y, -1});
        int vi = static_cast<int>(v.size()) - 1;
        s.push_back({1, {vi, -1}, {vi, -1}});
        e->outp[ABOVE] = static_cast<int>(s.size()) - 1;
    }
    void Add(CLIPEDGE* e, int side, int lr, double x, double y)
    {
        if (!e || e->outp[side] < 0)
            return;
        Strip& t = s[e->outp[side]];
        v.push_back({x, y, -1});
        int vi = static_cast<int>(v.size()) - 1;
        if (t.tail[lr] < 0)
            t.head[lr] = vi;
        else
            v[t.tail[lr]].next = vi;
        t.tail[lr] = vi;
        t.active++;
    }
    static int StripAbove(const CLIPEDGE* e)
    {
        return e ? e->outp[ABOVE] : -1;
    }
    // The nearest edge with a strip above, stepping left (or right) from e; its x at height y.
    static CLIPEDGE* Neighbour(CLIPEDGE* e, bool left, double y, double* x)
    {
        do
            e = left ? e->prev : e->next;
        while (e && e->outp[ABOVE] < 0);
        if (e)
            *x = e->bot.x + e->dx * (y - e->bot.y);
        return e;
    }

    void Reserve(size_t heights) { v.reserve(heights + 16); }
    void BeginBoundary() {}

    void Boundary(int vclass, CLIPEDGE* edge, double yb)
    {
        double xb = edge->xb;
        switch (vclass) {
        case EMN:
            New(edge, xb, yb);
            cf = edge;
            break;
        case ERI:
            edge->outp[ABOVE] = StripAbove(cf);
            if (cf && xb != cf->xb)
                Add(edge, ABOVE, RIGHT, xb, yb);
            cf = nullptr;
            break;
        case ELI:
            Add(edge, BELOW, LEFT, xb, yb);
            edge->outp[ABOVE] = -1;
            cf = edge;
            break;
        case EMX:
            if (cf && xb != cf->xb)
                Add(edge, BELOW, RIGHT, xb, yb);
            edge->outp[ABOVE] = -1;
            cf = nullptr;
            break;
        case IMN:
            if (cft == LED && cf) {
                if (cf->bot.y != yb)
                    Add(cf, BELOW, LEFT, cf->xb, yb);
                New(cf, cf->xb, yb);
            }
            edge->outp[ABOVE] = StripAbove(cf);
            Add(edge, ABOVE, RIGHT, xb, yb);
            break;
        case ILI:
            New(edge, xb, yb);
            cf = edge;
            cft = ILI;
            break;
        case IRI:
            if (cft == LED && cf) {
                if (cf->bot.y != yb)
                    Add(cf, BELOW, LEFT, cf->xb, yb);
                New(cf, cf->xb, yb);
            }
            Add(edge, BELOW, RIGHT, xb, yb);
            edge->outp[ABOVE] = -1;
            break;
        case IMX:
            Add(edge, BELOW, LEFT, xb, yb);
            edge->outp[ABOVE] = -1;
            cft = IMX;
            break;
        case IMM:
            Add(edge, BELOW, LEFT, xb, yb);
            edge->outp[ABOVE] = StripAbove(cf);
            if (cf && xb != cf->xb)
                Add(cf, ABOVE, RIGHT, xb, yb);
            cf = edge;
            break;
        case EMM:
            Add(edge, BELOW, RIGHT, xb, yb);
            edge->outp[ABOVE] = -1;
            New(edge, xb, yb);
            cf = edge;
            break;
        case LED:
            if (edge->bot.y == yb)
                Add(edge, BELOW, LEFT, xb, yb);
            edge->outp[ABOVE] = edge->outp[BELOW];
            cf = edge;
            cft = LED;
            break;
        case RED:
            edge->outp[ABOVE] = StripAbove(cf);
            if (cft == LED && cf) {
                if (cf->bot.y == yb) {
                    Add(edge, BELOW, RIGHT, xb, yb);
                } else if (edge->bot.y == yb) {
                    Add(cf, BELOW, LEFT, cf->xb, yb);
                    Add(edge, BELOW, RIGHT, xb, yb);
                }
            } else {
                Add(edge, BELOW, RIGHT, xb, yb);
                Add(edge, ABOVE, RIGHT, xb, yb);
            }
            cf = nullptr;
            break;
        default:
            break;
        }
    }

    void Crossing(int vclass, CLIPEDGE* e0, CLIPEDGE* e1, double ix, double iy)
    {
        int p = e0->outp[ABOVE], q = e1->outp[ABOVE];
        double px = 0, nx = 0;
        CLIPEDGE *P = nullptr, *N = nullptr;
        switch (vclass) {
        case EMN:
            New(e1, ix, iy);
            e0->outp[ABOVE] = e1->outp[ABOVE];
            break;
        case ERI:
            if (p >= 0) {
                P = Neighbour(e0, true, iy, &px);
                Add(P, ABOVE, LEFT, px, iy);
                Add(e0, ABOVE, RIGHT, ix, iy);
                e1->outp[ABOVE] = e0->outp[ABOVE];
                e0->outp[ABOVE] = -1;
            }
            break;
        case ELI:
            if (q >= 0) {
                N = Neighbour(e1, false, iy, &nx);
                Add(e1, ABOVE, LEFT, ix, iy);
                Add(N, ABOVE, RIGHT, nx, iy);
                e0->outp[ABOVE] = e1->outp[ABOVE];
                e1->outp[ABOVE] = -1;
            }
            break;
        case EMX:
            if (p >= 0 && q >= 0) {
                Add(e0, ABOVE, LEFT, ix, iy);
                e0->outp[ABOVE] = e1->outp[ABOVE] = -1;
            }
            break;
        case IMN:
            P = Neighbour(e0, true, iy, &px);
            Add(P, ABOVE, LEFT, px, iy);
            N = Neighbour(e1, false, iy, &nx);
            Add(N, ABOVE, RIGHT, nx, iy);
            New(P, px, iy);
            e1->outp[ABOVE] = StripAbove(P);
            Add(e1, ABOVE, RIGHT, ix, iy);
            New(e0, ix, iy);
            if (N) {
                N->outp[ABOVE] = e0->outp[ABOVE];
                Add(N, ABOVE, RIGHT, nx, iy);
            }
            break;
        case ILI:
            if (p >= 0) {
                Add(e0, ABOVE, LEFT, ix, iy);
                N = Neighbour(e1, false, iy, &nx);
                Add(N, ABOVE, RIGHT, nx, iy);
                e1->outp[ABOVE] = e0->outp[ABOVE];
                e0->outp[ABOVE] = -1;
            }
            break;
        case IRI:
            if (q >= 0) {
                Add(e1, ABOVE, RIGHT, ix, iy);
                P = Neighbour(e0, true, iy, &px);
                Add(P, ABOVE, LEFT, px, iy);
                e0->outp[ABOVE] = e1->outp[ABOVE];
                e1->outp[ABOVE] = -1;
            }
            break;
        case IMX:
            if (p >= 0 && q >= 0) {
                Add(e0, ABOVE, RIGHT, ix, iy);
                Add(e1, ABOVE, LEFT, ix, iy);
                e0->outp[ABOVE] = e1->outp[ABOVE] = -1;
                P = Neighbour(e0, true, iy, &px);
                Add(P, ABOVE, LEFT, px, iy);
                New(P, px, iy);
                N = Neighbour(e1, false, iy, &nx);
                Add(N, ABOVE, RIGHT, nx, iy);
                if (N) {
                    N->outp[ABOVE] = StripAbove(P);
                    Add(N, ABOVE, RIGHT, nx, iy);
                }
            }
            break;
        case IMM:
            if (p >= 0 && q >= 0) {
                Add(e0, ABOVE, RIGHT, ix, iy);
                Add(e1, ABOVE, LEFT, ix, iy);
                P = Neighbour(e0, true, iy, &px);
                Add(P, ABOVE, LEFT, px, iy);
                New(P, px, iy);
                N = Neighbour(e1, false, iy, &nx);
                Add(N, ABOVE, RIGHT, nx, iy);
                e1->outp[ABOVE] = StripAbove(P);
                Add(e1, ABOVE, RIGHT, ix, iy);
                New(e0, ix, iy);
                if (N) {
                    N->outp[ABOVE] = e0->outp[ABOVE];
                    Add(N, ABOVE, RIGHT, nx, iy);
                }
            }
            break;
        case EMM:
            if (p >= 0 && q >= 0) {
                Add(e0, ABOVE, LEFT, ix, iy);
                New(e1, ix, iy);
                e0->outp[ABOVE] = e1->outp[ABOVE];
            }
            break;
        default:
            break;
        }
    }

    // Strips of more than two vertices in creation order, their vertices taken alternately from the left and
    // the right chain.
    void Result(CLIPSTRIPS* result)
    {
        result->num_strips = 0;
        result->strip = nullptr;
        int n = 0;
        for (const Strip& t : s)
            n += t.active > 2;
        if (n == 0 || !AllocPtr2_(&result->strip, 0, n * static_cast<int>(sizeof(CLIPCONTOUR))))
            return;
        result->num_strips = n;
        int j = 0;
        for (const Strip& t : s) {
            if (t.active <= 2)
                continue;
            CLIPCONTOUR& out = result->strip[j++];
            if (!AllocPtr2_(&out.vertex, 0, t.active * static_cast<int>(sizeof(CLIPVERTEX)))) {
                out.num_vertices = 0;
                continue;
            }
            int k = 0;
            int lt = t.head[LEFT], rt = t.head[RIGHT];
            while ((lt >= 0 || rt >= 0) && k < t.active) {
                if (lt >= 0) {
                    out.vertex[k++] = {v[lt].x, v[lt].y};
                    lt = v[lt].next;
                }
                if (rt >= 0 && k < t.active) {
                    out.vertex[k++] = {v[rt].x, v[rt].y};
                    rt = v[rt].next;
                }
            }
            out.num_vertices = k;
        }
    }
};

void SetEmpty(CLIPPOLYGON* p)
{
    p->num_contours = 0;
    p->hole = nullptr;
    p->contour = nullptr;
}

bool TrivialEmpty(int op, const CLIPPOLYGON* subj, const CLIPPOLYGON* clip)
{
    if (op < CLIP_UNION || op > CLIP_XOR)
        return true;
    return (subj->num_contours == 0 && clip->num_contours == 0) ||
           (subj->num_contours == 0 && (op == CLIP_INTERSECTION || op == CLIP_DIFFERENCE)) ||
           (clip->num_contours == 0 && op == CLIP_INTERSECTION);
}

// The status of a point from the clip and the subject statuses, for the operation.
constexpr int Combine(int op, int c, int s)
{
    switch (op) {
    case CLIP_INTERSECTION:
    case CLIP_DIFFERENCE:
        return c && s;
    case CLIP_UNION:
        return c || s;
    default:
        return c ^ s;
    }
}

// The sweep shared by the contour and the strip output. A set that is also the result (alias) is freed once
// the sweep is done. false when nothing was entered (no local minimum). Made once per operation, so that the
// tests on the operation, taken for every edge of every beam, are settled when it is compiled.
template <int OP, class OUTPUT>
bool SweepFor(CLIPPOLYGON* subj, CLIPPOLYGON* clip, CLIPPOLYGON* alias, OUTPUT& out)
{
    constexpr int op = OP;
    if ((op == CLIP_INTERSECTION || op == CLIP_DIFFERENCE) && subj->num_contours > 0 && clip->num_contours > 0)
        minimax_test(subj, clip, op);

    std::map<double, CLIPEDGE*> lmt;
    std::vector<double> sbt;
    std::vector<CLIPEDGE> subjBounds, clipBounds;
    std::vector<CLIPVERTEX> subjKept, clipKept;
    if (subj->num_contours > 0)
        build_lmt(lmt, sbt, subj, SUBJ, op, subjBounds, subjKept);
    if (clip->num_contours > 0)
        build_lmt(lmt, sbt, clip, CLIP, op, clipBounds, clipKept);
    // The bounds read the sets' vertices in place: a set that is also the result goes once the sweep is done.
    const auto freeAlias = [&] {
        if (alias && (alias == subj || alias == clip))
            poly_free_polygon(alias);
    };
    if (lmt.empty()) {
        freeAlias();
        return false;
    }
    SortHeights(sbt);
    sbt.erase(std::unique(sbt.begin(), sbt.end()), sbt.end());
    out.Reserve(sbt.size());

    int parity[2] = {LEFT, LEFT};
    if (op == CLIP_DIFFERENCE)
        parity[CLIP] = RIGHT;

    auto localMin = lmt.begin();
    CLIPEDGE* aet = nullptr;
    std::vector<CLIPCROSSING> it;
    std::vector<CLIPSORTEDEDGE> st;
    double yb = 0, yt = 0, dy = 0;
    size_t scanbeam = 0;
    while (scanbeam < sbt.size()) {
        yb = sbt[scanbeam++];
        if (scanbeam < sbt.size()) {
            yt = sbt[scanbeam];
            dy = yt - yb;
        }

        // Boundary: new bounds, bundles, then the vertices along the boundary.
        if (localMin != lmt.end() && localMin->first == yb) {
            for (CLIPEDGE* edge = localMin->second; edge;) {
                CLIPEDGE* nextBound = edge->next_bound;
                AddEdgeToAet(&aet, edge);
                edge = nextBound;
            }
            ++localMin;
        }

        CLIPEDGE* e0 = aet;
        for (CLIPEDGE* edge = aet; edge; edge = edge->next) {
            edge->bundle[ABOVE][edge->type] = edge->top.y != yb;
            edge->bundle[ABOVE][!edge->type] = 0;
            edge->bstate[ABOVE] = UNBUNDLED;
            if (edge == aet || !edge->bundle[ABOVE][edge->type])
                continue;
            if (Eq(e0->xb, edge->xb) && Eq(e0->dx, edge->dx) && e0->top.y != yb) {
                edge->bundle[ABOVE][edge->type] ^= e0->bundle[ABOVE][edge->type];
                edge->bundle[ABOVE][!edge->type] = e0->bundle[ABOVE][!edge->type];
                edge->bstate[ABOVE] = BUNDLE_HEAD;
                e0->bundle[ABOVE][CLIP] = 0;
                e0->bundle[ABOVE][SUBJ] = 0;
                e0->bstate[ABOVE] = BUNDLE_TAIL;
            }
            e0 = edge;
        }

        int horiz[2] = {NH, NH};
        out.BeginBoundary();
        for (CLIPEDGE* edge = aet; edge; edge = edge->next) {
            int exists[2];
            exists[CLIP] = edge->bundle[ABOVE][CLIP] + (edge->bundle[BELOW][CLIP] << 1);
            exists[SUBJ] = edge->bundle[ABOVE][SUBJ] + (edge->bundle[BELOW][SUBJ] << 1);
            if (!exists[CLIP] && !exists[SUBJ])
                continue;
            edge->bside[CLIP] = parity[CLIP];
            edge->bside[SUBJ] = parity[SUBJ];

            int contributing;
            switch (op) {
            case CLIP_INTERSECTION:
            case CLIP_DIFFERENCE:
                contributing = (exists[CLIP] && (parity[SUBJ] || horiz[SUBJ])) ||
                               (exists[SUBJ] && (parity[CLIP] || horiz[CLIP])) ||
                               (exists[CLIP] && exists[SUBJ] && parity[CLIP] == parity[SUBJ]);
                break;
            case CLIP_UNION:
                contributing = (exists[CLIP] && (!parity[SUBJ] || horiz[SUBJ])) ||
                               (exists[SUBJ] && (!parity[CLIP] || horiz[CLIP])) ||
                               (exists[CLIP] && exists[SUBJ] && parity[CLIP] == parity[SUBJ]);
                break;
            default:
                contributing = exists[CLIP] || exists[SUBJ];
                break;
            }
            int hc = horiz[CLIP] != NH, hs = horiz[SUBJ] != NH;
            int la = Combine(op, parity[CLIP], parity[SUBJ]);
            int ra = Combine(op, parity[CLIP] ^ edge->bundle[ABOVE][CLIP], parity[SUBJ] ^ edge->bundle[ABOVE][SUBJ]);
            int lb = Combine(op, parity[CLIP] ^ hc, parity[SUBJ] ^ hs);
            int rb = Combine(op, parity[CLIP] ^ hc ^ edge->bundle[BELOW][CLIP],
                             parity[SUBJ] ^ hs ^ edge->bundle[BELOW][SUBJ]);

            parity[CLIP] ^= edge->bundle[ABOVE][CLIP];
            parity[SUBJ] ^= edge->bundle[ABOVE][SUBJ];
            if (exists[CLIP])
                horiz[CLIP] = next_h_state[horiz[CLIP]][((exists[CLIP] - 1) << 1) + parity[CLIP]];
            if (exists[SUBJ])
                horiz[SUBJ] = next_h_state[horiz[SUBJ]][((exists[SUBJ] - 1) << 1) + parity[SUBJ]];

            if (contributing)
                out.Boundary(lb + (rb << 1) + (la << 2) + (ra << 3), edge, yb);
        }

        // Edges ending here leave the table; the others get their x at the top of the beam.
        for (CLIPEDGE* edge = aet; edge; edge = edge->next) {
            if (edge->top.y == yb) {
                CLIPEDGE* prev = edge->prev;
                CLIPEDGE* next = edge->next;
                if (prev)
                    prev->next = next;
                else
                    aet = next;
                if (next)
                    next->prev = prev;
                if (edge->bstate[BELOW] == BUNDLE_HEAD && prev && prev->bstate[BELOW] == BUNDLE_TAIL) {
                    prev->outp[BELOW] = edge->outp[BELOW];
                    prev->bstate[BELOW] = UNBUNDLED;
                    if (prev->prev && prev->prev->bstate[BELOW] == BUNDLE_TAIL)
                        prev->bstate[BELOW] = BUNDLE_HEAD;
                }
            } else {
                edge->xt = edge->top.y == yt ? edge->top.x : edge->bot.x + edge->dx * (yt - edge->bot.y);
            }
        }

        if (scanbeam >= sbt.size())
            break;

        // Inside the beam: the crossings in height order.
        build_intersection_table(it, aet, dy, st);
        for (const CLIPCROSSING& x : it) {
            CLIPEDGE* a = x.ie[0];
            CLIPEDGE* b = x.ie[1];
            if ((a->bundle[ABOVE][CLIP] || a->bundle[ABOVE][SUBJ]) && (b->bundle[ABOVE][CLIP] || b->bundle[ABOVE][SUBJ])) {
                int in[2];
                for (int k = 0; k < 2; k++)
                    in[k] = (a->bundle[ABOVE][k] && !a->bside[k]) || (b->bundle[ABOVE][k] && b->bside[k]) ||
                            (!a->bundle[ABOVE][k] && !b->bundle[ABOVE][k] && a->bside[k] && b->bside[k]);
                int f1 = Combine(op, in[CLIP], in[SUBJ]);
                int f2 = Combine(op, in[CLIP] ^ b->bundle[ABOVE][CLIP], in[SUBJ] ^ b->bundle[ABOVE][SUBJ]);
                int f3 = Combine(op, in[CLIP] ^ a->bundle[ABOVE][CLIP], in[SUBJ] ^ a->bundle[ABOVE][SUBJ]);
                int f4 = Combine(op, in[CLIP] ^ b->bundle[ABOVE][CLIP] ^ a->bundle[ABOVE][CLIP],
                                 in[SUBJ] ^ b->bundle[ABOVE][SUBJ] ^ a->bundle[ABOVE][SUBJ]);
                out.Crossing(f1 + (f2 << 1) + (f3 << 2) + (f4 << 3), a, b, x.x, x.y + yb);
            }

            for (int k = 0; k < 2; k++) {
                if (a->bundle[ABOVE][k])
                    b->bside[k] = !b->bside[k];
                if (b->bundle[ABOVE][k])
                    a->bside[k] = !a->bside[k];
            }

            // The bundles of a and b change places in the table.
            CLIPEDGE* prev = a->prev;
            CLIPEDGE* next = b->next;
            if (!a->next || !b)
                continue;
            if (next)
                next->prev = a;
            if (a->bstate[ABOVE] == BUNDLE_HEAD) {
                do
                    prev = prev ? prev->prev : nullptr;
                while (prev && prev->bstate[ABOVE] == BUNDLE_TAIL);
            }
            if (!prev) {
                aet->prev = b;
                b->next = aet;
                aet = a->next;
            } else {
                prev->next->prev = b;
                b->next = prev->next;
                prev->next = a->next;
            }
            a->next->prev = prev;
            b->next->prev = b;
            a->next = next;
        }

        // The next beam: edges ending at its bottom give their place to the next edge of their bound.
        for (CLIPEDGE* edge = aet; edge; edge = edge->next) {
            edge->outp[BELOW] = edge->outp[ABOVE];
            edge->bstate[BELOW] = edge->bstate[ABOVE];
            edge->bundle[BELOW][CLIP] = edge->bundle[ABOVE][CLIP];
            edge->bundle[BELOW][SUBJ] = edge->bundle[ABOVE][SUBJ];
            if (edge->top.y == yt && edge->Continues())
                edge->Advance(op);
            else
                edge->xb = edge->xt;
            edge->outp[ABOVE] = -1;
        }
    }
    freeAlias();
    return true;
}

template <class OUTPUT>
bool Sweep(int op, CLIPPOLYGON* subj, CLIPPOLYGON* clip, CLIPPOLYGON* alias, OUTPUT& out)
{
    switch (op) {
    case CLIP_UNION:
        return SweepFor<CLIP_UNION>(subj, clip, alias, out);
    case CLIP_INTERSECTION:
        return SweepFor<CLIP_INTERSECTION>(subj, clip, alias, out);
    case CLIP_DIFFERENCE:
        return SweepFor<CLIP_DIFFERENCE>(subj, clip, alias, out);
    default:
        return SweepFor<CLIP_XOR>(subj, clip, alias, out);
    }
}

}  // namespace

int poly_add_contour(CLIPPOLYGON* set, const CLIPCONTOUR* contour, int hole)
{
    if (!set || !contour || contour->num_vertices < 1)
        return 0;
    const int n = set->num_contours;
    int32_t* holes = nullptr;
    CLIPCONTOUR* contours = nullptr;
    CLIPVERTEX* vertices = nullptr;
    const int vertexBytes = contour->num_vertices * static_cast<int>(sizeof(CLIPVERTEX));
    if (!AllocPtr2_(&holes, 0, (n + 1) * static_cast<int>(sizeof(int32_t))))
        return 0;
    if (!AllocPtr2_(&contours, 0, (n + 1) * static_cast<int>(sizeof(CLIPCONTOUR)))) {
        AllocPtr2_(&holes, 0, 0);
        return 0;
    }
    if (!AllocPtr2_(&vertices, 0, vertexBytes)) {
        AllocPtr2_(&holes, 0, 0);
        AllocPtr2_(&contours, 0, 0);
        return 0;
    }
    if (n > 0) {
        std::memcpy(holes, set->hole, static_cast<size_t>(n) * sizeof(int32_t));
        std::memcpy(contours, set->contour, static_cast<size_t>(n) * sizeof(CLIPCONTOUR));
    }
    std::memcpy(vertices, contour->vertex, static_cast<size_t>(vertexBytes));
    holes[n] = hole;
    contours[n] = {contour->num_vertices, vertices};
    if (set->hole)
        AllocPtr2_(&set->hole, 0, 0);
    if (set->contour)
        AllocPtr2_(&set->contour, 0, 0);
    set->hole = holes;
    set->contour = contours;
    set->num_contours = n + 1;
    return 1;
}

void poly_free_polygon(CLIPPOLYGON* set)
{
    if (!set)
        return;
    for (int c = 0; c < set->num_contours; c++) {
        if (set->contour && set->contour[c].vertex)
            AllocPtr2_(&set->contour[c].vertex, 0, 0);
    }
    if (set->hole)
        AllocPtr2_(&set->hole, 0, 0);
    if (set->contour)
        AllocPtr2_(&set->contour, 0, 0);
    set->num_contours = 0;
}

void poly_polygon_clip(int op, CLIPPOLYGON* subject, CLIPPOLYGON* clip, CLIPPOLYGON* result)
{
    if (TrivialEmpty(op, subject, clip)) {
        if (result == subject || result == clip)
            poly_free_polygon(result);
        SetEmpty(result);
        return;
    }
    ContourOutput out;
    if (!Sweep(op, subject, clip, result, out)) {
        SetEmpty(result);
        return;
    }
    out.Result(result);
}

void poly_compute_Facets(int op, CLIPPOLYGON* subject, CLIPPOLYGON* clip, CLIPSTRIPS* strips)
{
    strips->num_strips = 0;
    strips->strip = nullptr;
    if (TrivialEmpty(op, subject, clip))
        return;
    StripOutput out;
    if (Sweep(op, subject, clip, nullptr, out))
        out.Result(strips);
}

void poly_get_facets(CLIPPOLYGON* set, CLIPSTRIPS* strips)
{
    CLIPPOLYGON empty = {0, nullptr, nullptr};
    poly_compute_Facets(CLIP_DIFFERENCE, set, &empty, strips);
}

void poly_dispose_groups(CLIPSTRIPS* strips)
{
    if (!strips)
        return;
    for (int s = 0; s < strips->num_strips; s++) {
        if (strips->strip && strips->strip[s].vertex)
            AllocPtr2_(&strips->strip[s].vertex, 0, 0);
    }
    if (strips->strip)
        AllocPtr2_(&strips->strip, 0, 0);
    strips->num_strips = 0;
}
