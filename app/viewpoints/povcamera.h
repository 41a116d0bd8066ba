// Camera objects: the current camera turned into geometry of a layer (its eye, line of sight and field of view as
// nodes and vectors, grouped as a "CAM" object), and kept as a new saved point of view.
#pragma once

#include <array>

struct LAYER;
struct POV;

// The seven node positions of a camera object of size b for a point of view, in the order they are appended:
// the eye, the aim point 5b ahead, the four corners of the field of view at distance b (Q + H + V, Q - H + V,
// Q - H - V, Q + H - V, with H along the horizontal h = (s.y, -s.x, 0) and V along s x h) and the focal mark.
std::array<std::array<float, 3>, 7> Pov_CameraNodes(const POV& p, float b);
// Appends the camera object of p with size b to the layer as one undo step, selects its nodes, renames the
// current point of view after the camera and stores it as a new saved point of view with the live scene.
// Answers 0.
int Pov_CreateCamera(LAYER* layer, POV* p, float b);
