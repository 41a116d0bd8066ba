// Ready-made figures put into the model without a tool.
#pragma once

// Empties working layer 0 and fills it with the bounding box of every layer in scope: eight corner nodes and the
// twelve edges, in sepia. The interactive perspective draws only these boxes while the camera moves.
void Primitives_Boite3DInit();

// ---- Parametric volumes.
//
// Each builder fills the box between two corners (smaller values first; other orders mirror the volume) of the
// layer with nodes, vectors and, unless iBiblioSetup_Facette is -1, facets in the colour iFrontColor, every facet
// running clockwise seen from outside (reversed all with the hollow option). The arrays are grown once by the
// exact counts; the new nodes are selected (their facets too in facet-selection mode), the layer's extrema and
// the node count refreshed and the drawing window repainted. 1 when built, 0 when an array could not grow
// (nothing added then). Undo is the caller's.

struct LAYER;

extern int iBiblioSetup_Facette;          // -1 no facets, 3 triangles, other values quadrangles
extern unsigned char bBiblioSetup_Creux;  // 1: every facet reversed (the volume inside out)
extern int iBiblioSetup_Nbc;              // a quarter of the sides of the ellipsoid and half ellipsoid

int Biblio_Cube(LAYER* layer, float x1, float y1, float z1, float x2, float y2, float z2);
int Biblio_Pyramide(LAYER* layer, float x1, float y1, float z1, float x2, float y2, float z2);
int Biblio_Sphere(LAYER* layer, float x1, float y1, float z1, float x2, float y2, float z2, int n);
int Biblio_Hemisphere(LAYER* layer, float x1, float y1, float z1, float x2, float y2, float z2, int n);
int Biblio_Cylindre(LAYER* layer, float x1, float y1, float z1, float x2, float y2, float z2, int n);
int Biblio_Cone(LAYER* layer, float x1, float y1, float z1, float x2, float y2, float z2, int n);

// The box and the pyramid on given corners: the bottom face's four corners then the top's for the box (the order
// of Biblio_Cube's nodes), the four base corners then the apex for the pyramid. -1 when the nodes, vectors or
// node selection could not grow, 0 when the facets could not, 1 when built.
int Biblio_CubeOnCorners(LAYER* layer, const float corner[8][3]);
int Biblio_PyramideOnCorners(LAYER* layer, const float corner[5][3]);
