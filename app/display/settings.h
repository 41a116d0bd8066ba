// The display settings window: one floating window of six tabs over the live display scene record tvScene and the
// current point of view (camera and depth range, the four lights, sky, ground and background, edges, fading and
// transparency, the clip plane and captures, the engine's information). It toggles with command 632; Cancel puts
// back the record as it was when the window opened.
#pragma once

#include <cstdint>

#include "windowing/window.h"

struct TvScene;
namespace plat { struct Control; }

extern HWND hWndTavrelDialog;
extern int16_t lastTabIndex;

// Opens the window on the scene record, or closes it when open; 1 when it opened it.
int Tavrel_SetupDialogMain(TvScene* scene);
// Closes the window when open.
void Tavrel_Off();
// Every control from a scene record and the current point of view (only while the window is open).
void Tavrel_InitFromTvScene(HWND window, TvScene* scene);
// Refreshes parts of the open window: 0x2 light directions, 0x4 camera direction, 0x8 intensities, 0x1000 near
// and far, 0x10 capture size, others the whole window. Nothing while it is closed.
void Tavrel_UpdateFromExternalCommand(uint32_t mask);
// One command of the window (a control's signature and number), as a click or Return gives it.
void Tavrel_OnCommand(HWND window, uint32_t signature, int id, uint32_t modifiers);
// The mouse wheel over a control of the dialog: fields step by their digit (Shift: by ones), sliders by their
// steps, each applied at once. The digit each field steps is the one the caret stood on when Return applied it.
void Tavrel_OnWheelMove(HWND window, uint32_t axis, int32_t delta, plat::Control* control, uint32_t modifiers);
// The digits (powers of ten) that the wheel steps in the near, far, section width, travel and crease angle fields.
extern int8_t sbSpeed_CameraNear, sbSpeed_CameraFar, sbSpeed_SliceSize, sbSpeed_Translate, sbSpeed_SmoothAngle;
void Tavrel_InstallCommands();
