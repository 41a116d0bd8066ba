// The subdivision palette: the facets of the current layer whose nodes are all selected become a cage, drawn
// as its smooth surface over the view while the palette sets the kind and count of subdivisions. The palette
// ends by writing the surface into the layer in place of the cage ('OK__'), by keeping the cage as a cage object
// of the layer ('OK_0'), or by leaving the layer as it was ('Clos').
#pragma once

#include "interactive/script.h"
#include "model/model.h"
#include "sculpt/ringcut.h"
#include "sculpt/sculpt3d.h"

// Opens the palette on the current layer (the dispatcher has recorded the layer for undo); when it is open, a
// close is asked instead.
void SUBDIV3D_DialogMain(SUBDIV3D* settings);
bool SUBDIV3D_DialogIsOpen();
// The undo journal's last block index before the step the dispatcher recorded for the open palette: 'Clos' takes
// everything back to it, that step too, and leaves what could be redone. Forgotten when the palette closes.
void SUBDIV3D_SetLevelBeforeOpening(int32_t level);
// Rebuilds the cage from the layer's facets without the excluded mark, subdivides it and draws the ghost. 0
// without a usable cage.
int SUBDIV3D_RegenCageWithMarkedFacet(SUBDIV3D* settings);
// The surface in place of the cage, with an object "MESH" holding the surface nodes. 1 also when there is
// nothing to subdivide.
int SUBDIV3D_Generate(SUBDIV3D* settings, LAYER* layer);
// Makes the layer's facets without the excluded mark a cage object carrying the settings. The object, or null.
OBJECT* SUBDIV3D_KeepAsCage(SUBDIV3D* settings, LAYER* layer);
// The palette's crease weight on the cage edges whose two nodes are selected (vectors there), each edge's weight
// in one facet: the one on its descending side when there is one, else the other; not on excluded facets.
void SUBDIV3D_ApplyCreaseToSelectedEdges(SUBDIV3D* settings, LAYER* layer);
// The palette's buttons by signature ("OK__", "OK_0", "Clos"), as a click on them does.
void SUBDIV3D_OnCommand(SUBDIV3D* settings, uint32_t signature);

// The cut by hand inside the palette ('RCut'): the palette hides, one click on an edge of the cage writes the
// loop through that point into the layer, and the palette comes back with the cut cage. Escape takes the cut back.
extern SCRIPT scriptManualCutinSubdiv[];
void SUBDIV3D_InstallScripts();
// The cut's services: 1 start (0 when it cannot), 2 the cut at the click, 3 cancel, 4 end; any other does nothing.
uint8_t SUBDIV3D_ScriptServices(const SCRIPT* step);
// End the cut (cancel first takes back what the journal gained since the start); both give null.
RINGCUT3D* SUBDIV3D_OnCancel(RINGCUT3D* record);
RINGCUT3D* SUBDIV3D_OnExit(RINGCUT3D* record);
