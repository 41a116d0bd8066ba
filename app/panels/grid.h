// The drawing grid: origin, extent, steps, colours, the depth of the working plane per plane, and the 216-byte
// GRID record that documents and preferences keep them in.
#pragma once

#include <cstdint>

#include "shell/globals.h"
#include "windowing/window.h"

extern float flGridOrg[3];       // origin, model units
extern float flGridSize[3];      // extent, model units
extern float flThirdCote[3];     // depth of the working plane for XY (0), YZ (1) and XZ (2)
extern unsigned char bUsePolarGrid;
extern float flGridRadius;
extern float flGridAngle, flGridAngleShift, flGridAngleStart, flGridAngleEnd;
extern unsigned char bGridVisible;
extern unsigned char bGridSVisible;     // sub-grid shown
extern unsigned char bCursOnGrid;       // the cursor snaps to the grid
extern unsigned char b3Grid;            // the three grid planes shown together
extern unsigned char b3GridAutoChange;  // the active plane of the 3D grid chosen under the cursor
extern RGBColor GridRGBColor, GridRGBSColor;
// The grid steps, their subdivisions and the 2D axes switch are settings kept with the other globals.

// The grid settings as one record, in memory order (little-endian); the document chunk holds it converted by
// Grille_ConvertEndian, the preference as it is.
constexpr int kGridRecordSize = 216;
void Grille_GlobalsToGRID(uint8_t record[kGridRecordSize]);
void Grille_GRIDtoGlobals(const uint8_t record[kGridRecordSize]);
// True when every double of the record (in memory order) is a finite number: a record read from outside is applied
// only then.
bool Grille_RecordIsSound(const uint8_t record[kGridRecordSize]);
// Swaps in place, in either direction, the six colour words at 0 to 11 and the twenty doubles at 32 to 151 and
// 160 to 199; the axis colours and the flag bytes stay as they are. Returns the record.
uint8_t* Grille_ConvertEndian(uint8_t record[kGridRecordSize]);

// Fits the grid to the extrema of the layers in scope (the caller redraws).
void Grille_WorldAuto();
// The standard grid of a world unit code: size, step, origin and polar radius by unit, and the fixed defaults.
void Grille_SetStandardGrid(int32_t unitCode);

// The grid dialog on a record (filled by Grille_GlobalsToGRID): 1 when closed with OK, 2 with Cancel. The record is
// edited in place; the caller copies it back (Grille_GRIDtoGlobals) only on 1. Panel 1 shows the rectangular grid,
// panel 2 the polar grid; the dialog opens on the polar panel when the record's polar flag is set.
int Grille_DialogMain(uint8_t record[kGridRecordSize]);
// The panel shown, while the dialog is open (1 or 2; 0 when it is not open), and its window (null once OK or
// Cancel has closed it).
int Grille_DialogPanel();
HWND Grille_DialogWindow();
// What the shell does around the dialog (commands 541 and 591): the dialog on a copy of the settings, and on OK
// the settings, the numeric entry bar's colours, the grid flag of the current point of view and a redraw.
void Grille_RunDialog();
