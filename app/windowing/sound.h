// Feedback sounds, the program's cursors, the busy cursor and the user's cancel request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows.h"

// Feedback sound n: 0, 2, 3, 4, 11 one beep; 1, 5 two beeps; 6 to 10 the bundle's sound files
// "clic-128.aif", "Shutter.aif", "Snap-131.aif", "Knock-129.aif", "Shutter1.aif"; anything else nothing.
void Sound(uint32_t n);
// The bundle's sound file name of kind n (6 to 10), or null.
const char* Sound_FileName(uint32_t n);
// Plays a sound file of the bundle folder "sounds" (through its WAV twin when the bundle has one, whatever the
// interface-sound setting); 0 when the file is missing.
int UTIL_PlaySoundFile(const char* name);

// A cursor of the program: an image of the bundle folder "cursors" with its hot spot, or a system cursor.
struct CURSOR {
    plat::Cursor* image = nullptr;  // null for a system cursor
    plat::ThemeCursor theme = plat::ThemeCursor::Arrow;
};

// Loads name.extension from the bundle folder; null when the file is missing.
CURSOR* CreateCocoaCursor(const char* name, const char* extension, const char* folder, int hotX, int hotY);
void InitCursors();
extern CURSOR* crPipette;
extern CURSOR* crPipetteAbsolute;
extern CURSOR* crPotPeinture;
extern CURSOR* crShowObjImage;
extern CURSOR* crScissor;
extern CURSOR* crShine;
// The interactive tool's cursor, restored by Hourglass(0); set by the cursor loader of the shell.
extern CURSOR* hCurINTERACTIF;
// The contextual-menu cursor over fields that take variables, and the cursor over items that can be dragged.
extern CURSOR* hCurCONTEXTUAL;
extern CURSOR* hCurREADYTOHANDLE;

// The bundle's numbered cursors: cursor resource id ("cursors/<id>.png") and colour cursor id ("cursors/c<id>.png"),
// with their hot spots from "cursors/hotspots.txt"; loaded once, null when the bundle has no such cursor.
CURSOR* GetCursor(int16_t id);
CURSOR* GetCCursor(int16_t id);

// Sets the cursor; a null cursor leaves the cursor as it was.
void SetCursor(const CURSOR* cursor);
const CURSOR* GetCurrentCursor();
void SetCursorPipette();
void SetCursorScissor();
void SetCursorShowImage();
void SetCursorClosedHand();
void SetCursorArrow();
void SetCursorDisappear();
void SetCursorNotAllowed();
void SetCursorCopy();

// Busy cursor: mode 0 back to hCurINTERACTIF, mode 1 the animated busy cursor from step 1, mode 2 answers whether
// the busy cursor is on; other modes do nothing. Answers 0 except for mode 2.
extern int iSpinWatch;
int Hourglass(int mode, int ignored);
// Step 0 restarts the busy cursor at step 1; otherwise iSpinWatch += step.
void AvanceWatch(int step);

// True when the user has asked to stop (Escape or Command-period waiting in the event queue).
bool UTIL_DidWeStop();
