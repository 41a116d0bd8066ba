// The test model of the 3D view: with VORNIK_TEST_MODEL=box in the environment, the program starts on a lit box
// standing on a floor, seen in the 3D view with shadows, so that the view can be checked before documents open.
#pragma once

// Builds the model and the point of view when the environment asks for it; answers whether it did.
bool Tavrel_InstallTestModel();
// The model itself (a layer with a 8 x 8 floor at z 0 and a 2 x 2 x 2 box on it), in the point of view of a
// camera looking at it from the south-west, the sun from the south-west at 45 degrees. Answers the layer.
struct LAYER;
LAYER* Tavrel_MakeBoxOnFloor();
