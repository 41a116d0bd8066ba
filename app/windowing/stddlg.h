// The one-value input dialog: a text, a number or a yes/no answer ("StdDlog" of "VRKNib_StdDlog").
#pragma once

#include <cstdint>

#include "platform/events.h"
#include "windowing/dialog.h"

enum : int { STDDLG_TEXT = 0, STDDLG_INT = 1, STDDLG_FLOAT = 2, STDDLG_CHECK = 3, STDDLG_UTF8TEXT = 4 };

// underMouse -1: placed as the interface file says, else 'OK__' under the mouse. The buffer holds the value in and
// out: a text (at most longest characters, 99 without a limit), an int32_t, a float, or one byte for the check box.
// STDDLG_UTF8TEXT: a text as written (UTF-8) of at most longest letters (99 without a limit), in a buffer of at least
// 4 x longest + 1 bytes.
// Numbers must lie within minimum and maximum. Answers 1 for OK, 2 for Cancel.
int StdDlg_DialogMain(int underMouse, const char* caption, const char* prompt, int dataType, void* buffer,
                      int longest, float minimum, float maximum);
plat::OSStatus StdDlg_WndProc(plat::HandlerCall* next, plat::Event& event, void* window);
bool StdDlg_OnInitDialog(HWND window);
void StdDlg_OnCommand(HWND window, ControlRef control);

// The dialog's arguments while it runs.
extern int iUnderMouse;
extern const char* pszCaption;
extern char szCaption[500];
extern const char* pszStatic;
extern char szStatic[500];
extern int iDataType;
extern void* pBuffer;
extern float flMin, flMax;
