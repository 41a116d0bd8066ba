// Windows folded to their title bar, or narrowed from it. On the desktop the window manager folds a window from
// its title bar (kEventWindowCollapsed, kEventWindowExpanded); the window is then laid out as a strip of the folded
// width centred on where it was, its full bounds kept by its owner, and its 'ISTA' property is 1 until it is back.
#pragma once

#include "windowing/window.h"

constexpr int kFoldedWidth = 234;

// Whether the window is narrowed ('ISTA' 1).
bool UTIL_IsNarrowed(HWND window);
// Keeps the content bounds in `full` (x, y, width, height), narrows the frame to kFoldedWidth centred on its middle
// and marks it; a window that is not resizable meanwhile keeps that size.
void UTIL_NarrowWindow(HWND window, CGRect* full, bool resizable);
// Gives the window back the width and height kept in `full`, centred on the narrow frame at its current top, and
// clears the mark.
void UTIL_WidenWindow(HWND window, const CGRect& full, bool resizable);
