// The test model of the 3D view's tests and benchmarks: a lit box standing on a floor, seen in the 3D view with
// shadows.
#pragma once

// The model itself (a layer with a 8 x 8 floor at z 0 and a 2 x 2 x 2 box on it), in the point of view of a
// camera looking at it from the south-west, the sun from the south-west at 45 degrees. Answers the layer.
struct LAYER;
LAYER* Tavrel_MakeBoxOnFloor();
