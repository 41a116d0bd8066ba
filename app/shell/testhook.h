// A hook for the tests that drive the running program from outside (xdotool under a virtual display): with
// VORNIK_TEST_HOOK set to "mouse-zone" the program builds a small model once it is up, logs the global screen
// position of each node, and logs the node selection after every left-button release; with "interface" it logs the
// dialog bars' and the status bar's places, then chooses menu commands of the environments step by step.
#pragma once

void Shell_InstallTestHook();
