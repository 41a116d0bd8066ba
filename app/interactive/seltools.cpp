// The selection tools' tables, their actions and the commands that start them.
#include "interactive/seltools.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/ghost.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "interactive/drawtools.h"
#include "interactive/tools.h"
#include "managers/objectmanager.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/selection.h"
#include "view/selzone.h"
#include "windowing/clipboard.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

SCRIPT scriptSelByPolygon[24], scriptSelectByContour[12], SelectByContourNoOrient[12],
    scriptSelectionRotateLayers[24], scriptAddFacet[48];

namespace {

constexpr uint32_t P = LC_PLAIN, M = LC_MOUSELOOP, I = LC_INNERLOOP, E = LC_EPILOGUE;

template <class T> int64_t A(T* p) { return ScriptAddr(p); }

// Fills a table step by step; the last entry stays the end step.
class Steps {
public:
    template <size_t N> explicit Steps(SCRIPT (&t)[N]) : t_(t), n_(N) { std::memset(t, 0, N * sizeof(SCRIPT)); }
    Steps& operator()(uint32_t cls, uint32_t op, int64_t param = 0, int64_t p1 = 0, int64_t p2 = 0) {
        if (i_ + 1 < n_) t_[i_++] = SCRIPT{cls, op, param, p1, p2};
        return *this;
    }

private:
    SCRIPT* t_;
    size_t n_, i_ = 0;
};

void fillPolygon() {
    Steps f(scriptSelByPolygon);
    f(P, DO_SET_GLOBAL, A(&bPolishAllowed), 0, 1);
    f(P, DO_COPY_GLOBAL, A(&bSaveBool), A(&match.bMatchVectors), 1);
    f(P, DO_SET_GLOBAL, A(&match.bMatchVectors), 0, 1);
    f(P, DO_AUTO_PICK, SP_MOUSE);
    f(P, DO_MESSAGE, 446);
    f(P, DO_ADD_RETAINED_GHOST, A(&Interactive_RedrawPinNodePoints));
    f(M, DO_SET_GHOST, GM_RUBBERBAND);
    f(M, DO_GET_NODE, SP_GHOST_NOT_CLEAR | SP_CLICTIME);
    f(M, DO_CALL, ScriptAddr(&Interactive_DrawGhostOnOverlay));
    f(M, DO_IF_LONG_CLICK)(M, DO_NEXT)(M, DO_ENDIF);
    // Validated after a short click: the pointer is the last corner.
    f(P, DO_IF_SHORT_CLICK)(P, DO_AUTO_PICK, SP_MOUSE)(P, DO_ENDIF);
    f(P, DO_REMOVE_RETAINED_GHOST);
    f(P, DO_CALL, ScriptAddr(&Interactive_SelByPolygon));
    f(E, DO_COPY_GLOBAL, A(&match.bMatchVectors), A(&bSaveBool), 1);
    f(E, DO_IF_EQUAL, A(&bUserAbort), 1, 1)(E, DO_REDRAW)(E, DO_ENDIF);
    f(E, DO_MESSAGE, 445);
}

void fillContours() {
    for (auto* t : {&scriptSelectByContour, &SelectByContourNoOrient}) {
        const bool ordered = t == &scriptSelectByContour;
        Steps f(*t);
        f(P, DO_SET_GLOBAL, A(&bPolishAllowed), 1, 1);
        if (ordered) f(P, DO_CLEAR_SELECTION);
        f(P, DO_SET_CURSOR, 0x1c)(P, DO_MESSAGE, 446);
        f(P, DO_GET_NODE, 0, 0);
        f(P, DO_CALL, ScriptAddr(ordered ? &Interactive_SelectByContour : &Interactive_SelectByContourNoOrient));
        f(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445);
    }
}

void fillRotateLayers() {
    Steps f(scriptSelectionRotateLayers);
    f(P, DO_SET_GLOBAL, A(&bPolishAllowed), 0, 1);
    f(P, DO_MESSAGE, 443);
    // The action keeps the current layer to come back to.
    f(P, DO_CALL, ScriptAddr(&Interactive_LayerScannerInit));
    f(P, DO_SET_CURSOR, 0x1e);
    f(I, DO_GET_NODE, SP_GHOST_NOT_CLEAR | SP_CLICTIME, 0, int64_t(reinterpret_cast<intptr_t>(&Interactive_LayerScanner)));
    f(I, DO_IF_LONG_CLICK)(I, DO_NEXT)(I, DO_ENDIF);
    f(I, DO_CALL, ScriptAddr(&Interactive_RotateLayer));
    f(E, DO_CALL, ScriptAddr(&Interactive_LayerScannerDispose));
    f(E, DO_IF_EQUAL, A(&bUserAbort), 1, 1)(E, DO_CALL, ScriptAddr(&Interactive_LayerScannerAbort))(E, DO_ENDIF);
    f(E, DO_IF_EQUAL, A(&bUserAbort), 0, 1)(E, DO_CALL, ScriptAddr(&Interactive_LayerScannerFreeze))(E, DO_ENDIF);
    f(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445);
}

uint8_t bFacetEndedByClick = 0;  // the facet tool's loop was left by a long click, not by validate

void fillAddFacet() {
    Steps f(scriptAddFacet);
    f(P, DO_SET_GLOBAL, A(&bPolishAllowed), 0, 1);
    f(P, DO_SET_GLOBAL, A(&iInteractiveUndoLevel), 36, 4);
    f(P, DO_SET_GLOBAL, A(&bFacetEndedByClick), 0, 1);
    f(P, DO_CLEAR_SELECTION)(P, DO_SET_CURSOR, 0x11)(P, DO_MESSAGE, 518);
    f(I, DO_GET_NODE, SP_CLICTIME | SP_NODEAUTO | SP_GHOST_NOT_CLEAR);
    f(I, DO_CALL, ScriptAddr(&Interactive_AddNode));
    f(I, DO_SELECT_LAST_PICKED);
    f(I, DO_SET_GHOST, GM_RUBBERBAND);
    f(I, DO_IF_LONG_CLICK)(I, DO_SET_GLOBAL, A(&bFacetEndedByClick), 1, 1)(I, DO_NEXT)(I, DO_ENDIF);
    f(I, DO_IF_EQUAL, A(&inNbNode), 1, 4)(I, DO_MESSAGE, 516)(I, DO_ENDIF);
    f(I, DO_IF_GREATER, A(&inNbNode), 1)(I, DO_MESSAGE, 515)(I, DO_ENDIF);
    f(P, DO_COUNT_SELECTED, A(&inRegA));
    f(P, DO_IF_GREATER, A(&inRegA), 2)(P, DO_MAKE_FACET)(P, DO_ADD_GLOBAL, A(&inRegB), 1)(P, DO_ENDIF);
    f(P, DO_IF_LESS, A(&inRegA), 3)(P, DO_CLEAR_SELECTION)(P, DO_ENDIF);
    // Repeating: a long click ends this facet and starts the next; the validate command (which leaves the loop
    // too, the last click time still that of the last click) ends the tool.
    f(P, DO_IF_EQUAL, A(&bInteractiveShot), 0, 1)(P, DO_IF_EQUAL, A(&bFacetEndedByClick), 1, 1)(P, DO_CLEAR_SELECTION);
    f(P, DO_RUN, A(scriptAddFacet))(P, DO_ENDIF)(P, DO_ENDIF);
    // Nothing made: the nodes the tool added go with it.
    f(E, DO_IF_EQUAL, A(&bInteractiveShot), 1, 1)(E, DO_COUNT_SELECTED, A(&inRegA));
    f(E, DO_IF_LESS, A(&inRegA), 3)(E, DO_SET_GLOBAL, A(&bUserAbort), 1, 1)(E, DO_ENDIF)(E, DO_ENDIF);
    f(E, DO_IF_EQUAL, A(&bInteractiveShot), 0, 1)(E, DO_IF_EQUAL, A(&inRegB), 0, 4);
    f(E, DO_SET_GLOBAL, A(&bUserAbort), 1, 1)(E, DO_ENDIF)(E, DO_ENDIF);
    f(E, DO_IF_EQUAL, A(&bUserAbort), 0, 1)(E, DO_REDRAW)(E, DO_ENDIF);
    f(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445);
}

// The window point of the first pick, truncated as the contour search takes it.
bool firstPickPoint(int* x, int* y) {
    if (inNbNode < 1 || !pinNode) return false;
    *x = int(pinNode[0].xs), *y = int(pinNode[0].ys);
    return true;
}

// A contour found in a locked layer is not taken.
bool refuseLocked(LAYER* layer) {
    if (!LAY_IsLocked(layer)) return false;
    Selection_Free(layer);
    Selection_Draw(-1);
    return true;
}

// The length of the chain of the layer's selected nodes, closed when a vector joins its last node to its first.
double chainLength(const LAYER* l) {
    const SELLIST& s = l->selNode;
    double length = 0;
    auto segment = [l](int a, int b) {
        const NODE &p = l->pNode[a], &q = l->pNode[b];
        const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
        return double(std::sqrt(dx * dx + dy * dy + dz * dz));
    };
    for (int i = 0; i + 1 < s.iNb; ++i) length += segment(s.pList[i], s.pList[i + 1]);
    if (s.iNb >= 2 && Vector_Exist(l, s.pList[0], s.pList[s.iNb - 1], 1) != -1)
        length += segment(s.pList[s.iNb - 1], s.pList[0]);
    return length;
}

void reportLength(double length) {
    char number[20], line[100];
    std::snprintf(number, sizeof number, "%s", FloatToString(float(length), 1, iNbDecimales));
    Math_Adjust999(number, 3);
    std::snprintf(line, sizeof line, "%s %s %s", LS(175), number,
                  bMetricDisplay && iWorldUnitCode >= 0 && iWorldUnitCode < 14 ? szWorldUnit[iWorldUnitCode] : "");
    PutStringToScrap(line);
    SBAR_Action(0x801000, 2, line, 0, &COLOR_TIPYELLOW, 0, nullptr);
}

// The layer's selection becomes the previous one (in the saved list) toggled by the contour's nodes.
void toggleIntoPrevious(LAYER* l) {
    std::swap(l->selNode, l->selNodeSaved);
    std::vector<uint8_t> before(size_t(l->iNbNode), 0), contour(size_t(l->iNbNode), 0);
    for (int i = 0; i < l->selNode.iNb; ++i) before[size_t(l->selNode.pList[i])] = 1;
    for (int i = 0; i < l->selNodeSaved.iNb; ++i) contour[size_t(l->selNodeSaved.pList[i])] = 1;
    for (int n = 0; n < l->iNbNode; ++n)
        if (contour[size_t(n)] && !before[size_t(n)]) Selection_AddNode(l, n, 0, 0, 0);
    int kept = 0;
    for (int i = 0; i < l->selNode.iNb; ++i) {
        const int n = l->selNode.pList[i];
        if (!(contour[size_t(n)] && before[size_t(n)])) l->selNode.pList[kept++] = n;
    }
    l->selNode.iNb = kept;
}

void dropSaved(LAYER* l) {
    if (l->selNodeSaved.pList) AllocPtr2_(&l->selNodeSaved.pList, 0, 0);
    l->selNodeSaved = SELLIST{nullptr, 0};
}

}  // namespace

uint8_t Interactive_SelByPolygon(const SCRIPT*) {
    if (!(plat::CurrentModifiers() & plat::kModShift)) Selection_Free(nullptr);
    if (inNbNode <= 2) Sound(1);
    std::vector<float> xy;
    for (int i = 0; pinNode && i < inNbNode; ++i) {
        xy.push_back(float(int(pinNode[i].xs)));
        xy.push_back(float(int(pinNode[i].ys)));
    }
    const ZONEREGION region{xy.data(), inNbNode};
    bool picked = false;
    if (!DRAW_SelectionZoneWithRetry(&region, nullptr) && inNbNode > 0)
        picked = DRAW_Pointage(int(pinNode[inNbNode - 1].xs), int(pinNode[inNbNode - 1].ys)) != 0;
    ObjectManager_ResetNeeded(4);
    if (!picked) Selection_Draw(-1);
    return 1;
}

uint8_t Interactive_SelectByContour(const SCRIPT*) {
    int x, y;
    LAYER* layer = nullptr;
    if (!firstPickPoint(&x, &y) || !Selection_CreateByContour(x, y, &layer) || !layer) return 0;
    if (refuseLocked(layer)) return 0;
    if (layer->selNode.iNb < 3) return 1;
    Selection_Orientate(layer, 1);
    reportLength(chainLength(layer));
    return 1;
}

uint8_t Interactive_SelectByContourNoOrient(const SCRIPT*) {
    const uint32_t modifiers = plat::CurrentModifiers();
    int x, y;
    LAYER* layer = nullptr;
    if (!firstPickPoint(&x, &y) || !Selection_AddByContour(x, y, &layer) || !layer) return 0;
    if (refuseLocked(layer)) {
        dropSaved(layer);
        return 0;
    }
    if ((modifiers & plat::kModShift) && layer->selNodeSaved.iNb > 0) toggleIntoPrevious(layer);
    dropSaved(layer);
    Selection_Draw(-1);
    return 1;
}

void Interactive_StartSelByPolygon() { Interactive_PlayScript(scriptSelByPolygon, 0, 0, 0); }

namespace {

bool anySelected() {
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (pLayer[i] && pLayer[i]->selNode.iNb > 0) return true;
    return false;
}
bool anyVectors() {
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (pLayer[i] && pLayer[i]->iNbVector > 0) return true;
    return false;
}

int32_t play(COMMANDCALL& call, int32_t bits, const SCRIPT* script) {
    if (Command_Gate(call, bits)) return call.state;
    Interactive_PlayScript(script, bInteractiveShot, call.id, bPolish);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}
int32_t contour(COMMANDCALL& c) {
    return play(c, anyVectors() ? 0 : kCmdDisabled, c.id == 663 ? scriptSelectByContour : SelectByContourNoOrient);
}
int32_t rotateLayers(COMMANDCALL& c) { return play(c, anySelected() ? 0 : kCmdDisabled, scriptSelectionRotateLayers); }
int32_t addFacet(COMMANDCALL& c) { return play(c, 0, scriptAddFacet); }

}  // namespace

void SelTools_Install() {
    fillPolygon();
    fillContours();
    fillRotateLayers();
    fillAddFacet();
    for (int32_t id : {663, 813}) Command_SetHandler(id, contour);
    Command_SetHandler(733, rotateLayers);
    Command_SetHandler(773, addFacet);
}
