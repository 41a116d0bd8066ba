// The layer graphism dialog: colour, pen width, line thickness, line type and graphic value of a layer, of the
// visible layers or of all layers, edited on copies and applied at OK, each changed layer recorded for undo.
#pragma once

#include <vector>

#include "model/model.h"

// The five attributes the dialog edits; -1 in a group record leaves the attribute unchanged.
struct GRAPHISM {
    int32_t colour, penWidth, thickness, lineType, graphic;
};
GRAPHISM Graphism_Of(const LAYER* layer);

// What OK applies: every user layer whose copy differs gets its copy's attributes; then, when a group entry is the
// one edited (-1 visible layers, -2 all layers), its attributes that are not -1 go to the unlocked layers of the
// group. Each changed layer is recorded for undo under command 513 first. The number of layers changed.
int Graphism_Apply(const std::vector<GRAPHISM>& copies, int group, const GRAPHISM& groupValues);

// 1 after OK, 2 after cancel.
int Graphism_DialogMain();
