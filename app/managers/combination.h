// Layer combinations: named sets of layer numbers that the layer window shows at once.
#pragma once

#include <string>
#include <vector>

#include "model/layer.h"

struct COMBINAISON {
    char name[LAYER_NAMELEN];
    int scope = LAYERACTION_GROUP;  // the command scope the combination shows its layers with
    std::vector<int> layers;        // layer numbers, first to last
};

extern std::vector<COMBINAISON> pCombinaison;

// A new empty combination (scope 505, no layer).
COMBINAISON Combinaison_New();
// Appends a copy; its index.
int Combinaison_Add(const COMBINAISON& combination);
// Hides every user layer, shows the combination's layers, makes its first layer current, and redraws.
void Combinaison_Show(int index, int redraw);
