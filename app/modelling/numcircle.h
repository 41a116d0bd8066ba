// Circles, ellipses, arcs and helical runs of nodes from numbers, in the plane of the current view; the numeric
// circle command and its dialog.
#pragma once

#include <cstdint>

struct LAYER;

// Adds n nodes from the start angle over the swept angle (degrees; exactly 360 closes the ring when the centre
// does not move), radius R (r the minor radius of an ellipse, turned by orientation degrees), the centre moving by
// (dx, dy, dz) after each node; the vectors between them; a node at the starting centre; and, without an output
// array, a facet over the selected nodes as the automatic-facet setting decides. With an output array (n ints) it
// receives the index of each node made and no facet is made. A node that cannot be added ends the run early.
void Circle_Numeric(LAYER* layer, float start, float swept, int n, float R, float r, float orientation, float cx,
                    float cy, float cz, float dx, float dy, float dz, uint8_t ellipse, int* out);
// Command 425: the numbers asked, the run built in the current layer as one undo step and made an object.
void Circle_Num();
// The dialog on the thirteen numbers and the ellipse flag: 1 OK (all stored), 2 Cancel.
int CircleNum_DialogMain(float* start, float* swept, int* n, float* R, float* r, float* orientation, float* cx,
                         float* cy, float* cz, float* dx, float* dy, float* dz, uint8_t* ellipse);
// Command 594: the node counts of circles and of arcs (each 3 to 999). 1 OK (both stored), 2 Cancel.
int Circle_PointsSetUp(int* circleNodes, int* arcNodes);
// Command 616: the fillet's radius, node count (at least 2) and inward option. 1 OK, 2 Cancel.
int Conge_DialogMain(float* radius, int* nodes, uint8_t* inward);
