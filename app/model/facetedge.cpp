/*
 * Sets the two edge bits that facet node words carry, each bit standing for the side from its own
 * node to the next one. The virtual bit comes from looking each side up among the layer's vectors,
 * through a slot table for a whole layer or a hash set for a list of facets. The shared bit takes
 * two passes over the facets: the first gathers the edges and their marks in a compact table, the
 * second copies the marks into the words.
 */
#include "model/facetedge.h"

#include <cstdint>
#include <unordered_set>

#include "model/heap.h"
#include "model/layer.h"
#include "model/vector.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "windowing/window.h"

// Hands over the word of the side's first node, so that the visitor can change its bits, and both
// node indices without theirs. The modulo closes the loop: with n = 4, k = 3 pairs position 3 with
// position 0.
template <typename Visit>
static void ForEachEdge(LAYER* layer, int facet, Visit visit)
{
    FACET* f = &layer->pFacet[facet];
    uint32_t* words = FACET_NodeWords(f);
    if (!words)
        return;
    int n = FACET_NodeCount(f);
    for (int k = 0; k < n; ++k)
        visit(&words[k], static_cast<int>(words[k] & NODEWORD_INDEX),
              static_cast<int>(words[(k + 1) % n] & NODEWORD_INDEX));
}

static void SetBit(uint32_t* word, uint32_t bit, bool on)
{
    if (on)
        *word |= bit;
    else
        *word &= ~bit;
}

int Facet_SetLayerVirtualFlag(LAYER* layer)
{
    if (!layer || layer->iNbFacet == 0)
        return 1;
    int slot = LAY_GetPos(layer);
    if (slot < 0)
        return 0;
    uint8_t* hidden = nullptr;
    int32_t* table = layer->iNbNode > 0 ? Vector_OldFashionVectorMakeTable(slot, nullptr, &hidden) : nullptr;
    if (!table)
        return 0;
    const int nodes = layer->iNbNode;
    for (int f = 0; f < layer->iNbFacet; ++f)
        ForEachEdge(layer, f, [&](uint32_t* word, int a, int b) {
            if (a >= nodes || b >= nodes) {
                SetBit(word, NODEWORD_VIRTUAL, true);
                return;
            }
            int match = -1;
            // A vector may sit in the row of either end, so both rows of eight are searched.
            // hidden runs parallel to table: slot 2 of node 5 is entry 42 in both.
            for (int k = 0; k < 8 && match < 0; ++k) {
                if (table[8 * a + k] == b)
                    match = 8 * a + k;
                else if (table[8 * b + k] == a)
                    match = 8 * b + k;
            }
            SetBit(word, NODEWORD_VIRTUAL, match < 0 || hidden[match]);
        });
    AllocPtr2_(&table, 0, 0);
    AllocPtr2_(&hidden, 0, 0);
    return 1;
}

int Facet_SetListVirtualFlag(LAYER* layer, const int32_t* facets, int count)
{
    if (count <= 0)
        return 1;
    // The layer's vectors, by their two ends whichever way they run, looked up once per edge.
    auto key = [](int a, int b) {
        return a < b ? (uint64_t(uint32_t(a)) << 32) | uint32_t(b) : (uint64_t(uint32_t(b)) << 32) | uint32_t(a);
    };
    std::unordered_set<uint64_t> vectors;
    vectors.reserve(size_t(layer->iNbVector));
    for (int v = 0; v < layer->iNbVector; ++v)
        vectors.insert(key(layer->pVector[v].iNode1, layer->pVector[v].iNode2));
    for (int i = 0; i < count; ++i)
        ForEachEdge(layer, facets[i], [&](uint32_t* word, int a, int b) {
            // A vector between the two nodes is enough here; whether it is hidden is not looked
            // at, unlike in Facet_SetLayerVirtualFlag.
            SetBit(word, NODEWORD_VIRTUAL, vectors.count(key(a, b)) == 0);
        });
    return 0;
}

int Facet_SetSelectionVirtualFlag(LAYER* layer)
{
    return Facet_SetListVirtualFlag(layer, layer->selFacet.pList, layer->selFacet.iNb);
}

static int FreeSlot(const FACETEDGEROW& row)
{
    for (int k = 0; k < 4; ++k)
        if (row.iNeighbour[k] == -1)
            return k;
    return -1;
}

// Stores the edge a-b once, in the row of either end. When both rows are full, an entry of one is
// moved to the row of its own other end, which may push out another in turn, down to depth 10. A
// row stamped in this placement is not emptied again, which stops cycles. Entries change only once
// a place is found, so a failed search leaves them as they were.
int Facet_EdgeFindPlace(FACETEDGEROW* table, int a, int b, int mark, int depth, int stamp)
{
    int k = FreeSlot(table[a]);
    if (k >= 0) {
        table[a].iNeighbour[k] = b;
        table[a].bMark[k] = static_cast<uint8_t>(mark);
        return 1;
    }
    k = FreeSlot(table[b]);
    if (k >= 0) {
        table[b].iNeighbour[k] = a;
        table[b].bMark[k] = static_cast<uint8_t>(mark);
        return 1;
    }
    if (depth >= 10)
        return 0;
    const int rows[2] = {a, b}, others[2] = {b, a};
    for (int r = 0; r < 2; ++r) {
        FACETEDGEROW& row = table[rows[r]];
        if (row.iStamp == stamp)
            continue;
        row.iStamp = stamp;
        for (int s = 0; s < 4; ++s) {
            int e = row.iNeighbour[s];
            // If row 1 is full and holds 6, that edge goes to row 6 as neighbour 1 with its own
            // mark, and its slot in row 1 takes the new edge.
            if (Facet_EdgeFindPlace(table, e, rows[r], row.bMark[s], depth + 1, stamp)) {
                row.iNeighbour[s] = others[r];
                row.bMark[s] = static_cast<uint8_t>(mark);
                return 1;
            }
        }
    }
    return 0;
}

static int FindInRow(const FACETEDGEROW& row, int n, bool untilEmpty)
{
    for (int k = 0; k < 4; ++k) {
        if (row.iNeighbour[k] == n)
            return k;
        if (untilEmpty && row.iNeighbour[k] == -1)
            return -1;
    }
    return -1;
}

// An edge enters with mark 0 and gets 1 when it is met again. Four slots a node usually suffice,
// as a large closed triangle mesh has about three edges a node.
FACETEDGEROW* Facet_EdgeMakeTable(LAYER* layer)
{
    FACETEDGEROW* table = nullptr;
    if (layer->iNbNode <= 0 || !AllocPtr2_(&table, 0, layer->iNbNode * static_cast<int>(sizeof(FACETEDGEROW))))
        return nullptr;
    for (int i = 0; i < layer->iNbNode; ++i)
        for (int k = 0; k < 4; ++k)
            table[i].iNeighbour[k] = -1;
    int placed = 0;
    bool failed = false;
    for (int f = 0; f < layer->iNbFacet && !failed; ++f)
        ForEachEdge(layer, f, [&](uint32_t*, int a, int b) {
            if (failed)
                return;
            // Slots fill from the first up and the slot of a moved entry is refilled at once, so a
            // free slot ends the search.
            int k = FindInRow(table[a], b, true);
            if (k >= 0) {
                table[a].bMark[k] = 1;
                return;
            }
            k = FindInRow(table[b], a, true);
            if (k >= 0) {
                table[b].bMark[k] = 1;
                return;
            }
            // Each placement gets a stamp of its own, distinct from the 0 of a fresh row.
            ++placed;
            if (!Facet_EdgeFindPlace(table, a, b, 0, 1, placed))
                failed = true;
        });
    if (failed) {
        MessageBox(hwndMain, LS(180), LS(7), 33);
        AllocPtr2_(&table, 0, 0);
        return nullptr;
    }
    return table;
}

int Facet_SetLayerMultipleFlag(LAYER* layer)
{
    if (layer->iNbFacet == 0)
        return 1;
    FACETEDGEROW* table = Facet_EdgeMakeTable(layer);
    if (!table)
        return 0;
    bool missing = false;
    for (int f = 0; f < layer->iNbFacet && !missing; ++f)
        ForEachEdge(layer, f, [&](uint32_t* word, int a, int b) {
            if (missing)
                return;
            int k = FindInRow(table[a], b, false);
            const FACETEDGEROW* row = &table[a];
            if (k < 0) {
                k = FindInRow(table[b], a, false);
                row = &table[b];
            }
            if (k < 0) {
                missing = true;
                return;
            }
            SetBit(word, NODEWORD_SHARED, row->bMark[k] == 1);
        });
    AllocPtr2_(&table, 0, 0);
    return missing ? 0 : 1;
}
