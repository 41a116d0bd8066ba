// The drawing tools: rectangles, polygons, walls, circles and arcs, construction lines, the editing of vectors
// (intersection, extension, trimming, opening, shortening, cutting), fillets and thick polylines. Each tool is a
// script table filled at start-up and the actions its steps call; DrawTools_Install fills the tables, installs
// the tools' ghost figures and the command handlers that start the tools.
#pragma once

#include <cstdint>

#include "interactive/script.h"

// What the commands 569, 570, 864 and 865 call while a point is awaited (p2 of the waiting step): the step and
// the command; 0 cancels the tool.
using TOOLSCANNER = uint8_t (*)(const SCRIPT* step, int32_t command);

void DrawTools_Install();

// ---- Settings of the tools.
extern uint8_t bSaveBool;  // scratch byte of the scripts (the polish flag saved around a forced pick)
// Fillet: radius, number of arc nodes (both tangent points included), the re-entrant way round.
extern float flConge_R;
extern int32_t iConge_Nb;
extern uint8_t bConge_Rentrant;
// Vector cut: number of parts, kind (0 stair rising first, 1 equal parts, 2 stair running first, 3 stair with
// one riser more than treads), the picked vector replaced by the chain.
extern int32_t iCutLine_Nb, iCutLine_Type;
extern uint8_t bCutLine_InsNode;
// ---- The scripts (room for their steps; the step after the last is the end step).
constexpr int kScriptRoom = 64;
extern SCRIPT scriptAddParalleleLine[kScriptRoom], scriptAddParalleleLineImmediat[kScriptRoom],
    scriptAddPerpendiculaireLine[kScriptRoom], scriptAddPerpendiculaireLineImmediat[kScriptRoom],
    scriptCreateVectorIntersection[kScriptRoom], scriptTrimVector[kScriptRoom], scriptOpenVector[kScriptRoom],
    scriptOpenVectorNumeric[kScriptRoom], scriptTruncVector[kScriptRoom], scriptCutVector[kScriptRoom],
    scriptAddPolygon[kScriptRoom], scriptWall[kScriptRoom], scriptThickPoly[kScriptRoom],
    scriptRectangle3Pts[kScriptRoom], scriptRectanglePerp2Points[kScriptRoom], scriptRectangle[kScriptRoom],
    scriptAddCircleCenterRadius[kScriptRoom], scriptAddCircleRadiusCenter[kScriptRoom],
    scriptAddCircleDiameter[kScriptRoom], scriptAddArcByCenter[kScriptRoom], scriptAddCircleBy3Pts[kScriptRoom],
    scriptAddArcBy3Pts[kScriptRoom], scriptAddCenterArcBy3Pts[kScriptRoom], scriptCreateConge[kScriptRoom],
    scriptAddSpline[kScriptRoom], scriptAddBezier[kScriptRoom], scriptSplitPoly[kScriptRoom],
    scriptInsertNodeInCurve[kScriptRoom];
// Fills the tables (called by DrawTools_Install; filling twice gives the same tables).
void DrawTools_ScriptInit();

// ---- Actions (each takes its step; 0 cancels the tool).
uint8_t Interactive_AddNode(const SCRIPT* step);
uint8_t Interactive_Rectangle(const SCRIPT* step);
uint8_t Interactive_RectanglePerp2Points(const SCRIPT* step);
uint8_t Interactive_AddRectangleBy3Pts(const SCRIPT* step);
uint8_t Interactive_ArchiMode(const SCRIPT* step);
uint8_t Interactive_AddWall(const SCRIPT* step);
uint8_t Interactive_AddCircle(const SCRIPT* step);
uint8_t Interactive_AddCircleBy3Pts(const SCRIPT* step);
uint8_t Interactive_AddCircleCenterBy3Pts(const SCRIPT* step);
uint8_t Interactive_AddArcByCenter(const SCRIPT* step);
uint8_t Interactive_AddPerpendiculaireVector(const SCRIPT* step);
uint8_t Interactive_CreateVectorIntersection(const SCRIPT* step);
uint8_t Interactive_VectorPrologation(const SCRIPT* step);
uint8_t Interactive_TrimVector(const SCRIPT* step);
uint8_t Interactive_OpenVector1(const SCRIPT* step);
uint8_t Interactive_OpenVector2(const SCRIPT* step);
uint8_t Interactive_TruncVector1(const SCRIPT* step);
uint8_t Interactive_TruncVector2(const SCRIPT* step);
uint8_t Interactive_OpenVectorSpecial(const SCRIPT* step);
uint8_t Interactive_CutVectorSpecial(const SCRIPT* step);
uint8_t Interactive_CreateConge(const SCRIPT* step);
uint8_t Interactive_SplitPoly(const SCRIPT* step);

// ---- Scanners.
// The number of parts of a polyline split, one more (569, 864) or one less (570, 865; never below 2).
uint8_t Interactive_SplitPolyScanner(const SCRIPT* step, int32_t command);
uint8_t Interactive_CircleScanner(const SCRIPT* step, int32_t command);
uint8_t Interactive_ArcScanner(const SCRIPT* step, int32_t command);
uint8_t Interactive_ParalleleScanner(const SCRIPT* step, int32_t command);
// The drawing step of splines times 1.1 (569, 864; at most 1) or divided by 1.1 (570, 865).
uint8_t Interactive_SplineScanner(const SCRIPT* step, int32_t command);

// Inserts a run of new nodes of a layer between the consecutive nodes a and b of every facet, surface dimension
// and object outline that runs along the edge a-b (so that a, run, b follow each other); the objects are left
// alone when `objects` is false. True when an object took the run.
bool Interactive_InsertRunAlongEdge(LAYER* layer, int a, int b, const int32_t* run, int count, bool objects = true);
// An opening's gap a-b and the gap across from it in the same facet leave that facet cut in two.
void Interactive_SplitFacetsAcrossOpening(LAYER* layer, int a, int b);
