// The quick-dialogs bar (dialog bar 1706): a narrow column of push buttons, one for each palette that is closed (a
// hidden dialog bar, or one of the four other floating windows). A click opens the palette out of its button, and
// the button leaves the column; a palette hidden again brings its button back. The bar sizes itself to the buttons
// it shows. Its window comes from the interface file "VRKNib_FastDialog", window "FastDialog"; the buttons are
// drawn by the bar itself in the size of the file's template button 'Dial' 0.
#pragma once

#include <cstdint>
#include <vector>

#include "windowing/window.h"

struct FASTDIALOGBUTTON {
    Rect rcButton;        // in the bar (when shown)
    Rect rcButtonScreen;  // the same in screen coordinates, filled on request
    char szCaption[50] = {};
    HWND hwndTarget = nullptr;
    int32_t iBarID = 0;
    int16_t iButtonHeight = 0, iButtonWidth = 0;
    uint8_t bButtonShown = 0;
    uint8_t bPaperSpaceOff = 0;
};

// The table of the bar (empty while there is no bar).
const std::vector<FASTDIALOGBUTTON>& FastDialogs_Table();
int FastDialogs_OnCreate(HWND bar);
void FastDialogs_ReConfigure(HWND bar);
void FastDialogs_OnCommand(HWND bar, int index);
// The screen rectangle of the button that stands for the window, or null.
const Rect* FastDialogs_GetButtonRectForDialogBar(HWND window);
const char* FastDialogs_GetButtonCaptionForDialogBar(int32_t id);
// One of the four floating windows that are not bars (1704, 1707, 1708, 1709) opened or closed: its button leaves
// the column while it is open and comes back when it closes.
void FastDialogs_WindowShown(int32_t id, bool shown);
void FastDialogs_On();
void FastDialogs_Off();
bool FastDialogs_IsVisible();
plat::OSStatus FastDialogs_WndProc(plat::HandlerCall* next, plat::Event& event, void* window);
// The entry under a point of the bar's content, -1 none.
int FastDialogs_ButtonAt(int x, int y);
// Registers the bar's creator and its toggle command (786).
void FastDialogs_Install();
