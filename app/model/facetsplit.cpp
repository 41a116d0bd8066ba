/*
 * Divides a facet into convex pieces by cutting them one at a time from a doubly linked loop of
 * its nodes, and splits facets along a marked cut. Facet_Divide copies the nodes into work arrays,
 * flattens them onto a coordinate plane, gives each node a turning value and lets DivideLoop take
 * pieces until a last convex one remains. The work arrays and st are shared by these steps, so one
 * division must end before another begins. Pieces are appended to the layer and the divided facet
 * is left for the caller to delete; a failed division removes what it appended. The selection,
 * layer and visiting functions are built on Facet_Divide, while Facet_SplitFacetsInList works
 * alone from node marks.
 */
#include "model/facetsplit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <unordered_set>

#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/vector.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/window.h"

namespace {

// A node of the loop being divided. prev and next are positions in BoucleH, not node numbers of
// the layer, and are relinked as pieces are cut off.
struct LOOPREC {
    float x, y, z;
    // Turning value from 0 to 4: 2 is straight on, more is convex and less is reflex. A node that
    // has been cut off holds 1000.
    float angle;
    int32_t own;
    int32_t prev;
    int32_t next;
    // 0 once the node lies inside the border of a finished piece and has left the loop.
    int16_t active;
};

// State of the division under way, cleared by Facet_Divide and read by nearly every step.
struct SPLITSTATE {
    int n;
    // Nodes still in the loop. The first `remaining` entries of IndiceH are these nodes whenever
    // DivideLoop picks a start.
    int remaining;
    // A position known to be still in the loop, from which next links reach all the others.
    int head;
    int pieces;
    // Nodes the last piece took out of the loop: its count less its two end nodes.
    int removed;
    int candidate;        // nodes in the current candidate
    int direction;        // +1 along next links, -1 along previous links
    int orientation;      // +1, or -1 when the loop runs clockwise in the projection
    // +1 to write the candidate as collected, -1 to write it backwards, so that each piece keeps
    // the node order of the divided facet.
    int writeOrder;
    int maxNodes;
    float box[4];         // min x, min y, max x, max y of the candidate
    LAYER* layer;
    int color;
};

// Copy of the facet's node words, in loop order. Pieces are written from it, so changes to the
// coordinates in BoucleH never reach the layer.
uint32_t* workNodes = nullptr;
LOOPREC* BoucleH = nullptr;
// Positions in BoucleH sorted by rising angle: the sharpest reflex nodes first, the removed ones
// last.
int32_t* IndiceH = nullptr;
float* PolygoneH = nullptr;        // three floats per point
// Positions in BoucleH of the candidate's nodes, in the order they were walked; PolygoneH holds
// their points in the same order.
int32_t* Ind_PolygoneH = nullptr;
SPLITSTATE st;

// Slightly above 2, so a node in the middle of a straight line does not count as convex.
constexpr double kConvex = 2.000001;
// Written over the start position when a walk has used up the whole loop. It is negative, so it
// cannot be mistaken for a position.
constexpr int kFailedStart = -88888;

// Maps a direction to a number that grows from 0 to 4 counterclockwise without trigonometry: (1,0)
// gives 0, (0,1) gives 1, (-1,0) gives 2 and (0,-1) gives 3. Only the order and the quarter turns
// match a true angle.
double Pseudo(double dx, double dy)
{
    // A zero vector has no direction and would divide by zero below; it is given a diagonal one.
    if (dx == 0.0 && dy == 0.0)
        dx = dy = 1e-7;
    double len = std::sqrt(dx * dx + dy * dy);
    double ux = dx / len, uy = dy / len;
    return uy >= 0 ? 1.0 - ux : 3.0 + ux;
}

// Turning value at a position from its incoming and outgoing directions, oriented.
float Turning(double inx, double iny, double outx, double outy, int direction)
{
    // The 2 centres the scale on going straight. East then north gives 2 - 0 + 1 = 3, a left turn;
    // east then south gives 2 - 0 + 3 = 5, brought back to 1, a right turn.
    float t = static_cast<float>((2.0 - Pseudo(inx, iny)) + Pseudo(outx, outy));
    while (t >= 4.0f)
        t -= 4.0f;
    while (t < 0.0f)
        t += 4.0f;
    // Walking a loop backwards, or a clockwise loop forwards, swaps left and right. Mirroring
    // about 2 keeps convex above 2 in both cases; when both apply they cancel out.
    if (st.orientation * direction == -1)
        t = 4.0f - t;
    return t;
}

// Measures the angle at a position from its current neighbours, so it must be called after any
// relinking. It uses the forward links whatever the direction of the candidate.
float ValueAt(int p)
{
    const LOOPREC& c = BoucleH[p];
    const LOOPREC& a = BoucleH[c.prev];
    const LOOPREC& b = BoucleH[c.next];
    return Turning(static_cast<double>(c.x) - a.x, static_cast<double>(c.y) - a.y,
                   static_cast<double>(b.x) - c.x, static_cast<double>(b.y) - c.y, 1);
}

bool IsConvex(int p)
{
    return static_cast<double>(BoucleH[p].angle) >= kConvex;
}

// Frees what was allocated, also after a partial allocation. The tests matter because AllocPtr2_
// reports an error when asked to free a null pointer; it sets the freed ones to null.
void FreeWork()
{
    if (workNodes) AllocPtr2_(&workNodes, 0, 0);
    if (BoucleH) AllocPtr2_(&BoucleH, 0, 0);
    if (IndiceH) AllocPtr2_(&IndiceH, 0, 0);
    if (PolygoneH) AllocPtr2_(&PolygoneH, 0, 0);
    if (Ind_PolygoneH) AllocPtr2_(&Ind_PolygoneH, 0, 0);
}

}  // namespace

// Reduces the loop to two dimensions by dropping the axis along which its normal is longest, which
// keeps the flattened shape widest. The normal is estimated from the centroid and the first two
// nodes; 0 when those three are nearly in line.
static int FacetSp_Projection()
{
    double gx = 0, gy = 0, gz = 0;
    for (int i = 0; i < st.n; ++i) {
        gx += BoucleH[i].x;
        gy += BoucleH[i].y;
        gz += BoucleH[i].z;
    }
    gx /= st.n;
    gy /= st.n;
    gz /= st.n;
    double ax = BoucleH[0].x - gx, ay = BoucleH[0].y - gy, az = BoucleH[0].z - gz;
    double bx = BoucleH[1].x - gx, by = BoucleH[1].y - gy, bz = BoucleH[1].z - gz;
    double X = std::fabs(ay * bz - az * by), Y = std::fabs(az * bx - ax * bz), Z = std::fabs(ax * by - ay * bx);
    if (X < 1e-7 && Y < 1e-7 && Z < 1e-7)
        return 0;
    // The dropped coordinate is overwritten by z, so later steps read only x and y. This can
    // mirror the loop, which the orientation found in FacetSp_CalculeAllAngles makes up for.
    if (X >= Y && X >= Z) {
        for (int i = 0; i < st.n; ++i)
            BoucleH[i].x = BoucleH[i].z;
    } else if (Y >= X && Y >= Z) {
        for (int i = 0; i < st.n; ++i)
            BoucleH[i].y = BoucleH[i].z;
    }
    return 1;
}

// Fills in each angle and finds which way the loop runs. It needs the links to be set and the
// points projected.
static int FacetSp_CalculeAllAngles()
{
    st.orientation = 1;
    st.direction = 1;
    double sum = 0;
    for (int i = 0; i < st.n; ++i) {
        float v = ValueAt(i);
        // A value at either end of the scale means that the path turns straight back on itself;
        // such a loop is refused.
        if (static_cast<double>(v) > 3.9999999 || (v >= 0.0f && static_cast<double>(v) < 1e-7))
            return 0;
        BoucleH[i].angle = v;
        sum += v;
    }
    // Incoming and outgoing directions cancel around the loop, so the sum is 2n plus a multiple of
    // 4. A counterclockwise square gives 4 x 3 = 12, or 2n + 4; a clockwise one gives 4 x 1 = 4,
    // or 2n - 4. In the second case the stored angles are mirrored to agree with what Turning
    // returns from then on.
    if (std::lround(sum) == 2L * st.n - 4) {
        st.orientation = -1;
        for (int i = 0; i < st.n; ++i)
            BoucleH[i].angle = 4.0f - BoucleH[i].angle;
    }
    return 1;
}

// Quicksort of IndiceH by the angles it points to; BoucleH itself stays in place, since its links
// are positions.
static void FacetSp_SortAngles(int lo, int hi)
{
    while (lo < hi) {
        float pivot = BoucleH[IndiceH[(lo + hi) / 2]].angle;
        int i = lo, j = hi;
        while (i <= j) {
            while (BoucleH[IndiceH[i]].angle < pivot)
                ++i;
            while (BoucleH[IndiceH[j]].angle > pivot)
                --j;
            if (i <= j) {
                int32_t t = IndiceH[i];
                IndiceH[i] = IndiceH[j];
                IndiceH[j] = t;
                ++i;
                --j;
            }
        }
        // Recursion takes the shorter part and the loop carries on with the longer one, which
        // keeps the stack depth logarithmic.
        if (j - lo < hi - i) {
            FacetSp_SortAngles(lo, j);
            lo = i;
        } else {
            FacetSp_SortAngles(i, hi);
            hi = j;
        }
    }
}

static int Step(int p, int direction)
{
    return direction > 0 ? BoucleH[p].next : BoucleH[p].prev;
}

// Grows a candidate from a start node for as long as it stays convex and within maxNodes. Returns
// 1 with the points copied to PolygoneH when it has at least three nodes. A reflex node may end
// the candidate but cannot be passed, because the piece would then bend inwards there.
static int FacetSp_SetPolygoneConvexe(int* start, int direction)
{
    int s = *start;
    st.direction = direction;
    st.candidate = 0;
    Ind_PolygoneH[st.candidate++] = s;
    int p = s;
    bool lastConvex = true;
    for (int i = 1;; ++i) {
        if (st.candidate >= st.maxNodes)
            break;
        // The next step would come back to the start. TryCandidate reads this value as the end of
        // the whole division.
        if (i >= st.remaining) {
            *start = kFailedStart;
            break;
        }
        p = Step(p, direction);
        // The second node becomes an inner corner of the piece, so a reflex one leaves a single
        // node and the candidate fails.
        if (i == 1) {
            if (!IsConvex(p))
                break;
            Ind_PolygoneH[st.candidate++] = p;
            continue;
        }
        // Three nodes with a convex middle one always form a convex triangle, so the closing side
        // needs no test yet.
        if (i == 2) {
            Ind_PolygoneH[st.candidate++] = p;
            lastConvex = IsConvex(p);
            if (!lastConvex)
                break;
            continue;
        }
        if (!lastConvex)
            break;
        // From the fourth node on, the side closing the piece from V back to S must also turn the
        // convex way at both ends. Every shorter candidate has passed the same test, which is why
        // TryCandidate can drop nodes from the end.
        const LOOPREC& S = BoucleH[s];
        const LOOPREC& Q1 = BoucleH[Ind_PolygoneH[1]];
        const LOOPREC& V = BoucleH[p];
        const LOOPREC& W = BoucleH[Ind_PolygoneH[st.candidate - 1]];
        float atS = Turning(static_cast<double>(S.x) - V.x, static_cast<double>(S.y) - V.y,
                            static_cast<double>(Q1.x) - S.x, static_cast<double>(Q1.y) - S.y, direction);
        float atV = Turning(static_cast<double>(V.x) - W.x, static_cast<double>(V.y) - W.y,
                            static_cast<double>(S.x) - V.x, static_cast<double>(S.y) - V.y, direction);
        if (static_cast<double>(atS) < kConvex || static_cast<double>(atV) < kConvex)
            break;
        Ind_PolygoneH[st.candidate++] = p;
        lastConvex = IsConvex(p);
        if (!lastConvex)
            break;
    }
    st.writeOrder = direction > 0 ? 1 : -1;
    if (st.candidate > 2) {
        for (int i = 0; i < st.candidate; ++i) {
            PolygoneH[3 * i] = BoucleH[Ind_PolygoneH[i]].x;
            PolygoneH[3 * i + 1] = BoucleH[Ind_PolygoneH[i]].y;
            PolygoneH[3 * i + 2] = BoucleH[Ind_PolygoneH[i]].z;
        }
        return 1;
    }
    return 0;
}

// Bounds of the current candidate, a cheap first test before the crossing count. It is computed
// again after each shortening.
static void CandidateBox()
{
    st.box[0] = st.box[2] = PolygoneH[0];
    st.box[1] = st.box[3] = PolygoneH[1];
    for (int i = 1; i < st.candidate; ++i) {
        float x = PolygoneH[3 * i], y = PolygoneH[3 * i + 1];
        if (x < st.box[0]) st.box[0] = x;
        if (x > st.box[2]) st.box[2] = x;
        if (y < st.box[1]) st.box[1] = y;
        if (y > st.box[3]) st.box[3] = y;
    }
}

// Counts the candidate's sides crossed by a ray going towards larger x; an odd count means inside.
// A point lying on a horizontal or vertical side counts as inside at once.
static int FacetSp_InsidePolygone(double x, double y)
{
    int c = st.candidate;
    int side = y < PolygoneH[1] ? 1 : -1;
    int crossings = 0;
    for (int i = 0; i < c; ++i) {
        int j = (i + 1) % c;
        double xi = PolygoneH[3 * i], yi = PolygoneH[3 * i + 1];
        double xj = PolygoneH[3 * j], yj = PolygoneH[3 * j + 1];
        if (yi == yj && y == yi && ((x > xi && x < xj) || (x > xj && x < xi)))
            return 1;
        if (xi == xj && x == xi && ((y > yi && y < yj) || (y > yj && y < yi)))
            return 1;
        // A side is crossed only when its ends fall on different sides of the ray's height. Equal
        // heights count as above, so a corner exactly on the ray is not counted twice, and the
        // division below never has yj equal to yi.
        int sideEnd = y < yj ? 1 : -1;
        if (sideEnd != side) {
            // With both ends to the right the crossing is certain; with only one, the meeting
            // point has to be computed.
            if (x < xi && x < xj) {
                ++crossings;
            } else if (x < xi || x < xj) {
                double xAt = xi + (y - yi) * (xj - xi) / (yj - yi);
                if (x < xAt)
                    ++crossings;
            }
            side = sideEnd;
        }
    }
    return crossings & 1;
}

// Refuses a candidate that holds another node still in the loop, since the cut would then run
// across the rest of the facet.
static int FacetSp_PolygoneConvexeOk()
{
    CandidateBox();
    for (int p = 0; p < st.n; ++p) {
        if (!BoucleH[p].active)
            continue;
        bool inCandidate = false;
        for (int i = 0; i < st.candidate && !inCandidate; ++i)
            inCandidate = Ind_PolygoneH[i] == p;
        if (inCandidate)
            continue;
        double x = BoucleH[p].x, y = BoucleH[p].y;
        if (!(x > st.box[0] && x < st.box[2] && y > st.box[1] && y < st.box[3]))
            continue;
        // Four points just around the node are tested, so that one lying on the candidate's border
        // is refused too. The sums are in double because a step of 1e-7 would often vanish in a
        // float.
        if (FacetSp_InsidePolygone(x + 1e-7, y) || FacetSp_InsidePolygone(x - 1e-7, y) ||
            FacetSp_InsidePolygone(x, y + 1e-7) || FacetSp_InsidePolygone(x, y - 1e-7))
            return 0;
    }
    return 1;
}

// Writes the candidate (Ind_PolygoneH, st.candidate nodes) as a piece.
static int FacetSp_RecPolygone()
{
    int c = st.candidate;
    if (c < 3)
        return 1;
    // Up to four nodes are passed to Facet_Add as separate words, more as a heap list. The list is
    // freed here only when the add fails.
    uint32_t words[4];
    uint32_t* list = nullptr;
    if (c > 4 && !AllocPtr2_(&list, 0, c * 4))
        return 0;
    for (int i = 0; i < c; ++i) {
        // Whole words are copied, with the bits outside NODEWORD_INDEX.
        int pos = st.writeOrder > 0 ? Ind_PolygoneH[i] : Ind_PolygoneH[c - 1 - i];
        if (c > 4)
            list[i] = workNodes[pos];
        else
            words[i] = workNodes[pos];
    }
    int ok;
    if (c > 4)
        ok = Facet_Add(st.layer, 1, st.color, c, 0, 0, 0, 0, list, 0, 0);
    else
        ok = Facet_Add(st.layer, 1, st.color, c, words[0], words[1], words[2], c == 4 ? words[3] : 0, nullptr, 0, 0);
    if (!ok) {
        if (list)
            AllocPtr2_(&list, 0, 0);
        return 0;
    }
    ++st.pieces;
    // The two end nodes stay in the loop, joined by the new side: a piece of 4 cut from a loop of
    // 6 removes 2 and leaves 4.
    st.removed = c - 2;
    st.remaining -= st.removed;
    return 1;
}

// Only the two end nodes have new neighbours, so only their angles change. The inner nodes get
// 1000, above any real angle, and the next sort sends them behind the active ones.
static void FacetSp_ReEvalueAngles(int f, int l)
{
    st.direction = 1;
    BoucleH[f].angle = ValueAt(f);
    BoucleH[l].angle = ValueAt(l);
    for (int i = 1; i < st.candidate - 1; ++i) {
        int p = Ind_PolygoneH[i];
        BoucleH[p].active = 0;
        BoucleH[p].angle = 1000.0f;
    }
}

// A candidate from s in one direction, shortened from its end until it passes; 1 when one passes.
static int TryCandidate(int s, int direction, bool* exhausted)
{
    int start = s;
    // A walk that fails only means that this start does not suit; kFailedStart is told apart
    // through `exhausted`, which ends the division.
    if (!FacetSp_SetPolygoneConvexe(&start, direction)) {
        if (start == kFailedStart)
            *exhausted = true;
        return 0;
    }
    if (start == kFailedStart) {
        *exhausted = true;
        return 0;
    }
    while (!FacetSp_PolygoneConvexeOk()) {
        if (st.candidate <= 3)
            return 0;
        // Dropping the last node is enough, as the points already in PolygoneH stay valid for the
        // shorter candidate.
        --st.candidate;
    }
    return 1;
}

// The remaining loop from the head, as the last piece.
static int LastPiece()
{
    st.candidate = 0;
    int p = st.head;
    for (int i = 0; i < st.remaining; ++i) {
        Ind_PolygoneH[st.candidate++] = p;
        p = BoucleH[p].next;
    }
    st.writeOrder = 1;
    return FacetSp_RecPolygone();
}

static bool RemainingAllConvex()
{
    int p = st.head;
    for (int i = 0; i < st.remaining; ++i) {
        if (!IsConvex(p))
            return false;
        p = BoucleH[p].next;
    }
    return true;
}

// Takes pieces from the loop until it is used up. Starts are tried from the most reflex node on,
// forwards and then backwards, and each cut puts the search back to the first entry. Returns 0
// when every remaining node has failed in turn; the pieces already added are then left to
// Facet_Divide to remove.
static int DivideLoop()
{
    int k = 0, tried = 0;
    for (;;) {
        int s = IndiceH[k];
        bool exhausted = false;
        int passed = TryCandidate(s, 1, &exhausted);
        if (!passed && !exhausted)
            passed = TryCandidate(s, -1, &exhausted);
        if (exhausted)
            return 0;
        if (passed) {
            int f = Ind_PolygoneH[0], l = Ind_PolygoneH[st.candidate - 1];
            // The ends are joined to each other, which takes the inner nodes out of the loop. A
            // backward walk met them in the opposite order, so the links are swapped.
            if (st.direction > 0) {
                BoucleH[f].next = l;
                BoucleH[l].prev = f;
            } else {
                BoucleH[f].prev = l;
                BoucleH[l].next = f;
            }
            st.head = f;
            if (!FacetSp_RecPolygone())
                return 0;
            // A triangle is convex whatever its angles, so it is written without another search.
            if (st.remaining == 3) {
                st.candidate = 3;
                Ind_PolygoneH[0] = st.head;
                Ind_PolygoneH[1] = BoucleH[st.head].next;
                Ind_PolygoneH[2] = BoucleH[Ind_PolygoneH[1]].next;
                st.writeOrder = 1;
                return FacetSp_RecPolygone();
            }
            FacetSp_ReEvalueAngles(f, l);
            // The size of the loop before this cut, so the sort covers the nodes just removed and
            // moves them past the active ones. Those removed earlier already lie beyond the range.
            int range = st.remaining + st.removed;
            FacetSp_SortAngles(0, range - 1);
            k = 0;
            tried = 0;
        } else {
            ++tried;
            k = (k + 1) % st.remaining;
        }
        // With maxNodes 4 and a loop of 6, one piece of 4 leaves 4 nodes; if all of them are
        // convex they form the last piece.
        if (st.remaining <= st.maxNodes && RemainingAllConvex())
            return LastPiece();
        if (tried >= st.remaining)
            return 0;
    }
}

// Removes the facets appended after the first count ones.
static void DropAppended(LAYER* layer, int count)
{
    // Deletes from the end, so the facets that are kept do not change index. The array is then cut
    // to size; the old size of -1 makes AllocPtr2_ reallocate without clearing anything.
    while (layer->iNbFacet > count)
        Facet_Del(layer, layer->iNbFacet - 1, 0);
    if (layer->pFacet)
        AllocPtr2_(&layer->pFacet, -1, count * static_cast<int>(sizeof(FACET)));
}

int Facet_Divide(LAYER* layer, int facet, int maxNodes)
{
    if (maxNodes < 3)
        maxNodes = 3;
    if (facet < 0 || facet >= layer->iNbFacet)
        return 0;
    const FACET* f = &layer->pFacet[facet];
    const uint32_t* words = FACET_NodeWords(f);
    int n = words ? FACET_NodeCount(f) : 0;
    if (n <= maxNodes)
        return 0;
    std::memset(&st, 0, sizeof st);
    st.n = n;
    st.maxNodes = maxNodes;
    st.layer = layer;
    // Colour and node words are copied before the division begins: adding pieces can move the
    // facet array, and f must not be used after that.
    st.color = f->iColor;
    // The chain stops at the first failure, and FreeWork releases the arrays that were made.
    bool ok = AllocPtr2_(&workNodes, 0, n * 4) && AllocPtr2_(&BoucleH, 0, n * static_cast<int>(sizeof(LOOPREC))) &&
              AllocPtr2_(&IndiceH, 0, n * 4) && AllocPtr2_(&PolygoneH, 0, n * 12) &&
              AllocPtr2_(&Ind_PolygoneH, 0, n * 4);
    int before = layer->iNbFacet;
    if (ok) {
        std::memcpy(workNodes, words, static_cast<size_t>(n) * 4);
        for (int i = 0; i < n; ++i) {
            const NODE& p = layer->pNode[workNodes[i] & NODEWORD_INDEX];
            BoucleH[i].x = p.x;
            BoucleH[i].y = p.y;
            BoucleH[i].z = p.z;
        }
        // Neighbours closer than 1e-4 on all three axes, the last and first nodes included, give
        // no reliable direction. This has to come before the projection, which overwrites a
        // coordinate.
        for (int i = 0; i < n && ok; ++i) {
            const LOOPREC& a = BoucleH[i];
            const LOOPREC& b = BoucleH[(i + n - 1) % n];
            if (std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f)
                ok = false;
        }
    }
    if (ok)
        ok = FacetSp_Projection();
    if (ok) {
        // The loop starts as a closed ring in the facet's own order; the angles are measured
        // through these links.
        for (int i = 0; i < n; ++i) {
            BoucleH[i].own = i;
            BoucleH[i].prev = (i + n - 1) % n;
            BoucleH[i].next = (i + 1) % n;
            BoucleH[i].active = 1;
            IndiceH[i] = i;
        }
        st.head = 0;
        st.remaining = n;
        ok = FacetSp_CalculeAllAngles();
    }
    if (ok) {
        FacetSp_SortAngles(0, n - 1);
        ok = DivideLoop();
    }
    FreeWork();
    if (!ok) {
        // The pieces made before the failure go with it: the facet stays whole and nothing overlaps it.
        if (layer->iNbFacet > before)
            DropAppended(layer, before);
        Sound(1);
        return 0;
    }
    return 1;
}

int Facet_VisitPieces(LAYER* layer, int facet, int maxNodes, const std::function<void(LAYER*, int)>& piece)
{
    if (facet < 0 || facet >= layer->iNbFacet)
        return 0;
    const FACET* f = &layer->pFacet[facet];
    // Uses the same lower bound of 3 as Facet_Divide, so a facet that it would refuse as small
    // enough is visited whole.
    if (FACET_NodeWords(f) && FACET_NodeCount(f) <= std::max(3, maxNodes)) {
        piece(layer, facet);
        return 1;
    }
    const int before = layer->iNbFacet;
    if (!Facet_Divide(layer, facet, maxNodes))
        return 0;
    // Pieces hold the indices from `before` up. The count is read at each turn, so a facet
    // appended by the callback would be visited and then dropped as well.
    for (int k = before; k < layer->iNbFacet; ++k)
        piece(layer, k);
    DropAppended(layer, before);
    return 1;
}

// Divides the marked facets of a layer and deletes each one that was divided. With stop equal to 1
// it ends at the first facet that still has too many nodes, gives its slot and index, and returns
// 0; otherwise such facets are left whole.
static int DivideMarked(LAYER* layer, int maxNodes, unsigned char stop, int slot, int* outSlot, int* outFacet)
{
    int before = layer->iNbFacet;
    bool deleted = false;
    for (int i = 0; i < layer->iNbFacet; ++i) {
        FACET* f = &layer->pFacet[i];
        if (!(f->wFlags & FACET_MARK))
            continue;
        if (Facet_Divide(layer, i, maxNodes)) {
            Facet_Del(layer, i, 0);
            deleted = true;
            // After the deletion this index holds another facet, so it is looked at again.
            --i;
            continue;
        }
        // Facet_Divide may have moved the facet array even when it failed, so the record is
        // fetched again.
        f = &layer->pFacet[i];
        f->wFlags &= static_cast<uint16_t>(~FACET_MARK);
        // Facet_Divide also returns 0 for a facet that is small enough; the node count tells the
        // two cases apart.
        if (stop == 1 && FACET_NodeCount(f) > maxNodes) {
            if (deleted)
                AllocPtr2_(&layer->pFacet, -1, layer->iNbFacet * static_cast<int>(sizeof(FACET)));
            if (outSlot)
                *outSlot = slot;
            if (outFacet)
                *outFacet = i;
            return 0;
        }
    }
    (void)before;
    // Deletions leave spare room that is given back here. An empty layer is skipped, because a new
    // size of 0 would make AllocPtr2_ free the array.
    if (deleted && layer->iNbFacet)
        AllocPtr2_(&layer->pFacet, -1, layer->iNbFacet * static_cast<int>(sizeof(FACET)));
    return 1;
}

int Facet_SelectionDivide(int maxNodes, unsigned char stop, int* outSlot, int* outFacet)
{
    Hourglass(1, 0);
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (layer->selFacet.iNb == 0)
            continue;
        // Clears old marks first, as a run that stopped early leaves them on the facets it did not
        // reach.
        for (int i = 0; i < layer->iNbFacet; ++i)
            layer->pFacet[i].wFlags &= static_cast<uint16_t>(~FACET_MARK);
        // The selection is turned into marks because its list holds indices, which deletions make
        // stale, while a mark stays with its facet. The list must be read before the selection is
        // freed.
        for (int k = 0; k < layer->selFacet.iNb; ++k)
            layer->pFacet[layer->selFacet.pList[k]].wFlags |= FACET_MARK;
        Facet_SelectionFree(layer);
        if (!DivideMarked(layer, maxNodes, stop, s, outSlot, outFacet)) {
            Hourglass(0, 0);
            return 0;
        }
    }
    Hourglass(0, 0);
    return 1;
}

void Facet_LayerDivide(LAYER* layer, int maxNodes, unsigned char busy)
{
    if (busy)
        Hourglass(1, 0);
    // Marks every facet; with stop at 0, those that cannot be divided are simply kept.
    for (int i = 0; i < layer->iNbFacet; ++i)
        layer->pFacet[i].wFlags |= FACET_MARK;
    DivideMarked(layer, maxNodes, 0, LAY_GetPos(layer), nullptr, nullptr);
    if (busy)
        Hourglass(0, 0);
}

// Works in place and compares only node indices, keeping the first word of a repeated run. The
// result can have fewer than three nodes, so callers must check the count.
void Facet_CheckAndCorrectNodes(uint32_t* nodes, int* count)
{
    int n = *count;
    if (n < 2)
        return;
    auto same = [](uint32_t a, uint32_t b) { return (a & NODEWORD_INDEX) == (b & NODEWORD_INDEX); };
    int m = 0;
    for (int i = 0; i < n; ++i)
        if (m == 0 || !same(nodes[i], nodes[m - 1]))
            nodes[m++] = nodes[i];
    while (m > 1 && same(nodes[m - 1], nodes[0]))
        --m;
    bool changed = true;
    while (changed && m >= 3) {
        changed = false;
        for (int i = 0; i + 2 < m; ++i) {
            // A node met again two places on means a path out and back. In 1 2 3 2 4 the match at
            // i = 1 removes 2 3 and leaves 1 2 4. The index then steps back by one, as the removal
            // can create a new match just before it.
            if (same(nodes[i], nodes[i + 2])) {
                std::memmove(&nodes[i], &nodes[i + 2], static_cast<size_t>(m - i - 2) * 4);
                m -= 2;
                changed = true;
                if (i > 0)
                    --i;
                --i;
            }
        }
        // The same test across the end of the loop: first a path out and back over the last node,
        // then one over the first. Another pass follows, since each removal brings new nodes
        // together.
        if (m >= 3 && same(nodes[m - 2], nodes[0])) {
            m -= 2;
            changed = true;
        } else if (m >= 3 && same(nodes[m - 1], nodes[1])) {
            std::memmove(&nodes[0], &nodes[2], static_cast<size_t>(m - 2) * 4);
            m -= 2;
            changed = true;
        }
    }
    *count = m;
}

// Each accepted mark belongs to exactly one side: 3, 7 and 8 to the first, 1, 2 and 6 to the
// second. Of these only 3 and 2 lie off the cut.
static bool FirstSide(int32_t mark) { return mark == 3 || mark == 7 || mark == 8; }
static bool SecondSide(int32_t mark) { return mark == 1 || mark == 2 || mark == 6; }
static bool OnCut(int32_t mark) { return mark == 1 || mark == 6 || mark == 7 || mark == 8; }

// Rewrites a facet with the nodes of a piece: triangle, quadrangle, or a polygon taking over the list.
static void ReplaceWithPiece(FACET* f, uint32_t* list, int n, bool* takenOver)
{
    // The old node list is freed here, so the caller must have finished reading the facet's words.
    if ((f->wFlags & FACET_POLYGON) && f->poly.pNodeList)
        AllocPtr2_(&f->poly.pNodeList, 0, 0);
    f->wFlags &= static_cast<uint16_t>(~(FACET_POLYGON | FACET_TRIANGLE));
    std::memset(f->iNode, 0, sizeof f->iNode);
    if (n > 4) {
        f->wFlags |= FACET_POLYGON;
        f->poly.iNbNode = n;
        // The facet now owns the list; takenOver tells the caller not to free it.
        f->poly.pNodeList = list;
        *takenOver = true;
        return;
    }
    if (n == 3)
        f->wFlags |= FACET_TRIANGLE;
    for (int i = 0; i < n; ++i)
        f->iNode[i] = list[i] & NODEWORD_INDEX;
}

// Separates the nodes of each listed facet into two pieces by the marks in pScratch, which must
// hold one for every node used. The first usable piece replaces the facet and the other is
// appended, so the indices in the list stay valid. Vectors are added along the cut where none
// exists.
void Facet_SplitFacetsInList(LAYER* layer, const int32_t* facets, int count)
{
    if (!layer->pScratch || !layer->pFacet || count <= 0)
        return;
    layer->wFlags |= LAYER_FACETSCHANGED;
    // The set holds pairs of nodes, smaller number first, so a side met as 5-12 and then as 12-5
    // is found to be the same.
    const int32_t* marks = layer->pScratch;
    // The vectors along the cut, each once: a side shared by two split facets, or already drawn, is not doubled.
    auto key = [](int a, int b) { return (uint64_t(uint32_t(std::min(a, b))) << 32) | uint32_t(std::max(a, b)); };
    std::unordered_set<uint64_t> alongCut;
    for (int v = 0; v < layer->iNbVector; ++v) {
        const VECTOR& vec = layer->pVector[v];
        if (vec.iNode1 >= 0 && vec.iNode2 >= 0 && OnCut(marks[vec.iNode1]) && OnCut(marks[vec.iNode2]))
            alongCut.insert(key(vec.iNode1, vec.iNode2));
    }
    for (int k = 0; k < count; ++k) {
        int index = facets[k];
        FACET* f = &layer->pFacet[index];
        const uint32_t* words = FACET_NodeWords(f);
        int n = words ? FACET_NodeCount(f) : 0;
        if (n == 0)
            continue;
        // Either side may receive all the nodes, so both buffers have room for the full count.
        uint32_t* one = nullptr;
        uint32_t* two = nullptr;
        if (!AllocPtr2_(&one, 0, n * 4) || !AllocPtr2_(&two, 0, n * 4)) {
            if (one)
                AllocPtr2_(&one, 0, 0);
            continue;
        }
        int n1 = 0, n2 = 0;
        for (int i = 0; i < n; ++i) {
            uint32_t node = words[i] & NODEWORD_INDEX;
            int32_t mark = marks[node];
            if (FirstSide(mark))
                one[n1++] = node;
            else if (SecondSide(mark))
                two[n2++] = node;
            else
                MessageBox(nullptr, "Bad Node Mark - Facet_SplitFacetsList", "Facet_SplitFacetsInSelection", 33);
        }
        bool oneTaken = false, twoTaken = false;
        // A facet with all its nodes on one side is not crossed by the cut and stays as it is.
        if (n1 > 0 && n2 > 0) {
            Facet_CheckAndCorrectNodes(one, &n1);
            Facet_CheckAndCorrectNodes(two, &n2);
            for (uint32_t* piece : {one, two}) {
                int m = piece == one ? n1 : n2;
                // Two nodes are enough here: a piece that shrank to a line makes no facet but can
                // still give its vector. Its return side has the same key and is not added again.
                if (m < 2)
                    continue;
                for (int i = 0; i < m; ++i) {
                    int a = static_cast<int>(piece[i]), b = static_cast<int>(piece[(i + 1) % m]);
                    if (OnCut(marks[a]) && OnCut(marks[b]) && !alongCut.count(key(a, b)) &&
                        Vector_Add(layer, a, b, 0, nullptr, 0, 0) >= 0)
                        alongCut.insert(key(a, b));
                }
            }
            f = &layer->pFacet[index];
            if (n1 > 2)
                ReplaceWithPiece(f, one, n1, &oneTaken);
            if (n2 > 2) {
                // When the first piece has collapsed, the second takes over the facet's own record
                // instead of being appended.
                if (n1 < 3) {
                    ReplaceWithPiece(f, two, n2, &twoTaken);
                } else {
                    // The colour is read before Facet_Add, which may move the facet array and
                    // leave f pointing at the old one.
                    int color = f->iColor;
                    if (n2 > 4) {
                        uint32_t* list = two;
                        twoTaken = Facet_Add(layer, 1, color, n2, 0, 0, 0, 0, list, 0, 0) == 1;
                    } else {
                        Facet_Add(layer, 1, color, n2, two[0], two[1], two[2], n2 == 4 ? two[3] : 0, nullptr, 0, 0);
                    }
                }
            }
        }
        // A buffer is freed unless a facet of more than four nodes has kept it as its list.
        if (!oneTaken)
            AllocPtr2_(&one, 0, 0);
        if (!twoTaken)
            AllocPtr2_(&two, 0, 0);
    }
}
