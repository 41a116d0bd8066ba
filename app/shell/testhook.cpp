#include "shell/testhook.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "model/layer.h"
#include "model/node.h"
#include "platform/events.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"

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

// A tool waiting for a node: each point it is given (command 576 resumes it) is logged, and it waits again.
void logPicked(int32_t id, uint32_t, uint32_t) {
    if (id != 576 || !pinNode || inNbNode < 1) return;
    const CLICKNODE& n = pinNode[inNbNode - 1];
    char line[120];
    std::snprintf(line, sizeof line, "test-hook picked %.4f %.4f %.4f", n.x, n.y, n.z);
    plat::LogLine(line);
    bFlag[7] = 1;
}

void waitForNodes(plat::TimerRef t, void* user) {
    buildModel(t, user);
    bInteractive = 1;
    bFlag[7] = 1;
    i64nParam = 0;  // a step that takes any point
    Command_SetTrace(&logPicked);
    plat::LogLine("test-hook waiting for a node");
}

}  // namespace

void Shell_InstallTestHook() {
    const char* hook = std::getenv("VORNIK_TEST_HOOK");
    if (!hook) return;
    if (std::strcmp(hook, "mouse-zone") == 0) plat::InstallTimer(1.0, 0, &buildModel, nullptr);
    else if (std::strcmp(hook, "numeric-entry") == 0) plat::InstallTimer(1.0, 0, &waitForNodes, nullptr);
}
