#include "shell/testhook.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "drawing/drawwin.h"
#include "drawing/mouse.h"
#include "model/layer.h"
#include "model/node.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/dialogbar.h"
#include "windowing/statusbar.h"

namespace {

LAYER* g_layer = nullptr;

void logSelection() {
    std::string line = "test-hook selected:";
    if (g_layer && g_layer == pLayerCur)
        for (int i = 0; i < g_layer->selNode.iNb; ++i) line += " " + std::to_string(g_layer->selNode.pList[i]);
    plat::LogLine(line);
}

void releaseAndLog(HWND window, int x, int y, uint32_t modifiers) {
    DRAW_OnLButtonUp(window, x, y, modifiers);
    logSelection();
}

void buildModel(plat::TimerRef, void*) {
    if (!hwndDraw || !pLayer) return;
    // Nine nodes on a 3 x 3 lattice in the top view (0 to 8, row by row from the origin).
    g_layer = (pLayerCur && pLayerCur->iNbNode == 0) ? pLayerCur : LAY_Create(1, 0, 0);
    if (!g_layer) return;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) Node_AddLone(g_layer, float(i), float(j), 0, 0);
    // Two more at the corners, so that the fitted view leaves room around the lattice.
    Node_AddLone(g_layer, -1, -1, 0, 0);
    Node_AddLone(g_layer, 3, 3, 0, 0);
    LAY_ChangeCur(g_layer, 0);
    Model_CalculLayerExtrema(g_layer);
    iLastShow = 1;
    iLastLastShow = 0;
    Model_InitXYZ();
    Model_CalculGroupExtrema(&globalModelExtrema);
    Model_FitInWindow(&rectDrawWin, 0);
    Model_Calcul(5 | CALC_NOMATCH, &rectDrawWin);
    RedrawWindow(hwndDraw, nullptr, 0, 6);
    drawMouseProcs.onLButtonUp = &releaseAndLog;
    plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    for (int i = 0; i < g_layer->iNbNode; ++i) {
        const NODE& n = g_layer->pNode[i];
        plat::LogLine("test-hook node " + std::to_string(i) + " " + std::to_string(int(c.left + n.xs)) + " " +
                      std::to_string(int(c.top + n.ys)));
    }
    plat::LogLine("test-hook ready");
}

// The interface's windows: each registered bar's id, whether it is shown and its content bounds, then the status
// bar's; the menu commands of the environments follow, one step every two seconds, as a user chooses them.
void logInterface() {
    for (HWND w : XDialog_List()) {
        DbInfoBar* d = GetWindowDescriptor(w);
        if (!d) continue;
        plat::Rect c = plat::GetWindowContentBounds(w);
        plat::LogLine("test-hook bar " + std::to_string(d->iID) + " " + (plat::IsWindowVisible(w) ? "shown" : "hidden") +
                      " " + std::to_string(c.left) + " " + std::to_string(c.top) + " " + std::to_string(c.right) + " " +
                      std::to_string(c.bottom));
    }
    if (hwndStatusBar) {
        plat::Rect c = plat::GetWindowContentBounds(hwndStatusBar);
        plat::LogLine(std::string("test-hook statusbar ") + (plat::IsWindowVisible(hwndStatusBar) ? "shown" : "hidden") +
                      " " + std::to_string(c.left) + " " + std::to_string(c.top) + " " + std::to_string(c.right) + " " +
                      std::to_string(c.bottom));
    }
}

int g_step = 0;
void interfaceStep(plat::TimerRef timer, void*) {
    switch (g_step++) {
        case 0:
            logInterface();
            plat::LogLine("test-hook ready");
            break;
        case 1:
            // Save as the standard arrangement, then the status bar off.
            plat::TriggerMenuCommand(plat::FourCC("envS"));
            plat::TriggerMenuCommand(plat::FourCC("sbTG"));
            break;
        case 2:
            logInterface();
            plat::LogLine("test-hook step 2");
            break;
        case 3:
            // Back to the standard arrangement: the one saved, with its status bar.
            plat::TriggerMenuCommand(plat::FourCC("envt"));
            break;
        case 4:
            logInterface();
            plat::LogLine("test-hook step 3");
            plat::RemoveTimer(timer);
            break;
    }
}

}  // namespace

void Shell_InstallTestHook() {
    const char* hook = std::getenv("VORNIK_TEST_HOOK");
    if (!hook) return;
    if (std::strcmp(hook, "mouse-zone") == 0) plat::InstallTimer(1.0, 0, &buildModel, nullptr);
    if (std::strcmp(hook, "interface") == 0) plat::InstallTimer(1.0, 2.0, &interfaceStep, nullptr);
}
