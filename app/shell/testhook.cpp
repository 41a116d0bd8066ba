/*
 * Builds a small known model in the running program and logs what an outside test needs to aim its
 * clicks and check their effect. Shell_InstallTestHook reads the environment and arms a timer;
 * buildModel then makes the nodes, fits the view, puts its own left-button-up procedure in place
 * and logs the screen positions. The tool run adds the button positions and a polling timer that
 * reports the current layer.
 */
#include "shell/testhook.h"

#include <cstdio>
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
#include "windowing/toolbar.h"
#include "viewpoints/pov.h"

namespace {

LAYER* g_layer = nullptr;

void logSelection() {
    std::string line = "test-hook selected:";
    // g_layer is read only while it is still the current layer; otherwise the line is logged with
    // no numbers.
    if (g_layer && g_layer == pLayerCur)
        for (int i = 0; i < g_layer->selNode.iNb; ++i) line += " " + std::to_string(g_layer->selNode.pList[i]);
    plat::LogLine(line);
}

void releaseAndLog(HWND window, int x, int y, uint32_t modifiers) {
    // The normal release handling has to run first: this procedure replaces it in drawMouseProcs,
    // and the log must show the selection it leaves.
    DRAW_OnLButtonUp(window, x, y, modifiers);
    logSelection();
}

// The tool-run hook: where the buttons of the drawing tools are on screen, and the current layer's counts each
// time they change.
void logButtons() {
    for (HWND bar : g_toolBars) {
        const TBInfo* info = XToolBar_Record(bar);
        if (!info || !info->bVisible || !info->pButton) continue;
        const plat::Rect c = plat::GetWindowContentBounds(bar);
        for (int i = 0; i < info->iNbButton; ++i) {
            const TBButton& b = info->pButton[i];
            if (b.iIdm != 412 && b.iIdm != 419 && b.iIdm != 408 && b.iIdm != 410) continue;
            // Button rectangles are relative to the bar's content area: content left 100 and a
            // button from 20 to 44 give x 132.
            plat::LogLine("test-hook button " + std::to_string(b.iIdm) + " " +
                          std::to_string(int(c.left + (b.rc.left + b.rc.right) / 2)) + " " +
                          std::to_string(int(c.top + (b.rc.top + b.rc.bottom) / 2)));
        }
    }
}

void logModelWhenChanged(plat::TimerRef, void*) {
    static int last[3] = {-1, -1, -1};
    const LAYER* l = pLayerCur;
    if (!l) return;
    const int now[3] = {l->iNbNode, l->iNbVector, l->iNbFacet};
    // The start values of -1 match no count, so the first layer seen is logged. An edit that
    // leaves the three counts equal, such as moving a node, logs nothing.
    if (now[0] == last[0] && now[1] == last[1] && now[2] == last[2]) return;
    for (int i = 0; i < 3; ++i) last[i] = now[i];
    std::string line = "test-hook layer: nodes " + std::to_string(now[0]) + " vectors " + std::to_string(now[1]) +
                       " facets " + std::to_string(now[2]);
    for (int i = 0; i < l->iNbVector; ++i) {
        const NODE &a = l->pNode[l->pVector[i].iNode1], &b = l->pNode[l->pVector[i].iNode2];
        char edge[96];
        std::snprintf(edge, sizeof edge, " (%g,%g)-(%g,%g)", a.x, a.y, b.x, b.y);
        line += edge;
    }
    plat::LogLine(line);
}

bool g_toolRun = false;

void buildModel(plat::TimerRef, void*) {
    // Leaving here also skips the final "ready" line.
    if (!hwndDraw || !pLayer) return;
    // Nine nodes on a 3 x 3 lattice in the top view (0 to 8, row by row from the origin).
    g_layer = (pLayerCur && pLayerCur->iNbNode == 0) ? pLayerCur : LAY_Create(1, 0, 0);
    if (!g_layer) return;
    // In an empty layer node 3 * j + i lies at (i, j), so node 5 is at (2, 1); the two corner
    // nodes below become 9 and 10.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) Node_AddLone(g_layer, float(i), float(j), 0, 0);
    // Two more at the corners, so that the fitted view leaves room around the lattice.
    Node_AddLone(g_layer, -1, -1, 0, 0);
    Node_AddLone(g_layer, 3, 3, 0, 0);
    LAY_ChangeCur(g_layer, 0);
    // The extents come before the fit and the fit before the calculation; the log below reads xs
    // and ys after all three.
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
    if (g_toolRun) {
        logButtons();
        plat::InstallTimer(0.2, 0.2, &logModelWhenChanged, nullptr);
    }
    // Logged last, so a test that waits for this line already has the node and button positions.
    plat::LogLine("test-hook ready");
}

}  // namespace

void Shell_InstallTestHook() {
    const char* hook = std::getenv("VORNIK_TEST_HOOK");
    if (!hook) return;
    // Set before the timer is armed, since buildModel reads it.
    g_toolRun = std::strcmp(hook, "tool-run") == 0;
    if (std::strcmp(hook, "mouse-zone") != 0 && !g_toolRun) return;
    plat::InstallTimer(1.0, 0, &buildModel, nullptr);
}
