// The test hook: a module of the tests (tests/hook/) that observes the running program and logs what it sees, for
// the tests that drive the program from outside. The program carries none of it: the module is loaded from the
// program's own folder only when the environment asks for it, and calls back into what the program exports.
#pragma once

// Loads the module when asked (early in the start-up); nothing otherwise.
void Shell_LoadTestHook();
// Lets the loaded module start observing, once the main window is shown.
void Shell_StartTestHook();
