// The drawing window: its creation and disposal, its three window modes, its event procedure, the redraw request
// of every window of the layer, paint, resize, collapse and restoration, the wheel, and the need-paint marks.
//
// The drawing window lives in the content of the main window, which it fills; the main window's frame is the
// drawing window's frame (structure bounds) in the window modes: windowed (a window at the point of view's
// rectangle), docked (the whole screen but the status bar) and full screen (no menu bar, no bars).
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/model.h"
#include "platform/events.h"
#include "windowing/gdi.h"
#include "windowing/window.h"

extern HWND hwndDraw;
extern MODELRECT rectDrawWin;

// A click or picked point: the model point, its screen position, what it was snapped to and, on a node, the
// node's identity. The drawing window's mouse record `mouse` is one, refreshed at every pointer move.
struct CLICKNODE {
    float x = 0, y = 0, z = 0;   // model point
    float xs = 0, ys = 0;        // window pixels
    LAYER* layerCur = nullptr;   // the node's layer when it is the current layer, else null
    int32_t iNode = -1;          // node index
    LAYER* layer = nullptr;      // the node's layer, null when on no node
    int32_t iKind = 0;           // 1 on a node, 2 on a vector, 4 a point of the grid plane, 8 a grid node, 16 the
                                 // nearest node, 32 no usable point, 0 a snapped point tied to the grid plane
    float flHalfWidth[2] = {0, 0};  // the thick-polyline tool's two half widths
    int32_t iObject = -1;        // the root object under the point, -1 none
};
using MOUSEINFO = CLICKNODE;
extern MOUSEINFO mouse;

// The snap (match) settings: one 40-byte record, kept raw in the preferences under "Match system".
#pragma pack(push, 4)
struct MATCHINFO {
    uint8_t bMatchNodes = 1;         // snap to nodes (object-snapping stage)
    uint8_t bAlignOnX = 0;           // align on a node's screen column
    uint8_t bAlignOnY = 0;           // align on a node's screen row
    uint8_t bMatchVectors = 0;
    uint8_t iVectorMode = 1;
    uint8_t reserved5 = 1;
    uint8_t bMatchVectorEntity = 0;
    uint8_t bConstructionLines = 0;  // rays and infinite lines are shown and snapped to
    uint8_t bNodeLayerOption = 0;    // layers searched: 0 all in scope, 1 only the current layer, other values none
    uint8_t reserved9[3] = {0, 0, 0};
    int32_t iAperture = 5;           // pixels within which a point picks a node or a segment
    uint8_t bSnapFrames = 0;         // moved objects snap by their snap frames
    uint8_t reserved17[3] = {0, 0, 0};
    int32_t iDivisions = 2;
    int32_t reserved24 = 0;
    double dfMatchDistance = 0.0;
    uint8_t bMatchWorkingPlane = 0;  // every result projected onto the current working plane
    uint8_t reserved37[3] = {0, 0, 0};
};
#pragma pack(pop)
static_assert(sizeof(MATCHINFO) == 40, "the match record is 40 bytes");
static_assert(offsetof(MATCHINFO, iAperture) == 12 && offsetof(MATCHINFO, bSnapFrames) == 16 &&
                  offsetof(MATCHINFO, iDivisions) == 20 && offsetof(MATCHINFO, dfMatchDistance) == 28 &&
                  offsetof(MATCHINFO, bMatchWorkingPlane) == 36,
              "match record layout");
extern MATCHINFO match;

// Window modes: the command identifiers of the three mode commands.
enum : int32_t { DRAWMODE_FULLSCREEN = 322, DRAWMODE_DOCKED = 323, DRAWMODE_WINDOWED = 324 };
// Style of the drawing window made as a floating window.
constexpr uint32_t kDrawStyleFloating = 0xC00000;

extern uint8_t bNoDisplay;          // 1: nothing of the view is drawn
extern CGRect rDrawWinSize;         // the frame saved by the collapse (global)
extern HWND hwndCustomizeTb;        // the toolbar-customisation window; kCollapsedMarker while collapsed
inline HWND const kCollapsedMarker = reinterpret_cast<HWND>(intptr_t(-1));
extern int32_t iTempCursorMode, iCurCursorMode, iSelCursorMode, iMatchMode, iCurCameraMode, iGridChange;
extern uint8_t bDisplayImage;       // a relief image is shown in place of the view
extern int32_t iDragSelectionState; // 1 or 2 while a selection drag runs
extern int32_t iCurMoveMode;
// Middle-button panning (set by the press): the offsets moved since the press, the cursor mode it replaced, and
// the two panning flags.
extern int32_t panningLastX, panningLastY, iCursorModeBeforePan;
extern uint8_t bPanning, bPanningMoved;
// The pan or zoom press lay in the current view of the layout shown: the drag acts on that view's document.
extern uint8_t bPanStartedInALayoutView, bZoomStartedInALayoutView;
bool DRAW_PressInLayoutView(int x, int y);
// The end of middle-button panning at the release (nothing when the pointer did not move since the press).
void DRAW_EndMiddlePan();

// Procedures of the parts that handle the drawing window's clicks, moves, drags and menus; null ones are skipped.
struct DRAWMOUSEPROCS {
    void (*onLButtonDown)(HWND window, int doubleClick, int x, int y, uint32_t modifiers, plat::Event* event);
    void (*onLButtonUp)(HWND window, int x, int y, uint32_t modifiers);
    void (*onMouseMove)(HWND window, int x, int y, uint32_t modifiers);
    void (*onMButtonDown)(HWND window, int x, int y, uint32_t modifiers);
    void (*onRButtonDown)(HWND window, int x, int y);                    // global point
    int (*dragSelection)(plat::Event* event);                             // 1 when the drag ran
    DRAGRECEIVEPROC dragReceive;
    DRAGTRACKPROC dragTrack;
};
extern DRAWMOUSEPROCS drawMouseProcs;

HWND DRAW_Create(HWND parent, uint32_t style);
void DRAW_Dispose(HWND window, uint8_t releaseDescriptor);
void DRAW_SetDrawWindowMode(int32_t mode, uint8_t keepSize, uint8_t direct, int32_t noShow);
// Leaves full screen for the mode the window had before it, in the place and size it had.
void DRAW_LeaveFullScreen();
// The frame that carries the drawing window (the main window when the drawing window is inside it).
HWND DRAW_FrameWindow();

plat::OSStatus DRAW_WindowProc(plat::HandlerCall* next, plat::Event& event, void* userData);

// RedrawWindow flags: 1 clear overlay kind 0 and erase, 4 invalidate, 16 drop the retained ghosts, 8 paint at
// once; applied in the order 1, 4, 16, 8; 2 has no effect.
enum : int {
    RDW_ERASENOW = 1,
    RDW_INVALIDATE = 4,
    RDW_UPDATENOW = 8,
    RDW_DROPGHOSTS = 16,
};
// Flag 16 also drops the tools' retained ghost drawings (pRetainedGhostDrawings).
void RedrawWindow(HWND window, const MODELRECT* rect, int unused, int flags);

void DRAW_OnPaint(HWND window);
void DRAW_OnPaintEx(HWND window, PAINT* paint, int flags, const MODELRECT* clientRect);
void DRAW_OnSize(HWND window);
void DRAW_CollapseWindow(HWND window);
void DRAW_ResurectWindow(HWND window);
void DRAW_OnWheelMove(int axis, int delta, uint32_t modifiers);
void DRAW_OnTimer(HWND window, int id);
// Shows "%i x %i" in the status bar, or at the window's top left when the status bar cannot show it.
void DRAW_ShowSize(HWND window, int width, int height);

// The model point where the view ray through a screen point (relative to the window centre) meets the
// working plane of the current plane index at its third coordinate.
void DRAW_GetXYZ_Pers(float sx, float sy, float out[3]);
// While 0 to 2, a pick in a perspective takes the point of the line through the last clicked point along that axis
// (x, y, z) nearest to the pointer's ray: a height then follows the pointer's move up and down the window. -1: off.
extern int32_t iHeightPickAxis;
// Before a paint: every layer's paint state, 0 not painted, 1 its screen box crosses the area, 2 wholly inside.
void LAY_InitNeedPaint(const MODELRECT* area);

// Asks the drawing window to evaluate the snap state again at the mouse.
void DRAW_ResetMatchSystem();
