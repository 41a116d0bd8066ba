// The snap options bar (dialog bar 1401, interface file "VRKNib_MatchBox", window "Dialog166"): shows and edits
// the drawing window's snap settings (the match record), the aperture with its preview, and an icon for the kind
// of point the pointer is snapped to now; commands 740 to 762 change the same settings from menus and keys,
// among them a temporary snapping mode that lasts while its key is held.
#pragma once

#include <cstdint>
#include <string>

#include "windowing/window.h"

extern int32_t iMatchCode;  // the kind of the active snap, as the bar shows it
extern Rect rActiveMatch;   // the active-snap icon's rectangle in the bar

void MatchBox_On();
void MatchBox_Off();
bool MatchBox_IsVisible();
int MatchBox_OnCreate(HWND bar);
int MatchBox_OnInitDialog(HWND bar);
// An item acted on (a hit, or a part code of the little arrows: 20 up, 21 down); the paired icon buttons 30 to 47
// act as their item. A null bar changes the settings only.
void MatchBox_OnCommand(HWND bar, int item, int part);
void MatchBox_UpdateFromExternalCommand();
void MatchBox_RespondToCommandID(int32_t id);
void MatchBox_DisplayActiveMatch(int32_t code);
// The colour icon shown for an active-snap code.
int MatchBox_IconForCode(int32_t code);
// The command a tooltip number stands for (0 for none), and the shortcut text appended to a tooltip.
int32_t MatchBox_CommandOfTooltip(int n);
void MatchBox_AddAccelleratorText(int n, std::string* text);
// The item an icon button stands for (the item itself for the others).
int MatchBox_PairedItem(int item);
// Evaluates the divisions and distance fields into the settings (a field that does not evaluate is left).
void MatchBox_ReadFields(HWND bar);
plat::OSStatus MatchBox_WndProc(plat::HandlerCall* next, plat::Event& event, void* window);
// Registers the bar's creator and the commands 361, 356, 689 and 740 to 762.
void MatchBox_Install();
