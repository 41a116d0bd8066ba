// The option dialogs of the facet tools: the merge of coplanar facets, the automatic contour, the wireframe
// plus facets drawing and the patch cut. Each option lasts from one run to the next.
#pragma once

#include <cstdint>

// The options of the merge of coplanar facets, kept whole in the preferences as 16 bytes (big-endian): a spare
// word, the tolerance (a double at byte 4) and three option bytes at bytes 12, 13 and 14.
struct FACETMERGEOPTIONS {
    double tolerance;           // coplanarity tolerance of the merge
    uint8_t edgeChoice;         // 1: the first choice of the edge control, 0 the second
    uint8_t virtualEdges;       // the edges between merged facets become virtual vectors
    uint8_t respectAttributes;  // merged facets must share colour and transparency
    uint8_t spare;
};
constexpr int kFacetMergeOptionsSize = 16;

extern FACETMERGEOPTIONS MergeOptions;

void FacetMerge_Init(FACETMERGEOPTIONS* options);
void FacetMerge_Store(const FACETMERGEOPTIONS& options, uint8_t out[kFacetMergeOptionsSize]);
// False (and the options unchanged) unless exactly 16 bytes with a finite, non-negative tolerance.
bool FacetMerge_Load(FACETMERGEOPTIONS* options, const uint8_t* data, int size);

// The slider position that shows a tolerance, and the tolerance of a slider position.
int FacetMerge_SliderFromTolerance(double tolerance);
double FacetMerge_ToleranceFromSlider(int value);

// The merge options dialog on the given record: 1 OK, 2 Cancel. The record changes as the controls do, so the
// caller works on a copy and keeps it only on 1.
int FacetMerge_DialogMain(FACETMERGEOPTIONS* options);
// The automatic contour's settings: answers the closing button's signature ('OK__' or 'Canc').
uint32_t ContourAuto_DialogMain();
// The wireframe plus facets switches: 1 OK, 2 Cancel.
int FilairePlusFacet_DialogMain();
// The patch cut settings on the given variables: 1 OK, 2 Cancel. A valid first division is kept even when the
// second one is refused.
int DecoupeAuto_DialogMain(int32_t* pasX, int32_t* pasY, uint8_t* liaison, int32_t* facette);
