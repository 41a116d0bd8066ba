// The application's events: the main window and its handler, the application handler (menu commands and menu
// events, the program's own posted events MZLT kinds 2 and 3), quit requests and documents handed to the program
// on its command line or by a later launch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windowing/window.h"

extern uint8_t bApplicationOK;        // start-up has handed over to the event loop
extern uint8_t bApplicationIsActive;
extern uint8_t bOdocPending;          // an open request waits for the end of start-up
extern std::string qstr_buf;          // the path of that document, whole
extern uint32_t ostFileSignature;     // its document type

// Creates the main window (not shown) and installs the main window's and the application's handlers.
bool MAIN_InstallMainWindow();
// The application's handler (menu commands and events, the posted commands) and the command handlers; part of
// MAIN_InstallMainWindow.
void Main_InstallApplicationHandler();
void MAIN_RemoveHandlers();

// An open-documents request (the command line, a later launch): only the first document counts. Before the end of
// start-up it is remembered (bOdocPending); afterwards it is opened, or merged into a named current document.
// Answers false when the request names no document of the program.
bool Main_HandleOpenDocuments(const std::vector<std::string>& paths);
// Serves a request remembered during start-up.
void Main_OpenPendingDocument();
// Quit requests from outside (window manager, session end, SIGTERM): command 504 is posted.
void Main_HandleQuitApplication();
// Another launch of the program asked for nothing but to be in front.
void Main_HandleOpenApplication();

// The toolkit's notifications to the main window (message 8869): a dialog bar that closed itself or asks to be
// toggled sends its toggle command (with 8000 or 8001 as p2), a change of the free client area places the drawing
// window. Answers false for the notifications nothing serves yet.
struct CTRLNOTIFY;
bool Main_OnNotify(HWND window, const CTRLNOTIFY& notification);
// The pop-up menus of the toolbars' combo buttons of the drawing scale, the dimension scale and style and the
// points of view.
void Main_InstallComboMenus();
void Main_OnSize(HWND window, int width, int height);

// The document type of a file the program opens, by its content and name; 0 for none.
uint32_t Main_DocumentType(const std::string& path);
// How many open requests have reached the document side (observable by tests).
int Main_OpenRequestCount();
const std::string& Main_LastOpenRequest();
