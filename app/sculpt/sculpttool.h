// The sculpt palette: the selection of the current layer is copied into the sculptor working layer, which becomes
// the only layer in scope with its own undo journals, and its facets form a subdivision cage whose smooth surface
// is drawn as a ghost over the view while the cage is edited with the ordinary tools. The palette ends by
// committing the cage as a cage object on a new layer ('OK__') or by cancelling ('Clos'); the layer the selection
// came from is left as it was either way.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "sculpt/sculpt3d.h"

// Opens the palette and enters the sculpting mode; when it is open, a cancel is asked instead.
void SCULPT3D_DialogMain(SCULPT3D* settings);
int SCULPT3D_DialogIsVisible();
// The palette's controls by signature, as a click on them does; the level buttons ('Levl') by their number.
void SCULPT3D_OnCommand(SCULPT3D* settings, uint32_t signature, int controlId = 0);
// Rebuilds the cage from the sculptor layer, subdivides it and draws the ghost. 0 without a usable cage.
int SCULPT3D_RegenCage(SCULPT3D* settings);
// The surface at the palette's level written into the layer in place of the cage (every facet without the
// excluded mark; with withBorder every facet and vector of the layer), one undo step. 0 without a usable cage.
int SCULPT3D_Generate(SCULPT3D* settings, LAYER* layer);
// The surface as new geometry beside the model (to the right of it by a fifth of its width), its facets
// excluded from the cage, with an object "MESH" of its nodes, one undo step. 0 without a usable cage.
int SCULPT3D_GenerateAsObject(SCULPT3D* settings, LAYER* layer);
// The palette's crease weight on the selected edges of the sculptor layer, in both facets of each edge.
void SCULPT3D_ApplyCreaseToSelectedEdges(SCULPT3D* settings);
// Leaves the sculpting mode: the main journals, layer range, current layer and scope come back, the sculptor
// layer is emptied.
void SCULPT3D_ExitSculpingMode();
// Before a command gives up or replaces the document (New, Open, Revert, Quit): an open sculpt palette, an open
// subdivision palette and an open pipe palette are left as their Cancel leaves them, so the document's own layers, drawing state and
// journals are in place again when the save question comes. True when a palette was open.
bool SCULPT3D_LeaveMeshPalettes();
