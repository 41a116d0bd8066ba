// The drawing window's cursor: the temporary cursor mode chosen from the modifier keys, the match mode of the next
// point, the camera move of the interactive perspective, and the cursor of the running tool or of the selection.
#pragma once

#include <cstdint>

// Set by the tool engine: a tool script runs, and the number of nodes it has picked.
extern uint8_t bInteractive;
extern int32_t inNbNode;
// The Control key's state of the interactive perspective.
extern uint8_t bCtrlKeyState;
// The running script is not the add-dimension script (answered by the tool engine; null: none runs).
extern bool (*pfnScriptIsNotCotationAdd)();
// Shows the hierarchy name of the object at a point (the object module's; null: nothing shown).
extern void (*pfnShowNameAtHierarchy)(float x, float y, int show);
// Scans the grid border under the mouse (the grid module's; null: none).
extern void (*pfnScanGridBorder)(float x, float y);

// Mode 1 chooses and shows; -1 shows the contextual-menu cursor; other values recompute the temporary mode and
// show the arrow. Answers 1.
int DRAW_OnSetCursor(int32_t mode);
// The mouse record lies on a selected node of an unlocked layer.
bool DRAW_MouseOnSelectedNode();
// The same with the modifier keys given (DRAW_OnSetCursor reads the keyboard).
int DRAW_OnSetCursorWith(int32_t mode, uint32_t modifiers);
// The id of the bundle cursor DRAW_OnSetCursor showed last (negative ids: the colour cursors "c<id>"; 0 the arrow,
// 1 the system's copy-drag cursor, -1 no change).
extern int32_t iLastDrawCursor;
