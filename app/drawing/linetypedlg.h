// The line-type editor: a sheet listing the document's line types with their use, six value fields with a live
// preview, and the buttons to add, delete, replace and add the standard set. It works on a copy of the table and
// commits it on OK; a line type in use, and every one before it, is locked so that the numbers in use stay valid.
#pragma once

#include <cstdint>
#include <vector>

#include "drawing/editline.h"
#include "windowing/window.h"

struct LINETYPEUSAGE {
    EDITLINE line;
    int32_t total = 0, layers = 0, vectors = 0, curves = 0, dimensions = 0;
    uint8_t locked = 0;
};

// The working records of the document's line types (record k - 1 for line type k) with their uses and locks;
// highest receives the index of the highest line type in use (-1 when none is).
std::vector<LINETYPEUSAGE> EditLine_GetProjectLineTypes(int* highest);
// The line type of six typed values: the count is the index of the first value that is 0 (6 when none is).
EDITLINE EditLine_FromValues(const int values[6]);

// A value stepped by the mouse wheel at 10 to the power of digit: down on the vertical axis (1), up on the other.
int EditLine_WheelValue(int value, int axis, int delta, int digit);

// Working-set commands of the sheet. Add appends `from` (or (100, -100) when null) and answers its index; Delete
// removes the unlocked selected records (false with nothing selected or one record left) and answers the index to
// select in *select; Replace copies `with` into the selected records (false for an empty pattern or no selection);
// AddStandard appends the standard set.
int EditLine_WorkAdd(std::vector<LINETYPEUSAGE>& work, const EDITLINE* from);
bool EditLine_WorkDelete(std::vector<LINETYPEUSAGE>& work, const std::vector<int>& selected, int* select);
bool EditLine_WorkReplace(std::vector<LINETYPEUSAGE>& work, const std::vector<int>& selected, const EDITLINE& with);
void EditLine_WorkAddStandard(std::vector<LINETYPEUSAGE>& work);

// 6 after OK, 7 after cancel, 0 when the editor does not open. first: index of the line type shown first (-1 the
// first one).
int EditLine_DialogMain(HWND parent, int first);
