// The match system: a mouse position in the drawing window turned into a snapped model point (closest node, angle
// constraint, grid node, alignment on nodes, plane tie, forcing, working plane), the grid snap and the grid-border
// scan, the click history, and the marks drawn in the overlay for what was snapped.
#pragma once

#include <cstdint>

#include "drawing/drawwin.h"
#include "drawing/ghost.h"  // the ghost modes the mouse code tests

// Point-input flags of the waiting tool step.
enum : int64_t {
    SP_NODEMUSTALLREADYEXIST = 0x1,
    SP_NEWNODE = 0x2,
    SP_FORCAGE_PARALLELE = 0x8,
    SP_FORCAGE_PERPENDICULAIRE = 0x10,
    SP_CLICTIME = 0x20,
    SP_GHOST_NOT_CLEAR = 0x40,
    SP_FIRST_NODE_OF_SELECTION = 0x80,
    SP_MOUSE = 0x100,
    SP_BEZIER = 0x200,
    SP_NODEAUTO = 0x4,
    SP_OBJECTNODE = 0x400,
    SP_NODECONSULTMUSTALLREADYEXIST = 0x800,
    SP_NOD_GET_CLOSEST = 0x1000,
    SP_NODEMUSTBEINSAMELAYER = 0x2000,
    SP_FIRST_SNAP = 0x4000,
    SP_NOD_GET_PLANEINTERSECT = 0x8000,
};

// Settings of the snap read here: snap to the closest node, the angle step of the constraint (also in
// shell/globals.h: flContrainteAngle, bHorizVerti).
extern uint8_t bClosestNode;
// Alignment found by the last call, and the screen positions {v, h} of the aligned nodes (32767 when none).
extern uint8_t bMatchedOnX, bMatchedOnY;
extern int16_t PtMatchOnX[2], PtMatchOnY[2];
// Screen position of the last snapped result (-1 after an unsnapped one): the snap sound plays once per position.
extern float bLastflX, bLastflY;
// The snap the last call found, as the match palette shows it: 0 none, 1 node, 10 grid node, 12 working plane,
// 13 angle constraint, 14 alignment on a column and a row.
extern int32_t iActiveMatchCode;
// Set by the tool engine: the polygon tool's automatic-node mode (-1 none).
extern int32_t iPolygonMode;

// Mouse (window pixels) to a snapped point in `out`; anchor: the point the constraints measure from. 1 when `out`
// holds a point, 0 when the mouse is outside the model's reach or a forced projection is impossible.
// The modifier keys are read now, unless the event's own are given.
constexpr uint32_t kModifiersNow = 0xFFFFFFFFu;
int DRAW_GetMouseWorldCoord2(int x, int y, const float anchor[3], CLICKNODE* out, uint32_t modifiers = kModifiersNow);
// The same, with the automatic choice of the grid plane of the three-plane grid in camera views.
int DRAW_GetMouseWorldCoord(int x, int y, const float anchor[3], CLICKNODE* out, uint32_t modifiers = kModifiersNow);
// The anchor of the next point: the last node picked by the running tool, else the newest click.
void DRAW_CurrentAnchor(float anchor[3]);

// Snaps the point (x, y, z, screen x, screen y) to the nearest grid node in the view's plane; with `refuse` 0 and
// the secondary grid shown, to the secondary grid. The depth coordinate is kept; the screen position recomputed.
void DRAW_GetCloserNodeOnGrid(float point[5], int refuse);
// Scans the mouse against the grid outline into iGridChange; 1 when a bit is set.
int DRAW_ScanGridBorder(int x, int y, uint32_t modifiers);

// Marks in the overlay's kind-1 layer.
void DRAW_XorMatchNode(float x, float y, int clear);
void DRAW_XorMatchOrtho(float x, float y);
// The matched-vector mark: the segment with an arrow head at its second end; clear only takes marks off.
void DRAW_XorMatchVector(float x1, float y1, float x2, float y2, int clearOnly);
// White marks over a dark view background in model space, else black.
bool DRAW_MarkIsWhite(bool paperSpaceCounts);
// The reticule point (x the largest float: none); bReticuleOnGrid (shell/globals.h) drops its depth lines to the
// grid plane.
extern CLICKNODE spNodeReticule;
// Dashed guide lines from the reticule point to the view's axes (and to the grid plane for a node); clear 1 only
// takes them off.
void DRAW_Reticule(int clear);
// d / (half the window's width), growing as e^(3 (r - 1)) beyond 1.
float DRAW_GetScaleRatio(float d);

// The click history: the last six clicks, newest first.
extern CLICKNODE clic[6];
void DRAW_PushClic(const CLICKNODE& c);
// A click record made from a node of a layer, kind 0 (a negative index counts from the end; an index at or beyond
// the count takes node 0's coordinates and keeps the index); the root object under it from the object search.
CLICKNODE DRAW_ClicFromNode(LAYER* layer, int node);
// Pushes the record of a layer's node (nothing for a layer without nodes), or a copy of a given record.
void DRAW_SaveNode(LAYER* layer, int node);
void DRAW_SaveNodeDirect(const CLICKNODE& record);
// Window position of the last pointing marker (-1 none).
extern float iMarquageX, iMarquageY;
// The pointing command: the node under the point (or the mouse record) pushed and marked with a red triangle; the
// node of the newest click becomes the first of its layer's selection. 1 when that order changed.
int DRAW_Pointage(int x, int y);
// Shows the object under the point on the status bar and the match marks again; keep: the object search goes on
// from where it was.
void DRAW_ShowNameAtHierarchy(float x, float y, int keep);
// A point typed in the numeric-entry bar, handed to the running tool; 1 when the tool took it.
int Draw_AideNumAddNode(float x, float y, float z);
// The first end of a vector awaited by two nodes is taken: the prompt, a rubber band from it, and the step waits
// for the second node.
void DRAW_WaitSecondNode();

// The running tool's picked points (the tool engine resumes on them), inNbNode of them (drawing/cursor.h).
extern CLICKNODE* pinNode;
// Appends a copy of the record (a zero-filled one for null) to the picked list; 0 when memory runs out, the running
// tool then cancelled.
int Interactive_AddInNode(const CLICKNODE* node);
void Interactive_ResetPickedNodes();
// Keeps count picked nodes from the first-th on (the others dropped).
void Interactive_KeepPickedNodes(int first, int count);
// Takes the running tool's rubber band off the overlay after a pick: unless the waiting step asks to keep it
// (SP_GHOST_NOT_CLEAR), the rubber band is erased and disarmed.
void Interactive_GhostClear();
