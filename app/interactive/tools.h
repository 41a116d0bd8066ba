// The engine's own tools: the node and vector scripts, the actions their steps call, the scanners, and the
// start-up filling of the tables.
#pragma once

#include <cstdint>

#include "interactive/script.h"

// Fills the engine's script tables, installs its ghost figure and the commands that start its tools.
void Interactive_ScripInitAll();

// The node and vector scripts.
extern SCRIPT scriptAddNode[16], scriptAddVector[32], scriptDelVector[16], scriptHandleVectorsCrossingLine[16],
    scriptVectorSetStyle[16], scriptVectorChangeLength[32];

// Actions (each takes its step; 0 cancels the tool).
uint8_t Interactive_AddNode(const SCRIPT* step);
uint8_t Interactive_AddVector(const SCRIPT* step);
uint8_t Interactive_AddParallelVector(const SCRIPT* step);
uint8_t Interactive_DelVector(const SCRIPT* step);
uint8_t Interactive_HandleVectorsCrossingLine(const SCRIPT* step);
uint8_t Interactive_SetVectorStyle(const SCRIPT* step);
uint8_t Interactive_VectorChangeLength(const SCRIPT* step);

// Use or add a picked node in the current layer: its node index, the node selected; a bare point becomes a new
// node of the current layer (the record updated to name it when writeBack). -1 when the node cannot be added.
int Interactive_UseOrAddPick(CLICKNODE* pick, bool writeBack);

// The adjust handlers of waiting steps (p2 of a get-node step), called with the step and the command (569, 570,
// 864, 865); 0 cancels the tool.
using INTERACTIVESCANNER = uint8_t (*)(const SCRIPT* step, int32_t event);
// Hands the command to the scanner of the waiting step; commands while the step has none are ignored.
void Interactive_Scanner(int32_t event);
uint8_t Interactive_StretchScanner(const SCRIPT* step, int32_t event);
uint8_t Interactive_ParalleleScanner(const SCRIPT* step, int32_t event);
uint8_t Interactive_CircleScanner(const SCRIPT* step, int32_t event);
uint8_t Interactive_ArcScanner(const SCRIPT* step, int32_t event);
uint8_t Interactive_SplineScanner(const SCRIPT* step, int32_t event);
uint8_t Interactive_SplitPolyScanner(const SCRIPT* step, int32_t event);
uint8_t Interactive_TranslateScanner(const SCRIPT* step, int32_t event);
uint8_t Interactive_HorseTranslateScanner(const SCRIPT* step, int32_t event);
uint8_t Interactive_SwitchGridScanner(const SCRIPT* step, int32_t event);
uint8_t Interactive_LayerScanner(const SCRIPT* step, int32_t event);
// The stage of the two-stage move (0, 1, 2) and the rotation steps of a move, changed by their scanners (the
// segment counts, the spline step and the split count are in shell/globals.h).
extern int32_t iHorseScannerState, iK_RotationAngleInScanner;

inline int64_t ScriptAddr(INTERACTIVESCANNER f) { return int64_t(reinterpret_cast<intptr_t>(f)); }
