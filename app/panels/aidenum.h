// The numeric entry bar: while a tool waits for a point, the bar shows the point under the pointer as absolute
// (x, y, z), relative (dx, dy, dz from the last picked node) and polar (length, direction angle in the working
// plane, angle to the previous segment) coordinates; the user clicks one of the fields, types a value or an
// expression and presses Return, and the point so defined goes to the running tool as if it had been clicked.
// The bar also sets the level of the working plane and adapts itself to the tools that ask for a scale factor, an
// angle or a distance along an edge.
//
// The bar is a window of the interface file "VRKNib_AideNumV" (window "AideNumV") in one of three layouts (the
// frames "Cdr0" to "Cdr2"; each control's number is its layout). AideNum_Create builds it and calls
// AideNum_OnCreate; the window procedure AideNumDialogbar_WndProc hands its clicks and keys to the numeric
// session (AideNum_OnLButtonDown, AideNum_OnKeyDown).
#pragma once

#include <cstdint>

#include "drawing/drawwin.h"
#include "model/model.h"
#include "windowing/dialog.h"
#include "windowing/window.h"

// Entries by index: 0-2 absolute x, y, z; 3-5 relative dx, dy, dz (the scale factors of the scaling tools);
// 6 length (the distance along an edge); 7 direction angle; 8 relative angle; 9 the last measured length (shown
// only); 10 the level button; 11 the level of the working plane; 13-15 the labels of the polar group.
constexpr int kAideNumEntries = 16;

// The session.
extern uint8_t bAideNumInUse;    // a numeric session is in progress
extern int32_t iFoundLast;       // the selected entry, -1 for none
extern int32_t iLastAbsolu, iLastRelatif, iLastPolaire;  // the entry last selected in each group
extern char szText[kAideNumEntries][50];  // the saved text of each entry
extern NODE Node2, Node3;        // the reference and previous nodes of the last display
extern uint8_t bZLocked;         // the third coordinate is locked (its two fields hidden)
extern int16_t hctlLockedID, hctlLocked1ID;  // the two entries of the third axis

// The bar.
extern HWND hwndAideNum;
extern ControlRef hwndChild[kAideNumEntries];
extern Rect RectChild[kAideNumEntries];  // bounds of entries 0 to 11, bar coordinates
extern Rect RectButton[5];               // dX__, dY__, dZ__, Dist and a copy of the Grid button's bounds
extern ControlRef hwndEdit;              // the editable entry

// Creates the bar (dialog bar 1101) in a layout (0 to 2; hidden, unplaced) through the dialog-bar table and calls
// AideNum_OnCreate; null when the interface file is missing. A bar that exists is destroyed first.
HWND AideNum_Create(int layout);
// Registers the bar's creator, so that environment files make it at its stored place, in its stored layout.
void AideNum_Install();
// Destroys the bar (its saved texts stay).
void AideNum_Destroy();
// The bar's next layout (2 wraps to 0): the bar is made again in it, at the same place; its descriptor's variant
// is the layout.
void AideNum_NextLayout();
void AideNum_OnCreate(HWND bar);
plat::OSStatus AideNumDialogbar_WndProc(plat::HandlerCall* next, plat::Event& event, void* bar);

// Shown (made on its first showing, in layout 0) or hidden (command 367); hiding also drops the selected entry.
int AideNum_On();
int AideNum_Off();
int AideNum_IsVisible();
// Commands 573 (absolute), 574 (relative) and 575 (polar): a synthetic click on the group's last entry.
void AideNum_Edit(int command);
void AideNum_OnDrawContent();
void AideNum_SetFieldsColors();
void AideNum_SetGridZColor();
// The model unit's name in pane 0 of the status bar.
void AideNum_OnSetUnit();

// The pointer's point (x, y, z, screen h, screen v) shown in the fields, with the reference and previous nodes
// (null: the click history); reset 1 ends a session in progress first.
void AideNum_CoordSet(const float point[5], const NODE* reference, const NODE* previous, uint8_t reset);
// The drawing window's pointer move: the mouse record with the last two picked nodes of the running tool.
void AideNum_FollowPointer(const CLICKNODE& pointer);
void AideNum_StartNumericSession();
void AideNumResetToIdleState();
// A click at (h, v) in bar coordinates.
void AideNum_OnLButtonDown(HWND bar, int16_t h, int16_t v, uint32_t modifiers);
// Enter (3), Return (13), Escape (27) and Tab (9).
void AideNum_OnKeyDown(HWND bar, uint8_t key, uint32_t modifiers);
void AideNum_SyncAngles();
void AideNum_ChangeEdit(HWND bar);
void AideNum_ZLockedState();
// True when the running tool takes a typed point now.
bool AideNum_ToolAcceptsPoints();
