// The left button and the moves in the drawing window: what a press prepares (zone, lasso, zoom box, pan, grid
// edit, the timed click of a running tool, the double-click actions), what the moves draw, and what the release
// does: the pick for a running tool, the zoom, the pan, the grid edit and the selection by click, zone or lasso.
#pragma once

#include <cstddef>
#include <cstdint>

#include "drawing/drawwin.h"
#include "drawing/gridfeedback.h"  // the grid handles frozen at a grid edit

// The selection drag: 0 none, 1 zone, 2 zoom box, 3 lasso; the press point, the last point (INT32_MIN: no move
// yet), Shift at the press, the lasso points (x, y pairs) and the mouse record at the press.
extern int32_t selection, selectionX, selectionY, selectionLastX, selectionLastY;
extern uint8_t bSelectionShift;
extern float* pLSelection;
extern int32_t iSelectionLassoNb;
extern CLICKNODE mouseLButtonDown;
// Pan of the left button: press point.
extern int32_t panningX, panningY;
// The press time and long-click delay of a timed tool click, in milliseconds.
extern int32_t dwClicTime, dwLongClicTime;
// The next object pick of a running tool takes the root object (one shot).
extern uint8_t bSelectFatherObjectFirst;
// Cycling of stacked facets and of the object hierarchy under repeated clicks.
extern int32_t iFacetClicX, iFacetClicY, iFacetSearchLevel, iObjectSearchLevel;
// The interactive perspective: on while the camera follows the mouse moves; the first move after it starts only
// takes the anchor point.
extern uint8_t bInteractif, bFirstMove;
// The interactive perspective drives the camera in the view shown: only a perspective view (an orthographic view
// takes the clicks and moves as usual while the mode is on).
bool DRAW_InteractivePerspectiveHere();
// The link found in a dimension's text by a double click (the text in parentheses after "\L").
extern char szCotationLink[256];
// Copies the link of a dimension's text (UTF-8) into `link` (at most size - 1 bytes, cut between letters): the
// text after "\L(" up to the first ")" after "\L". False, with an empty link, when there is none or it is empty.
bool DRAW_CotationLink(const char* text, char* link, size_t size);
// Opens a dimension's link in the browser: only an http or https address, after a question showing it; any other
// text beeps.
void DRAW_OpenCotationLink(const char* link);
// The message the release posts to resume the running tool.
constexpr uint32_t kCommandResumeTool = 576;

void DRAW_OnLButtonDown(HWND window, int doubleClick, int x, int y, uint32_t modifiers, plat::Event* event);
void DRAW_OnLButtonUp(HWND window, int x, int y, uint32_t modifiers);
// Posts to the drawing window the release of a press held two seconds, at the mouse's place: a running tool's
// timed click takes it as a long click (a palette button leading its tool's script on that way).
void DRAW_PostLongClick(uint32_t modifiers);
void DRAW_OnMouseMove(HWND window, int x, int y, uint32_t modifiers);
// The selection side of the release (selection 1 or 3).
void DRAW_SelectionRelease(HWND window, int x, int y, uint32_t modifiers);
// Selection_Zone, and when it finds nothing in another mode than nodes with the automatic selection on, the nodes
// (the mode then stays on nodes). 1 when something was found.
struct ZONEREGION;
struct MODELRECT;
int DRAW_SelectionZoneWithRetry(const ZONEREGION* region, const MODELRECT* rect);
// Installs the handlers above in the drawing window's procedure table.
void DRAW_InstallMouseProcs();
// While a mouse gesture is being drawn (the Command key held at the press) until its release.
bool DRAW_GestureRunning();
