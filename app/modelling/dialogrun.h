// How the modelling dialogs run: placed over the drawing window, their handler installed for control hits (and for
// typing in their fields on request), the keyboard focus given, run as the application's modal state.
#pragma once

#include <initializer_list>

#include "windowing/dialog.h"

// The control an event of a control or of typing names.
ControlRef DialogRun_Control(const plat::Event& e);
// 1 after OK, 2 otherwise; the dialog is disposed of.
int DialogRun_Modal(HWND dialog, plat::HandlerProc handler, void* state, ControlRef focus, bool typing);

// The first of the fields given that is enabled and holds the window point, or null.
ControlRef DialogRun_FieldAt(HWND dialog, plat::PointF at, std::initializer_list<ControlRef> fields);
// One mouse-wheel move over a numeric field: its number (no units) less the notches (the delta, negated for the
// horizontal axis 0) times 10 to the power sbSpeed_Digit, kept within lo to hi, written with that many decimals
// and the digit of that power selected again. False when the field's text is not a number.
bool DialogRun_WheelStep(HWND dialog, ControlRef field, int axis, int delta, int decimals, double lo, double hi);
