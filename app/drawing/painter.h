// The painter's algorithm: the priority list sorted by farthest depth, then each facet tested against the facets
// behind it whose depth range and screen box overlap its own; a facet that must be painted earlier is moved in front
// of it, and cycles are broken by cutting one facet along the plane of the other (the pieces go to the ghost layer).
#pragma once

#include "drawing/priority.h"

// 1 when the list is ordered (or empty), 0 when the user stopped or a cut failed (the list keeps the order reached).
int Peintre_Main(GrafPtr port, const MODELRECT* rect);
// How the painter finds the entries to compare with each entry: 1 (the default) by an index of their screen boxes,
// 0 by scanning the list from the entry on. Both find the same entries in the same order, so the order is the same.
extern int Peintre_SearchByIndex;
// What the last order did: its steps (an entry at work: placed, or stopped by a conflict), the facets it moved in
// front of another, the cuts of two facets each across the other's plane, the other cuts (of a cycle), and the
// moves that let a cycle through with wider margins, and the entries placed as worked out ahead of the order (with
// nothing to compare them with). For the benchmarks.
struct PainterCounts {
    long steps, moves, crossingCuts, cycleCuts, forcedMoves, placedAhead;
};
extern PainterCounts Peintre_LastCounts;
// 0 done, 1 stopped by the user, -1 a cut failed.
int Peintre_AlgoPeintre(GrafPtr port, int first, int last, const MODELRECT* rect);
// 1 when the screen projections of the two facets overlap.
int Peintre_IntersectionDesProjections(int nA, const LAYER* la, const uint32_t* wa, int nB, const LAYER* lb,
                                       const uint32_t* wb);
// 0 on a vertex or an edge (within flEpsilon3 pixel), 1 inside, 2 outside.
int Peintre_PointsDansPoly(float x, float y, int n, const LAYER* layer, const uint32_t* words);

// The stop request, asked at most every 20 ms so that per-step polling costs nothing on large lists.
bool Hidden_DidWeStop();
