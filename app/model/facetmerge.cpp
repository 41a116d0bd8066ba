/*
 * Joins neighbouring coplanar facets into larger ones, and adds or deletes vectors along facet
 * edges. FacetMerge_BuildTables enters the facets' sides so that an edge used by two facets is
 * held once, with the facet that walks it upward and the one that walks it downward. The merge
 * pass goes through these edges, finds the whole path two facets share, writes one loop in place
 * of two and records which facet absorbed the other, so that later edges still lead to the right
 * one. The tables are global state for one layer at a time, built before a pass and flushed after
 * it.
 */
#include "model/facetmerge.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/vector.h"
#include "shell/globals.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

// Edges are referred to by their number in pEdgesTable, because the table moves when it grows: a
// reference into it is good only until the next FacetMerge_MakeEdge. pEdgesOrigin gives, per node,
// the last edge made with that node as its lower end, or -1.
MERGEEDGE* pEdgesTable = nullptr;
int32_t* pEdgesOrigin = nullptr;
FACETSTUFF* pFacetStuff = nullptr;
int32_t* pFacetsToDelete = nullptr;
int iNbFacetsToDelete = 0;
int iNextUsedEdge = 0, iLastAllocEdge = 0;
int iDubiousFacets = 0, iDubiousEdges = 0;
uint32_t iEdgesTableStamp = 0;
int32_t* pVectorOrigin = nullptr;
MERGEVECTOR* pVectorTable = nullptr;
int iNextUsedVector = 0, iLastAllocVector = 0;

namespace {
int iStuffCount = 0;
int iOriginCount = 0;
std::vector<int32_t> pathNodes;        // P0 ... Pk of the last path found
std::vector<int32_t> nodeStamp;        // per node: the stamp of the last merged loop that held it
int32_t iStamp = 0;
}  // namespace

// Forgets the tables without freeing them, so what is still held has to be flushed first.
void FacetMerge_ZapTables()
{
    ++iEdgesTableStamp;
    pEdgesTable = nullptr;
    pEdgesOrigin = nullptr;
    pFacetStuff = nullptr;
    pFacetsToDelete = nullptr;
    pVectorOrigin = nullptr;
    pVectorTable = nullptr;
}

// Frees what is held and resets the counts. Null tables are passed over, so it also serves after a
// build that failed halfway, or when called twice.
void FacetMerge_FlushTables()
{
    ++iEdgesTableStamp;
    if (pEdgesTable) AllocPtr2_(&pEdgesTable, 0, 0);
    if (pEdgesOrigin) AllocPtr2_(&pEdgesOrigin, 0, 0);
    if (pFacetStuff) AllocPtr2_(&pFacetStuff, 0, 0);
    if (pFacetsToDelete) AllocPtr2_(&pFacetsToDelete, 0, 0);
    if (pVectorOrigin) AllocPtr2_(&pVectorOrigin, 0, 0);
    if (pVectorTable) AllocPtr2_(&pVectorTable, 0, 0);
    iNextUsedEdge = iLastAllocEdge = 0;
    iNextUsedVector = iLastAllocVector = 0;
    iStuffCount = iOriginCount = 0;
}

void FacetMerge_CalculDNormale(const LAYER* layer, int facet, double* x, double* y, double* z)
{
    Facet_GetNormalePF(layer, &layer->pFacet[facet], x, y, z);
}

// The facet that stands for f now: itself, or the facet that absorbed it.
static int Owner(int f)
{
    if (f < 0)
        return f;
    int root = f;
    while (pFacetStuff[root].iOwner != root)
        root = pFacetStuff[root].iOwner;
    // Points the facets passed on the way straight at the root, so that long merge histories stay
    // quick to follow. With 3 owned by 5 and 5 by 9, asking for 3 gives 9 and leaves 3 owned by 9.
    while (pFacetStuff[f].iOwner != root) {
        int next = pFacetStuff[f].iOwner;
        pFacetStuff[f].iOwner = root;
        f = next;
    }
    return root;
}

// Gives the number of the edge a-b, made on first request. The nodes are sorted, so 7-3 and 3-7
// both lead to the list of node 3. A full table grows by a twentieth plus 50, from 100 to 155; -1
// means that it could not grow.
int FacetMerge_MakeEdge(int a, int b)
{
    int lo = a < b ? a : b, hi = a < b ? b : a;
    for (int e = pEdgesOrigin[lo]; e != -1; e = pEdgesTable[e].iNext)
        if (pEdgesTable[e].iHigher == hi)
            return e;
    if (iNextUsedEdge == iLastAllocEdge) {
        int grown = iLastAllocEdge + iLastAllocEdge / 20 + 50;
        if (!AllocPtr2_(&pEdgesTable, iLastAllocEdge * static_cast<int>(sizeof(MERGEEDGE)),
                        grown * static_cast<int>(sizeof(MERGEEDGE))))
            return -1;
        iLastAllocEdge = grown;
    }
    int e = iNextUsedEdge++;
    MERGEEDGE& E = pEdgesTable[e];
    E.iNext = pEdgesOrigin[lo];
    pEdgesOrigin[lo] = e;
    E.iLower = lo;
    E.iHigher = hi;
    E.iPathLink = E.iNextAsc = E.iNextDesc = -1;
    E.iUseCount = 0;
    E.iAscFacet = E.iDescFacet = -1;
    E.iVirtual = 0;
    E.bVisited = 0;
    return e;
}

static void MarkDubious(int f)
{
    if (f < 0 || pFacetStuff[f].bDubious)
        return;
    pFacetStuff[f].bDubious = 1;
    ++iDubiousFacets;
}

// New edges go in at the head, so the tail stays the first edge linked and its next link stays -1.
// Absorb relies on that to append one chain to another without walking either.
static void LinkIntoChain(int facet, int e, bool ascending)
{
    FACETSTUFF& s = pFacetStuff[facet];
    MERGEEDGE& E = pEdgesTable[e];
    if (ascending) {
        E.iNextAsc = s.iAscHead;
        s.iAscHead = e;
        if (s.iAscTail == -1)
            s.iAscTail = e;
    } else {
        E.iNextDesc = s.iDescHead;
        s.iDescHead = e;
        if (s.iDescTail == -1)
            s.iDescTail = e;
    }
    ++s.iChainLength;
}

// Two neighbours oriented alike walk their common edge in opposite directions, so one takes the
// ascending place and the other the descending one. With sides 3 to 8 and 8 to 3, the first facet
// becomes iAscFacet and the second iDescFacet.
void FacetMerge_EnterEdge(int facet, int from, int to, int32_t virtualBit)
{
    int e = FacetMerge_MakeEdge(from, to);
    if (e < 0)
        return;
    MERGEEDGE& E = pEdgesTable[e];
    // The side entered last decides the mark when the two sides of an edge differ.
    E.iVirtual = virtualBit;
    int before = E.iUseCount++;
    // An edge has places for two facets. From the third use on, the facets concerned are marked
    // and the edge stays out of the newcomer's chain; the edge itself is counted at its third use
    // alone.
    if (before >= 2) {
        MarkDubious(facet);
        MarkDubious(E.iAscFacet);
        MarkDubious(E.iDescFacet);
        if (E.iUseCount == 3)
            ++iDubiousEdges;
        return;
    }
    bool ascending = from < to;
    int32_t* slot = ascending ? &E.iAscFacet : &E.iDescFacet;
    if (*slot != -1) {
        // Two facets walk the edge the same way: their orientations disagree.
        MarkDubious(*slot);
        MarkDubious(facet);
        // The second facet takes the free place all the same, so that the edge still names both
        // facets; the dubious marks tell the callers.
        ascending = !ascending;
        slot = ascending ? &E.iAscFacet : &E.iDescFacet;
        if (*slot != -1)
            return;
    }
    *slot = facet;
    LinkIntoChain(facet, e, ascending);
}

// Starts the facet's record afresh, then enters its sides. The normal is left alone, as
// FacetMerge_BuildTables has already worked it out by then.
void FacetMerge_EnterFacet(const LAYER* layer, int facet)
{
    FACETSTUFF& s = pFacetStuff[facet];
    s.iFacet = facet;
    s.iMinusOne = -1;
    s.iAscHead = s.iDescHead = -1;
    s.b0 = 0;
    s.b1 = 1;
    s.bDubious = 0;
    s.iAscTail = s.iDescTail = -1;
    s.iChainLength = 0;
    s.iOwner = facet;
    s.bMerged = 0;
    const FACET* f = &layer->pFacet[facet];
    const uint32_t* words = FACET_NodeWords(f);
    int n = words ? FACET_NodeCount(f) : 0;
    if (n < 2)
        return;
    for (int k = 0; k < n - 1; ++k) {
        int p = static_cast<int>(words[k] & NODEWORD_INDEX), q = static_cast<int>(words[k + 1] & NODEWORD_INDEX);
        // A repeated node gives a side without length, which would make an edge from a node to
        // itself.
        if (p != q)
            FacetMerge_EnterEdge(facet, p, q, static_cast<int32_t>(words[k] & NODEWORD_VIRTUAL));
    }
    int last = static_cast<int>(words[n - 1] & NODEWORD_INDEX), first = static_cast<int>(words[0] & NODEWORD_INDEX);
    if (last != first)
        FacetMerge_EnterEdge(facet, last, first, static_cast<int32_t>(words[n - 1] & NODEWORD_VIRTUAL));
}

// Makes the edge and facet tables for the listed facets, or for facets 0 to count - 1 when the
// list is null. When memory fails, what was had is flushed and 0 returned. Dubious facets do not
// fail the build: callers read iDubiousFacets and iDubiousEdges afterwards and decide.
int FacetMerge_BuildTables(const LAYER* layer, const int32_t* facets, int count, unsigned char normals)
{
    FacetMerge_ZapTables();
    iNextUsedEdge = 0;
    // In a closed triangle mesh each of a facet's three sides is shared by two facets, so 200
    // facets start with room for 300 edges. Other meshes grow the table.
    iLastAllocEdge = static_cast<int>(1.5 * count);
    if (iLastAllocEdge < 1)
        iLastAllocEdge = 1;
    // Sized by the layer and not by the list, because the tables are indexed by facet and node
    // numbers of the layer. pFacetsToDelete has room enough, since a facet is absorbed at most
    // once.
    iStuffCount = layer->iNbFacet;
    iOriginCount = layer->iNbNode;
    if (!AllocPtr2_(&pEdgesTable, 0, iLastAllocEdge * static_cast<int>(sizeof(MERGEEDGE))) ||
        !AllocPtr2_(&pFacetStuff, 0, (iStuffCount ? iStuffCount : 1) * static_cast<int>(sizeof(FACETSTUFF))) ||
        !AllocPtr2_(&pEdgesOrigin, 0, (iOriginCount ? iOriginCount : 1) * 4) ||
        !AllocPtr2_(&pFacetsToDelete, 0, (iStuffCount ? iStuffCount : 1) * 4)) {
        FacetMerge_FlushTables();
        return 0;
    }
    for (int i = 0; i < iOriginCount; ++i)
        pEdgesOrigin[i] = -1;
    for (int i = 0; i < iStuffCount; ++i) {
        pFacetStuff[i].iOwner = i;
        pFacetStuff[i].iAscHead = pFacetStuff[i].iDescHead = -1;
        pFacetStuff[i].iAscTail = pFacetStuff[i].iDescTail = -1;
    }
    iDubiousFacets = iDubiousEdges = 0;
    iNbFacetsToDelete = 0;
    if (normals)
        for (int k = 0; k < count; ++k) {
            int f = facets ? facets[k] : k;
            FacetMerge_CalculDNormale(layer, f, &pFacetStuff[f].nx, &pFacetStuff[f].ny, &pFacetStuff[f].nz);
        }
    for (int k = count - 1; k >= 0; --k)
        FacetMerge_EnterFacet(layer, facets ? facets[k] : k);
    return 1;
}

void FacetMerge_MakeVector(const VECTOR* vector)
{
    int lo = vector->iNode1 < vector->iNode2 ? vector->iNode1 : vector->iNode2;
    int hi = vector->iNode1 < vector->iNode2 ? vector->iNode2 : vector->iNode1;
    for (int v = pVectorOrigin[lo]; v != -1; v = pVectorTable[v].iNext)
        if (pVectorTable[v].iHigher == hi)
            return;
    if (iNextUsedVector == iLastAllocVector) {
        int grown = iLastAllocVector + iLastAllocVector / 20 + 50;
        if (!AllocPtr2_(&pVectorTable, iLastAllocVector * static_cast<int>(sizeof(MERGEVECTOR)),
                        grown * static_cast<int>(sizeof(MERGEVECTOR))))
            return;
        iLastAllocVector = grown;
    }
    int v = iNextUsedVector++;
    pVectorTable[v] = {pVectorOrigin[lo], lo, hi};
    pVectorOrigin[lo] = v;
}

static bool VectorJoins(int a, int b)
{
    int lo = a < b ? a : b, hi = a < b ? b : a;
    for (int v = pVectorOrigin[lo]; v != -1; v = pVectorTable[v].iNext)
        if (pVectorTable[v].iHigher == hi)
            return true;
    return false;
}

// Sets or clears the virtual bit on each side of the selected facets, according to whether a
// vector joins the side's two nodes. When the tables cannot be had, the bits stay as they were.
// The vector tables live only for this call.
void FacetMerge_SetSelectionVirtualFlag(LAYER* layer)
{
    if (layer->iNbNode == 0)
        return;
    if (layer->iNbVector == 0) {
        // No vector joins any two nodes: every side is virtual.
        for (int k = 0; k < layer->selFacet.iNb; ++k) {
            FACET* f = &layer->pFacet[layer->selFacet.pList[k]];
            uint32_t* words = FACET_NodeWords(f);
            const int n = words ? FACET_NodeCount(f) : 0;
            for (int i = 0; i < n; ++i)
                words[i] |= NODEWORD_VIRTUAL;
        }
        iNextUsedVector = iLastAllocVector = 0;
        return;
    }
    iNextUsedVector = 0;
    // Room for twice the vectors plus one, 21 for 10, so FacetMerge_MakeVector has no need to grow
    // the table here.
    iLastAllocVector = 2 * layer->iNbVector + 1;
    if (!AllocPtr2_(&pVectorOrigin, 0, layer->iNbNode * 4) ||
        !AllocPtr2_(&pVectorTable, 0, iLastAllocVector * static_cast<int>(sizeof(MERGEVECTOR)))) {
        if (pVectorOrigin) AllocPtr2_(&pVectorOrigin, 0, 0);
        return;
    }
    for (int i = 0; i < layer->iNbNode; ++i)
        pVectorOrigin[i] = -1;
    for (int i = layer->iNbVector - 1; i >= 0; --i)
        FacetMerge_MakeVector(&layer->pVector[i]);
    for (int k = 0; k < layer->selFacet.iNb; ++k) {
        FACET* f = &layer->pFacet[layer->selFacet.pList[k]];
        uint32_t* words = FACET_NodeWords(f);
        int n = words ? FACET_NodeCount(f) : 0;
        for (int i = 0; i < n; ++i) {
            int a = static_cast<int>(words[i] & NODEWORD_INDEX), b = static_cast<int>(words[(i + 1) % n] & NODEWORD_INDEX);
            if (VectorJoins(a, b))
                words[i] &= ~NODEWORD_VIRTUAL;
            else
                words[i] |= NODEWORD_VIRTUAL;
        }
    }
    AllocPtr2_(&pVectorOrigin, 0, 0);
    AllocPtr2_(&pVectorTable, 0, 0);
    iNextUsedVector = iLastAllocVector = 0;
}

// In radians, taking the normals to have length 1: 0 when they point the same way, pi/2 for two
// adjoining faces of a cube. The tables must have been built with normals.
double FacetMerge_FacetNormalAngle(int i, int j)
{
    const FACETSTUFF &a = pFacetStuff[i], &b = pFacetStuff[j];
    return std::acos(a.nx * b.nx + a.ny * b.ny + a.nz * b.nz);
}

static bool EdgeHas(const MERGEEDGE& e, int node)
{
    return e.iLower == node || e.iHigher == node;
}

static int OtherEnd(const MERGEEDGE& e, int node)
{
    return e.iLower == node ? e.iHigher : e.iLower;
}

// Finds the path of edges that F and G share; both must be current owners. On success pathNodes
// holds the path's nodes in order, one more than its edges, for the FacetMerge_FacetMerge that
// follows. It is more than a test: with deleteVectors, the vectors on the path are deleted and its
// edges turn virtual, whether or not the caller goes on to merge.
int FacetMerge_FacetMergeable(LAYER* layer, int edge, int F, int G, int* pathHead, int* pathLength,
                              unsigned char onlyVirtual, unsigned char deleteVectors)
{
    *pathLength = 0;
    if (pEdgesTable[edge].iUseCount >= 3)
        return 0;
    static std::vector<int32_t> shared;
    shared.clear();
    // The edges F shares with G, found through the shorter of their chains.
    if (pFacetStuff[F].iChainLength <= pFacetStuff[G].iChainLength) {
        // A chain still holds the edges that earlier merges put inside the facet, so both sides of
        // each edge are checked through Owner.
        for (int e = pFacetStuff[F].iAscHead; e != -1; e = pEdgesTable[e].iNextAsc)
            if (Owner(pEdgesTable[e].iDescFacet) == G && Owner(pEdgesTable[e].iAscFacet) == F)
                shared.push_back(e);
        for (int e = pFacetStuff[F].iDescHead; e != -1; e = pEdgesTable[e].iNextDesc)
            if (Owner(pEdgesTable[e].iAscFacet) == G && Owner(pEdgesTable[e].iDescFacet) == F)
                shared.push_back(e);
    } else {
        for (int e = pFacetStuff[G].iDescHead; e != -1; e = pEdgesTable[e].iNextDesc)
            if (Owner(pEdgesTable[e].iAscFacet) == F && Owner(pEdgesTable[e].iDescFacet) == G)
                shared.push_back(e);
        for (int e = pFacetStuff[G].iAscHead; e != -1; e = pEdgesTable[e].iNextAsc)
            if (Owner(pEdgesTable[e].iDescFacet) == F && Owner(pEdgesTable[e].iAscFacet) == G)
                shared.push_back(e);
    }
    if (shared.empty())
        return 0;
    static std::vector<int32_t> path;
    path.clear();
    pathNodes.clear();
    if (shared.size() == 1) {
        MERGEEDGE& e = pEdgesTable[shared[0]];
        // Deleting comes before the onlyVirtual test, so an edge whose vector has just gone passes
        // it.
        if (deleteVectors && !e.iVirtual) {
            e.iVirtual = static_cast<int32_t>(NODEWORD_VIRTUAL);
            Vector_Del(layer, e.iLower, e.iHigher, 0);
        }
        if (onlyVirtual && !e.iVirtual)
            return 0;
        e.iPathLink = -1;
        *pathHead = shared[0];
        *pathLength = 1;
        pathNodes.push_back(e.iLower);
        pathNodes.push_back(e.iHigher);
        return 1;
    }
    for (int32_t e : shared)
        pEdgesTable[e].bVisited = 0;
    // Chained from the first edge: beyond its higher node, then from its lower node the other way.
    static std::vector<int32_t> back, forwardNodes, backNodes, ordered;
    back.clear();
    backNodes.clear();
    pEdgesTable[shared[0]].bVisited = 1;
    path.push_back(shared[0]);
    // With shared edges 4-7, 7-9 and 2-4, in that order, the walk beyond 7 finds 9 and the walk
    // beyond 4 finds 2. The second walk is reversed and put in front, which gives the nodes 2, 4,
    // 7, 9.
    forwardNodes.assign({pEdgesTable[shared[0]].iLower, pEdgesTable[shared[0]].iHigher});
    for (int end = pEdgesTable[shared[0]].iHigher;;) {
        int found = -1;
        for (int32_t e : shared)
            if (!pEdgesTable[e].bVisited && EdgeHas(pEdgesTable[e], end)) {
                found = e;
                break;
            }
        if (found < 0)
            break;
        pEdgesTable[found].bVisited = 1;
        path.push_back(found);
        end = OtherEnd(pEdgesTable[found], end);
        forwardNodes.push_back(end);
    }
    for (int end = pEdgesTable[shared[0]].iLower;;) {
        int found = -1;
        for (int32_t e : shared)
            if (!pEdgesTable[e].bVisited && EdgeHas(pEdgesTable[e], end)) {
                found = e;
                break;
            }
        if (found < 0)
            break;
        pEdgesTable[found].bVisited = 1;
        back.push_back(found);
        end = OtherEnd(pEdgesTable[found], end);
        backNodes.push_back(end);
    }
    // Edges left over mean that the facets touch along separate stretches, and a single loop
    // cannot describe an outline with a gap between them.
    if (path.size() + back.size() != shared.size())
        return 0;   // the shared edges do not make one path
    ordered.assign(back.rbegin(), back.rend());
    ordered.insert(ordered.end(), path.begin(), path.end());
    pathNodes.assign(backNodes.rbegin(), backNodes.rend());
    pathNodes.insert(pathNodes.end(), forwardNodes.begin(), forwardNodes.end());
    for (size_t i = 0; i < ordered.size(); ++i)
        pEdgesTable[ordered[i]].iPathLink = i + 1 < ordered.size() ? ordered[i + 1] : -1;
    if (deleteVectors) {
        int already = 0;
        for (int32_t e : ordered) {
            MERGEEDGE& E = pEdgesTable[e];
            if (E.iVirtual) {
                if (++already >= 1000)
                    return 0;
                continue;
            }
            E.iVirtual = static_cast<int32_t>(NODEWORD_VIRTUAL);
            Vector_Del(layer, E.iLower, E.iHigher, 0);
        }
    }
    if (onlyVirtual) {
        bool all = true;
        for (int32_t e : ordered)
            all = all && pEdgesTable[e].iVirtual;
        if (!all) {
            // Taking both facets off the edges keeps the pass from trying this pair again at each
            // of the path's other edges, because a negative owner is skipped.
            for (int32_t e : ordered)
                pEdgesTable[e].iAscFacet = pEdgesTable[e].iDescFacet = -1;
            return 0;
        }
    }
    *pathHead = ordered[0];
    *pathLength = static_cast<int>(ordered.size());
    return 1;
}

// The facet's loop as plain indices: its own list once a merge wrote it, else a masked copy in the buffer.
static const uint32_t* PlainLoop(const LAYER* layer, int f, std::vector<uint32_t>& buffer, int* n)
{
    const FACET* facet = &layer->pFacet[f];
    const uint32_t* words = FACET_NodeWords(facet);
    *n = words ? FACET_NodeCount(facet) : 0;
    if (!words)
        return nullptr;
    // FacetMerge_FacetMerge writes loops without flag bits, so a merged facet can be read in
    // place. That saves copying a polygon that grows with each merge.
    if (pFacetStuff[f].bMerged)
        return words;
    buffer.resize(static_cast<size_t>(*n));
    for (int i = 0; i < *n; ++i)
        buffer[static_cast<size_t>(i)] = words[i] & NODEWORD_INDEX;
    return buffer.data();
}

// The position returned counts from the start of the loop, even when the search begins at from; -1
// when the node is not found.
static int Find(const uint32_t* loop, int n, uint32_t node, int from = 0)
{
    static_assert(sizeof(wchar_t) == sizeof(uint32_t), "node words are searched as wide characters");
    const wchar_t* hit = wmemchr(reinterpret_cast<const wchar_t*>(loop) + from, static_cast<wchar_t>(node),
                                 static_cast<size_t>(n - from));
    return hit ? static_cast<int>(hit - reinterpret_cast<const wchar_t*>(loop)) : -1;
}

// Writes the joined loop into the facet that walks the path from P0 to P1, called K here, and
// lists the other, A, for deletion. The refusals come before the first write to the layer, so a
// result of 0 leaves both facets as they were.
int FacetMerge_FacetMerge(LAYER* layer, int /*edge*/, int F, int G, int pathHead, int pathLength, int* absorbed,
                          int* kept)
{
    if (pathLength <= 0 || pathLength > 50000 || static_cast<int>(pathNodes.size()) != pathLength + 1)
        return 0;
    (void)pathHead;
    const int k = pathLength;
    const uint32_t P0 = static_cast<uint32_t>(pathNodes[0]), P1 = static_cast<uint32_t>(pathNodes[1]);
    static std::vector<uint32_t> bufF, bufG, merged;
    int nF, nG;
    const uint32_t* lF = PlainLoop(layer, F, bufF, &nF);
    const uint32_t* lG = PlainLoop(layer, G, bufG, &nG);
    if (!lF || !lG)
        return 0;
    int posF = Find(lF, nF, P0), posG = Find(lG, nG, P0);
    if (posF < 0 && posG < 0)
        return 0;
    bool forwardF = posF >= 0 && lF[(posF + 1) % nF] == P1;
    bool forwardG = posG >= 0 && lG[(posG + 1) % nG] == P1;
    if (forwardF == forwardG)
        return 0;   // both walk the path the same way: their orientations disagree
    int K = forwardF ? F : G, A = forwardF ? G : F;
    const uint32_t* lK = forwardF ? lF : lG;
    const uint32_t* lA = forwardF ? lG : lF;
    int nK = forwardF ? nF : nG, nA = forwardF ? nG : nF;
    int posK = forwardF ? posF : posG, posA = forwardF ? posG : posF;
    // The absorbed facet walks the path the other way: P1 just before P0.
    if (posA < 0 || lA[(posA + nA - 1) % nA] != P1)
        return 0;
    // For K = 1 2 3 4 and A = 3 2 5 6 sharing the edge 2-3, P0 is 2, P1 is 3 and k is 1. Then j =
    // 4 - 1 - 1 = 2 and total = 2 + 2 + 2 = 6, and the merged loop reads 2 5 6 3 4 1. A negative j
    // means that the path runs all round A.
    int j = nA - k - 1;
    int total = j + (nK - k - 1) + 2;
    if (j < 0 || nK - k - 1 < 0 || total < 3 || total > FACET_MAXNODES)
        return 0;
    // P0, the absorbed facet's nodes off the path, then the kept facet from Pk round to the node before P0.
    merged.resize(static_cast<size_t>(total));
    merged[0] = P0;
    auto copyRange = [](uint32_t* to, const uint32_t* loop, int n, int from, int count) {
        // The range may pass the end of the loop and go on at its start: 3 nodes from position 3
        // in a loop of 4 are positions 3, 0 and 1.
        int first = n - from < count ? n - from : count;
        std::memcpy(to, loop + from, static_cast<size_t>(first) * 4);
        std::memcpy(to + first, loop, static_cast<size_t>(count - first) * 4);
    };
    if (j > 0)
        copyRange(&merged[1], lA, nA, (posA + 1) % nA, j);
    const int keptCount = nK - k;   // Pk round to the node before P0
    copyRange(&merged[static_cast<size_t>(1 + j)], lK, nK, (posK + k) % nK, keptCount);
    // No node twice. A loop written by a merge holds each node once; the others are checked with stamps.
    if (static_cast<int>(nodeStamp.size()) < layer->iNbNode)
        nodeStamp.assign(static_cast<size_t>(layer->iNbNode), 0);
    auto repeats = [](const uint32_t* part, int count) {
        // A fresh stamp for each part makes earlier marks stale without clearing the array, and a
        // newly zeroed array matches no stamp.
        ++iStamp;
        for (int t = 0; t < count; ++t) {
            if (nodeStamp[part[t]] == iStamp)
                return true;
            nodeStamp[part[t]] = iStamp;
        }
        return false;
    };
    if (!pFacetStuff[A].bMerged && repeats(merged.data(), 1 + j))
        return 0;
    if (!pFacetStuff[K].bMerged && repeats(&merged[static_cast<size_t>(1 + j)], keptCount))
        return 0;
    // Between the two parts: each node of the shorter part is looked for in the other facet's loop, where only
    // its path nodes may hold it.
    if (j <= keptCount) {
        for (int t = 1; t <= j; ++t)
            for (int at = Find(lK, nK, merged[static_cast<size_t>(t)]); at >= 0;
                 at = at + 1 < nK ? Find(lK, nK, merged[static_cast<size_t>(t)], at + 1) : -1) {
                // The offset counts from P0 along K. Offsets 1 to k - 1 are the inner nodes of the
                // path, which vanish from the merged loop; a hit elsewhere would put the node in
                // it twice.
                int offset = (at - posK + nK) % nK;
                if (offset == 0 || offset >= k)
                    return 0;
            }
    } else {
        for (int t = 1 + j; t < total; ++t)
            for (int at = Find(lA, nA, merged[static_cast<size_t>(t)]); at >= 0;
                 at = at + 1 < nA ? Find(lA, nA, merged[static_cast<size_t>(t)], at + 1) : -1) {
                // Counted from P0 along A, offsets 1 to j are the nodes off the path. The others
                // belong to the path itself, whose end Pk rightly occurs in both loops.
                int offset = (at - posA + nA) % nA;
                if (offset >= 1 && offset <= j)
                    return 0;
            }
    }
    FACET* fK = &layer->pFacet[K];
    uint32_t* list = (fK->wFlags & FACET_POLYGON) ? fK->poly.pNodeList : nullptr;
    // The list may be touched only now that merged is complete, since lK can point into this very
    // list.
    if (total > 4) {
        // A polygon's own list is resized for the merged loop; a triangle or quadrangle gets a new one.
        if (!AllocPtr2_(&list, list ? -1 : 0, total * 4))
            return 0;
    } else if (list) {
        AllocPtr2_(&list, 0, 0);
    }
    fK->wFlags &= static_cast<uint16_t>(~(FACET_POLYGON | FACET_TRIANGLE));
    std::memset(fK->iNode, 0, sizeof fK->iNode);
    if (total > 4) {
        std::memcpy(list, merged.data(), static_cast<size_t>(total) * 4);
        fK->wFlags |= FACET_POLYGON;
        fK->poly.iNbNode = total;
        fK->poly.pNodeList = list;
    } else {
        // Three nodes remain when a triangle fills a corner of a quadrangle: K = 1 2 3 4 with A =
        // 3 2 1 leaves 1 3 4. Two triangles over one edge give four.
        if (total == 3)
            fK->wFlags |= FACET_TRIANGLE;
        std::memcpy(fK->iNode, merged.data(), static_cast<size_t>(total) * 4);
    }
    pFacetStuff[K].bMerged = 1;
    // The absorbed facet is deleted at the end of the pass; its loop is of no further use, and a large one is
    // given back at once.
    FACET* fA = &layer->pFacet[A];
    if ((fA->wFlags & FACET_POLYGON) && fA->poly.pNodeList) {
        AllocPtr2_(&fA->poly.pNodeList, 0, 0);
        fA->poly.iNbNode = 0;
    }
    layer->wFlags |= LAYER_FACETSCHANGED;
    // The tables go by facet number, so the facet keeps its place in the layer until the pass is
    // over.
    pFacetsToDelete[iNbFacetsToDelete++] = A;
    *absorbed = A;
    *kept = K;
    return 1;
}

// After a merge the absorbed facet's edges belong to the kept facet, and its chains follow the kept one's.
static void Absorb(int A, int K)
{
    FACETSTUFF &a = pFacetStuff[A], &k = pFacetStuff[K];
    if (a.iAscHead != -1) {
        if (k.iAscTail != -1)
            pEdgesTable[k.iAscTail].iNextAsc = a.iAscHead;
        else
            k.iAscHead = a.iAscHead;
        k.iAscTail = a.iAscTail;
    }
    if (a.iDescHead != -1) {
        if (k.iDescTail != -1)
            pEdgesTable[k.iDescTail].iNextDesc = a.iDescHead;
        else
            k.iDescHead = a.iDescHead;
        k.iDescTail = a.iDescTail;
    }
    // Edges that the merge put inside the facet stay in the chains and in this count, so the
    // length is an upper bound for the edges still on the outline.
    k.iChainLength += a.iChainLength;
    a.iAscHead = k.iAscHead;
    a.iDescHead = k.iDescHead;
    // This redirects Owner for A, and with it the edges entered for A, without rewriting the edge
    // table. K keeps its own normal, so later neighbours are measured against that one and not
    // against an average.
    a.iOwner = K;
}

static void LayerMessage(const LAYER* layer, const char* text, unsigned char report, uint32_t flags)
{
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, text, 0, &COLOR_TIPYELLOW, 0, nullptr);
    if (report)
        MessageBox(nullptr, text, LS(396), flags);
    (void)layer;
}

// Works on each unlocked layer by itself. tolerance bounds 1 minus the absolute cosine between two
// normals. A layer whose tables cannot be built, or that stays dubious, is passed over and the
// next one is still handled.
void FacetMerge_MergeFacetsOfSelection(unsigned char onlyVirtual, unsigned char deleteVectors,
                                       unsigned char sameAttributes, double tolerance, unsigned char report)
{
    Hourglass(1, 0);
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (LAY_IsLocked(layer) || layer->selFacet.iNb == 0)
            continue;
        iNbFacetsToDelete = 0;
        // The virtual bits have to be up to date before the tables are built, since the edges copy
        // them from the node words.
        if (onlyVirtual || deleteVectors)
            FacetMerge_SetSelectionVirtualFlag(layer);
        bool skip = false;
        for (int attempt = 0;; ++attempt) {
            if (!FacetMerge_BuildTables(layer, layer->selFacet.pList, layer->selFacet.iNb, 1)) {
                skip = true;
                break;
            }
            if (iDubiousFacets == 0)
                break;
            // Conflicting orientations or an edge with three facets get one second chance: the
            // selection is made again and the tables are rebuilt. A layer still dubious after that
            // is reported and left unmerged.
            if (attempt == 0) {
                Facet_CreateSelectionWithNodeSelection();
                FacetMerge_FlushTables();
                if (layer->selFacet.iNb == 0) {
                    skip = true;
                    break;
                }
                continue;
            }
            char text[256];
            std::snprintf(text, sizeof text, "%s %i: %s", LS(29), layer->iNum, LS(548));
            Hourglass(0, 0);
            LayerMessage(layer, text, report, 0x8089);
            FacetMerge_FlushTables();
            skip = true;
            break;
        }
        if (skip)
            continue;
        int edges = iNextUsedEdge;
        for (int e = 0; e < edges; ++e) {
            if ((e & 255) == 0)
                AvanceWatch(1);
            // The table names the facets as they were entered; Owner turns them into the facets
            // they are part of now. Equal owners mean that the edge already lies inside a merged
            // facet, and a negative one that a side has no facet.
            int F = Owner(pEdgesTable[e].iAscFacet), G = Owner(pEdgesTable[e].iDescFacet);
            if (F < 0 || G < 0 || F == G)
                continue;
            const FACETSTUFF &nF = pFacetStuff[F], &nG = pFacetStuff[G];
            double dot = nF.nx * nG.nx + nF.ny * nG.ny + nF.nz * nG.nz;
            // The absolute value lets normals that point opposite ways count as parallel. Written
            // as a negation, the test also turns away a cosine that is not a number.
            if (!(std::fabs(1.0 - std::fabs(dot)) <= tolerance))
                continue;
            int head = -1, length = 0;
            if (!FacetMerge_FacetMergeable(layer, e, F, G, &head, &length, onlyVirtual, deleteVectors))
                continue;
            if (sameAttributes) {
                const FACET &a = layer->pFacet[F], &b = layer->pFacet[G];
                if (a.iColor != b.iColor || (a.wFlags & FACET_TRANSPARENT) != (b.wFlags & FACET_TRANSPARENT))
                    continue;
            }
            int absorbed = -1, kept = -1;
            if (FacetMerge_FacetMerge(layer, e, F, G, head, length, &absorbed, &kept))
                Absorb(absorbed, kept);
        }
        int merged = iNbFacetsToDelete;
        // The selection holds facet numbers, so it is dropped before the deletion and made again
        // from the selected nodes afterwards. The flush comes later still, as it frees
        // pFacetsToDelete.
        Facet_SelectionFree(layer);
        Facet_DeleteFacetList(layer, pFacetsToDelete, iNbFacetsToDelete);
        Facet_SelectionCreateWithNodeSelectionForLayer(layer);
        if (report) {
            char text[256];
            if (merged == 1)
                std::snprintf(text, sizeof text, "%s %i: 1 facet merged.", LS(29), layer->iNum);
            else
                std::snprintf(text, sizeof text, "%s %i: %i %s", LS(29), layer->iNum, merged, LS(549));
            LayerMessage(layer, text, report, merged ? 0x8109 : 0x8089);
        }
        FacetMerge_FlushTables();
    }
    Hourglass(0, 0);
}

namespace {

// The edges of a facet selection as the merge tables make them (the facets from the last of the list to the first,
// each one's sides in order, an edge listed under its lower node at its first side), with the virtual mark of the
// last side entered; without the rest of the merge tables, which the edges alone do not need.
struct SelectionEdges {
    std::vector<int32_t> head;  // per node, the last edge made under it, -1
    // Per edge: its lower and higher node (two words an edge, as a run of vectors is given), the edge made before
    // it under the same lower node (-1), and, unless every side is virtual, the virtual mark of its last side.
    // Left uninitialised past the count, so that only the room used is touched.
    std::unique_ptr<int32_t[]> ends, next, virtualBit;
    int32_t count = 0;
    size_t room = 0;
    bool allVirtual = false;

    // markVirtual: every side is marked virtual on the way (no vector joins any two nodes of the layer).
    bool build(const LAYER* layer, bool markVirtual)
    {
        const int facets = layer->selFacet.iNb;
        allVirtual = markVirtual;
        count = 0;
        room = 0;
        try {
            head.assign(size_t(layer->iNbNode > 0 ? layer->iNbNode : 1), -1);
            // Room for three edges a facet, touched only as far as it is used: a mesh shares most of its sides, so
            // that its edges are fewer (about one and a half a triangle, two a quadrangle); facets that share few
            // sides grow it.
            grow(3 * size_t(facets) + 1);
        } catch (const std::bad_alloc&) {
            return false;
        }
        int32_t* const first = head.data();
        for (int k = facets - 1; k >= 0; --k) {
            FACET* f = &layer->pFacet[layer->selFacet.pList[k]];
            uint32_t* words = FACET_NodeWords(f);
            const int n = words ? FACET_NodeCount(f) : 0;
            if (markVirtual)
                for (int i = 0; i < n; ++i)
                    words[i] |= NODEWORD_VIRTUAL;
            if (n < 2)
                continue;
            uint32_t from = words[0];
            for (int i = 0; i < n; ++i) {
                const uint32_t to = words[i + 1 < n ? i + 1 : 0];
                const int32_t p = int32_t(from & NODEWORD_INDEX), q = int32_t(to & NODEWORD_INDEX);
                const int32_t mark = int32_t(from & NODEWORD_VIRTUAL);
                from = to;
                if (p == q)
                    continue;
                const int32_t lo = p < q ? p : q, hi = p < q ? q : p;
                // Fetched anew for each side, as grow replaces these arrays. head is not resized
                // inside the loop, so first stays good.
                const int32_t* const pairs = ends.get();
                const int32_t* const chain = next.get();
                int32_t at = first[lo];
                while (at != -1 && pairs[2 * at + 1] != hi)
                    at = chain[at];
                if (at != -1) {
                    // virtualBit gets no room when all sides are virtual, so it is neither written
                    // here nor read by isVirtual.
                    if (!markVirtual)
                        virtualBit[size_t(at)] = mark;
                    continue;
                }
                if (size_t(count) == room) {
                    try {
                        grow(2 * room);
                    } catch (const std::bad_alloc&) {
                        return false;
                    }
                }
                ends[2 * size_t(count)] = lo;
                ends[2 * size_t(count) + 1] = hi;
                next[size_t(count)] = first[lo];
                if (!markVirtual)
                    virtualBit[size_t(count)] = mark;
                first[lo] = count++;
            }
        }
        return true;
    }

    bool isVirtual(int32_t e) const { return allVirtual || virtualBit[size_t(e)] == int32_t(NODEWORD_VIRTUAL); }

private:
    // Room for that many edges, the edges made kept.
    void grow(size_t edges)
    {
        const auto moved = [this, edges](std::unique_ptr<int32_t[]>& words, size_t perEdge) {
            // Each array is replaced only after its copy is complete, and room is raised last, so
            // a refused allocation leaves the edges made so far intact.
            std::unique_ptr<int32_t[]> wider(new int32_t[perEdge * edges]);
            if (count > 0)
                std::memcpy(wider.get(), words.get(), perEdge * size_t(count) * sizeof(int32_t));
            words = std::move(wider);
        };
        moved(ends, 2);
        moved(next, 1);
        if (!allVirtual)
            moved(virtualBit, 1);
        room = edges;
    }
};

}  // namespace

// Adds a vector along the virtual edges of the selected facets, once for an edge that two of them
// share. A layer for which memory is refused is passed over.
void FacetMerge_MakeFacetEdges()
{
    Hourglass(1, 0);
    SelectionEdges table;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (LAY_IsLocked(layer) || layer->selFacet.iNb == 0)
            continue;
        // With no vector in the layer every side is virtual: the sides are marked as the table is made.
        const bool noVectors = layer->iNbNode != 0 && layer->iNbVector == 0;
        if (noVectors)
            iNextUsedVector = iLastAllocVector = 0;
        else
            FacetMerge_SetSelectionVirtualFlag(layer);
        if (!table.build(layer, noVectors)) {
            if (noVectors)
                FacetMerge_SetSelectionVirtualFlag(layer);  // the sides the table did not reach
            continue;
        }
        // The vectors of the virtual edges, in the table's order, their room had at once: every edge in one run
        // when all are virtual, else a run at a time.
        size_t missing = 0;
        for (int32_t e = 0; e < table.count; ++e)
            missing += table.isVirtual(e);
        // Reckoned in 64 bits, so that the size does not overflow before Heap_FitsBlock judges it.
        const long long bytes = (static_cast<long long>(layer->iNbVector) + static_cast<long long>(missing)) *
                                static_cast<long long>(sizeof(VECTOR));
        if (missing == 0 || !Heap_FitsBlock(bytes) || !Vector_AddNb(layer, static_cast<int>(missing)))
            continue;
        if (table.allVirtual) {
            Vector_AddRun(layer, table.ends.get(), table.count);
            continue;
        }
        // 10000 virtual edges go out as runs of 4096, 4096 and 1808; the last, shorter run is sent
        // after the loop.
        constexpr int kRun = 4096;
        int32_t ends[2 * kRun];
        int run = 0;
        for (int32_t e = 0; e < table.count; ++e) {
            if (!table.isVirtual(e))
                continue;
            ends[2 * run] = table.ends[2 * size_t(e)];
            ends[2 * run + 1] = table.ends[2 * size_t(e) + 1];
            if (++run == kRun) {
                Vector_AddRun(layer, ends, run);
                run = 0;
            }
        }
        if (run)
            Vector_AddRun(layer, ends, run);
    }
    FacetMerge_FlushTables();
    Hourglass(0, 0);
}

// Deletes the vectors between coplanar neighbours in the whole layer and merges nothing. Edges
// whose virtual bit is already set are left alone, so the result depends on the bits the node
// words carry on entry. The facet selection of an unlocked layer with facets is dropped, whether
// or not the tables could be built.
void FacetMerge_DeleteVirtualEdges(LAYER* layer)
{
    if (LAY_IsLocked(layer) || layer->iNbFacet == 0)
        return;
    if (FacetMerge_BuildTables(layer, nullptr, layer->iNbFacet, 1)) {
        if (iDubiousFacets) {
            char text[256];
            std::snprintf(text, sizeof text, "%s %i :%s", LS(29), layer->iNum, LS(548));
            SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, text, 0, &COLOR_TIPYELLOW, 0, nullptr);
        } else {
            for (int e = 0; e < iNextUsedEdge; ++e) {
                int F = pEdgesTable[e].iAscFacet, G = pEdgesTable[e].iDescFacet;
                if (F < 0 || G < 0 || F == G)
                    continue;
                const FACETSTUFF &nF = pFacetStuff[F], &nG = pFacetStuff[G];
                double dot = nF.nx * nG.nx + nF.ny * nG.ny + nF.nz * nG.nz;
                // For a small angle, 1 minus its cosine is about half its square, so 1e-7 lets
                // through some 0.00045 radians, near 0.026 degrees.
                if (!(std::fabs(1.0 - std::fabs(dot)) <= 1e-7))
                    continue;
                int head, length;
                // Called for its side effect: with onlyVirtual 0 and deleteVectors 1, it deletes
                // the vectors of the whole shared path at once.
                FacetMerge_FacetMergeable(layer, e, F, G, &head, &length, 0, 1);
            }
        }
    }
    Facet_SelectionFree(layer);
    FacetMerge_FlushTables();
}

// Adds or deletes vectors along the edges of the selected facets by the angle at which two facets
// meet. False comes back only when the user stops before a layer has been treated; a stop at a
// later layer keeps the changes made and gives true.
bool Facet_SelectionContourAuto(unsigned char ask)
{
    Hourglass(1, 0);
    bool changed = false, stopped = false;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (layer->selFacet.iNb == 0 || LAY_IsLocked(layer))
            continue;
        if (!FacetMerge_BuildTables(layer, layer->selFacet.pList, layer->selFacet.iNb, 1))
            continue;
        if (ask && (iDubiousEdges || iDubiousFacets) && MessageBox(nullptr, LS(550), LS(7), 18) == 2) {
            FacetMerge_FlushTables();
            stopped = true;
            break;
        }
        changed = true;
        const double a1 = flContourAutoAngle1, a2 = flContourAutoAngle2;
        for (int e = 0; e < iNextUsedEdge; ++e) {
            const MERGEEDGE E = pEdgesTable[e];
            if (E.iAscFacet < 0 || E.iDescFacet < 0 || E.iAscFacet == E.iDescFacet)
                continue;
            if ((e & 255) == 0)
                AvanceWatch(1);
            // The angle between the two faces in radians: pi for coplanar facets whose normals
            // agree, and pi - pi/2 = pi/2 at the edge of a cube with outward normals. a1 and a2
            // are compared in the same unit.
            double x = 3.14159265358979323846 - FacetMerge_FacetNormalAngle(E.iAscFacet, E.iDescFacet);
            bool add = false, del = false;
            // Actions 1 to 3 add and 4 to 6 delete, each for an angle of at least a1, at most a1,
            // or from a1 to a2. With a1 above a2, actions 3 and 6 pick no edge.
            switch (iContourAutoAction) {
            case 1: add = x >= a1; break;
            case 2: add = x <= a1; break;
            case 3: add = x >= a1 && x <= a2; break;
            case 4: del = x >= a1; break;
            case 5: del = x <= a1; break;
            case 6: del = x >= a1 && x <= a2; break;
            default: break;
            }
            if (add)
                Vector_Add(layer, E.iLower, E.iHigher, 0, nullptr, 1, 0);
            else if (del)
                Vector_Del(layer, E.iLower, E.iHigher, 0);
        }
        FacetMerge_FlushTables();
    }
    Hourglass(0, 0);
    return changed || !stopped;
}
