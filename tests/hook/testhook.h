// The test hook, a module the program loads from its own folder when VORNIK_TEST_HOOK is set (app/shell/hookload.h),
// for the tests that drive the running program from outside (xdotool under a virtual display): with VORNIK_TEST_HOOK
// set to "mouse-zone" the program builds a small model once it is up, logs the global screen position of each node, and
// logs the node selection after every left-button release; with "tool-vector" it starts the vector tool on that model
// instead and logs the layer's vectors after every release; with "tool-run" it also logs where the rectangle and circle
// buttons are and the current layer's counts and vectors whenever they change; with "numeric-entry" the same model has
// a tool waiting for a node, and every point given to it is logged; with "interface" it logs the dialog bars' and the
// status bar's places whenever they change; with "toolbars" it logs the shown
// toolbars (title, button count, bounds), and with "toolbar-custom" it then opens the customisation dialog from its
// menu item, logs where its lists and buttons are, and logs the toolbars again once it is closed; with
// "curve-click" it builds an open spline in the curve selection mode, logs where the curve and a point beside it are,
// and the selection after each release; with "view-log" it logs every shown toolbar button's place and the drawing
// window's bounds, then the model's counts and the view's state whenever they change; with "accelerators" it logs every
// command run, opens the accelerator dialog from its menu item, logs where its gesture pane and buttons are, chooses
// select all from the menus while it is open, logs the dialog's selection and, once it is closed, the gesture stored
// for select all.
#pragma once

// The hook observes and reports; the older modes above still make their model or choose for the user, and give way
// to fixture documents (tests/data/) opened on the command line, with tools and commands chosen by clicks and keys.
// With "document" nothing is made or chosen: the menu bar and every shown button are logged once, then, whenever
// they change, the current layer's counts and edges ("test-hook layer: …"), its nodes' places on the screen
// ("test-hook node I X Y", then "test-hook nodes placed in view KIND"), every layer's counts ("test-hook layers: …")
// and the running tool ("test-hook state: …").
// With VORNIK_TEST_HOOK set to "layers" the model is whatever the program opened: every layer's counts (nodes,
// facets, objects and the first object's name) are logged whenever they change.
// With "layer-window" the view-log hook runs, and the layer window's
// bounds and translucency, every user layer (name, visibility, icon centre on the screen, the current one) and the
// combinations are logged whenever they change.
// The program calls it once its main window is shown.
extern "C" void vornik_testhook_start();
