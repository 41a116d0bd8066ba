// The dimension tools: one script per dimension type, played by the commands that add a dimension by clicks
// (468, repeating until cancelled or validated) or on the selected nodes of the current layer (469, once), and the
// tool that gives the palette's style to clicked dimensions (649), and the node insertion and removal of the
// selected dimension (687, 816).
#pragma once

#include <cstdint>
#include <string>

#include "interactive/script.h"

constexpr int kDimScriptRoom = 48;
extern SCRIPT scriptCotationAddHoriz[kDimScriptRoom], scriptCotationAddVert[kDimScriptRoom],
    scriptCotationAddReal[kDimScriptRoom], scriptCotationAddProj[kDimScriptRoom],
    scriptCotationAddRefHoriz[kDimScriptRoom], scriptCotationAddRefVert[kDimScriptRoom],
    scriptCotationAddRefReal[kDimScriptRoom], scriptCotationAddHachures[kDimScriptRoom],
    scriptCotationAddSurface[kDimScriptRoom], scriptCotationAddAngle[kDimScriptRoom],
    scriptCotationAdd3PtAngle[kDimScriptRoom], scriptCotationAddText[kDimScriptRoom],
    scriptCotationAddImage[kDimScriptRoom], scriptCotationSetStyle[kDimScriptRoom],
    scriptCotationAddPointInDim[kDimScriptRoom], scriptCotationRemovePointFromDim[kDimScriptRoom];
// The direct moves of a selected dimension (Option held) or of its text, from the point clicked on it to the next
// click (command 454).
extern SCRIPT scriptTranslateCotationDirect[16], scriptTranslateCotationTextDirect[16];

// The window point (on no node) is on a selected dimension of the view's kind in an unlocked layer, while no tool
// runs; with start, the move of that dimension (Option held; a hatching only beeps) or of its text begins.
bool DimTools_StartDirectMove(int x, int y, uint32_t modifiers, bool start);

// Command 469 of the angle kinds: the selected nodes of the current layer as the picks of an angle, in selection
// order; three nodes (end, vertex, other end) read end, vertex, vertex, other end as the three-point tool picks
// them. 0 (which cancels the tool) with another count.
uint8_t Interactive_LoadPinnodeCotationAngle(const SCRIPT* step);

// Command 649: the dimension under the last click takes the palette's style (recorded for undo); a beep when
// there is none.
uint8_t Interactive_CotationSetStyle(const SCRIPT* step);
// Commands 687 and 816 on the one selected dimension of the current layer: the last two picks are consecutive
// nodes of it (else a beep and 0); the last pick is inserted between the two before it; the last pick is removed
// from it (a beep when it is not one of its nodes or the dimension would lose a node its kind needs).
uint8_t Interactive_CheckConsecutiveNodesInDim(const SCRIPT* step);
uint8_t Interactive_InsertNodeInDim(const SCRIPT* step);
uint8_t Interactive_RemoveNodeFmDim(const SCRIPT* step);
// The script that makes a dimension of the type (0-12); null for another type.
const SCRIPT* DimTools_ScriptOfType(int32_t type);
// The state bits of commands 468 and 469 (stores the current type in iCommandOriginal, as the dimension ghosts
// read it).
int32_t DimTools_CreateState(int32_t command);
// Why command 468 or 469 is disabled now, in words for the user (UTF-8: it names the current layer as written);
// empty when it is not, or for another command.
std::string DimTools_DisabledReason(int32_t command);
// Fills the tables and installs the handlers of 468, 469, 649, 687 and 816.
void DimTools_ScriptInit();
void DimTools_Install();
