// The binary space partition of the facet priority list in eye coordinates, and the facet services that every
// ordering method shares: planes, back-face culling, depth ranges and screen boxes, bounding radii, the cutting of
// a facet by a plane into pieces kept in the ghost working layer, the clipping of the list by the view pyramid and
// the reservation and trimming of the ghost layer.
#pragma once

#include "drawing/priority.h"

// Bsp_ClipFacetByPlane plane kinds: the four sides, near and far planes of the view pyramid, or a given plane.
enum : int { BSPCLIP_PLANE = -1 };

// 1 when the list has been reordered; 0 when it is empty (also after culling), the build failed or was stopped.
int Bsp_Main(GrafPtr port, const MODELRECT* rect);
// When not 0, the seed of the shuffle and the splitters' draw instead of the clock, so that two builds of the
// program can be timed on the same work; 0 (the program's own setting) seeds from the clock.
extern uint32_t Bsp_FixedSeed;
// Whether a splitter's sides are found eight entries at a time where the processor can (the program's setting, 1)
// or four at a time everywhere (0): the same sides either way.
extern int Bsp_EightLanes;

// Empties the ghost layer and reserves 20000 nodes, eye coordinates and facets; 0 after a report.
int Bsp_InitGhost();
// Room in the ghost layer for n more nodes and two more facets; 0 after a report.
int Bsp_Build2FacetsSpace(int n);
void Bsp_AdjustGhostMemory();
// Plane of every listed facet; entries without a usable plane are removed (the last entry takes their place).
int Bsp_CalcNormales();
// Removes the one-sided facets that face away from the eye.
int Bsp_BackFacetCulling();
// Depth range and screen box of one entry's facet / of every entry.
void Bsp_CalcFacetParams(int entry);
void Bsp_CalcPriorityParams();
// The bounding radius of each facet of entries first..first+count-1 (kept in the entry's shade value).
void Bsp_CalcFacetsSurroundingSphereRay(int first, int count);
// Classifies the entry's vertices against the plane into p_Position; 2 x (some negative) + (some positive), as
// the painter counts them after orienting its plane: 0 in the plane, 1 positive side only, 2 negative only, 3 both.
int Bsp_ClassifyFacet(int entry, const float normal[3], float d);
// Cuts the entry's facet by the plane with the classes in p_Position: the entry keeps the positive piece; without
// keepFrontOnly the negative piece gets a new entry at *rangeEnd + 1 (the range end and the list grow by one).
// 0, or -1 on failure (reported).
int Bsp_CutFacetByFacet(int entry, int vertexCount, int* rangeEnd, const float normal[3], float d, int keepFrontOnly,
                        const MODELRECT* rect);
// 2 nothing inside, 1 all inside, else the result of the cut (keeping the inside piece).
int Bsp_ClipFacetByPlane(int entry, const float normal[3], float d, int planeKind, const MODELRECT* rect);
// Clips entries first..first+*count-1 by the view pyramid; 1, or -1 when a cut failed.
int Bsp_ClipPriorityByPyramid(int first, int* count, const MODELRECT* rect);
