// Hidden wires: the visible facet edges of the ordered priority list as 2D segments in screen pixels. Facets are
// taken from the farthest to the nearest; each cuts the wires found so far where its edges cross them and deletes
// the pieces inside its outline, then adds its own edges. Mode 0 draws the result and puts it into a new layer;
// mode 1 copies the facets that keep a visible edge into new layers grouped in a layer combination.
#pragma once

#include <cstdint>
#include <vector>

#include "drawing/priority.h"

struct WIRE {
    float x1, y1, x2, y2;
    int16_t left, right, top, bottom;
    uint32_t source;  // bits 0-30 the priority entry; bit 31 the candidate flag
};
constexpr uint32_t WIRE_CANDIDATE = 0x80000000u;

// The wire list made by HidenWires_Compute or HidenWires_Collect, sorted by bottom ascending (equal bottoms in the
// order of insertion).
extern std::vector<WIRE> Fil;
extern int Numero_Entree_Prhandle;
extern uint8_t flag_optimiser_vue;

// The whole command in mode 0 (new layer of vectors) or 1 (copied facets and the "COVIS" combination).
void HidenWires_FilsCaches(int mode);
// The computation alone, into Fil: 0 done, 1 stopped by the user (mode 0 keeps the wires found), -1 out of memory.
// It follows each facet's wires through the facets after it, in blocks of near facets on HidenWires_Threads
// threads (0: one per core, one for every 1024 facets at most), and gives the list the facet by facet steps below
// give. Stopped, it keeps the wires of the blocks done, each as it is in the whole answer. This thread looks at the
// stop and moves the gauge on between its blocks and, in mode 0, draws the wires of the blocks done every 256
// facets.
int HidenWires_Compute(int mode);
extern int HidenWires_Threads;
extern double HidenWires_LongestPoll;  // of the last computation: the longest time between two looks at the stop, s

// The steps facet by facet: the store of wires being found, Begin before the first facet (the screen box of the
// facets and their number size its grid), then for each entry Regler_les_conflits and Convertir_en_fils (the entry's
// own edges given to Ajouter_Fil); Collect makes Fil, End frees both (and Fil after HidenWires_Compute).
void HidenWires_Begin(int left, int top, int right, int bottom, int expected);
void HidenWires_Collect();
void HidenWires_End();

int Regler_les_conflits(int entry);
int couper_les_fils(double x1, double y1, double x2, double y2, int top);
int point_dans_poly2(double x, double y, int n, const LAYER* layer, const uint32_t* words);
int Convertir_en_fils(int entry);
int Ajouter_Fil(double x1, double y1, double x2, double y2, uint32_t source);
void dessiner_fils(GrafPtr port);
void Mettre_fils_dans_layers(LAYER* layer, int count, const WIRE* wires);
int HidenWires_OptimizePriority();
void GoSelectGeometrie(const uint8_t* visible);
