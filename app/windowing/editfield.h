// Numeric edit fields of dialogs: texts read as expressions in the model unit, focus that follows the mouse,
// the pointer placed on the first field, feedback on a rejected value, and digit selection for wheel stepping.
#pragma once

#include <cstdint>

#include "windowing/dialog.h"

// 1 installs the edit-field handler (mouse down and moved) on the dialog, keeps it in 'FTDE' and places the
// pointer on the first field; 0 removes it (nothing when absent).
void InstallMyEditdEventHandler(HWND window, int install);
plat::OSStatus UTIL_EditFieldWndProc(plat::HandlerCall* next, plat::Event& event, void* window);
// The variables menu of a field at the global mouse point: the variables' names (values 1: their values); a
// chosen entry replaces the field's selection (which goes to the clipboard) and a control hit of the field's text
// part (5) with the modifiers is posted to the window. False when nothing was chosen.
bool UTIL_EditFieldVariablesMenu(HWND window, ControlRef field, plat::PointF mouse, int values, uint32_t modifiers);
// Walks the window's controls in order: the first edit field or "OK" push button takes the pointer (unless
// the window is a drawer) and the focus; false when one was found.
bool UTIL_ExploreControlChildren(HWND window, ControlRef control);
void UTIL_EditFielSelectAll(HWND window, ControlRef field);
void UTIL_EditFielSelectDigit(HWND window, ControlRef field, int8_t power);
int8_t UTIL_EditFielGetDigitSelector(HWND window, ControlRef field);

// A field's reference value: -1 marks a field that takes no variables (arrow cursor, no contextual menu), taken
// from the interface file's "refcon" attribute.
int32_t UTIL_GetControlReference(ControlRef control);

// Evaluates a field (unit flag: lengths as the user displays them; else metric). A failure with feedback beeps
// twice, shakes the window and blinks the field five times; the output is then left unchanged.
bool Edit_GetFloat(HWND dialog, int item, double* out, uint8_t unitFlag, uint8_t feedback);
bool Edit_GetFloat(ControlRef field, int item /* -1 */, double* out, uint8_t unitFlag, uint8_t feedback);
// Evaluated in metric, truncated toward zero, raised to the minimum and then lowered to the maximum.
bool Edit_GetInt(HWND dialog, int item, int* out, int minimum, int maximum, uint8_t feedback);
bool Edit_GetIntCtrl(HWND window, ControlRef field, int* out, int minimum, int maximum, uint8_t feedback);
void Edit_SetFloat(HWND dialog, int item, float value, uint8_t unitFlag, int precision);
void Edit_SetFloatCtrl(ControlRef field, float value, uint8_t unitFlag, int precision);
void Edit_SetInt(HWND dialog, int item, int value);
void Edit_SetIntCtrl(ControlRef field, int value);

// The digit power of the caret in a text (the decimal point is the first ',' or else the first '.'), and the index
// of the character that selects a power (-1 for none); the text is taken as it is.
int8_t EditField_DigitPower(const char* text, int caret, int selectionStart, int selectionEnd);
int EditField_DigitIndex(const char* text, int8_t power);
