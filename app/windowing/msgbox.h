// Message boxes and error reports: the one question-and-warning call, the modal error window and its wrappers,
// the rejected-input gestures (shake, blink) and the console.
#pragma once

#include <cstdint>

#include "platform/alerts.h"
#include "platform/interface.h"
#include "windowing/files.h"
#include "windowing/window.h"

// MessageBox flag bits (the program's own, not Win32's).
constexpr uint32_t MB_ONEBUTTON = 0x0001;     // the platform's single-button alert
constexpr uint32_t MB_TWOBUTTONS = 0x0002;    // LS 61, LS 62
constexpr uint32_t MB_THREEBUTTONS = 0x0004;  // LS 61, LS 62, LS 63
constexpr uint32_t MB_THREEOTHER = 0x0800;    // LS 906, LS 907, LS 908; the first is the default
constexpr uint32_t MB_TINTRED = 0x0080;
constexpr uint32_t MB_TINTGREEN = 0x0100;     // ignored with MB_TINTRED
constexpr uint32_t MB_CENTERONWINDOW = 0x0400;
constexpr uint32_t MB_SHEET = 0x8000;
constexpr uint32_t MB_MODALSHEET = 0x0200;    // with MB_SHEET: wait for the answer

// Answers the number of the button pressed: 1, 2 or 3. A sheet without MB_MODALSHEET is shown and the call
// answers MB_SHEETPENDING (1) at once, before the user has answered: callers must not take it for an answer.
constexpr int MB_SHEETPENDING = 1;
int MessageBox(HWND window, const char* text, const char* caption, uint32_t flags);

// The alert MessageBox would show for these flags (texts in UTF-8); used by MessageBox itself.
plat::AlertSpec MessageBox_Spec(const char* text, const char* caption, uint32_t flags);

// The modal error window with one message (Mac Roman); a beep; returns when dismissed. Always 0.
int GeneralError(const char* text);
// Closes the file when the handle is not 0, then reports "%s\n(%s line %i)\nError Code %i" with LS 5, the module,
// the line and the last file error OSErrLast through GeneralError.
int UTIL_FileError(FILEHANDLE file, const char* module, int line);
// "%s (%s line %i)" with "Module Error", the module and the line, through GeneralError.
int UTIL_ModuleError(const char* module, int line);

// Rejected-input gestures.
void UTIL_ShakeWindow(HWND window);
void UTIL_BlinkField(HWND window, plat::Control* control, int count);

// Developer traces to the console (and the log).
void WriteToConsole(const char* text);
void KillTime();
