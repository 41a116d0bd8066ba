// The primitive volumes by numbers: the sizes dialog, the volume built at the last click, and the settings dialog
// of a primitive family (by clicks or by numbers, side count, facet kind, hollow, three-point base).
#pragma once

#include <cstdint>

// The numeric path of the commands 483-488 (box, sphere, hemisphere, cylinder, pyramid, cone): the three sizes
// asked, the volume built into the current layer at the last click as one undo step and made an object; then,
// unless in click-first mode, the volume follows the mouse until a click places it.
void Biblio_VolumeNum(int command);
// The sizes dialog (caption after "Primitive - "): 1 OK, the three sizes written; 2 Cancel.
int BiblioDlg_MainDlg(const char* caption, float* x, float* y, float* z);
// The settings dialog of command 553-558; count is null for the box and the pyramid. 1 OK, the slots written;
// 2 Cancel.
int BiblioSetup_DialogMain(int* count, int* facette, uint8_t* creux, uint8_t* inter, uint8_t* cub3Pts, int command);
// The corners of the volume of command 483-488 with sizes x, y, z at the click c (smaller values first for
// positive sizes).
void Biblio_NumericCorners(int command, const float c[3], float x, float y, float z, float lo[3], float hi[3]);
