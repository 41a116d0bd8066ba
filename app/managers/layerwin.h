// The layer window: the content of the layer dialog bar (bar 1001). It shows one small icon per user layer in a
// grid that grows upward from the bottom of the window, the trash, and one stack icon per layer combination. A
// click makes a layer current, shift-click shows or hides it, a press on the background draws a rubber band that
// shows (or, with shift, hides) the layers it meets, and an option-drag there changes the window's translucency.
// The window keeps itself current through its invalidation helpers, which do nothing while it does not exist.
#pragma once

#include <cstdint>

#include "model/layer.h"
#include "platform/drag.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "windowing/dialogbar.h"
#include "windowing/window.h"

struct COMBINAISON;

extern int iFirstLayerStackIconPosX, iFirstLayerStackIconPosY;
extern uint8_t bDisplayGroupsOnDesk;
extern uint8_t bActionEnCours;
extern COMBINAISON* pCombinaisonActive;

constexpr int32_t kLayerBarId = 1001;

// Icon rectangles in the window's client pixels.
void LAY_IconStackGetRect(const COMBINAISON* combination, LAYERRECT* rect);
void LAY_IconGetBoundingRect(LAYERRECT* rect);
// Invalidates a rectangle of the layer window (nothing while it does not exist).
void LAY_InvalRect(const LAYERRECT& rect);
// 1 the user layers (with filter only the visible ones), 2 the shown stacks, 3 the trash.
void LAY_IconInvalAllRect(int kind, int filter);
// Sets the origins of the icons from the client rectangle (cancels the wheel's offset).
void LAY_OnSize(HWND window);
// Lays the shown stack icons out in rows from x 5, growing upward from baseY.
void LAY_ReorganizeDeskObjects(int baseY, int clientRight);
// Lays the layer icons out again in rows as wide as the window: each at the cell of its number, or (compact) the
// layers one after the other in number order; the trash back in its corner and, with placeDesk, the stacks laid
// out above the icons. Without a window nothing moves.
void LAY_Align(bool compact, bool placeDesk);
// Fits the window to its layer and stack icons, or gives it back the size it had; whether it is fitted.
void LAY_WindowZoomInOrOut();
bool LAY_WindowIsZoomed();
// Lays layers first..last out in rows of perRow icons, after the layers gapStart..first-1 in full-width rows from
// startRow, and the layers above last in full-width rows after the slice; a missing number leaves its cell empty.
// The row after the slice's last (startRow of the next slice).
int LAY_AlignBySlice(int first, int last, int perRow, int gapStart, int startRow, bool placeDesk);

// What a press, a move and a release at a client point do (the window procedure's handlers).
void LAY_OnLButtonDown(HWND window, bool doubleClick, int x, int y, uint32_t modifiers, int button);
void LAY_OnMouseDragged(HWND window, int x, int y);
void LAY_OnLButtonUp(HWND window, int x, int y);
void LAY_OnMouseMove(HWND window, int x, int y, uint32_t modifiers);
void LAY_OnWheelMove(HWND window, int axis, int delta, uint32_t modifiers);
void LAY_OnContextualClick(HWND window, int x, int y);
void LAY_OnPaint(HWND window);
// Paints the whole window (background, trash, layers, the current one last, stacks) into a context of W x H.
void LAY_PaintAll(plat::Context* context, int W, int H);
// Whether the painting keeps a picture of each icon's look and copies it on later repaints (on by default); off,
// every icon is drawn each time, the same pixels, slower.
void LAY_KeepIconPictures(bool on);
// A repaint draws the icons it has no picture of and leaves their pictures to the program's idle time: this makes
// them at once.
void LAY_MakeIconPictures();
// Readies what the icons' first repaint needs once in a process: the icon font, its digits and where their ink
// lies. LAY_PrewarmIconsWhenIdle does it once the event loop runs, after the start-up.
void LAY_PrewarmIcons();
void LAY_PrewarmIconsWhenIdle();
// Readies the icon font's digits on a thread of its own while the program starts (once, from the program's thread),
// so that the first repaint, even one before the idle time, loads no font.
void LAY_PrepareIconFont();
plat::OSStatus LAY_WindowProc(plat::HandlerCall* call, plat::Event& event, void* window);
// A drop of the drag manager on the window: taken (noErr) or refused (dragNotAcceptedErr). The desk's objects are
// moved by the drag or put in the trash (with option, every object of their kind).
plat::OSStatus LAY_DragReceiveProc(HWND window, const plat::DropRequest& request);
// While a desk object or library object is dragged over the window: the layer icon (visible and unlocked) or the
// open trash under the mouse is framed.
plat::OSStatus LAY_TrackDragProc(int message, HWND window, const plat::DropRequest& request);

// The layer whose icon holds a client point (collapsed layers passed over), null when none; the stack likewise.
LAYER* LAY_LayerAt(int x, int y);
int LAY_StackAt(int x, int y);

// The bar's creator (by its stored descriptor), installed with the toggle command and the layer commands of the
// Layers menu by LAY_InstallWindow.
HWND LAY_CreateBar(const DbInfoBar& stored);
void LAY_InstallWindow();
