// The options of a boolean of two solids, confirmed by the user in a small modal dialog before the run: the
// two objects' names, whether either is to be accepted as not closed, whether coplanar facets of the result
// are merged, and the number of the layer that receives the result.
#pragma once

#include <cstdint>

extern char szNameObjetA[40];
extern char szNameObjetB[40];
extern unsigned char ANotClosed;
extern unsigned char BNotClosed;
extern unsigned char COptimized;      // kept until the program quits
extern int32_t iResultNumLayer;

// Runs the dialog modally: 1 when the user confirmed (OK), 2 when cancelled. Only OK stores the options.
int Dialog_Saisie(void* parentWindow);
// The decimal value of a layer-number field: leading blanks skipped, conversion stops at the first non-digit,
// no digits gives 0.
int Dialog_LayerNumberFromText(const char* text);
