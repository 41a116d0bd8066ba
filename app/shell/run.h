// Start-up and shut-down of the application.
#pragma once

namespace plat {
struct Window;
}

// Brings the application up, runs the event loop and answers the process's exit status.
int RunVornik(int argc, char** argv);

// The start-up sequence without the event loop, and the shut-down after it; RunVornik is the two around the loop.
// Shell_Startup answers 0 on success or a failure code.
int Shell_Startup(int argc, char** argv);
void Shell_Shutdown();

// Asks the application to quit, as the Quit menu item, the window manager and SIGTERM do.
void Shell_RequestQuit();

plat::Window* Shell_MainWindow();
plat::Window* Shell_DrawWindow();
