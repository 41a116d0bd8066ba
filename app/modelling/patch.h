// The patch cut: a regular grid of new nodes between picked corners, optionally linked by vectors and covered by
// facets. The corners are the last picked nodes of the running tool.
#pragma once

#include <cstdint>

struct LAYER;

// The patch settings: divisions along the first and the fourth side, linking, facet kind (-1 none, 3 each cell as
// two triangles, else one quadrangle).
extern int32_t iDecoupeAuto_PasX, iDecoupeAuto_PasY, iDecoupeAuto_Facette;
extern uint8_t bDecoupeAuto_Liaison;

// Quadrilateral patch on the last four picks C0 to C3: nx divisions along C0-C1, ny along C0-C3.
void Polygon_DecoupeAutoRec(LAYER* layer, int nx, int ny, uint8_t link, int facetKind, uint8_t select);
// Triangular patch on the last three picks A, B, D: n divisions on each side.
void Polygon_DecoupeAutoTri(LAYER* layer, int n, uint8_t link, int facetKind, uint8_t select);
