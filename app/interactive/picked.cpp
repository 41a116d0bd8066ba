// The picked nodes of the running tool after a view change, and the step back inside a tool.
#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/retained.h"
#include "interactive/script.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "sculpt/manualcut.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/undo.h"

namespace {
constexpr int32_t kCommandPolygon = 408, kCommandThickPolyline = 814, kCommandManualCut = 854;
}

void Interactive_RecalculNode() {
    if (inNbNode <= 0 || !pinNode || bInteractive != 1) return;
    for (int i = 0; i < inNbNode; ++i) {
        CLICKNODE& c = pinNode[i];
        float p[5] = {c.x, c.y, c.z, 0, 0};
        Model_GetScreenCoord(p, nullptr, &rectDrawWin);
        c.xs = p[3], c.ys = p[4];
    }
}

uint8_t Interactive_IsUndoAllowed() {
    if (!bInteractive) return 0;
    if (iCommand == kCommandManualCut) return MANUALCUT_CheckUNDOPossible() ? 1 : 0;
    return (iCommand == kCommandPolygon || iCommand == kCommandThickPolyline) && inNbNode > 1;
}

void Interactive_Undo() {
    if (!Interactive_IsUndoAllowed()) return;
    if (iCommand == kCommandManualCut) {
        // Each cut by hand is a step of the main journal: the last one goes, and the tool's cage follows.
        UNDO_Undo(pUndoSystem, 1);
        pGeometryChangeSubscribers = RETAINEDGHOST_Draw(pGeometryChangeSubscribers);
        return;
    }
    if (iCommand == kCommandThickPolyline) {
        // The thick polyline adds nothing before it ends: its last pick goes and the band is drawn again.
        DRAW_XorGhost(1, SINT64MINUSONE);
        Interactive_KeepPickedNodes(0, inNbNode - 1);
        bGhost = 1;
        bGhostOnscreen = 0;
        DRAW_XorGhost(0, SINT64MINUSONE);
        return;
    }
    if (!pLayerCur) return;
    // The polygon tool: the node it added last goes with its vectors; a picked existing node keeps, only the
    // vector to it goes.
    Interactive_GhostClear();
    const int a = pinNode[inNbNode - 1].iNode;
    const int previous = pinNode[inNbNode - 2].iNode;
    if (a >= 0 && a == pLayerCur->iNbNode - 1) {
        Node_Del(pLayerCur, a, 1);
        LAY_SetPointCount();
        Model_CalculLayerExtrema(pLayerCur);
    } else if (a >= 0 && previous >= 0) {
        Vector_Del(pLayerCur, previous, a, 0);
    }
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    Interactive_KeepPickedNodes(0, inNbNode - 1);
    bGhost = 1;
    bGhostOnscreen = 0;
}

uint8_t Interactive_ExecuteUndo(const SCRIPT*) {
    // Only the step this tool wrote, and only once: the end of a cancelled tool does not undo it again, and a tool
    // that recorded nothing leaves the user's earlier steps alone.
    if (inNbUndo > 0) UNDO_Undo(pUndoSystem, 0);
    inNbUndo = 0;
    return 1;
}

bool Interactive_IsCurrentScriptNotForCotationAdd() { return !(bInteractive == 1 && iCommand == 468); }
