// Timers by number: each id has one timer reference and one fixed action (the program's whole timer plan), and
// the automatic fading of dialog bars.
//
//   1, 10  autosave (the same timer; 10 starts it with the first firing after AutoSave_remaining_seconds)
//   3      click timer of the drawing window           4, 5   toolbar repeat and auto-repeat (HwndBar)
//   6      update check: posts MZLT kind 3 'Updt'        9      layout redraw
//   20-31  fades of the dialog bars
#pragma once

#include <cstdint>

#include "platform/events.h"
#include "windowing/window.h"

void SetTimer(HWND window, int id, uint32_t milliseconds);
// Stops the timer of that id when it runs; answers 1 when one was removed, else 0.
int KillTimer(HWND window, int id);
// Reschedules a running timer: id 1 after delay seconds, id 9 after delay milliseconds; other ids are ignored.
int ResetTimer(HWND window, int id, double delay);
// The common expiry of every timer; user data is the id.
void ExpireTimerProc(plat::TimerRef timer, void* id);
// True while the timer of that id is set (from SetTimer until KillTimer).
bool TimerIsSet(int id);

// The actions of the timers whose work belongs to other modules, installed by those modules at start-up:
// 1 (and 10) the autosave (File_AutoSave), 3 the drawing window's click, 4 and 5 the toolbar repeat (called with
// HwndBar), 9 the layout redraw. Timer 6 and the fades are the layer's own.
using TIMERACTION = void (*)(int id, HWND window);
void TIMER_SetAction(int id, TIMERACTION action);
// The autosave runs when this answers true (the document needs saving, no interactive tool runs and the
// application is active) and the mode flags bFlag[10] and bFlag[11] are both 0; it is then announced with
// "AutoSave time !!" in status pane 3 on the tip-yellow background. Without the procedure nothing is saved.
using AUTOSAVEREADYPROC = bool (*)();
extern AUTOSAVEREADYPROC pfnAutoSaveReady;

extern plat::TimerRef AutoSaveTimerRef;
extern double Autosave_Date_Started;       // absolute time when timer 1 started
extern double AutoSave_remaining_seconds;  // first delay of timer 10
extern HWND HwndBar;                       // the toolbar of timers 4 and 5

// Fade settings (preferences "AutoFade", default 1, and "AutoFadeDelay" in milliseconds, default 5000).
extern uint8_t bAutoFadeDialogBars;
extern int32_t iAutoFadeDelay;

// Auto-fade of a dialog bar: alpha 0.5 (1.0 without fading), then the mouse entering makes it opaque and stops the
// bar's fade timer; leaving it starts the timer, whose expiry fades the bar from 1.0 to about 0.6.
void UTIL_AttachAutoFade(HWND window, int id, int high);
plat::OSStatus UTILS_AutoFadeEventHandler(plat::HandlerCall* next, plat::Event& event, void* window);
// The bar whose fade timer has that id (20 to 31), as attached.
HWND AutoFade_Window(int id);
