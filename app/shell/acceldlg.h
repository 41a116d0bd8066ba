// The accelerator dialog: for every command its key binding, its mouse gesture and its spoken phrase, seen and
// changed in place in the accelerator table; OK keeps the changes, Cancel brings the table back as it was. The
// dialog stays open over the drawing window's modal loop with the menus and toolbars live: while it is open, a menu
// choice or a toolbar click selects its command in the dialog instead of running it.
#pragma once

#include <cstdint>

#include "shell/accel.h"
#include "windowing/window.h"

extern HWND hwndAccTb;  // the dialog while it is open

// Runs the dialog to its end (command 389); the toolbars are redrawn afterwards. Answers 0.
int Accelerator_DialogMain();

// Selects the command of that index, switching the class popup when it lies in another class.
void Accelerator_SetCurSel(HWND dialog, int index);
// The commands of the chosen class; keep: the selected command stays selected when it is listed.
void Accelerator_FillListBox(HWND dialog, bool keep);
// Shows the bindings of a command (explicit: of index; otherwise of the selected one).
void Accelerator_FillEdit(HWND dialog, bool explicitIndex, int index);
// The command's toolbar button and the menu that holds it.
void Accelerator_DrawFunctionIcon(HWND dialog, int index, int menuItem, bool explicitIndex);
void Accelerator_RedrawStroke(HWND dialog, bool explicitIndex, int index);
// The index of the command selected in the list, -1 for none.
int Accelerator_CurSel(HWND dialog);

// A key typed into the key field (the event's virtual key, character and modifiers).
void Accelerator_OnKey(HWND dialog, int32_t virtualKey, uint32_t character, uint32_t modifiers);
// The captured stroke is complete (the button is up): kept and, in test mode, recognised; a click replays.
void Accelerator_OnStrokeEnd(HWND dialog);
// The stroke being captured (points in the gesture pane's coordinates).
STROKE* Accelerator_CapturedStroke();
// A control hit, by its four-character id.
void Accelerator_OnCommand(HWND dialog, uint32_t signature);

// Routing of input while the dialog is open: a command chosen from a menu (kind 2) or the command of a toolbar
// button for the modifiers held (kind 1; 0 when the button has none for them) is posted to the dialog, which
// selects it. Both answer false when the dialog is closed.
bool Accelerator_TakeMenuCommand(int32_t id);
bool Accelerator_TakeToolBarClick(int32_t id, uint32_t modifiers, bool leftButton);

// Deep copies of the table (every record and its gesture arrays), and their release.
ACCELERATOR* Accelerator_CopyTable(const ACCELERATOR* from);
void Accelerator_FreeCopy(ACCELERATOR* table);

// The accelerator files through the file panels: save (the user's name, ".acc"), load, and the text list.
bool Accelerator_Save();
bool Accelerator_Load();
bool Accelerator_List();
