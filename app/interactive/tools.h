// The engine's own tools: the node and vector scripts, the actions their steps call, the scanners, and the
// start-up filling of the tables.
#pragma once

#include <cstdint>

#include "interactive/script.h"
#include "panels/linestyle.h"

// Fills the engine's script tables, installs its ghost figure and the commands that start its tools.
void Interactive_ScripInitAll();

// The node and vector scripts.
extern SCRIPT scriptAddNode[16], scriptAddVector[32], scriptDelVector[16], scriptHandleVectorsCrossingLine[16],
    scriptVectorSetStyle[16], scriptVectorChangeLength[32], scriptVectorChangeLengthNumeric[16],
    scriptVectorContraint[20], scriptVectorTriangulation[20];
// One picked node handed to ClientOfGetNodeScriptProc (played as command 379, one shot).
extern SCRIPT scriptStandardGetANode[16];

// Actions (each takes its step; 0 cancels the tool).
uint8_t Interactive_AddNode(const SCRIPT* step);
uint8_t Interactive_AddVector(const SCRIPT* step);
uint8_t Interactive_AddParallelVector(const SCRIPT* step);
uint8_t Interactive_DelVector(const SCRIPT* step);
uint8_t Interactive_HandleVectorsCrossingLine(const SCRIPT* step);
uint8_t Interactive_SetVectorStyle(const SCRIPT* step);
uint8_t Interactive_VectorChangeLength(const SCRIPT* step);
uint8_t Interactive_VectorChangeLengthNumeric(const SCRIPT* step);
uint8_t Interactive_VectorContraint(const SCRIPT* step);
uint8_t Interactive_VectorTriangulation(const SCRIPT* step);
// The current line style saved while the vectors that replace a deleted one take its style.
extern LINESTYLE CurrentLineStyleSave;
// The numbers those tools keep between uses.
extern float flLineByAngle_Angle, flLineByAngle_Longueur, flLineByAngle_Altitude, flTriangulation_L1,
    flTriangulation_L2;

// Guides on the drawing window's overlay. Retained procedures (added by a script step, drawn again with the
// selection; 0 drops them) and actions drawing the newest piece after a pick.
uint8_t Interactive_RedrawPinNodePoints(int);
uint8_t Interactive_RedrawPinNodePointsForTextDim(int);
uint8_t Interactive_RedrawPinNodePointsForSurfaceDim(int);
uint8_t Interactive_RedrawPinNodePointsAsSegments(int);
uint8_t Interactive_RedrawPinNodePointsAsSegments(const SCRIPT* step);
uint8_t Interactive_DrawGhostOnOverlay(const SCRIPT* step);
uint8_t Interactive_DrawGhostOnOverlayForTextDim(const SCRIPT* step);
uint8_t Interactive_DrawGhostOnOverlayForSurfaceDim(const SCRIPT* step);
uint8_t Interactive_InterCircleLineDrawGhost(int);
uint8_t Interactive_InterCircleTangentDrawGhost(const SCRIPT* step);
uint8_t Interactive_InterCircleCircleDrawGhost(int);
uint8_t Interactive_InterCircleCircleDrawGhost(const SCRIPT* step);
uint8_t Interactive_InterCircleCircleDrawGhost2(int);
uint8_t Interactive_PlaneDrawGhost(int);
uint8_t Interactive_PlaneDrawGhost(const SCRIPT* step);
// The standard get-a-node script hands its pick to this procedure of the command that played it.
extern void (*ClientOfGetNodeScriptProc)();
uint8_t Interactive_StandardGetNode(const SCRIPT* step);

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
// The actions of the layer walk: the list of the layers holding the selection, the next layer, the list freed,
// the first current layer back (cancelled), the reached layer kept (validated).
uint8_t Interactive_LayerScannerInit(const SCRIPT* step);
uint8_t Interactive_RotateLayer(const SCRIPT* step);
uint8_t Interactive_LayerScannerDispose(const SCRIPT* step);
uint8_t Interactive_LayerScannerAbort(const SCRIPT* step);
uint8_t Interactive_LayerScannerFreeze(const SCRIPT* step);
// The stage of the two-stage move (0, 1, 2) and the rotation steps of a move, changed by their scanners (the
// segment counts, the spline step and the split count are in shell/globals.h).
extern int32_t iHorseScannerState, iK_RotationAngleInScanner;

inline int64_t ScriptAddr(INTERACTIVESCANNER f) { return int64_t(reinterpret_cast<intptr_t>(f)); }
