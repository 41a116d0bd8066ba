// The node markers of the 2D view in the node style (cross, square, broken plus or point) and colour of the
// preferences, and the node numbers beside them, in the pixel-port pass and in the path-based pass.
#pragma once

#include "model/model.h"
#include "platform/graphics.h"
#include "windowing/gdi.h"

// One node's marker in a port (null: the drawing window's); index -1 is the layer's last node. Nothing when the
// node lies outside the port or the point of view does not show nodes.
void Node_Draw(LAYER* layer, int index, GrafPtr port);
// The markers of every drawn node of the layer inside the rectangle (edges included), with the port's pen when
// printing, off screen or when the fast pixel lines are off, else with the fast pixel lines.
void Node_DrawLayer(GrafPtr port, LAYER* layer, int flags, const MODELRECT* rect);
void Node_DrawLayerQUARTZ(plat::Context* c, LAYER* layer, int flags, const MODELRECT* rect);
// The index of each drawn node beside it, in the front colour, while node numbers are switched on.
void Node_DrawNodeNbrs(GrafPtr port, LAYER* layer, int flags, const MODELRECT* rect);
void Node_DrawNodeNbrsQUARTZ(plat::Context* c, LAYER* layer, int flags, const MODELRECT* rect);
// The colour and style of the markers: 1 OK (kept), 2 Cancel.
int Node_DialogMain();
