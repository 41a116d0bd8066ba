// The construction and transform tools: moving, duplicating, turning, scaling, mirroring and aligning the
// selection, circle intersections and tangents, constructions against a plane given by three points, measures,
// the grid move, and working planes and projections from clicks. Each tool is a script table filled at start-up
// and the actions its steps call.
#pragma once

#include <cstdint>

#include "interactive/script.h"

struct NODE;

// Fills the tables, installs the selection-transform ghost figures and the command handlers of these tools.
void ConsTools_Install();

// Settings and state read by the transform tools and their ghosts.
extern int32_t iSymmetryMode;              // the command that started a mirror or align tool
extern int32_t iK_RotationAngleInScanner;  // rotation steps asked while the selection is dragged
extern int32_t iHorseScannerState;         // live parts of the two-stage move: 1 move only, 2 turn only, else both
extern uint32_t* pdwHorseDuplicateMode;    // the destination layer map of the duplicate-and-move tool

// The tables.
constexpr int kConsToolSteps = 40;
using CONSTOOLTABLE = SCRIPT[kConsToolSteps];
extern CONSTOOLTABLE scriptWarningSectionEmpty, scriptTranslate, scriptDuplicate, scriptHorseTranslate,
    scriptHorseDuplicAndTranslate, scriptTranslateDirect, scriptTranslateBibObject, scriptRotateOn2DAxis,
    scriptRotateOn3DAxis, scriptRotateBySnap, scriptScaleOnBarycenter, scriptScaleOnNode, scriptSymmetryNode,
    scriptSymmetryLine, scriptAlignOnDir, scriptAlignOnCoord, scriptInterCircleCircle, scriptInterCircleLine,
    scriptInterCircleTangent, scriptInter2CircleTangent, scriptIntersectionDroitePlan, scriptPerpendiculairePlan,
    scriptMesureDistance, scriptMesureAngle, scriptVolumeGravite, scriptMoveGrid, scriptAddPlan, scriptAddProj, scriptPatch4Points, scriptDupliquerParcours, scriptTubage;

// The first parameter of command 454 when the drawing window starts the direct move of the selection (a click on a
// selected node): the move runs once from the mouse point.
constexpr uint32_t kDirectMoveParam = 0x64726374;  // 'drct'

// The table a command starts (null for a command that is not one of these tools).
const SCRIPT* ConsTools_ScriptOfCommand(int32_t command);

// Selection transforms.
uint8_t Interactive_Translate(const SCRIPT* step);
uint8_t Interactive_HorseTranslateUndo(const SCRIPT* step);
uint8_t Interactive_HorseDuplicate(const SCRIPT* step);
uint8_t Interactive_HorseTranslate(const SCRIPT* step);
uint8_t Interactive_HorseCleanUp(const SCRIPT* step);
uint8_t Interactive_DeleteLastObject(const SCRIPT* step);
uint8_t Interactive_Rotate(const SCRIPT* step);
uint8_t Interactive_Scale(const SCRIPT* step);
uint8_t Interactive_Symmetry(const SCRIPT* step);
uint8_t Interactive_AlignOnDir(const SCRIPT* step);
uint8_t Interactive_AlignOnCoord(const SCRIPT* step);
uint8_t Interactive_RotateBySnaps(const SCRIPT* step);
// Copies of the selection along the path that starts at the last pick (the pick before it: the reference node in
// click mode).
uint8_t Interactive_DupliquerParcours(const SCRIPT* step);
// The tube of the selected profile along the path that starts at the last pick (likewise).
uint8_t Interactive_Tubage(const SCRIPT* step);
// The last pick becomes an axis along the view's depth: its own record moves one unit back, a copy is appended.
uint8_t Interactive_RotateOrtho(const SCRIPT* step);

// An arc of iArcPolyStep nodes around the third-last pick, from the direction of the second-last to that of the
// last (counterclockwise; Shift reverses), the perpendicular from the last pick to the vector of the two picks
// before it, and the parallelogram of three corners (the fourth-last, third-last and last picks).
uint8_t Interactive_AddArcByCenter(const SCRIPT* step);
uint8_t Interactive_AddPerpendiculaireVector(const SCRIPT* step);
uint8_t Interactive_AddRectangleBy3Pts(const SCRIPT* step);
// The patch of the three or four corners picked (the object "DEC" of its nodes).
uint8_t Interactive_Patch(const SCRIPT* step);

// Circle intersections and tangents (circles given by a centre and a point on them, in the plane of the view).
uint8_t Interactive_InterCircleCircle(const SCRIPT* step);
uint8_t Interactive_InterCircleLine(const SCRIPT* step);
uint8_t Interactive_InterCircleTangent(const SCRIPT* step);
uint8_t Interactive_Inter2CircleTangent(const SCRIPT* step);
// The rubber-band forms: 1 (t1, t2 written) or 0 when the point lies inside or on the circle of picks 0 and 1.
uint8_t Interactive_InterCircleTangentGetNodes(const NODE* point, NODE* t1, NODE* t2);
// -1 nested circles (nothing written), 0 only the outer tangents o5 to o8, 1 all eight; circle 1 from picks 0
// and 1, circle 2 centred on pick 2 through the point.
int Interactive_Inter2CircleTangentGetNodes(const NODE* point, NODE* o1, NODE* o2, NODE* o3, NODE* o4, NODE* o5,
                                            NODE* o6, NODE* o7, NODE* o8);

// Constructions against the plane of picks 0, 1 and 2.
uint8_t Interactive_IntersectionDroitePlan(const SCRIPT* step);
uint8_t Interactive_PerpendiculairePointPlan(const SCRIPT* step);

// Measures and the grid.
uint8_t Interactive_MesureDistance(const SCRIPT* step);
uint8_t Interactive_MesureAngle(const SCRIPT* step);
uint8_t Interactive_VolumeGravite(const SCRIPT* step);
uint8_t Interactive_MoveGrid(const SCRIPT* step);
// The last measure's report as it went to the clipboard and the notebook.
const char* ConsTools_LastMeasureText();

// Working planes and projections from picks.
uint8_t Interactive_AddPlan(const SCRIPT* step);
uint8_t Interactive_AddCurrentPlan(const SCRIPT* step);
uint8_t Interactive_AddProj(const SCRIPT* step);
uint8_t Interactive_AddCurrentProj(const SCRIPT* step);

// Guides drawn into the overlay while these tools wait (also registered as retained ghosts).
