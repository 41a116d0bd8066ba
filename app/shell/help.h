// Opening an address in the user's browser.
#pragma once

// Opens the address with the system's launch service; when the program is not connected, tells so and opens
// nothing. Pages of the help folder and the program's own addresses are not handled here yet.
void Help_LaunchBrowser(const char* address);
