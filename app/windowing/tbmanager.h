// The toolbar manager (list, show and hide, create, rename and delete toolbars, button size, tooltips), the
// new-toolbar name dialog, and the customisation dialog that puts stock buttons on toolbars, takes them off and
// reorders them. The operations behind the dialogs' buttons are callable on their own.
#pragma once

#include <string>
#include <vector>

#include "windowing/toolbar.h"

extern HWND hwndSetupTb;     // the manager's window while it is open
extern bool bAdministrator;  // toolbar administrator: may make the pilot toolbars and sees the locked ones
extern bool bResizeAll;      // the manager's button size goes to every toolbar
// The popup button picked on a toolbar while the manager is open (for linking), -1 none.
extern HWND hwndButtonPopup;
extern int iNumButtonPopup;

// While the manager is open: a click on a popup button picks it (marked, the toolbar it opens selected); a
// toolbar floated or docked has the list rebuilt on it; the buttons' enabled states follow. Link gives the picked
// button the selected toolbar to open, Unlink takes it away.
void XSetup_PickPopupButton(HWND toolbar, int index);
int XSetup_SetListBoxCurSel(HWND toolbar);
void XSetup_SetListBoxRebuild(HWND toolbar);
bool XSetup_LinkPopup(HWND toolbar);  // the selected toolbar; none unlinks
// The mark of the picked button, drawn over its toolbar's painting.
void XSetup_DrawPick(HWND toolbar, plat::Context* c);

// The toolbars the manager lists: every one in the first list; the rebuilt lists leave out the locked ones unless
// the administrator flag is set.
std::vector<HWND> XSetup_ListedToolBars(bool rebuilt);
// A new visible toolbar of one separator titled by the name (at most 95 characters), floating, laid out by the
// docks; none for an empty name, or for "pilot_h" and "pilot_v" without the administrator flag (a beep).
HWND XSetup_NewToolBar(const char* name);
// Deletes a toolbar: popup buttons that opened it open nothing afterwards, a docked one leaves its dock first.
bool XSetup_DeleteToolBar(HWND window);
// The row selected after row `deleted` went and `remaining` rows are left; -1 for none (fewer than 2 left).
int XSetup_RowAfterDelete(int deleted, int remaining);
// Shows a hidden toolbar, hides a shown one.
bool XSetup_ToggleToolBar(HWND window);
// A new title (at most 95 characters); false for an empty one.
bool XSetup_RenameToolBar(HWND window, const char* title);
// A button size is clamped to 23 .. 46.
int XSetup_ClampButtonSize(int size);
// The button size of one toolbar, or of every toolbar with `all`; new toolbars take it too.
void XSetup_ResizeIcons(bool all, HWND window, int width, int height);

// Customisation. A stock button inserted into a toolbar at index (clamped), a button removed, a button moved by
// one place (delta -1 or +1); locked toolbars are left alone. The toolbar is laid out again and the docks re-laid.
bool XCustomize_InsertButton(HWND window, int stockIndex, int index);
bool XCustomize_RemoveButton(HWND window, int index);
bool XCustomize_ShiftButton(HWND window, int index, int delta);
// The stock indices of the buttons of a class, separators cleaned as a toolbar shows them.
std::vector<int> XCustomize_ClassStockIndices(int buttonClass);
// The text describing a button: "(id)- label".
std::string XCustomize_Describe(const TBButton& button, uint32_t modifiers);

// The dialogs (commands 529 and 530). SetupToolBar answers 8 when it closed into the customisation dialog (which
// then fills the toolbar just made, if any). The customisation dialog starts on the given toolbar, else the first.
int SetupToolBar();
int XNewToolBar(HWND parent, char name[256]);
int CustomizeToolBar(HWND target = nullptr);
