// The boolean options dialog: before a boolean of two solids the user confirms the operation, may declare
// either operand not closed, asks for the merge of the result's coplanar facets and gives the number of the
// layer that receives the result. Both solid engines use it; each fills the globals before the call and reads
// them afterwards.
#pragma once

#include <cstdint>

#include "platform/events.h"
#include "windowing/window.h"

constexpr int kBoolNameLen = 40;

extern char szNameObjetA[kBoolNameLen];   // shown in item 12
extern char szNameObjetB[kBoolNameLen];   // shown in item 13
extern uint8_t ANotClosed;                // item 8
extern uint8_t BNotClosed;                // item 9
extern uint8_t COptimized;                // item 10; kept until the program quits
extern int32_t iResultNumLayer;           // item 11

// The dialog of resource 246, run modally: 1 confirmed, 2 cancelled. The parent is not used. The engine that
// reads none of the three check boxes (the BSP-tree engine) passes hideOptions 1 and they are not shown.
int Dialog_Saisie(HWND parent, int hideOptions = 0);
int Dialog_OnInitDialog(HWND dialog);
// The decimal value of a layer-number field: leading blanks skipped, an optional sign, digits up to the first other
// character; 0 without digits.
long Dialog_LayerNumberFromText(const char* text);
void Dialog_OnCommand(HWND dialog, HWND window, int item);
// Answers control hits (the item is handed to Dialog_OnCommand); other events are not handled.
plat::OSStatus Dialog_WndProc(plat::HandlerCall* next, plat::Event& event, void* window);
