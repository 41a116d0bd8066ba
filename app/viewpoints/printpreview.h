// The print parameters (pages across and down, scale, centring, layer grouping, pan), their saved set, and the
// print preview dialog that shows the model view on the sheet of pages a print job would make and edits them.
#pragma once

#include <cstdint>

#include "platform/graphics.h"
#include "windowing/window.h"

extern float flScale, flScale_X, flScale_Y, flCenterX, flCenterY, flPanPrintX, flPanPrintY, flPanX, flPanY, flRatio;
extern int32_t iNbPageX, iNbPageY;
extern uint8_t bCenter, bScaleAuto, bPrintGroup;
// Set when the preview closed for the page set-up: the page set-up command opens the preview again after it.
extern uint8_t bReshow;
// The number of the preview dialog while one is open, else 0.
extern int iDialogID;

// The chosen scale of an orthographic view is typed as its paper scale 1:N ("1:100", or "100"); flScale keeps the
// factor of the screen's drawing the print takes. N for a factor and the factor for N; 0 and the value itself for a
// view without a scale (the perspective), whose chosen scale stays a factor.
bool Print_PaperScaled();
double Print_PaperScaleOf(double factor);
double Print_FactorOfPaperScale(double n);
// N as the user reads it: whole when it is within a hundredth of a whole number, else with two decimals.
void Print_PaperScaleText(double n, char* out, int size);

// 0 saves the globals into the one slot, 1 restores them; other values do nothing.
void UTIL_SavPrintPreviewParams(int mode);

// Results of the preview.
enum PreviewResult { kPreviewPrint = 1, kPreviewCancel = 2, kPreviewPageSetup = 3, kPreviewPdf = 4,
                     kPreviewRobot = 5, kPreviewSystem = 6 };
// Runs the print preview dialog 300 application-modally and answers its result; 0 when no page format could be
// made (the page set-up was cancelled). Print closes with command 665 posted, page set-up with command 502 posted.
int Print_Preview(int dialogId);
// Acts on an item of the open preview as a click or typed text would (part: 20 up and 21 down for the little
// arrows, else 0).
void Print_Preview_OnCommand(HWND dialog, int item, int part);
// The wheel over an item: axis 1 vertical, 0 horizontal; delta in notches, positive away from the user.
void Print_OnWheelMove(HWND dialog, int item, int axis, int delta);
// Draws the preview pane (width x height pixels, origin at its top-left corner): the sheet of pages with the
// drawing at the print parameters, the page frames and, with more than one page, their numbers. Sets flRatio
// and the sheet rectangle of DocumentPrintData; the model's screen coordinates are back as they were afterwards.
void Print_Preview_DrawSheet(plat::Context* ctx, int width, int height);
// The window title, the command's name (its text before any " ("), and the overall paper size of the pages under
// the heading of the pages, "Pages: W × H mm".
void Print_Preview_SetWTitle(HWND dialog);
