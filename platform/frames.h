// Window frames: the menu bar of a document window shown or hidden, and whether the user may resize a window.
#pragma once

#include "platform/windows.h"

namespace plat {

void SetMenuBarVisible(Window* w, bool visible);
bool IsMenuBarVisible(const Window* w);
// A window that is not resizable keeps the size it is given by the program.
void SetWindowResizable(Window* w, bool resizable);
bool IsWindowResizable(const Window* w);
// Places the window so that its frame (title bar and borders included) takes the rectangle (global); a window that
// is not resizable takes the size all the same.
void SetWindowFrameBounds(Window* w, const Rect& frame);

}  // namespace plat
