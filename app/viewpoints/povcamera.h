// The camera of a point of view turned into model geometry: a camera object ("CAM") in a layer that shows the eye,
// the line of sight and the field of view, the camera kept as a new saved point of view.
#pragma once

struct LAYER;
struct POV;

// Seven nodes in the layer, in this order: the eye E, the aim point E + 5b s (s the unit line of sight), the four
// corners of the field of view at b along it (each joined to the eye and to the next), and E + (5b / focal) s; the
// layer recorded for undo first, the nodes made the object "CAM", the point of view saved under a new name.
// Always 0.
int Pov_CreateCamera(LAYER* layer, POV* pov, float b);
