// Toolbars that change place and buttons that change toolbars.
//
// A floating toolbar moved by its title bar snaps to the other floating toolbars and dialog bars (magnetic joins
// and alignments), sticks to the nearest screen edge with Shift, moves with every other floating toolbar with
// Option, and docks when it is let go over a dock zone. While the customisation dialog is open, buttons are
// dragged within and between toolbars: the dragged button leaves its toolbar as the mouse leaves it, is taken in
// by the toolbar the mouse enters (at the place under the mouse, following the mouse from button to button) and
// stays where it is dropped; a button dropped outside every toolbar is taken off. A small pull backwards in its own
// toolbar removes the separator in front of the button, a small push forwards puts one there.
//
// Button drags carry the flavour 'BUTN' (or 'COMB' for a combo): 68 bytes, the stored button, the source's toolbar
// id (0 for the customisation dialog's icon area) and the source index, big-endian. They are sender-only: the
// toolbars take only the drag this program is running.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/drag.h"
#include "platform/events.h"
#include "windowing/toolbar.h"

// The drag in progress.
extern HWND hwndDragOrigin;  // the toolbar (or the customisation dialog) the dragged button comes from
extern int iInsertedButon;   // where the dragged button sits now in the toolbar holding it, -1 none
extern bool bFirstEnter, bFirstEnterSelf, bComingBack, bFinalDrop;
extern Point ptDragOrigin;   // screen point of the press that started the drag

constexpr size_t kButtonDragSize = 68;
std::vector<uint8_t> XToolBar_ButtonDragData(const TBButton& button, int32_t sourceId, int32_t sourceIndex);
bool XToolBar_ButtonFromDragData(const std::vector<uint8_t>& data, TBButton* button, int32_t* sourceId,
                                 int32_t* sourceIndex);

// Drags one button out of a window (a toolbar, or the customisation dialog with sourceId 0): rect is the button in
// the window's client coordinates, mouse the press in screen coordinates. Answers the drag's status.
plat::OSStatus XToolBar_DoButtonDrag(HWND source, const TBButton& button, int32_t sourceId, int32_t sourceIndex,
                                     const Rect& rect, Point mouse);
// The button of a button drag of this program (a window other than a toolbar taking the drop reads it here);
// false for another drag.
bool XToolBar_DraggedButton(const plat::DropRequest& drag, TBButton* button);
// Told when a button drag has ended (the customisation dialog shows the toolbars' buttons again).
extern void (*pfnButtonDragEnded)();
// The press on a toolbar while customising: drags the button under the client point; false on no button.
bool XToolBar_BeginButtonDrag(HWND window, int x, int y);

// The insertion index at a client point of a toolbar: the button under it, plus one past its middle (along the
// toolbar's length); -1 over no button. With query the index is only answered (true when not -1); otherwise a
// copy of the button is inserted there (nothing when the origin or the target is locked; true all the same).
bool XToolBar_ButtonEndDrag(HWND window, const TBButton& button, Point client, int* index, bool query);
// The drag handlers every toolbar carries while customising (messages of plat::kDragTracking*).
plat::OSStatus XToolBar_TrackDragProc(int message, HWND window, const plat::DropRequest& drag);
plat::OSStatus XToolBar_DragReceiveProc(HWND window, const plat::DropRequest& drag);
// Puts the two handlers on a toolbar window or takes them off.
void XToolBar_SetDragProcs(HWND window, bool on);
// After an insertion or removal at index: the toolbar takes its new size (its dock follows), the buttons past the
// change sliding open or closed. ScrollTb slides the buttons between two places before a button moves there.
void XToolBar_ResizeTb(HWND window, int index);
void XToolBar_ScrollTb(HWND window, int from, int to);

// A floating toolbar dragged by its title bar: the proposed content bounds of the event are snapped (or every
// floating toolbar moved along with Option); true when handled. DragCompleted docks it over a dock zone.
bool XToolBar_SnapMove(HWND window, plat::Event& event);
HWND XToolBar_DragCompleted(HWND window, int x, int y);  // the mouse, screen coordinates

// Every visible toolbar on one line while customising (the previous line-break mask kept in the last four bytes of
// its title), and the floating ones back on their lines afterwards.
void XCustomize_SetBarsVertOrHoriz();
void XCustomize_SetBarsPreviousOrganisation();
