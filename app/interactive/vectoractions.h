// The actions that tool steps call to make vectors out of picked nodes, and the conventions every action of the
// drawing tools shares: a picked node is used when it is a node of the current layer and added otherwise, and a
// changed layer is refreshed the same way.
#pragma once

#include <cstdint>

#include "drawing/drawwin.h"
#include "interactive/script.h"
#include "panels/linestyle.h"

// The style of a vector deleted by a tool, kept while its replacements take it (Interactive_DelVector).
extern LINESTYLE CurrentLineStyleSave;

// The node of the current layer that a pick stands for: the picked node itself when it is one of the current
// layer's (added to the node selection unless it is there), else a new node at the pick (Node_Add2). With update,
// a new node is written back into the record. -1 when the node cannot be added.
int Interactive_UseOrAddPicked(CLICKNODE& pick, bool update);
// The start of a line from a reference vector: the current layer recorded, the reference's two picks (the two
// before the last) copied out, and the node of the last pick used or added. -1 when it cannot be added.
int Interactive_StartFromReference(CLICKNODE* a, CLICKNODE* b);
// The refresh after a change of a layer: status-bar counts, the layer's extrema, the selection highlights.
void Interactive_RefreshLayer(LAYER* layer);
// The plane index (0 XY, 1 YZ, 2 XZ) of the view the tools draw in.
int Interactive_DrawingPlane();
// The two in-plane axes and the depth axis of a plane index (0 x, 1 y, 2 z).
void Interactive_PlaneAxes(int plane, int* u, int* v, int* w);

// The vector between the last two picks (rays and construction lines by the command).
uint8_t Interactive_AddVector(const SCRIPT* step);
// A copy of the reference vector (the three picks before: its two ends) starting at the last pick.
uint8_t Interactive_AddParallelVector(const SCRIPT* step);
// Deletes the vector between the last two picks; p1 1 warns when it is absent, p2 1 keeps its style as current.
uint8_t Interactive_DelVector(const SCRIPT* step);
