// The rubber-band ghost: the provisional figure that follows the mouse while a tool waits for its next click.
// The ghost mode is a 64-bit set of figures; each figure is drawn by the module of its tool family into the ghost
// context of the drawing window's overlay (kind 1), and erasing the ghost is clearing that context.
#pragma once

#include <cstdint>

#include "drawing/drawwin.h"
#include "platform/graphics.h"

using GHOSTMODE = int64_t;

inline constexpr GHOSTMODE SINT64ZERO = 0;
inline constexpr GHOSTMODE SINT64MINUSONE = -1;  // passed as a mode: keep the current one

inline constexpr GHOSTMODE GM_RUBBERBAND = 0x1;
inline constexpr GHOSTMODE GM_PARALLEL_VECTOR = 0x2;
inline constexpr GHOSTMODE GM_RECTANGLE = 0x4;
inline constexpr GHOSTMODE GM_SELECTION_TRANSLATE = 0x8;
inline constexpr GHOSTMODE GM_CIRCLE_CENTER_RADIUS = 0x10;
inline constexpr GHOSTMODE GM_CIRCLE_RADIUS_CENTER = 0x20;
inline constexpr GHOSTMODE GM_CIRCLE_DIAMETER = 0x40;
inline constexpr GHOSTMODE GM_CIRCLE_BY_3_PTS = 0x80;
inline constexpr GHOSTMODE GM_ARC_BY_3_PTS = 0x100;
inline constexpr GHOSTMODE GM_SELECTION_ROTATE = 0x200;
inline constexpr GHOSTMODE GM_SELECTION_SCALE_BARYCENTER = 0x400;
inline constexpr GHOSTMODE GM_SELECTION_SCALE_ON_NODE = 0x800;
inline constexpr GHOSTMODE GM_CONE_CUSTOM = 0x1000;
inline constexpr GHOSTMODE GM_CONE_FIXE = 0x2000;
inline constexpr GHOSTMODE GM_CUBE = 0x4000;
inline constexpr GHOSTMODE GM_ANGLE = 0x8000;
inline constexpr GHOSTMODE GM_ARC_BY_CENTER = 0x10000;
inline constexpr GHOSTMODE GM_PERPENDICULAIRE_VECTOR = 0x20000;
inline constexpr GHOSTMODE GM_RECTANGLE_BY_3_PTS = 0x40000;
inline constexpr GHOSTMODE GM_OPENVECTOR1 = 0x80000;
inline constexpr GHOSTMODE GM_OPENVECTOR2 = 0x100000;
inline constexpr GHOSTMODE GM_TRUNCVECTOR1 = 0x200000;
inline constexpr GHOSTMODE GM_TRUNCVECTOR2 = 0x400000;
inline constexpr GHOSTMODE GM_SPLINE = 0x800000;
inline constexpr GHOSTMODE GM_COTATION_HORIZONTALE = 0x1000000;
inline constexpr GHOSTMODE GM_COTATION_VERTICALE = 0x2000000;
inline constexpr GHOSTMODE GM_COTATION_REELLE = 0x4000000;
inline constexpr GHOSTMODE GM_BEZIER = 0x8000000;
inline constexpr GHOSTMODE GM_WALL = 0x20000000;
inline constexpr GHOSTMODE GM_PERPENDICULAIRE_PLAN = 0x40000000;
inline constexpr GHOSTMODE GM_ROTATE_VIEW = 0x80000000;
inline constexpr GHOSTMODE GM_RAY = 0x100000000;
inline constexpr GHOSTMODE GM_XLINE = 0x200000000;
inline constexpr GHOSTMODE GM_FITTEDSPLINE = 0x400000000;
inline constexpr GHOSTMODE GM_COTATION_HANDLE = 0x800000000;
inline constexpr GHOSTMODE GM_COTATION_ANGLE = 0x1000000000;
inline constexpr GHOSTMODE GM_RECTANGLEPERP2POINTS = 0x2000000000;
inline constexpr GHOSTMODE GM_COTATION_ANGLE3PTS = 0x4000000000;
inline constexpr GHOSTMODE GM_CUBE3PTS = 0x8000000000;
inline constexpr GHOSTMODE GM_DUALTANGENTS = 0x10000000000;
inline constexpr GHOSTMODE GM_EIGHTTANGENTS = 0x20000000000;
inline constexpr GHOSTMODE GM_GETPLANE = 0x40000000000;
inline constexpr GHOSTMODE GM_SELECTION_HORSE_TRANSLATE = 0x80000000000;
inline constexpr GHOSTMODE GM_THICKPOLY = 0x100000000000;
inline constexpr GHOSTMODE GM_ADD_NODE_IN_DIM = 0x200000000000;
inline constexpr GHOSTMODE GM_NODE_ON_VECTOR = 0x400000000000;
inline constexpr GHOSTMODE GM_ARC_BY_CENTER_OR_GM_SELECTION_ROTATE =
    GM_ARC_BY_CENTER | GM_SELECTION_ROTATE | GM_ROTATE_VIEW;

// One figure of the ghost. It adds to, strokes or fills the context's current path from the picked nodes
// (pinNode, inNbNode), the mouse record in use and the waiting step's parameters. It answers 0 when its geometry
// degenerates in a way that ends the whole ghost draw (nothing more is drawn, no final stroke), else 1.
using GHOSTFIGURE = int (*)(plat::Context* c, const CLICKNODE* mouseUse);

// The figure of one ghost bit (a single GM_* bit); families install theirs at start-up. A bit without a figure
// draws nothing.
void Ghost_SetFigure(GHOSTMODE bit, GHOSTFIGURE figure);
GHOSTFIGURE Ghost_GetFigure(GHOSTMODE bit);

// ---- The dispatcher.

// The mouse record the current draw uses, the one of the last completed draw, and the two records the rubber band
// keeps for the next steps (the mouse and P1 when the step asks for it with SP_GHOST_NOT_CLEAR).
extern CLICKNODE mouseUse, mouseSav, node1Save, node2Save;
// The cursor position (window pixels) at the last forced-parallel rubber band.
extern int32_t xa, ya;

// Draws (erase 0) or erases (any other value) the running tool's ghost in the ghost context of the drawing
// window's overlay. An erase with 1 keeps mouseSav as the record in use; other erase values take the current mouse.
// A mode other than SINT64MINUSONE replaces i64nGhostMode: for this call only when drawing, for good when erasing.
// The first call after a ghost was armed (bGhostOnscreen 0) only marks it as on screen.
//
// The figures are drawn in a fixed order from the figure table; the dispatcher itself applies each figure's guard
// (the picked-node count it needs), sets the common style, and wraps the groups that share one call: the circle
// group (the first of centre-radius, radius-centre, diameter; else of the two three-point modes, with the chord
// node1Save-node2Save stroked first; else the arc by centre) is drawn with the state saved and dash {2, 2}; the
// selection group calls the figure of the first set mode among translate, rotate, horse translate, scale about the
// barycentre, scale about a node, then the procedures of pDrawingsToPaint; the tangents, the cones/boxes and the
// dimensions are groups of which only the first set mode draws. A dimension figure strokes its own path; the call
// still ends as every other does (final stroke, flush, mouseSav, the mode of the call put back).
void DRAW_XorGhost(char erase, GHOSTMODE mode);
// 1 when the mode holds one of the selection modes that overwrite the selected nodes' screen positions
// (translate, rotate, the two scales; not the horse translation).
uint8_t DRAW_XorGhostChangeFixCoord(GHOSTMODE mode);
// True while a ghost on screen moves the selection (the running mode by DRAW_XorGhostChangeFixCoord): the selected
// nodes' screen places are then the ghost's, and every search by screen place (snaps, vectors, the closest node)
// takes the nodes where the view puts them instead (DRAW_NodeAsViewed).
bool DRAW_GhostMovesSelection();
// The node with the screen place the view gives it: recomputed from its coordinates when `ghostMoves`.
NODE DRAW_NodeAsViewed(const NODE& node, bool ghostMoves);
CLICKNODE* DRAW_GetMouseUse();

// For the figures. The plane index of the view (0 XY, 1 YZ, 2 XZ), from iLastShow and iLastLastShow.
int Ghost_PlaneIndex();
// The plain rubber band and its variants (forced parallel, kept chord, closing side, plane-intersection mark).
int Ghost_RubberBand(plat::Context* c, const CLICKNODE* mouseUse);
// The spline being entered drawn in XOR through the current layer's selected nodes into the port (null: the
// drawing window's) by the pixel-port pass; drawing it twice at the same place erases it.
void DRAW_SplineGhost(GrafPtr port);
// Installs the engine's own figures (the rubber band).
void Ghost_InstallEngineFigures();
