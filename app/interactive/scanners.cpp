// The adjust handlers of waiting steps: the commands 569, 570, 864 and 865 change how the pending pick is made.
#include <cstdio>
#include <cstdlib>

#include "drawing/cursor.h"
#include "drawing/ghost.h"
#include "drawing/match.h"
#include "drawing/snapframe.h"
#include "interactive/tools.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "windowing/messages.h"
#include "windowing/statusbar.h"
#include "windowing/window.h"
#include <algorithm>
#include <utility>

// Changes what a waiting pick works with, such as a segment count, the base point, the plane or
// the current layer, without a click. Interactive_Scanner finds the waiting step through the
// script cursor and calls the handler whose address that step carries; a handler returns nonzero
// to go on waiting and zero to have the tool cancelled. The handlers work on shared globals,
// chiefly the picked nodes in pinNode. The layer walk at the end shares one list between its
// functions: init builds it, the walk moves pLayerCur through it and dispose frees it.
int32_t iHorseScannerState = 0, iK_RotationAngleInScanner = 0;

namespace {

constexpr int32_t kNext = 569, kPrevious = 570, kNextFrame = 864, kPreviousFrame = 865;

void mouseMessage() {
    if (!hwndDraw) return;
    const plat::PointF g = plat::GetGlobalMouse();
    // The cast through int32_t keeps coordinates left of or above the main screen: converting a
    // negative float straight to an unsigned type is undefined.
    ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_MouseMove, uint32_t(int32_t(g.x)), uint32_t(int32_t(g.y)),
                   plat::CurrentModifiers());
}
void eraseGhost() { DRAW_XorGhost(1, SINT64MINUSONE); }
void drawGhost() {
    DRAW_XorGhost(0, SINT64MINUSONE);
    // The synthetic move makes the drawing window evaluate the snap and rubber band with the new
    // values, though the pointer has not moved.
    mouseMessage();
}
void showCount(const char* format, double value, bool integer) {
    char text[32];
    // A "%i" format needs a real int in the variable arguments, so the double is converted back
    // here.
    if (integer) std::snprintf(text, sizeof text, format, int(value));
    else std::snprintf(text, sizeof text, format, value);
    SBAR_Action(0x801000, 1, text, 0, &COLOR_TIPYELLOW, 0, nullptr);
}

// A segment count stepped by the two adjust commands within 3 .. 999.
uint8_t stepCount(int32_t& count, int32_t event) {
    eraseGhost();
    // 998 still rises to 999 and 4 still falls to 3; at the limits the count stays, and it is
    // shown again.
    if (event == kNext && count <= 998) ++count;
    else if (event == kPrevious && count >= 4) --count;
    showCount("%2i", count, true);
    drawGhost();
    return 1;
}

// The base point of a move takes a node of a layer.
void baseOn(LAYER* layer, int node) {
    // The ghost is erased while pinNode[0] still holds the old base; callers must have checked
    // that this entry exists.
    eraseGhost();
    CLICKNODE& b = pinNode[0];
    const NODE& n = layer->pNode[node];
    b.x = n.x, b.y = n.y, b.z = n.z, b.xs = n.xs, b.ys = n.ys;
    b.layer = layer;
    // A null layerCur marks a point outside the current layer, which DO_IF_FREE_POINT later tests.
    b.layerCur = layer == pLayerCur ? layer : nullptr;
    b.iNode = node;
    drawGhost();
}

}  // namespace

void Interactive_Scanner(int32_t event) {
    if (!bInteractive || !pCurrentScript || iSubScriptNumber < 1) return;
    // The script loop normally moves the cursor on before it returns from a waiting step, so the
    // step being waited for is the one before it.
    const SCRIPT* step = &pCurrentScript[iSubScriptNumber - 1];
    // Only these two opcodes carry a handler in i64Param2; DO_GET_VECTOR keeps a click index
    // there, which must not be called.
    if ((step->iOpcode != DO_GET_NODE && step->iOpcode != DO_GET_EXISTING_VECTOR) || !step->i64Param2) return;
    auto scanner = reinterpret_cast<INTERACTIVESCANNER>(intptr_t(step->i64Param2));
    if (!scanner(step, event)) Command_OnCommand(hwndMain, kCommandCancelTool, 0, 0);
}

uint8_t Interactive_CircleScanner(const SCRIPT*, int32_t event) { return stepCount(iDDPolyStep, event); }
uint8_t Interactive_ArcScanner(const SCRIPT*, int32_t event) { return stepCount(iArcPolyStep, event); }

uint8_t Interactive_SplineScanner(const SCRIPT*, int32_t event) {
    eraseGhost();
    // The factors are reciprocal, so 0.5 goes to 0.55 and back to 0.5. The cap breaks the
    // symmetry: 0.95 stops at 1.0, then falls to about 0.909.
    if (event == kNext) flSplineDrawStep = std::min(1.0f, flSplineDrawStep * 1.1f);
    else if (event == kPrevious) flSplineDrawStep *= 0.9090909f;
    showCount("%.3f", flSplineDrawStep, false);
    drawGhost();
    return 1;
}

uint8_t Interactive_SplitPolyScanner(const SCRIPT*, int32_t event) {
    if (event == kNext) ++iDDPolySplit;
    else if (event == kPrevious && iDDPolySplit > 2) --iDDPolySplit;
    showCount("%.3i", iDDPolySplit, true);
    return 1;
}

uint8_t Interactive_ParalleleScanner(const SCRIPT*, int32_t) {
    // With too few picks there is nothing to swap, but the result is 1 because 0 would cancel the
    // tool.
    if (inNbNode < 2 || !pinNode) return 1;
    eraseGhost();
    std::swap(pinNode[0], pinNode[1]);
    drawGhost();
    return 1;
}

uint8_t Interactive_StretchScanner(const SCRIPT*, int32_t) {
    if (inNbNode < 3 || !pinNode) return 1;
    eraseGhost();
    std::swap(pinNode[0], pinNode[1]);
    // The third pick restarts on the new first one: A, B, X becomes B, A, B, and a second command
    // gives A, B, A.
    pinNode[2] = pinNode[0];
    drawGhost();
    return 1;
}

// Tries three sources in turn: the snap frames of a single selected object, then the counter for
// 864 and 865, then the selected nodes. Without a base point it returns 0, which cancels the tool.
uint8_t Interactive_TranslateScanner(const SCRIPT*, int32_t event) {
    if (inNbNode < 1 || !pinNode) return 0;
    CLICKNODE& base = pinNode[0];
    // The snap frames of the one object that is the selection.
    int slot = -1, index = -1;
    if (match.bSnapFrames && Object_ObjectFlagBySelection(1, &slot, &index, 0) && slot >= 0 && pLayer[slot] &&
        index >= 0 && index < pLayer[slot]->iNbObject) {
        LAYER* layer = pLayer[slot];
        const OBJECT& o = layer->pObject[index];
        if (o.iNbSnap > 0 && o.pSnap) {
            // While the pointer is snapped, the command goes to the snap code and the base point
            // stays.
            if (bCurrentlySnaped) {
                DRAW_SnapSetNextAction(event);
                return 1;
            }
            const int n = o.iNbSnap;
            int chosen = -1;
            // Finds the base node's frame, then passes the whole run of frames sharing that
            // origin, so the base really moves. With origins 4, 4, 7, 9, base 4 goes to 7 and base
            // 9 wraps to 4; a base that is no origin also takes the first frame.
            if (event == kNext || event == kNextFrame) {
                int i = 0;
                while (i < n && o.pSnap[i].iOrigin != base.iNode) ++i;
                while (i < n && o.pSnap[i].iOrigin == base.iNode) ++i;
                chosen = i < n ? i : 0;
            } else {
                // The same search from the end: with origins 4, 4, 7, 9, base 4 wraps to 9.
                int i = n - 1;
                while (i >= 0 && o.pSnap[i].iOrigin != base.iNode) --i;
                while (i >= 0 && o.pSnap[i].iOrigin == base.iNode) --i;
                chosen = i >= 0 ? i : n - 1;
            }
            const int node = o.pSnap[chosen].iOrigin;
            if (node >= 0 && node < layer->iNbNode) baseOn(layer, node);
            return 1;
        }
    }
    if (event == kNextFrame || event == kPreviousFrame) {
        iK_RotationAngleInScanner += event == kNextFrame ? 1 : -1;
        eraseGhost();
        drawGhost();
        return 1;
    }
    // The selected nodes of the user layers in order: the entry after (569) or before (570) the base point.
    LAYER* firstLayer = nullptr;
    LAYER* lastLayer = nullptr;
    LAYER* found = nullptr;
    int foundNode = -1;
    // Set once the walk meets the base point; the next entry visited is then taken, even if it
    // lies in a later layer.
    bool passed = false;
    const bool forward = event == kNext;
    // The inner break leaves only the node loop, so the test on found is what ends the layer loop.
    for (int k = 0; pLayer && k <= iLastLayer - iFirstLayer && !found; ++k) {
        const int i = forward ? iFirstLayer + k : iLastLayer - k;
        LAYER* l = pLayer[i];
        if (!l || l->selNode.iNb <= 0 || !l->selNode.pList) continue;
        if (!firstLayer) firstLayer = l;
        lastLayer = l;
        for (int j = 0; j < l->selNode.iNb; ++j) {
            const int node = l->selNode.pList[forward ? j : l->selNode.iNb - 1 - j];
            if (passed) {
                found = l, foundNode = node;
                break;
            }
            if (base.layer == l && base.iNode == node) passed = true;
        }
    }
    (void)lastLayer;
    if (!found && firstLayer) {  // wrap: the first (569) or last (570) selected node
        // firstLayer is the first one visited, so for 570 it is the highest layer with a
        // selection. This also serves a base point that is not among the selected nodes.
        found = firstLayer;
        foundNode = firstLayer->selNode.pList[forward ? 0 : firstLayer->selNode.iNb - 1];
    }
    if (found && foundNode >= 0 && foundNode < found->iNbNode) baseOn(found, foundNode);
    return 1;
}

uint8_t Interactive_HorseTranslateScanner(const SCRIPT*, int32_t event) {
    // Tests the state before it changes: on leaving state 2 the pointer goes back to the
    // second-to-last pick.
    if (iHorseScannerState == 2 && inNbNode >= 2 && pinNode && hwndDraw) {
        // Point stores the vertical coordinate first, hence ys before xs.
        Point p{int16_t(pinNode[inNbNode - 2].ys), int16_t(pinNode[inNbNode - 2].xs)};
        ClientToScreen(hwndDraw, &p);
        plat::MovePointerTo(p.h, p.v);
    }
    if (event == kNext) iHorseScannerState = (iHorseScannerState + 1) % 3;
    else iHorseScannerState = (iHorseScannerState + 2) % 3;
    return 1;
}

uint8_t Interactive_SwitchGridScanner(const SCRIPT*, int32_t) {
    if (inRegA == -1) {
        Command_OnCommand(hwndMain, 359, 0, 0);
        return 1;
    }
    auto cycle = [](int p) { return (p + 1) % 3; };
    auto next = [&](int p) {
        int n = cycle(p);
        // The plane in inRegA is skipped: with inRegA 1, plane 0 goes to 2 and plane 2 to 0.
        return n == inRegA ? cycle(inRegA) : n;
    };
    if (Model_IsOrthoView(iLastShow)) {
        static const int32_t kViewCommand[3] = {332, 329, 327};
        Command_Post(kViewCommand[next(Model_PlaneIndexOfView(iLastShow))]);
    } else {
        iLastLastShow = next(iLastLastShow);
        // Must follow the change of iLastLastShow, as in DO_SET_PLANE and popView.
        Model_InitXYZ();
        Model_SetWindowTitle();
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    }
    return 1;
}

// ---- The layer walk: each layer that holds selected entities becomes current in turn.

namespace {
LAYER* pCurLayerSave = nullptr;
// This file owns the array and releases it with free; the pointer and its count are reset
// together.
void** pInSelectionLayerList = nullptr;
int iInSelectionLayerNb = 0;

void disposeLayerList() {
    std::free(pInSelectionLayerList);
    pInSelectionLayerList = nullptr;
    iInSelectionLayerNb = 0;
}

// The layer after the current one in the list (the first after the last, or when the current is not in it).
void nextLayer() {
    if (!pInSelectionLayerList || iInSelectionLayerNb <= 0) return;  // no layer holds a selection
    int i = 0;
    while (i < iInSelectionLayerNb && pInSelectionLayerList[i] != pLayerCur) ++i;
    // For a list A, B, C, B leads to C and C to A. A layer not in the list leaves i at 3, which
    // also gives A.
    pLayerCur = static_cast<LAYER*>(pInSelectionLayerList[i + 1 < iInSelectionLayerNb ? i + 1 : 0]);
    Selection_Reset(1);
    LAY_ResetStatusListName();
}
}  // namespace

uint8_t Interactive_LayerScannerInit(const SCRIPT*) {
    pCurLayerSave = pLayerCur;
    // Frees the list of an earlier run before the call below can overwrite the pointer.
    disposeLayerList();
    if (!Selection_IsMultiLayer(1, &pInSelectionLayerList, &iInSelectionLayerNb)) disposeLayerList();
    return 1;
}
uint8_t Interactive_RotateLayer(const SCRIPT*) {
    nextLayer();
    return 1;
}
// Both adjust commands walk forward, since the event is not used.
uint8_t Interactive_LayerScanner(const SCRIPT*, int32_t) {
    nextLayer();
    return 1;
}
uint8_t Interactive_LayerScannerDispose(const SCRIPT*) {
    disposeLayerList();
    return 1;
}
// Goes back to the layer saved by init; the list is left to dispose or to the next init.
uint8_t Interactive_LayerScannerAbort(const SCRIPT*) {
    if (pCurLayerSave) LAY_ChangeCur(pCurLayerSave, 1);
    return 1;
}
uint8_t Interactive_LayerScannerFreeze(const SCRIPT*) {
    const int saved = iLayerAction;
    // Selection_Reset runs under this temporary value, and the user's setting returns right after
    // it.
    iLayerAction = 507;  // the current layer only
    Selection_Reset(1);
    iLayerAction = saved;
    // nextLayer only assigned pLayerCur, so the layer reached is now made current through the
    // regular call.
    if (pLayerCur) LAY_ChangeCur(pLayerCur, 1);
    LAY_ResetStatusListName();
    return 1;
}
