// How the modelling dialogs run: placed over the drawing window, their handler installed for control hits (and for
// typing in their fields on request), the keyboard focus given, run as the application's modal state.
#pragma once

#include "windowing/dialog.h"

// The control an event of a control or of typing names.
ControlRef DialogRun_Control(const plat::Event& e);
// 1 after OK, 2 otherwise; the dialog is disposed of.
int DialogRun_Modal(HWND dialog, plat::HandlerProc handler, void* state, ControlRef focus, bool typing);
