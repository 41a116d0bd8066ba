#include "shell/testhook.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "drawing/drawwin.h"
#include "drawing/mouse.h"
#include "model/layer.h"
#include "model/node.h"
#include "platform/events.h"
#include "platform/system.h"
#include "platform/windows.h"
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
    // Where the selected nodes are, for the tools that move or copy them.
    if (g_layer && g_layer == pLayerCur)
        for (int i = 0; i < g_layer->selNode.iNb; ++i) {
            const int n = g_layer->selNode.pList[i];
            if (n < 0 || n >= g_layer->iNbNode) continue;
            const NODE& p = g_layer->pNode[n];
            plat::LogLine("test-hook at " + std::to_string(n) + " " + std::to_string(p.x) + " " + std::to_string(p.y) +
                          " " + std::to_string(p.z));
        }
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

}  // namespace

void Shell_InstallTestHook() {
    const char* hook = std::getenv("VORNIK_TEST_HOOK");
    if (!hook || std::strcmp(hook, "mouse-zone") != 0) return;
    plat::InstallTimer(1.0, 0, &buildModel, nullptr);
}
