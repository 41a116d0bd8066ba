// The splash window shown while the program starts: the welcome picture first, then the splash picture with the
// program's version and build, faded out as start-up ends.
#pragma once

#include <cstdint>
#include <string>

#include "windowing/window.h"

extern HWND hwndSplash;  // the splash window; null when none is shown

// With enable 0 nothing. Mode 1 opens the splash window with the welcome picture and lets the queue run once so
// that it is drawn; mode 0 shows the splash picture and the information text (also written to the log), unless a
// document waits to be opened, then fades the window out and disposes of it (nothing when none is open).
void Init_SplashScreen(int mode, int enable, bool documentPending = false);

// Reads the welcome picture on a thread of its own, for the splash window that mode 1 opens; from any thread, also
// before the application object is made. Only for a program whose every end waits for the work it started.
void Splash_PrepareWelcome();

// The four lines of the splash's information text.
std::string Splash_InformationText();
