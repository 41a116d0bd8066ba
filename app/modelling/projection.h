// Bringing the selection onto a plane: the projection along the current projection's direction onto its plane
// (moving the nodes, or projecting a copy, linked and filled with facets on request), and the prolonging of the
// selected vectors that lie on one side of the working plane until they meet it.
#pragma once

#include <cstdint>

struct LAYER;
struct PLAN;

// Commands 433 (project a copy), 895 (move the nodes) and 896 (a copy linked to the selection and filled with
// facets) set the options first; any other value projects with the options as they are. A node whose line along
// the direction does not meet the plane stays where it is. 0 when a copy could not be read back (the later layers
// left alone), 1 otherwise.
int Selection_ProjectionSurUnPlan(int command);

// When both ends of the vector lie strictly on the same side of the plane (P0, P1, P2 with its unit normal and
// minus its distance from the origin): a node where its line meets the plane, joined to the end nearer to the
// plane, its screen position computed; 1. 0, nothing added, otherwise.
int Vector_ProlongateToPlane(LAYER* layer, int vector, float x0, float y0, float z0, float x1, float y1, float z1,
                             float x2, float y2, float z2, const double normal[3], double minusDistance);

// Every selected vector of the unlocked layers with two or more selected nodes, lying wholly on one side of the
// plane, is prolonged to it; the node selections of those layers are cleared. A degenerate plane beeps.
void Selection_ProlongateVectorsToPlane(const PLAN* plan);
