// Facet orientation of a selection: the facets of a layer whose nodes are all selected are split into parts
// (sets of facets joined through edges that exactly two facets share), every facet of a part is turned to
// agree with the part's first facet, and the pass reports the parts, the facets turned, the facets that
// cannot be oriented (dubious facets: two facets running along an edge the same way after the propagation,
// or facets on an edge that three or more facets share) and the open borders. The nodes of the dubious
// facets are left selected so that the user sees the problems.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/model.h"

extern unsigned char bVerboseOrient;   // 1: the orientation commands show their report (tests set 0)

// What the last pass found.
struct ORIENTREPORT {
    int parts;
    int turned;
    int dubiousFacets;
    int dubiousEdges;
    int borderEdges;
    int removed;      // facets removed in repair mode
    int objects;      // "CNX" objects made
};
extern ORIENTREPORT orientReport;

// The pass on the layer in slot layerSlot: makeParts makes one object "CNX" per part (at most 40 parts), repair
// removes the smaller of two parts whose orientations clash along a shared edge. 1 when the pass ran, 0 when
// the layer is absent or has no nodes or no facets. beforeChange, when given, is called once before the pass first
// changes the layer (a facet turned or removed, an object made): a pass that changes nothing never calls it.
int COrientObject(int layerSlot, int makeParts, int repair, const std::function<void()>& beforeChange = {});
// The last pass's findings on `layer` in words for the user, on one line that names the layer as written (UTF-8).
std::string COrient_ReportLine(const LAYER* layer);
// 1 when the node index is in the layer's node selection.
int NodeInSelection(const LAYER* layer, int node);
