// Start-up and shut-down of the application.
#pragma once

namespace plat {
struct Window;
}

// Brings the application up, runs the event loop and answers the process's exit status. When another instance
// runs already, the documents named on the command line are handed to it and the answer is 0.
int RunVornik(int argc, char** argv);

// The start-up sequence without the event loop, and the shut-down after it; RunVornik is the two around the loop.
// Shell_Startup answers 0 on success or the failure code of the step that failed:
//   100 the menu bar of the interface file, 11 the undo system, 13 the command and button tables,
//   2 the main window.
int Shell_Startup(int argc, char** argv);
void Shell_Shutdown();

// Ends the event loop: the last step of quitting (the Quit command, the close box).
void Shell_RequestQuit();
// A quit asked by the system (a logout, SIGTERM, SIGINT, SIGHUP, the session manager): no question; a document with
// unsaved changes is written to a recovery copy first, which the next start offers. The program then ends with
// status 0.
void Shell_SystemQuit();
// Whether the run ends by the system's request (Shell_SystemQuit): the quit command then asks nothing.
bool Shell_QuitAskedBySystem();
// The desktop session is ending (its quit may follow, or not): unsaved changes go to a recovery copy now.
void Shell_SessionEnding();
// The program is ended from under its loop (the display lost): unsaved changes go to a recovery copy, which the
// next start offers, and the session's record is kept for it.
void Shell_KeepWorkAtAbruptEnd();
// Places the drawing window over the main window's content.
void Shell_LayOutDrawWindow();

