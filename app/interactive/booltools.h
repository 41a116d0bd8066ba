// The boolean tool: the user clicks a first and a second object and the command's operation combines them (the
// boolean kernel for 492 to 498, the tree-based solid engine for 873 to 875, the planar booleans for 876 to 879);
// the link of two curves picked the same way; and the facet orientation commands 489 to 491 on the selection.
#pragma once

#include <cstdint>

#include "interactive/script.h"

constexpr int kBoolToolSteps = 52, kLinkToolSteps = 40;
extern SCRIPT scriptBoolean[kBoolToolSteps], scriptLinkTwoCurves[kLinkToolSteps];

// The first operand kept by Interactive_BooleanFirstObject (layer slot and object index; -1 none).
extern int32_t iLayerPosFirstObject, iNumFirstObject;

// The object that exactly matches the node selection becomes the first operand; 0 (the tool ends) when none does.
uint8_t Interactive_BooleanFirstObject(const SCRIPT* step);
// The object that matches the node selection is the second operand; the operation the command (read through the
// step's first parameter) selects combines the two. 0 when no object matches, else 1 whatever the engine answered.
uint8_t Interactive_Boolean(const SCRIPT* step);

// The link tool's second curve is the object that matches the node selection: joined node by node to the first
// (the link settings say with vectors, facets or triangles) when both are different objects of one layer with as
// many nodes; otherwise a message says why and the tool ends (0).
uint8_t Interactive_LinkTwoCurves(const SCRIPT* step);

// Fills the tables and installs the commands 489 to 498, 782 (the link of two curves) and 873 to 879.
void BoolTools_Install();
