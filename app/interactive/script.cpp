#include "interactive/script.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "documents/filestate.h"
#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/grids.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "drawing/retained.h"
#include "model/bloc.h"
#include "model/heap.h"
#include "panels/aidenum.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/xmath.h"
#include "panels/grid.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/stock.h"
#include "view/fold.h"
#include "view/projection.h"
#include "viewpoints/layoutviews.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "platform/events.h"
#include "windowing/capture.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"

const SCRIPT* pCurrentScript = nullptr;
int32_t iSubScriptNumber = 0, iLoopMS = 0, iLoopIN = 0, iDo = 0;
int32_t iCommand = 0;
uint8_t bScriptShotMode = 0, binPolish = 0, bPolishAllowed = 0, bUserAbort = 0;
int32_t iRenduLevel = 0;
int32_t inRegA = 0, inRegB = 0;
int32_t inNbUndo = 0, iInteractiveUndoLevel = 0;
int32_t iPush = 0;
int32_t iQuestion = 0;
uint8_t bAideNumWasOff = 0;

namespace {

constexpr uint16_t kLayerRecorded = LAYER_MARKED2;  // recorded for undo by the running tool
// Whether the document needed saving when the running tool started, and whether the tool has recorded an undo step:
// a cancelled tool's step is undone, and the document's mark goes back to what it was.
int g_needSaveAtStart = 0;
bool g_toolRecorded = false;
constexpr int32_t kPolishAlwaysWait = 0x7fffffff;
// Counts the scripts started in place of the running one, so that the loop sees a step that switched.
unsigned g_scriptSwitches = 0;
int g_steppingDepth = 0;
int64_t g_toolUndoEnd = -1;  // where the journal ended after the running tool's last record

// The view states saved by the running tool.
constexpr int kViewStates = 10;
struct VIEWSTATE {
    int32_t lastLastShow;
    uint8_t horizVerti;
    float thirdCote[3], gridOrg[3];
    int32_t renderType;
    uint8_t shotMode;
    float constraintAngle;
    int32_t objectAuto;
};
VIEWSTATE g_viewStates[kViewStates];

// A push beyond the tenth level is refused (the tool is cancelled); a pop of an empty stack does nothing.
bool pushView() {
    if (iPush >= kViewStates) return false;
    VIEWSTATE& v = g_viewStates[iPush++];
    v.lastLastShow = iLastLastShow;
    v.horizVerti = bHorizVerti;
    for (int i = 0; i < 3; ++i) v.thirdCote[i] = flThirdCote[i], v.gridOrg[i] = flGridOrg[i];
    v.renderType = pCurPov ? pCurPov->iRenderType : 0;
    v.shotMode = bScriptShotMode;
    v.constraintAngle = flContrainteAngle;
    v.objectAuto = iObjectAuto;
    return true;
}

void popView() {
    if (iPush <= 0) return;
    const VIEWSTATE& v = g_viewStates[--iPush];
    iLastLastShow = v.lastLastShow;
    Model_InitXYZ();
    bHorizVerti = v.horizVerti;
    for (int i = 0; i < 3; ++i) flThirdCote[i] = v.thirdCote[i], flGridOrg[i] = v.gridOrg[i];
    if (pCurPov) pCurPov->iRenderType = v.renderType;
    flContrainteAngle = v.constraintAngle;
    iObjectAuto = v.objectAuto;
    bScriptShotMode = v.shotMode;
}

// The snap settings saved by DO_SAVE_MATCH.
MATCHINFO g_savedMatch;
bool g_matchSaved = false;

bool once() { return bScriptShotMode || (binPolish && bPolishAllowed); }
bool polishActive() { return binPolish && bPolishAllowed; }

// The tool fails: the cancel command is posted, so the epilogue runs on the next turn of the loop.
int cancel(bool sound) {
    if (sound) Sound(1);
    Command_Post(kCommandCancelTool);
    return 0;
}

template <class T> T* addr(int64_t p) { return reinterpret_cast<T*>(intptr_t(p)); }

// The step's condition holds (conditional opcodes only).
bool condition(const SCRIPT& s) {
    switch (s.iOpcode) {
    case DO_IF_LONG_CLICK: return dwClicTime >= dwLongClicTime;
    case DO_IF_SHORT_CLICK: return dwClicTime < dwLongClicTime;
    case DO_IF_EQUAL:
        switch (s.i64Param2) {
        case 1: return int64_t(*addr<int8_t>(s.i64Param)) == s.i64Param1;
        case 2: return int64_t(*addr<int16_t>(s.i64Param)) == s.i64Param1;
        case 4: return int64_t(*addr<int32_t>(s.i64Param)) == s.i64Param1;
        default: return true;
        }
    case DO_IF_NOT_EQUAL: return int64_t(*addr<int32_t>(s.i64Param)) != s.i64Param1;
    case DO_IF_LESS: return int64_t(*addr<int32_t>(s.i64Param)) < s.i64Param1;
    case DO_IF_GREATER: return int64_t(*addr<int32_t>(s.i64Param)) > s.i64Param1;
    default: return inNbNode == 0 || !pinNode || !pinNode[inNbNode - 1].layerCur;  // DO_IF_FREE_POINT
    }
}

// A failed condition: the cursor goes to its closing step, nested blocks skipped whole. A block left open runs
// into the end step, which ends the tool.
void skipBlock() {
    const SCRIPT* s = pCurrentScript;
    int depth = 0;
    int n = iSubScriptNumber + 1;
    for (; s[n].iOpcode != DO_END; ++n) {
        if (s[n - 1].iOpcode > 100 && n - 1 != iSubScriptNumber) ++depth;
        if (s[n - 1].iOpcode == DO_ENDIF && n - 1 != iSubScriptNumber) --depth;
        if (s[n].iOpcode == DO_ENDIF && depth <= 0) break;
    }
    iSubScriptNumber = n;
}

// The numbered prompt on status-bar pane 3.
void prompt(const SCRIPT& s, bool table800) {
    char text[350];
    const int number = int(s.i64Param);
    if (number == 445) {
        std::snprintf(text, sizeof text, "%s", table800 ? LS800(445) : LS(445));
    } else {
        char num[32] = "";
        if (s.i64Param1) std::snprintf(num, sizeof num, "%ld", long(s.i64Param1));
        // The tool's name as a heading (no ellipsis: the prompt is not its item), then what to do.
        const std::string tool = Command_Heading(iCommand);
        std::snprintf(text, sizeof text, "%s%s%s %s", tool.c_str(), tool.empty() ? "" : ": ",
                      table800 ? LS800(number) : LS(number), num);
    }
    SBAR_Action(0x801000, 3, text, 0, &COLOR_TIPYELLOW, 0, nullptr);
}

}  // namespace

void Interactive_TellVectorFirst() {
    // The tool ends here: the prompt it showed for a click it will not wait for goes before the alert says how.
    char empty[1] = "";
    SBAR_Action(0x801000, 3, empty, 0, &COLOR_TIPYELLOW, 0, nullptr);
    // One heading for every command that needs the vector; the text names the command.
    std::string name = Command_RunningName();
    if (name.empty()) name = UTIL_MacRomanToUtf8(Command_Heading(iCommand).c_str());
    std::string text = UTIL_MacRomanToUtf8(LS(3871));
    if (const size_t at = text.find("^0"); at != std::string::npos)
        text.replace(at, 2, name.empty() ? std::string("This command") : name);
    MessageBoxText(nullptr, text, "No Vector Chosen", 0x41);
}

namespace {

// A step that waits: the drawing window evaluates snapping and the rubber band at once, then the wait flag.
int waitFor(int flag) {
    if (hwndDraw) {
        plat::PointF g = plat::GetGlobalMouse();
        ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_MouseMove, uint32_t(int32_t(g.x)), uint32_t(int32_t(g.y)),
                       plat::CurrentModifiers());
    }
    bFlag[flag] = 1;
    return 0;
}

// The layer fields of a click record, checked against the model as it is now.
void checkLayers(CLICKNODE& k) {
    if (k.layerCur != pLayerCur || !Model_CheckLayerNode(k.layerCur, k.iNode)) k.layerCur = nullptr;
    if (!k.layer || !Model_CheckLayerNode(k.layer, k.iNode)) k.layer = nullptr;
}

bool validClic(int64_t i) { return i >= 0 && i < 6; }

// Polish mode with the perpendicular forcing: the click moved onto the perpendicular through the last pick to
// the line of the two picks before it; a free point.
int perpendicularPick(const CLICKNODE& k) {
    if (inNbNode < 3 || !pinNode) return cancel(true);
    const CLICKNODE &p = pinNode[inNbNode - 1], &a = pinNode[inNbNode - 2], &b = pinNode[inNbNode - 3];
    float qx, qy, qz, rx, ry, rz;
    if (!Math_ProjectionOrthoPointSurDroite(p.x, p.y, p.z, a.x, a.y, a.z, b.x, b.y, b.z, &qx, &qy, &qz))
        return cancel(true);
    const double dx = p.x - qx, dy = p.y - qy, dz = p.z - qz;
    const bool ok = dx * dx + dy * dy + dz * dz >= 1e-5
        ? Math_ProjectionOrthoPointSurDroite(k.x, k.y, k.z, p.x, p.y, p.z, qx, qy, qz, &rx, &ry, &rz)
        : Math_ProjectionOrthoPointSurDroite(p.x, p.y, p.z, k.x, k.y, k.z, double(k.x) + a.x - b.x,
                                             double(k.y) + a.y - b.y, double(k.z) + a.z - b.z, &rx, &ry, &rz);
    if (!ok) return cancel(true);
    CLICKNODE r;
    r.x = rx, r.y = ry, r.z = rz;
    Interactive_AddInNode(&r);
    return 1;
}

int getNode(const SCRIPT& s) {
    if (!polishActive() || s.i64Param1 == kPolishAlwaysWait) return waitFor(7);
    if (!validClic(s.i64Param1)) return cancel(true);
    CLICKNODE k = clic[s.i64Param1];
    if (s.i64Param & SP_FORCAGE_PERPENDICULAIRE) return perpendicularPick(k);
    checkLayers(k);
    if ((s.i64Param & SP_NODEMUSTALLREADYEXIST) && !k.layerCur) return cancel(true);
    if ((s.i64Param & SP_NODECONSULTMUSTALLREADYEXIST) && !k.layer) return cancel(true);
    if (s.i64Param & SP_OBJECTNODE) {
        Selection_Free(nullptr);
        LAYER* layer = k.layer;
        int object = k.iObject;
        if (object == -1) {
            int slot = -1;
            if (!Object_Search(int(k.xs), int(k.ys), &slot, &object) || slot < 0) return cancel(true);
            layer = pLayer[slot];
        }
        if (!layer) return cancel(true);
        Object_AddToSelection(layer, object, 0);
        Selection_Draw(-1);
    }
    Interactive_AddInNode(&k);
    return 1;
}

// Polish mode without a vector in the clicks made before the command: the user is told to pick one first.
int noVectorPicked() {
    Interactive_TellVectorFirst();
    return cancel(false);
}

int getVector(const SCRIPT& s) {
    if (!polishActive()) return waitFor(8);
    const int64_t a = s.i64Param1, b = s.i64Param2;
    if (a == b) {
        MessageBox(nullptr, "DO_GET_VECTOR : pScript->i64Param1==pScript->i64Param2", LS(7), 33);
        return cancel(true);
    }
    if (!validClic(a) || !validClic(b)) return cancel(true);
    CLICKNODE &ka = clic[a], &kb = clic[b];
    if (ka.x == kb.x && ka.y == kb.y && ka.z == kb.z && iCommand != 478) return noVectorPicked();
    checkLayers(ka);
    checkLayers(kb);
    if ((s.i64Param & SP_NODEMUSTALLREADYEXIST) && (!ka.layerCur || !kb.layerCur)) return noVectorPicked();
    if ((s.i64Param & (SP_NODECONSULTMUSTALLREADYEXIST | SP_NODEMUSTBEINSAMELAYER)) && (!ka.layer || !kb.layer))
        return noVectorPicked();
    if ((s.i64Param & SP_NODEMUSTBEINSAMELAYER) && ka.layer != kb.layer) return noVectorPicked();
    Interactive_AddInNode(&ka);
    Interactive_AddInNode(&kb);
    return 1;
}

// Picks a node of a layer without a click: pushed on the click history and appended to the picked nodes.
void pickNode(LAYER* layer, int node) {
    DRAW_SaveNode(layer, node);
    Interactive_AddInNode(&clic[0]);
}

void pickHotNode() {
    LAYER* layer = nullptr;
    int node = -1;
    NODE copy;
    if (Selection_GetHotNode(&copy, &node, &layer) && layer && node >= 0) pickNode(layer, node);
}

// Picks without a click: the mouse point, the origin of the selected object's first snap frame, the first
// selected node.
void autoPick(int64_t flags) {
    if (flags & SP_MOUSE) {
        mouse.iObject = -1;
        Interactive_AddInNode(&mouse);
        DRAW_SaveNodeDirect(mouse);
    }
    if (flags & SP_FIRST_SNAP) {
        int slot = -1, index = -1;
        const OBJECT* object = nullptr;
        if (Object_ObjectFlagBySelection(1, &slot, &index, 0) && slot >= 0 && index >= 0 && pLayer[slot] &&
            index < pLayer[slot]->iNbObject)
            object = &pLayer[slot]->pObject[index];
        if (!object || object->iNbSnap < 1 || !object->pSnap) {
            pickHotNode();  // no snap frame: the first selected node, whatever the flags
            return;
        }
        pickNode(pLayer[slot], object->pSnap[0].iOrigin);
    }
    if (flags & SP_FIRST_NODE_OF_SELECTION) pickHotNode();
}

// The working-plane depth from a picked node; with moveGrid the grid is centred on it, the pointer moves 5 pixels
// right and down and the drawing window re-evaluates the snap there.
void setDepth(int64_t index, bool moveGrid) {
    if (index < 0 || index >= inNbNode || !pinNode) return;
    const CLICKNODE& n = pinNode[index];
    switch (Model_PlaneIndexOfView(iLastShow)) {
    case 0: flThirdCote[0] = n.z; break;
    case 1: flThirdCote[1] = n.x; break;
    case 2: flThirdCote[2] = n.y; break;
    default: break;
    }
    if (!moveGrid) return;
    DRAW_GridChangeCenter(n.x, n.y, n.z);
    if (hwndDraw) {
        plat::PointF g = plat::GetGlobalMouse();
        g.x += 5, g.y += 5;
        plat::MovePointerTo(g.x, g.y);
        ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_MouseMove, uint32_t(int32_t(g.x)), uint32_t(int32_t(g.y)),
                       plat::CurrentModifiers());
    }
}

// Keeps the first n picked nodes.
void keepPicked(int n) { Interactive_KeepPickedNodes(0, n < 0 ? 0 : n); }

// Drops the first n picked nodes; 0 when none remain.
int dropFirstPicked(int n) {
    if (n > 0) Interactive_KeepPickedNodes(n, inNbNode - n);
    return inNbNode > 0;
}

void storeGlobal(int64_t address, int64_t value, int64_t width) {
    switch (width) {
    case 1: *addr<uint8_t>(address) = uint8_t(value); break;
    case 2: *addr<uint16_t>(address) = uint16_t(value); break;
    case 4: *addr<int32_t>(address) = int32_t(value); break;
    default: break;
    }
}

// Where the undo journal ends, to tell whether a step was taken since the running tool's last record.
int64_t undoEnd() { return pUndoSystem ? pUndoSystem->undoLastPos : -1; }

// The stepping loop's depth: a tool started from a step of the running one does not interrupt it.
struct SteppingDepth {
    SteppingDepth() { ++g_steppingDepth; }
    ~SteppingDepth() { --g_steppingDepth; }
    SteppingDepth(const SteppingDepth&) = delete;
    SteppingDepth& operator=(const SteppingDepth&) = delete;
};

void endScript() {
    while (iPush > 0) popView();
    bFlag[7] = bFlag[8] = bFlag[9] = 0;
    bInteractive = 0;
    VIEW_PreviewRotation(nullptr, -1, 0);  // a layout view turned by the mouse shows its stored rotation again
    i64nGhostMode = 0;
    bGhost = 0;
    Interactive_ResetPickedNodes();
    if (bUserAbort == 1) {
        Interactive_ExecuteUndo(nullptr);  // one undo per cancelled tool, whatever its epilogue did
        if (g_toolRecorded) File_FileNeedSave(g_needSaveAtStart);
        g_toolRecorded = false;
        pRetainedGhostDrawings = RETAINEDGHOST_Dispose(pRetainedGhostDrawings);
    }
    XToolBar_AllRedraw();
    Model_Calcul(5, &rectDrawWin);
    pGeometryChangeSubscribers = RETAINEDGHOST_Draw(pGeometryChangeSubscribers);
}

// The running tool ended as its cancel ends it, now, so that another can start: true when it has ended.
bool interruptRunningTool() {
    if (g_steppingDepth > 0 || !pCurrentScript) return false;
    if (inNbUndo > 0 && undoEnd() != g_toolUndoEnd) return false;  // its undo step is no longer the last one
    bUserAbort = 1;
    Interactive_LeaveWait();
    Interactive_ScriptAction(SCRIPT_ABORT);
    Interactive_ScriptAction(SCRIPT_RESUME);  // the epilogue and the end, undoing what the tool recorded
    Model_Calcul(1, &rectDrawWin);
    return bInteractive == 0;
}

// The selected parts of every unlocked layer copied in place, the copies becoming the selection; each layer
// recorded once for undo first.
void duplicateSelection() {
    bool any = false;
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i) {
        LAYER* l = pLayer[i];
        if (!l || l->selNode.iNb <= 0 || LAY_IsLocked(l)) continue;
        any = true;
        Interactive_AddToUndo(l);
    }
    if (!any) return;
    Selection_Duplicate();
    Model_Calcul(5, &rectDrawWin);
    if (iSelMode == 1) Facet_CreateSelectionWithNodeSelection();
}

// Leaves the loop at the cursor (next) or goes to the epilogue (finish).
void moveToEpilogue() {
    iDo = DO_FINISH;
    const SCRIPT* s = pCurrentScript;
    int n = iSubScriptNumber;
    while (s[n].iOpcode != DO_END && s[n].iClass != LC_EPILOGUE) ++n;
    iSubScriptNumber = n;
}

void leaveLoop() {
    const SCRIPT* s = pCurrentScript;
    const uint32_t c = s[iSubScriptNumber].iClass;
    if (c == LC_MOUSELOOP || c == LC_INNERLOOP) {
        iDo = DO_NEXT;
        int n = iSubScriptNumber;
        while (s[n].iOpcode != DO_END && s[n].iClass == c) ++n;
        iSubScriptNumber = n;
    } else {
        moveToEpilogue();
    }
}

}  // namespace

void Interactive_ScripInit(SCRIPT* step, uint32_t cls, uint32_t opcode, uint32_t paramLow, uint32_t paramHigh,
                           int64_t param1, int64_t param2) {
    step->iClass = cls;
    step->iOpcode = opcode;
    step->i64Param = int64_t((uint64_t(paramHigh) << 32) | uint64_t(paramLow));
    step->i64Param1 = param1;
    step->i64Param2 = param2;
}

int Interactive_AddToUndo(LAYER* layer) {
    if (iInteractiveUndoLevel == 0 || !layer || (layer->wFlags & kLayerRecorded)) return 0;
    layer->wFlags |= kLayerRecorded;
    ++inNbUndo;
    const int r = Undo_AddToUndo(layer->iNum, inNbUndo, iCommand, 1, iInteractiveUndoLevel);
    g_toolRecorded = true;
    g_toolUndoEnd = undoEnd();
    return r;
}

void Interactive_LeaveWait() {
    plat::RemovePendingEvents([](const plat::Event& e, plat::EventTarget*) {
        return e.eventClass() == plat::kEventClassMouse || e.eventClass() == plat::kEventClassKeyboard;
    });
    ReleaseCapture();
    if (pCurPov && pCurPov->iRenderType == 10) {
        pCurPov->iRenderType = 0;
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    }
}

bool Interactive_CanDrawInCurrentLayer() {
    if (!pLayerCur) {
        MessageBox(nullptr, "The document has no layer to draw in. Make one with Layers > New Layers..., then choose the tool again.",
                   "Nothing can be drawn: there is no current layer.", MB_ONEBUTTON);
        return false;
    }
    // A lasting lock; a lock for now is offered to be lifted as the tool starts.
    if ((pLayerCur->wFlags & LAYER_ANYLOCK) && !(pLayerCur->wFlags & LAYER_TEMPLOCKED)) {
        MessageBoxText(nullptr,
                       "The current layer \"" + LAY_NameUtf8(pLayerCur) +
                           "\" is locked. Unlock it with Layers > Unlock the Current Layer, or make another layer "
                           "current, then choose the tool again.",
                       "Nothing can be drawn in a locked layer.", MB_ONEBUTTON);
        return false;
    }
    return true;
}

int Interactive_PlayScript(const SCRIPT* script, uint8_t shot, int32_t command, uint8_t polish) {
    if (bInteractive == 1 && !interruptRunningTool()) {  // the running tool keeps its own state
        Sound(1);
        return 0;
    }
    if (pLayerCur && LAY_IsLocked(pLayerCur)) {
        Sound(1);
        if (pLayerCur->wFlags & LAYER_TEMPLOCKED) {
            if (MessageBox(nullptr, LS800(335), LS800(331), 194) != 1) return 0;
            LAY_UnLock(pLayerCur, 0);
            LAY_ChangeCur(pLayerCur, 1);
        }
    }
    bUserAbort = 0;
    iCommand = command;
    binPolish = polish;
    iRenduLevel = pCurPov ? pCurPov->iRenderType : 0;
    dwClicTime = 0;
    inRegA = inRegB = 0;
    XToolBar_AllRedraw();
    return Interactive_Script(script, SCRIPT_START, shot);
}

int Interactive_Script(const SCRIPT* script, int mode, uint8_t shot) {
    if (mode == SCRIPT_START && bInteractive == 1) {
        Sound(1);
        return 0;
    }
    if (mode == SCRIPT_START || mode == SCRIPT_SUBSCRIPT) {
        if (!script) return 0;
        ++g_scriptSwitches;
        Interactive_ResetPickedNodes();
        iSubScriptNumber = 0;
        pCurrentScript = script;
        bInteractive = 1;
        bScriptShotMode = shot;
        bGhost = 0;
        dwLongClicTime = 500;
        if (mode == SCRIPT_START) {
            inNbUndo = 0;
            g_needSaveAtStart = bFileNeedSave;
            g_toolRecorded = false;
            iPush = 0;
            for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
                if (pLayer[i]) pLayer[i]->wFlags &= uint16_t(~kLayerRecorded);
        }
    } else if (mode == SCRIPT_NEXT || mode == SCRIPT_ABORT) {
        if (!pCurrentScript || !bInteractive) return 0;
        if (mode == SCRIPT_NEXT) leaveLoop();
        else if (pCurrentScript[iSubScriptNumber].iClass != LC_EPILOGUE) moveToEpilogue();
        else iDo = DO_FINISH;
        i64nParam = 0;
        Interactive_GhostClear();
        return 0;
    } else if (!pCurrentScript || !bInteractive) {
        return 0;  // a resume with no tool running
    }
    // Mode 1 and the run of a new script.
    const SteppingDepth stepping;
    int r = 1;
    while (r == 1) {
        const SCRIPT* s = pCurrentScript;
        const int n = iSubScriptNumber;
        const SCRIPT& step = s[n];
        if (step.iOpcode == DO_END) {
            endScript();
            return r;
        }
        if ((step.iClass == LC_MOUSELOOP && (n == 0 || s[n - 1].iClass != LC_MOUSELOOP)) ||
            step.iClass == LC_LOOPSTART)
            iLoopMS = n;
        if (step.iClass == LC_INNERLOOP && (n == 0 || s[n - 1].iClass != LC_INNERLOOP)) iLoopIN = n;
        iDo = int32_t(step.iOpcode);
        const unsigned switches = g_scriptSwitches;
        r = Interactive_Do(&step);
        if (!bInteractive) return r;
        if (switches != g_scriptSwitches) return r;  // a sub-script replaced this one and has run already
        if (iDo == DO_NEXT || iDo == DO_FINISH) continue;
        const int m = iSubScriptNumber;
        const SCRIPT& t = s[m];
        const uint32_t next = s[m].iOpcode == DO_END ? 0 : s[m + 1].iClass;
        if (t.iClass == LC_LOOPBACK && !once()) iSubScriptNumber = iLoopMS;
        else if (t.iClass == LC_INNERLOOP && next != LC_INNERLOOP) iSubScriptNumber = iLoopIN;
        else if (t.iClass == LC_MOUSELOOP && next != LC_MOUSELOOP && !once()) iSubScriptNumber = iLoopMS;
        else if (m == n) iSubScriptNumber = n + 1;
    }
    return r;
}

int Interactive_ScriptAction(int mode) { return Interactive_Script(nullptr, mode, 0); }

int Interactive_Do(const SCRIPT* step) {
    const SCRIPT& s = *step;
    i64nParam = s.i64Param;
    i64nParam1 = s.i64Param1;
    switch (s.iOpcode) {
    case DO_SET_CURSOR:
        iCurCursorMode = int32_t(s.i64Param);
        if (hwndDraw) ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_Cursor, 0, 1, 0);
        return 1;
    case DO_MESSAGE: prompt(s, false); return 1;
    case DO_GET_VECTOR: return getVector(s);
    case DO_SET_GHOST:
        bGhost = 1;
        bGhostOnscreen = 0;
        i64nGhostMode = s.i64Param;
        return 1;
    case DO_GET_NODE: return getNode(s);
    case DO_CALL: {
        auto action = reinterpret_cast<INTERACTIVEACTION>(intptr_t(s.i64Param));
        if (!action || !action(step)) return cancel(false);
        return 1;
    }
    case DO_CLEAR_SELECTION:
        Selection_Draw(1);
        Selection_Free(nullptr);
        return 1;
    case DO_KEEP_PICKED:
        if (inNbNode > 0) keepPicked(int(s.i64Param));
        return 1;
    case DO_PUSH_VIEW: return pushView() ? 1 : cancel(true);
    case DO_POP_VIEW: popView(); return 1;
    case DO_SET_PLANE:
        iLastLastShow = s.i64Param ? int(s.i64Param) : (Model_PlaneIndexOfView(iLastShow) + 1) % 3;
        Model_InitXYZ();
        return 1;
    case DO_SET_DEPTH: setDepth(s.i64Param, s.i64Param1 == 0); return 1;
    case DO_SET_CONSTRAINT:
        bHorizVerti = uint8_t(s.i64Param);
        if (bHorizVerti == 1) flContrainteAngle = float(s.i64Param1);
        return 1;
    case DO_SET_VIEW: Model_SetView(int(s.i64Param)); return 1;
    case DO_SET_RENDER:
        if (pCurPov) pCurPov->iRenderType = int32_t(s.i64Param);
        iRenduLevel = int32_t(s.i64Param);
        return 1;
    case DO_SELECT_LAST_PICKED:
        if (pLayerCur && inNbNode > 0) Selection_AddNode(pLayerCur, pinNode[inNbNode - 1].iNode, 0, 0, 1);
        return 1;
    case DO_COUNT_SELECTED: *addr<int32_t>(s.i64Param) = pLayerCur ? pLayerCur->selNode.iNb : 0; return 1;
    case DO_READ_MODIFIERS:
        *addr<int32_t>(s.i64Param1) = int32_t(plat::CurrentModifiers() & uint32_t(s.i64Param));
        return 1;
    case DO_STATUS_MESSAGE: prompt(s, true); return 1;
    case DO_SAVE_MATCH:
        g_savedMatch = match;
        g_matchSaved = true;
        match.bAlignOnX = match.bAlignOnY = 1;
        return 1;
    case DO_RESTORE_MATCH:
        if (g_matchSaved) match = g_savedMatch;
        g_matchSaved = false;
        return 1;
    case DO_REDRAW:
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
        return 1;
    case DO_SET_SHOT: bScriptShotMode = uint8_t(s.i64Param); return 1;
    case DO_SOUND: Sound(uint32_t(s.i64Param)); return 1;
    case DO_DROP_FIRST_PICKED: return dropFirstPicked(int(s.i64Param));
    case DO_IF_NO_SELECTION_RUN: {
        for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
            if (pLayer[i] && pLayer[i]->selNode.iNb > 0) return 1;
        Interactive_Script(addr<const SCRIPT>(s.i64Param), SCRIPT_SUBSCRIPT, bScriptShotMode);
        return 0;
    }
    case DO_QUESTION:
        iQuestion = MessageBox(nullptr, LS(int(s.i64Param)), "Interactive Question", 20);
        return 1;
    case DO_IF_ANSWER1_RUN:
    case DO_IF_ANSWER2_RUN:
    case DO_IF_ANSWER3_RUN:
        if (iQuestion != int32_t(s.iOpcode - DO_IF_ANSWER1_RUN + 1)) return 1;
        [[fallthrough]];
    case DO_RUN:
        Interactive_Script(addr<const SCRIPT>(s.i64Param), SCRIPT_SUBSCRIPT, bScriptShotMode);
        return 0;
    case DO_MAKE_FACET:
        if (iSelMode == 1) Selection_Draw(0);
        Facet_CreateWithNodeSelection(1, 0);
        if (iSelMode == 1) Selection_Draw(0);
        return 1;
    case DO_MAKE_OBJECT: {
        char name[350];
        std::snprintf(name, sizeof name, "%s", LS(int(s.i64Param)));
        if (pLayerCur) Object_CreateFromSelection(pLayerCur, name, 0, 1);
        return 1;
    }
    case DO_AUTO_PICK: autoPick(s.i64Param); return 1;
    case DO_ENDIF: return 1;
    case DO_REPICK: {
        const int64_t i = s.i64Param < 0 ? inNbNode + s.i64Param : s.i64Param;
        if (i < 0 || i >= inNbNode) return 1;
        CLICKNODE c = pinNode[i];
        Interactive_AddInNode(&c);
        DRAW_SaveNodeDirect(c);
        return 1;
    }
    case DO_NEXT:
        leaveLoop();
        i64nParam = 0;
        Interactive_GhostClear();
        return 1;
    case DO_SWAP_PICKED: {
        const int64_t a = inNbNode + s.i64Param, b = a - 1;
        if (b >= 0 && a < inNbNode) std::swap(pinNode[a], pinNode[b]);
        return 1;
    }
    case DO_COPY_GLOBAL:
        if (s.i64Param2 == 1 || s.i64Param2 == 2 || s.i64Param2 == 4)
            std::memcpy(addr<void>(s.i64Param), addr<const void>(s.i64Param1), size_t(s.i64Param2));
        return 1;
    case DO_CALCUL: Model_Calcul(int(s.i64Param), &rectDrawWin); return 1;
    case DO_JUMP:  // a jump before the first step lands on it
        iSubScriptNumber = std::max(0, iSubScriptNumber + int32_t(s.i64Param) - 1);
        return 1;
    case DO_DRAW_SELECTION: Selection_Draw(0); return 1;
    case DO_FINISH:
        moveToEpilogue();
        i64nParam = 0;
        Interactive_GhostClear();
        return 1;
    case DO_SET_CLICK_TIME: dwClicTime = s.i64Param == 2 ? dwLongClicTime : 0; return 1;
    case DO_ADD_GLOBAL: *addr<int32_t>(s.i64Param) += int32_t(s.i64Param1); return 1;
    case DO_SET_GLOBAL: storeGlobal(s.i64Param, s.i64Param1, s.i64Param2); return 1;
    case DO_PICK_SELECTION:
        if (pLayerCur && pLayerCur->selNode.pList) {
            const int count = pLayerCur->selNode.iNb;
            std::vector<int32_t> nodes(pLayerCur->selNode.pList, pLayerCur->selNode.pList + count);
            for (int32_t node : nodes) pickNode(pLayerCur, node);
        }
        return 1;
    case DO_CALL_STORE: {
        auto function = reinterpret_cast<INTERACTIVEACTION>(intptr_t(s.i64Param1));
        *addr<int32_t>(s.i64Param) = function ? int32_t(int8_t(function(step))) : 0;
        return 1;
    }
    case DO_ADD_NODE_AT_PICK: {
        if (!pLayerCur || inNbNode == 0 || !pinNode) return 0;
        Interactive_AddToUndo(pLayerCur);
        const CLICKNODE& p = pinNode[inNbNode - 1];
        if (!Node_AddLone(pLayerCur, p.x, p.y, p.z, 0)) {
            MessageBox(nullptr, "The node cannot be added: the memory is full.", "Interactive_Do", 33);
            return cancel(false);
        }
        LAY_SetPointCount();
        if (s.i64Param == 1) {
            DRAW_SaveNode(pLayerCur, -1);
            Interactive_AddInNode(&clic[0]);
        }
        return 1;
    }
    case DO_DROP_PREVIOUS_PICKED:
        if (inNbNode < 2) return 0;
        pinNode[inNbNode - 2] = pinNode[inNbNode - 1];
        keepPicked(inNbNode - 1);
        return 1;
    case DO_GET_EXISTING_VECTOR: return waitFor(9);
    case DO_NUMERIC_ON:
        bAideNumWasOff = AideNum_IsVisible() ? 0 : 1;
        if (bAideNumWasOff) AideNum_On();
        return 1;
    case DO_NUMERIC_RESTORE:
        if (bAideNumWasOff == 1) AideNum_Off();
        return 1;
    case DO_SPLINE_GHOST:
        if (drawPass.splineGhost) drawPass.splineGhost(nullptr);
        return 1;
    case DO_DUPLICATE_SELECTION: duplicateSelection(); return 1;
    case DO_ADD_RETAINED_GHOST:
        pRetainedGhostDrawings = RETAINEDGHOST_Add(pRetainedGhostDrawings, addr<std::remove_pointer_t<RETAINEDGHOSTPROC>>(s.i64Param1));
        return 1;
    case DO_REMOVE_RETAINED_GHOST:
        pRetainedGhostDrawings =
            s.i64Param1 ? RETAINEDGHOST_RemoveProc(pRetainedGhostDrawings,
                                                   addr<std::remove_pointer_t<RETAINEDGHOSTPROC>>(s.i64Param1))
                        : RETAINEDGHOST_Remove(pRetainedGhostDrawings);
        return 1;
    case DO_CLEAR_RETAINED_GHOSTS: pRetainedGhostDrawings = RETAINEDGHOST_Dispose(pRetainedGhostDrawings); return 1;
    case DO_IF_LONG_CLICK:
    case DO_IF_SHORT_CLICK:
    case DO_IF_EQUAL:
    case DO_IF_NOT_EQUAL:
    case DO_IF_LESS:
    case DO_IF_GREATER:
    case DO_IF_FREE_POINT:
        if (!condition(s)) skipBlock();
        return 1;
    default: MessageBox(nullptr, "Not implemented yet ???", "Interactive_Do", 33); return 1;
    }
}

INTERACTIVESTATE Interactive_State() {
    INTERACTIVESTATE state;
    if (!bInteractive) return state;
    state.running = true;
    state.command = iCommand;
    state.picked = inNbNode;
    return state;
}
