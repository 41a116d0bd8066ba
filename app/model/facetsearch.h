// Facets under a point of the drawing window, and questions about the nodes of facets.
#pragma once

#include <cstdint>

#include "model/model.h"

// One facet under a point, with the point where the view ray meets its plane.
struct FACETDEPTH {
    LAYER* layer;
    int32_t facet;
    double x, y, z;
    double distance;    // squared distance from the eye to the hit point
};

// The next facet under (h, v) after the last hit, cycling over the candidate layers; 0 when none.
int Facet_Search(int h, int v, int* outSlot, int* outFacet);
// A new heap list of every facet under (h, v) (layer and facet filled), or null with a count of 0.
FACETDEPTH* Facet_SearchAtPoint(int h, int v, int* outCount);
// The facet of the given rank from the eye (0 the nearest) under (h, v), with the point hit on its plane and
// the number of facets there; 0 when nothing is under the point. A rank past the last wraps round.
int Facet_Search1(int h, int v, int* outSlot, int* outFacet, float* x, float* y, float* z, int rank, int* outCount);
void Facet_QuickSortFacetListByDistanceOnRay(FACETDEPTH* list, int first, int last);
// Position of a run of 2, 3 or 4 given nodes in the facet, and its direction (1 as given, 2 reversed); -1.
int Facet_FacetFound(const LAYER* layer, int facet, int run, int a, int b, int c, int d, int* direction);
// 1 when every node of the facet belongs to the object; the buffer (one byte per node of the layer) is
// cleared and left with the object's nodes marked.
int Facet_IsFacetInObject(const LAYER* layer, const FACET* facet, const OBJECT* object, uint8_t* buffer);
// 1 when the two rectangles overlap, edges included.
int Facet_ClipPolygontByRect(const void*, const void*, const void*, const MODELRECT* a, const MODELRECT* b);
// The first facet from the given index whose nodes are all selected, and its record; -1 and null.
int Facet_IsSomeFacetInNodeSelection(LAYER* layer, FACET** outFacet, int first);
// The selected facet of smallest area over the user layers, its layer and its area.
int Facet_SelectionFindSmallestSurface(LAYER** outLayer, float* outArea);
