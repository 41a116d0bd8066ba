// Message boxes and error reports: the one question-and-warning call, the modal error window and its wrappers,
// the rejected-input gestures (shake, blink) and the console.
#pragma once

#include <string>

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
// The same alert with its texts in UTF-8: for a text that holds a file's name or path, which Mac Roman cannot spell.
int MessageBoxText(HWND window, const std::string& textUtf8, const std::string& captionUtf8, uint32_t flags);
// The heading of an alert asked for without one of its own (no caption, or only the program's name): the name of
// the command the user is running (Mac Roman), or nullptr; installed by the command dispatcher.
using MESSAGEBOXHEADINGPROC = const char* (*)();
extern MESSAGEBOXHEADINGPROC pfnMessageBoxHeading;

// The alert MessageBox would show for these flags (texts in UTF-8); used by MessageBox itself.
plat::AlertSpec MessageBox_Spec(const char* text, const char* caption, uint32_t flags);
plat::AlertSpec MessageBox_TextSpec(const std::string& textUtf8, const std::string& captionUtf8, uint32_t flags);

// The modal error window with one message (Mac Roman); a beep; returns when dismissed. Always 0.
int GeneralError(const char* text);
int GeneralErrorText(const std::string& textUtf8);  // the same with a UTF-8 text (one naming a file, say)
// Closes the file when the handle is not 0, then reports "%s\n(%s line %i)\nError Code %i" with LS 5, the module,
// the line and the last file error OSErrLast through GeneralError.
int UTIL_FileError(FILEHANDLE file, const char* module, int line);
// A writer's failure in words, with the way out: the headline is `what` (UTF-8, "\"Plan.vrxx\" could not be
// saved"), a colon and the reason for the error `err` ("the disk is full"); `explanation` says what was kept and
// what to do. With `offerSaveAs` the buttons are Save As... (answer 1) and Cancel (0, the default), else OK (0). Over `owner`,
// the main window when null.
int UTIL_WriteFailedAlert(HWND owner, const std::string& what, int16_t err, const std::string& explanation,
                          bool offerSaveAs);
// A file the program writes for the user (a palette, a style file, an export...) that could not be written: "“NAME”
// could not be saved: REASON." with OK and what to do; `kept` says the file there keeps what it held before (a
// writer that writes beside and renames). Over `owner`, the main window when null. Always 0.
int UTIL_FileNotSaved(const std::string& pathUtf8, int16_t err, bool kept, HWND owner = nullptr);
// "%s (%s line %i)" with "Module Error", the module and the line, through GeneralError.
int UTIL_ModuleError(const char* module, int line);

// The translucent black box of a waiting message over a window (or the main display): show answers the box's
// window, which is remembered as MyOverlayWindow; hide (show 0) fades out and disposes of the given window, else
// of MyOverlayWindow, and answers 0 (nothing when there is none). Texts are Mac Roman; the second may be null.
extern HWND MyOverlayWindow;
HWND MessageBlackBox(int show, HWND window, const char* first, const char* second);
// The same with UTF-8 texts (the second may be empty).
HWND MessageBlackBoxText(int show, HWND window, const std::string& firstUtf8, const std::string& secondUtf8);

// A label near the mouse: a rounded translucent black box with the text in the interface's small font, anchored
// at (x, y) of the view rectangle (viewX, viewY, viewWidth, viewHeight in the window's content, y downward).
// One label is shown at a time: each call replaces the last, and a call with no text removes it. Answers the
// label's window (0 when nothing is shown).
HWND DISPLAY_TEXT_NEAR_MOUSE(HWND window, const char* text, float x, float y, float opacity, float red, float green,
                             float blue, float alpha, float viewX, float viewY, float viewWidth, float viewHeight,
                             int above, float offset, int ignored, float margin);
// Removes the label when it is shown over that window (null: wherever it is).
void DISPLAY_TEXT_NEAR_MOUSE_Erase(HWND window);
// Where such a label goes for a text of that size, in the view's coordinates.
CGRect DISPLAY_TEXT_NEAR_MOUSE_Box(double textWidth, double textHeight, double x, double y, double viewWidth,
                                   int above, double offset, double margin);

// Rejected-input gestures.
void UTIL_ShakeWindow(HWND window);
void UTIL_BlinkField(HWND window, plat::Control* control, int count);

// Developer traces to the console (and the log).
void WriteToConsole(const char* text);
void KillTime();
