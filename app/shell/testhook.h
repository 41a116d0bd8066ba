// A hook for the tests that drive the running program from outside (xdotool under a virtual display): with
// VORNIK_TEST_HOOK set to "mouse-zone" the program builds a small model once it is up, logs the global screen
// position of each node, and logs the node selection after every left-button release. With "tool-run" it also
// logs where the rectangle, circle, polygon and wall buttons are and the current layer's counts and vectors whenever they change.
#pragma once

void Shell_InstallTestHook();
