// The hidden-surface priority list: one entry per facet to draw, ordered farthest first by the method the point of
// view's render type names (the fast sort, the painter's algorithm or the binary space partition), then painted
// from first to last by the draw passes. The list lives until the view or the model changes.
#pragma once

#include <cstdint>
#include <vector>

#include "model/layer.h"
#include "model/model.h"
#include "windowing/gdi.h"

// The number by which list entries name a layer: its slot in the layer table in force; -1 for none; below that, a
// layer outside the table (a drawing of a layer of its own), by a number of its own.
int Priority_LayerSlot(const LAYER* layer);
LAYER* Priority_OutsideLayer(int slot);

// The layer of a list entry, kept as its number (4 bytes where its address took 8) and read as the layer's
// address. The list never outlives a slot: it is dropped whenever a layer leaves its table, and put away with the
// table when another table is put in force.
class PriorityLayer {
public:
    PriorityLayer() = default;
    PriorityLayer(const LAYER* layer) : slot_(Priority_LayerSlot(layer)) {}
    operator LAYER*() const { return slot_ >= 0 ? pLayer[slot_] : slot_ == -1 ? nullptr : Priority_OutsideLayer(slot_); }
    LAYER* operator->() const { return *this; }

private:
    int32_t slot_ = -1;
};

struct PRIORITY {
    int16_t shade;        // shade level; 0 in the entries a partition tree orders
    float light;          // the unrounded shade value; a facet's bounding radius while a partition tree is built
    PriorityLayer layer;  // the layer of the facet (the ghost layer for cut pieces)
    int32_t facet;
};
static_assert(sizeof(PRIORITY) == 16, "a list entry is 16 bytes");

extern PRIORITY* pPriority;
extern int iNbPriority;
extern int NbPrHndAlloue;  // entries the list's block holds

// Tolerances of the ordering methods: the on-plane distance in model units (by the model unit), the relative
// margin of the painter's edge-crossing test and its point-in-polygon tolerance in pixels.
extern float flEpsilon, flEpsilon2, flEpsilon3;
extern uint8_t bBackCulling;  // back-facing one-sided facets are dropped before ordering

// The side of each vertex of the facet being classified (0 on the plane, 1 positive side, 2 negative side), and
// the vertex lists of the two pieces of a cut; each grows to the facet at hand.
extern std::vector<uint8_t> p_Position;
extern std::vector<uint32_t> pFrontList, pBackList;

float Hidden_EpsilonForUnit(int unitCode);

// The facet of an entry, its node count and node words.
inline FACET* Priority_Facet(int entry) { return &pPriority[entry].layer->pFacet[pPriority[entry].facet]; }

// Room for count entries; 1, or 0 after a report or when a block cannot hold that many (the list unchanged).
int Priority_Reserve(int count);
// Room for more entries than the block holds: a quarter more (10,000 at least), so that entries added one by one
// cost few copies of the list; 1, or 0 when no more can be had (the list unchanged).
int Priority_Grow();

// Fills the list with the facets of the layers in scope for the current view (perspective views clip by the view
// pyramid); 1 when it holds entries, 0 when empty or on failure.
int Facet_FillPriority(const MODELRECT* rect);
// Fills and orders the list by the render type; 1 when ready or nothing to order, 0 when stopped or failed.
int DRAW_InitPriority(HWND window, GrafPtr port, int flags, const MODELRECT* rect);
// The fast sort by mean depth; 1 done, 0 stopped by the user (the list is then disposed of).
int FastHide_Main();
// An entry's nearest depth and screen box as its facet keeps them, moved with the entry by the sort.
struct PriorityBox {
    float zMin;
    int16_t left, right, top, bottom;
};
// Sorts entries first..last descending by keys[i], moving the keys (and boxes[i], when given) with the entries.
void Peintre_Trie(float* keys, int first, int last, PriorityBox* boxes = nullptr);
// The plane of a facet over view-space points: 1 when usable, 0 degenerate.
int Shadow_ZarEqua(const float* points, const uint32_t* words, int count, float normal[3], float* offset);
