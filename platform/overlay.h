// Notices: translucent, frameless windows that never take a click or the focus, showing rounded boxes and lines of
// text (the black box of waiting messages, labels near the mouse, the disappearing-item puff).
#pragma once

#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/windows.h"

namespace plat {

struct NoticeColour {
    double r = 0, g = 0, b = 0, a = 1;  // 0 .. 1
};
struct NoticeStroke {
    NoticeColour colour;
    double width = 1;
};
// A rounded box in the notice's own coordinates (top-left origin).
struct NoticeBox {
    RectF rect;
    double radius = 0;  // corner radius; 0 for a plain rectangle
    NoticeColour fill;
    double shadowX = 0, shadowY = 0, shadowBlur = 0;  // shadow offset (y downward) and blur; 0, 0, 0 for none
    std::vector<NoticeStroke> strokes;
};
// One text centred in its frame (lines broken at '\n').
struct NoticeText {
    std::string utf8;
    std::string family = "Arial";  // mapped to an installed face; empty for the interface's own font
    double pointSize = 12;
    bool bold = false;
    RectF frame;
    NoticeColour colour{1, 1, 1, 1};
};
// A picture at a place of the notice's own coordinates, at its own size: RGBA, 8 bits each, top row first.
struct NoticeImage {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    double left = 0, top = 0;
};
struct Notice {
    Rect bounds;  // global
    std::vector<NoticeBox> boxes;
    std::vector<NoticeImage> images;  // drawn over the boxes, under the texts
    std::vector<NoticeText> texts;
    // Put on the screen by the program alone, over the other windows, without the window manager placing, framing
    // or stacking it (a window shown while the program starts: the window manager then puts up the main window
    // without handling this one first).
    bool unmanaged = false;
};

// Shows the notice at once (not activated, transparent for the mouse); dispose of it with DisposeWindow. The window
// keeps the notice (a notice moved in gives it its pictures without a copy).
Window* ShowNotice(Notice notice);
// Shows another notice in a notice's window that is on the screen, painted there before this returns (no new window
// for the window manager to place); false, nothing done, when the window is not a notice on the screen.
bool ReplaceNotice(Window* w, Notice notice);
// The size of a text (lines broken at '\n') in that face and size, and the face's descent plus leading.
void MeasureNoticeText(const std::string& utf8, const std::string& family, double pointSize, bool bold,
                       double* width, double* height, double* descentAndLeading = nullptr);
// Lowers the window's opacity to nothing over that time while the loop runs, then hides it and gives it back its
// opacity for the next show; at once without a display. A fade-in still running ends, the fade-out starting from
// where it was.
void FadeOutWindow(Window* w, double seconds);
// Shows the window at once, taking input from then on, with its opacity rising from nothing to its own
// (GetWindowAlpha, which the fade leaves as it is) over that time on a timer of the event loop; the call does not
// wait for it. A window hidden or disposed meanwhile ends its fade; shown plainly without a display.
void FadeInWindow(Window* w, double seconds);
// A short puff that fades out by itself at a global point (nothing without a display).
void ShowPuffAt(int x, int y);
// Hides the pointer until the next cursor is set.
void HideCursor();

}  // namespace plat
