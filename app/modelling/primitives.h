// Ready-made figures put into the model without a tool.
#pragma once

// Empties working layer 0 and fills it with the bounding box of every layer in scope: eight corner nodes and the
// twelve edges, in sepia. The interactive perspective draws only these boxes while the camera moves.
void Primitives_Boite3DInit();
