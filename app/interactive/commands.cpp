// The commands that steer a running tool (validate, cancel, resume, the adjust commands, the numeric-entry fields)
// and, with no tool running, step through the elements of the current layer or leave the view modes.
#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/mouse.h"
#include "interactive/script.h"
#include "shell/command.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "drawing/fourviews.h"
#include "drawing/match.h"
#include "interactive/tools.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "view/zoom.h"
#include "panels/aidenum.h"
#include "platform/events.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "display/scene.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "view/undo.h"
#include "windowing/capture.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/toolbar.h"
#include "windowing/window.h"

// Steers the running tool from commands, and gives several of them another meaning when no tool
// runs. Handlers pass Command_Gate before acting, then bInteractive decides: validate and cancel
// act on the script and post the resume command, while the step and rotation commands go to the
// scanner. Without a tool, they leave a view mode, select a neighbouring element of the current
// layer, or turn the selection. Object stepping keeps its place in iNumSelObject between calls,
// whereas nodes and facets start from the selection.
int32_t iNumSelObject = 0;

namespace {

// No tool running: the first mode that is on is left; 1 when one was.
bool leaveMode() {
    // The order is a priority, and one call leaves one mode: with bFlag[0] and bFlag[1] both 1,
    // only 337 is posted and the four views stay. They are taken down directly, the other modes by
    // a posted command.
    if (bFlag[0] == 1) Command_Post(337);
    else if (bFlag[3] == 1) Command_Post(317);
    else if (bFlag[4] == 1) Command_Post(319);
    else if (pCurPov && pCurPov->iWindowMode == 322) Command_Post(324);
    else if (bFlag[1] == 1) {
        FourViews_Destroy();
        Model_SetView(iLastShowSave);
    } else return false;
    return true;
}

int32_t cancelTool(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    // The abort flag is raised before the wait is left, so that code released from the wait
    // already finds it set.
    if (call.id == kCommandCancelTool) bUserAbort = 1;
    Interactive_LeaveWait();
    if (!bInteractive) {
        if (leaveMode()) return call.state;
        XToolBar_AllRedraw();
        return Command_Finish(call, CommandOutcome::Acted);
    }
    if (call.id == kCommandCancelTool) {
        Interactive_ScriptAction(SCRIPT_ABORT);
        // The resume is posted rather than called, so the script goes on from a later command and
        // not from inside this handler.
        Command_Post(int32_t(kCommandResumeTool));
        Model_Calcul(1, &rectDrawWin);
    } else {
        Interactive_ScriptAction(SCRIPT_NEXT);
        Command_Post(int32_t(kCommandResumeTool));
    }
    return call.state;
}

int32_t resumeTool(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Interactive_ScriptAction(SCRIPT_RESUME);  // nothing runs when no tool does
    return Command_Finish(call, CommandOutcome::Acted);
}

// The next (569) or previous element of the current kind in the current layer.
int stepIndex(int k, int n, bool next) { return next ? (k + 1 < n ? k + 1 : 0) : (k - 1 >= 0 ? k - 1 : n - 1); }

void stepNodes(LAYER* l, bool next) {
    if (l->iNbNode <= 0) return Sound(1);
    // The first selected node is the start, read before Selection_Free empties the selection. With
    // 5 nodes, next from 4 gives 0 and previous from 0 gives 4; with nothing selected, next gives
    // 0 and previous 4.
    const int k = l->selNode.iNb > 0 && l->selNode.pList ? l->selNode.pList[0] : (next ? -1 : 0);
    const int i = l->selNode.iNb > 0 ? stepIndex(k, l->iNbNode, next) : (next ? 0 : l->iNbNode - 1);
    Selection_Free(nullptr);
    Selection_AddNode(l, i, 0, 0, 0);
    Node_ShowNumber(l, i);
    DRAW_SaveNode(l, i);
}

void stepFacets(LAYER* l, bool next) {
    if (l->iNbFacet <= 0) return Sound(1);
    const int k = l->selFacet.iNb > 0 && l->selFacet.pList ? l->selFacet.pList[0] : -1;
    const int i = k >= 0 ? stepIndex(k, l->iNbFacet, next) : (next ? 0 : l->iNbFacet - 1);
    Selection_Free(nullptr);
    double planarity = 0;
    Facet_AddToSelection(l, i, 1, 1, 0, &planarity);
    Facet_ShowNumber(l, i);
}

void stepObjects(LAYER* l, bool next, bool curvesOnly) {
    const int m = l->iNbObject;
    bool any = m > 0;
    if (curvesOnly) {
        // Makes sure that a curve exists, since the search below stops only on a curve and would
        // otherwise go round forever.
        any = false;
        for (int i = 0; i < m && !any; ++i) any = DRAWTYPE_IsCurve(l->pObject[i].iDrawType);
    }
    if (!any) return Sound(1);
    // The kept index can be too large for this layer, after a deletion or a change of layer.
    if (iNumSelObject >= m) {
        iNumSelObject = 0;
    } else {
        int i = iNumSelObject;
        // Among 4 objects with curves at 1 and 3, next from 1 passes 2 and stops at 3, then wraps
        // past 0 to 1. A single curve is found again after a full round.
        do i = stepIndex(i, m, next);
        while (curvesOnly && !DRAWTYPE_IsCurve(l->pObject[i].iDrawType));
        iNumSelObject = i;
    }
    Selection_Free(nullptr);
    Object_AddToSelection(l, iNumSelObject, 0);
    Object_ShowNumber(l, iNumSelObject, 1);
}

int32_t stepElement(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    const bool next = call.id == 569;
    if (bInteractive) {
        Interactive_Scanner(call.id);
        return call.state;
    }
    if (bFlag[0] == 1 && hwndDraw) {  // the interactive perspective: a move replayed at the window's centre
        Rect r;
        GetWindowRect(hwndDraw, &r);
        // Point takes the vertical coordinate first, hence top and bottom before left and right.
        Point p{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
        ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_MouseMove, uint32_t(p.h), uint32_t(p.v),
                       plat::CurrentModifiers());
        return call.state;
    }
    if (LAYER* l = pLayerCur) {
        switch (iSelMode) {
        case 0: stepNodes(l, next); break;
        case 1: stepFacets(l, next); break;
        case 3: stepObjects(l, next, false); break;
        case 4: stepObjects(l, next, true); break;
        default: Sound(1); break;  // dimensions: none can be stepped to yet
        }
    }
    Selection_Draw(-1);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// 864 and 865: the waiting step's scanner while a tool runs; otherwise the selection turns by the constraint angle
// (864) or its opposite (865) about the axis through the hot node normal to the view.
int32_t rotateByConstraint(COMMANDCALL& call) {
    if (bInteractive) {
        if (Command_Gate(call, 0)) return call.state;
        Interactive_Scanner(call.id);
        return call.state;
    }
    if (Command_Gate(call, Selection_CanBeModified() ? 0 : kCmdDisabled)) return call.state;
    int k = 0;
    // Each layer with selected nodes is saved before the rotation changes it, numbered by k from
    // 1.
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (pLayer[i] && pLayer[i]->selNode.iNb > 0) Undo_AddToUndo(pLayer[i]->iNum, ++k, call.id, 1, 49);
    NODE hot;
    int node = -1;
    LAYER* layer = nullptr;
    if (Selection_GetHotNode(&hot, &node, &layer)) {
        // Degrees become radians: a constraint angle of 90 gives 1.5708 for 864 and -1.5708 for
        // 865.
        const float angle = float((call.id == 864 ? flContrainteAngle : -flContrainteAngle) * 0.017453292519943295);
        // b starts on the hot node and moves one unit, so the two points define the rotation axis:
        // along z for views 1 and 6, x for 2 and 7, y for 3 and 8. Any other view takes it from
        // iLastLastShow: 1 gives x, 2 gives y, the rest z.
        float b[3] = {hot.x, hot.y, hot.z};
        switch (iLastShow) {
        case 1: case 6: b[2] += 1; break;
        case 2: case 7: b[0] += 1; break;
        case 3: case 8: b[1] += 1; break;
        default: b[iLastLastShow == 2 ? 1 : iLastLastShow == 1 ? 0 : 2] += 1; break;
        }
        Selection_Rotate(angle, hot.x, hot.y, hot.z, b[0], b[1], b[2], bRotateDims);
        // Cleared before the redraw, so that the scene does not still count as built from the
        // coordinates before the turn.
        tvScene.built = 0;
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 30);
    }
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

int32_t resetMatch(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    DRAW_ResetMatchSystem();
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t numericField(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    AideNum_Edit(call.id);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

int32_t scaleCombo(COMMANDCALL& call) {
    if (Command_Gate(call, (iLastShow == 4 || bFlag[1] == 1) ? kCmdDisabled : 0)) return call.state;
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

}  // namespace

void Interactive_InstallHandlers() {
    pfnScriptIsNotCotationAdd = Interactive_IsCurrentScriptNotForCotationAdd;
    // Paired commands share a handler that tells them apart by call.id with an else branch: an id
    // other than cancel acts as validate, other than 569 as previous, other than 864 as the
    // opposite turn. Check that branch before registering a further id.
    Command_SetHandler(kCommandValidateTool, cancelTool);
    Command_SetHandler(kCommandCancelTool, cancelTool);
    Command_SetHandler(int32_t(kCommandResumeTool), resumeTool);
    Command_SetHandler(569, stepElement);
    Command_SetHandler(570, stepElement);
    Command_SetHandler(577, resetMatch);
    Command_SetHandler(864, rotateByConstraint);
    Command_SetHandler(865, rotateByConstraint);
    for (int32_t id : {573, 574, 575}) Command_SetHandler(id, numericField);
    Command_SetHandler(607, scaleCombo);
}
