/*
 * Turns presses, moves and releases in the drawing window into selections, picks for a waiting
 * tool, pans, zoom boxes, grid edits and gestures. A press records the drag it starts in shared
 * state (selection, bPanning, iGridChanging, g_gestureOn); the moves read that state to draw
 * feedback and the release reads it again to finish the work. The handlers test these states one
 * after the other and the first match takes the event, so the order of the tests is part of the
 * behaviour. The snapped point lives in mouse, which the moves refresh and the picks consume. A
 * satisfied pick goes into the picked list, then the waiting flag is cleared, then the tool is
 * told to resume.
 */
#include "drawing/mouse.h"
#include "panels/aidenum.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotsel.h"
#include "interactive/dimtools.h"
#include "drawing/ctxmenu.h"
#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/drop.h"
#include "drawing/gridfeedback.h"
#include "drawing/match.h"
#include "drawing/snapbar.h"
#include "drawing/overlay.h"
#include "interactive/constools.h"
#include "interactive/seltools.h"
#include "model/facet.h"
#include "model/facetsearch.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "panels/grid.h"
#include "panels/linestyle.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "platform/windowpaint.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "shell/help.h"
#include "shell/stock.h"
#include "shell/stroke.h"
#include "view/extrema.h"
#include "view/fold.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/selzone.h"
#include "view/seltransform.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/capture.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/timers.h"
#include "windowing/toolbar.h"

// selection tells which drag is running: 0 none, 1 selection rectangle, 2 zoom box, 3 lasso.
// selectionLastX at INT32_MIN means that no move has come since the press, which the release reads
// as a click.
int32_t selection = 0, selectionX = 0, selectionY = 0, selectionLastX = INT32_MIN, selectionLastY = 0;
uint8_t bSelectionShift = 0;
// Points into g_lasso's storage, which may move when the vector grows, so it is set again after
// each added point; iSelectionLassoNb counts points, not floats.
float* pLSelection = nullptr;
int32_t iSelectionLassoNb = 0;
CLICKNODE mouseLButtonDown;
int32_t panningX = 0, panningY = 0;
// dwClicTime has two meanings: the time of the press while the button is down, then the length of
// the press once pickForTool has subtracted it.
int32_t dwClicTime = 0, dwLongClicTime = 500;
// Serves one object pick: pickForTool clears it after the search, whether or not an object was
// found.
uint8_t bSelectFatherObjectFirst = 0;
int32_t iFacetClicX = -1000, iFacetClicY = -1000, iFacetSearchLevel = 0, iObjectSearchLevel = 0;

namespace {

std::vector<float> g_lasso;  // the lasso points, x, y pairs

// One tick is a sixtieth of a second, so 30 ticks give 499 ms after truncation.
int32_t nowMs() { return int32_t(double(plat::TickCount()) * 16.66666); }

// A mouse move replayed from the event loop at the pointer's position.
void replayMove(uint32_t modifiers) {
    if (!hwndDraw) return;
    plat::PointF g = plat::GetGlobalMouse();
    // The mouse-move message carries screen coordinates, hence the global position here and the
    // ClientToScreen in the grid press. The cast goes through int32_t because a position left of
    // or above the main screen is negative, and a negative float has no defined conversion to
    // unsigned.
    ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_MouseMove, uint32_t(int32_t(g.x)), uint32_t(int32_t(g.y)),
                   modifiers);
}
void postCommand(uint32_t id) { ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, id, 0, 0); }

// The double-click grid fit: the flagged edges move by whole steps to just enclose the extents of the layers in
// scope. True when an edge moved.
bool gridFit() {
    MODELEXTREMA e;
    // Without any extents the grid is fitted to a box from -9 to 9 on each axis.
    float mn[3] = {-9, -9, -9}, mx[3] = {9, 9, 9};
    if (Model_CalculGroupExtrema(&e)) {
        mn[0] = e.xMin, mn[1] = e.yMin, mn[2] = e.zMin;
        mx[0] = e.xMax, mx[1] = e.yMax, mx[2] = e.zMax;
    }
    const int H = XX, V = YY;
    // A polar grid has no edges to step: it is centred on the extents and its radius is half their
    // diagonal. Extents of 6 by 8 give a radius of 5. This case reports a change even when the
    // values stay the same.
    if (bUsePolarGrid) {
        flGridOrg[H] = (mn[H] + mx[H]) * 0.5f;
        flGridOrg[V] = (mn[V] + mx[V]) * 0.5f;
        flGridRadius = 0.5f * std::hypot(mx[H] - mn[H], mx[V] - mn[V]);
        return true;
    }
    bool moved = false;
    // Moves the low edge and corrects the size by the same amount, so the opposite edge stays
    // where it is. With step 1 and the edge at 0, a minimum of -2.5 brings the edge to -3, and a
    // minimum of 3.5 brings it to 3. A minimum exactly on the edge pushes it out one step.
    auto low = [&](int a) {
        float &o = flGridOrg[a], &s = flGridSize[a], st = flGridStep[a], m = mn[a];
        // A zero or negative step would keep the loops below from ever ending.
        if (st <= 0) return;
        if (m <= o) {
            while (m <= o) o -= st, s += st, moved = true;
        } else if (o < m - st) {
            while (o < m - st) o += st, s -= st, moved = true;
        }
    };
    // Here only the size changes. With origin 0, size 5 and step 1, a maximum of 5 gives size 6
    // and a maximum of 2.5 gives size 3.
    auto high = [&](int a) {
        float &o = flGridOrg[a], &s = flGridSize[a], st = flGridStep[a], M = mx[a];
        if (st <= 0) return;
        if (o + s <= M) {
            while (o + s <= M) s += st, moved = true;
        } else if (M + st < o + s) {
            while (M + st < o + s) s -= st, moved = true;
        }
    };
    // Bits of iGridChange: 1 and 2 are the low edges on the view's horizontal and vertical axes, 4
    // and 8 the high ones. A corner sets two bits and moves two edges.
    if (iGridChange & 1) low(H);
    if (iGridChange & 2) low(V);
    if (iGridChange & 4) high(H);
    if (iGridChange & 8) high(V);
    return moved;
}

void drawNodeCrossHair() {
    OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(hwndDraw);
    if (!o || !o->ctx0) return;
    plat::Context* c = o->ctx0;
    // The state is saved so that the dash pattern and colour do not reach later drawing in this
    // shared overlay context.
    plat::SaveState(c);
    plat::SetLineWidth(c, 0.75);
    plat::SetLineDash(c, {2, 6}, 0);
    double k = (DRAW_MarkIsWhite(true) && !bPaperSpaceActive) ? 1 : 0;
    plat::SetStrokeColour(c, {k, k, k, 1});
    plat::BeginPath(c);
    plat::MoveTo(c, iMarquageX, 0);
    plat::LineTo(c, iMarquageX, o->rect0.y + o->rect0.height);
    plat::MoveTo(c, 0, iMarquageY);
    plat::LineTo(c, o->rect0.x + o->rect0.width, iMarquageY);
    plat::StrokePath(c);
    plat::RestoreState(c);
    plat::FlushWindowPort(o->hwnd0);
}

}  // namespace

char szCotationLink[256];

// Copies what stands between "\L(" and the next closing parenthesis: "12.5\L(abc)" gives "abc".
// The result is emptied first, so a caller reads an empty string after a failure as long as size
// is not 0. An empty link also returns false.
bool DRAW_CotationLink(const char* text, char* link, size_t size) {
    if (size) link[0] = 0;
    if (!text || size == 0) return false;
    const char* start = std::strstr(text, "\\L");
    if (!start) return false;
    const char* end = std::strchr(start, ')');
    if (!end) return false;
    // The clamp covers a text such as "\L)", where the parenthesis comes before the three skipped
    // characters end; without it the length would turn negative.
    start = std::min(start + 3, end);  // past "\L("
    // The text is UTF-8: a link cut short is cut between two letters.
    return plat::StoreUtf8Name(link, size, std::string(start, size_t(end - start))) > 0;
}

namespace {

}  // namespace

// A dimension's link opens only as a web address, and only once the user has seen it and agreed.
void DRAW_OpenCotationLink(const char* link) {
    auto startsWith = [link](const char* scheme) { return strncasecmp(link, scheme, std::strlen(scheme)) == 0; };
    // Only the start of the text is compared, without regard to case. Any other scheme gets the
    // beep and never reaches the question.
    if (!startsWith("http://") && !startsWith("https://")) {
        Sound(1);
        return;
    }
    if (MessageBoxText(hwndDraw, UTIL_MacRomanToUtf8(LS(3990)), link, MB_TWOBUTTONS) != 1) return;  // the link as written
    Help_LaunchBrowser(link);
}

namespace {

// The link of the dimension under the point, outside dimension mode; false when there is no dimension there.
bool dimensionLink(int x, int y) {
    // True means that the double click is used up, even when the dimension has no text or no link;
    // doubleClick then tries nothing else at that point.
    int slot = -1, index = -1;
    if (iSelMode == 2 || !Cotation_Search(x, y, &slot, &index) || slot < 0 || !pLayer[slot]) return false;
    const char* text = Cotation_GetText(&pLayer[slot]->pCotation[index]);
    szCotationLink[0] = 0;
    if (!text || !*text) return true;
    if (!DRAW_CotationLink(text, szCotationLink, sizeof szCotationLink)) Sound(1);
    else DRAW_OpenCotationLink(szCotationLink);
    return true;
}

// The cases go from the most specific to the most general: a grid edge, a dimension, a layout
// view, the pointing marker, then the camera target. The marker case does not return, so a camera
// view can draw the cross hair and be aimed by the same double click.
void doubleClick(HWND window, int x, int y) {
    if (iGridChange) {
        if (!gridFit()) {
            Sound(1);
            return;
        }
        RedrawWindow(window, nullptr, 0, 6);
        // The edge has moved away from the pointer, so a move is replayed to bring mouse and
        // iGridChange up to date.
        replayMove(plat::CurrentModifiers());
        return;
    }
    if (dimensionLink(x, y)) return;
    if (bPaperSpaceActive && bFlag[7] == 0 && drawPass.paperViewClick &&
        drawPass.paperViewClick(x, y, plat::CurrentModifiers()))
        return;
    // -1 stands for no marker. Resetting it makes the cross hair appear once per marker.
    if (iMarquageX != -1.0f) {
        drawNodeCrossHair();
        iMarquageX = -1.0f;
    }
    // The camera is aimed at the point snapped at the press when its kind is 1, 8 or 16. Otherwise
    // the face under the pointer supplies the target, and if there is no face the press point is
    // used after all.
    if (!bInteractive && iLastShow == 4 && pCurPov) {
        float t[3] = {mouseLButtonDown.x, mouseLButtonDown.y, mouseLButtonDown.z};
        int k = mouseLButtonDown.iKind;
        if (k != 1 && k != 8 && k != 16) {
            int slot, facet, count;
            float fx, fy, fz;
            if (Facet_Search1(x, y, &slot, &facet, &fx, &fy, &fz, 0, &count)) t[0] = fx, t[1] = fy, t[2] = fz;
        }
        pCurPov->flTargetX = t[0], pCurPov->flTargetY = t[1], pCurPov->flTargetZ = t[2];
        Pov_Calcul(pCurPov, 0x40);
        Model_SetView(4);
        MoveMouseToMidOfWindow(hwndDraw);
    }
}

// Option held over several layers holding a selection: the current layer steps through them.
bool rotateLayers(uint32_t modifiers) {
    void** list = nullptr;
    int count = 0;
    if (!Selection_IsMultiLayer(1, &list, &count) || !list) return false;
    LAYER* before = pLayerCur;
    bool optionHeld = modifiers & plat::kModOption;
    do {
        int i = 0;
        while (i < count && list[i] != pLayerCur) ++i;
        // Wraps round: with three layers, index 2 is followed by 0. A current layer that is not in
        // the list leaves i at count and also goes to the first entry.
        pLayerCur = static_cast<LAYER*>(list[(i + 1 < count) ? i + 1 : 0]);
        Selection_Reset(1);
        // A quick click leaves here after one step, before the half-second wait, with optionHeld
        // still as it was at the press.
        if (!plat::MouseButtonDown()) break;
        plat::RunLoopFor(0.5);
        optionHeld = plat::CurrentModifiers() & plat::kModOption;
    } while (optionHeld && plat::MouseButtonDown());
    // The list was allocated for this call, and it is released on the one path where it exists.
    free(list);
    if (optionHeld) {
        // iLayerAction is lent the value 507 for this single reset and put back, so the layer
        // action in force does not change.
        int saved = iLayerAction;
        iLayerAction = 507;
        Selection_Reset(1);
        iLayerAction = saved;
        LAY_ChangeCur(pLayerCur, 1);
    } else {
        LAY_ChangeCur(before, 1);
    }
    LAY_ResetStatusListName();
    SBAR_Action(0x200000, 3, nullptr, 0, nullptr, 0, nullptr);
    iTempCursorMode = 0;
    return true;
}

// The press-on-selection test of the press and of the release.
bool onSelectionCase(uint32_t modifiers) {
    return iTempCursorMode == 0 && iSelMode != 3 && !bInteractive && (iSelCursorMode == 1 || iSelCursorMode == 14) &&
           !(modifiers & plat::kModShift) && bTranslateDirect == 1 && DRAW_MouseOnSelectedNode();
}

// A press or release on a selected dimension, away from the nodes, with the selection arrow: the release starts
// the move of the dimension or of its text.
bool onSelectedDimension(int x, int y, uint32_t modifiers, bool start) {
    return iTempCursorMode == 0 && iSelMode != 3 && !bInteractive && (iSelCursorMode == 1 || iSelCursorMode == 14) &&
           !(modifiers & plat::kModShift) && DimTools_StartDirectMove(x, y, modifiers, start);
}

// The click record of a node, pushed on the history; for the picks of a running tool also added to the picked list.
bool pushNode(LAYER* layer, int node, bool pick) {
    // The record enters the history first and the picked list then takes its copy from clic[0],
    // the newest entry. False means that the append failed and the tool is already cancelled, so
    // callers must stop without resuming it.
    CLICKNODE c = DRAW_ClicFromNode(layer, node);
    DRAW_PushClic(c);
    return !pick || Interactive_AddInNode(&clic[0]);
}

// Three waits are served here: bFlag[7] for a point, bFlag[8] for two nodes or one vector,
// bFlag[9] for a vector only. A refused pick beeps and leaves the flag set, so the tool goes on
// waiting.
void pickForTool(HWND window, int x, int y, uint32_t modifiers) {
    if (bInteractive && (i64nParam & SP_CLICTIME)) {
        // Press time becomes press length: pressed at 10000 and released at 10350 gives 350. Timer
        // 3, armed by the press, has no more use.
        dwClicTime = nowMs() - dwClicTime;
        KillTimer(window, 3);
    }
    if (bFlag[7] == 1) {
        const LAYER* lastLayer = (inNbNode > 0 && pinNode) ? pinNode[inNbNode - 1].layer : nullptr;
        // mouse.layerCur tells whether a node of the current layer was hit, mouse.layer whether
        // one was hit in some layer. The last test compares with the layer of the latest picked
        // point and so cannot refuse a first pick.
        if (((i64nParam & SP_NODEMUSTALLREADYEXIST) && !mouse.layerCur) ||
            ((i64nParam & SP_NODECONSULTMUSTALLREADYEXIST) && !mouse.layer) ||
            ((i64nParam & SP_NEWNODE) && mouse.layerCur) ||
            ((i64nParam & SP_NODEMUSTBEINSAMELAYER) && inNbNode > 0 && mouse.layer != lastLayer)) {
            Sound(1);
            return;
        }
        if (i64nParam & SP_OBJECTNODE) {
            Selection_Free(nullptr);
            int px = x, py = y;
            // For kinds 1 and 16 the snapped position replaces the pointer's, as the snap may lie
            // some pixels away from it and the object is searched where the mark is shown.
            if (mouse.iKind == 1 || mouse.iKind == 16) px = int(mouse.xs), py = int(mouse.ys);
            int slot = -1, object = -1;
            int found = bSelectFatherObjectFirst ? Object_SearchFatherObjectAtPoint(px, py, &slot, &object)
                                                 : Object_Search(px, py, &slot, &object);
            bSelectFatherObjectFirst = 0;
            if (!found || slot < 0) {
                Sound(1);
                return;
            }
            // Stored before the appends below, because the picked list and the history take copies
            // of this record.
            mouse.iObject = object;
            Object_AddToSelection(pLayer[slot], object, 0);
            Selection_Draw(-1);
            Interactive_GhostClear();
            if (!Interactive_AddInNode(&mouse)) return;
            DRAW_PushClic(mouse);
        } else if (bGhost && (i64nGhostMode & (GM_SELECTION_SCALE_BARYCENTER | GM_SELECTION_SCALE_ON_NODE))) {
            Interactive_GhostClear();
            if (!Interactive_AddInNode(nullptr)) return;
            // The scale ratio travels to the tool as a point with the same value in x, y and z. In
            // a window 800 pixels wide, a pointer at 200 gives 0.5 and one in the middle gives 1.
            float f = DRAW_GetScaleRatio(float(int(mouse.xs)));
            // Bound after the append, when inNbNode already counts the new zero-filled record.
            CLICKNODE& p = pinNode[inNbNode - 1];
            p.x = p.y = p.z = f;
        } else if ((i64nParam & SP_NOD_GET_CLOSEST) && mouse.iKind != 1 && mouse.iKind != 16) {
            Interactive_GhostClear();
            int slot = -1, node = -1;
            // Reached when the pointer is not on a node: the nearest one is taken instead of the
            // free point. When none is found, the wait goes on and nothing is added.
            if (!Model_GetClosestNode(x, y, &slot, &node, 1)) return;
            if (!pushNode(pLayer[slot], node, true)) return;
        } else {
            Interactive_GhostClear();
            // Clears the object index an earlier object pick may have left, so that this point
            // does not carry it into the list.
            mouse.iObject = -1;
            if (!Interactive_AddInNode(&mouse)) return;
            DRAW_PushClic(mouse);
        }
        // Cleared before the resume command goes out: a tool that sets the flag again for its next
        // point would otherwise lose that request. The replayed move then snaps under the new step
        // without waiting for the user to move.
        bFlag[7] = 0;
        postCommand(kCommandResumeTool);
        replayMove(modifiers);
        return;
    }
    if (bFlag[8] == 1 || bFlag[9] == 1) {
        LAYER* layer = nullptr;
        int a = -1, b = -1;
        // The vector search runs only when the last move snapped with kind 2. Its two end nodes
        // are then picked together, a first and b second, which completes the wait with one click.
        const bool onVector = mouse.iKind == 2 && Vector_Find(x, y, &layer, &a, &b, 0, 1);
        if (onVector) {
            if ((i64nParam & SP_NODEMUSTALLREADYEXIST) && layer != pLayerCur) {
                Sound(1);
                return;
            }
            Interactive_GhostClear();
            if (!pushNode(layer, a, true) || !pushNode(layer, b, true)) return;
            const bool byTwo = bFlag[8] == 1;
            bFlag[8] = bFlag[9] = 0;
            postCommand(kCommandResumeTool);
            if (byTwo) replayMove(modifiers);
            return;
        }
        if (bFlag[9] == 1) return;  // one click on a vector, nothing else
        if (((i64nParam & SP_NODEMUSTALLREADYEXIST) && !mouse.layerCur) ||
            ((i64nParam & SP_NODECONSULTMUSTALLREADYEXIST) && !mouse.layer) ||
            ((i64nParam & SP_NEWNODE) && mouse.layerCur)) {
            Sound(1);
            return;
        }
        Interactive_GhostClear();
        mouse.iObject = -1;
        if (!Interactive_AddInNode(&mouse)) return;
        DRAW_PushClic(mouse);
        // Only the first of the two nodes is known, so the tool is not resumed here; the step goes
        // on to wait for the second one.
        DRAW_WaitSecondNode();
        replayMove(modifiers);
    }
}

void gridEditEnd(HWND window, int x, int y) {
    // The bits are copied and the shared value zeroed before the first early return, since a value
    // left set would make DRAW_OnMouseMove go on drawing the grid outline after the release.
    const int bits = iGridChanging;
    const int H = XX, V = YY;
    iGridChanging = 0;
    ReleaseCapture();
    if (bits & 0x40) OVERLAY_EraseOverlayOfWindow(window, 1);
    // Bit 0x10 moves the grid in its plane, 0x20 changes its depth, and with neither the flagged
    // edges are resized.
    if (bits & 0x10) {
        CLICKNODE m;
        float anchor[3];
        DRAW_CurrentAnchor(anchor);
        if (!DRAW_GetMouseWorldCoord2(x, y, anchor, &m)) return;
        const float M[3] = {m.x, m.y, m.z};
        if (!bUsePolarGrid) {
            // The grabbed edge lands on the snapped point and the whole grid follows. With origin
            // 0 and size 10, the right edge dropped at 13 gives dx 3, so the origin becomes 3 and
            // the size stays 10. Without an edge bit an axis does not move.
            float dx = (bits & 4) ? M[H] - flGridOrg[H] - flGridSize[H] : (bits & 1) ? M[H] - flGridOrg[H] : 0;
            float dy = (bits & 8) ? M[V] - flGridOrg[V] - flGridSize[V] : (bits & 2) ? M[V] - flGridOrg[V] : 0;
            if (std::fabs(dx) < 1e-5f && std::fabs(dy) < 1e-5f) return;
            flGridOrg[H] += dx, flGridOrg[V] += dy;
        } else if (bits & 0x100) {
            flGridOrg[H] = M[H], flGridOrg[V] = M[V];
        } else {
            // The circle is dragged by its rim: the centre slides towards the point until the rim
            // passes through it. Centre (0, 0), radius 5 and point (6, 8) give d 10 and k 0.5, so
            // the centre becomes (3, 4). At distance 0 there is no direction to follow and nothing
            // moves.
            double dx = M[H] - flGridOrg[H], dy = M[V] - flGridOrg[V], d = std::hypot(dx, dy);
            if (d > 0) {
                double k = (d - flGridRadius) / d;
                flGridOrg[H] += float(dx * k), flGridOrg[V] += float(dy * k);
            }
        }
    } else if (bits & 0x20) {
        // the depth was stored by the feedback
    } else {
        float M[5];
        if (!Model_GetWorldCoord(float(x), float(y), M, &rectDrawWin)) return;
        // The value 1 keeps the snap on the main grid even when the secondary grid is shown.
        DRAW_GetCloserNodeOnGrid(M, 1);
        float *o = flGridOrg, *s = flGridSize;
        if (bUsePolarGrid) {
            flGridRadius = float(std::hypot(M[H] - o[H], M[V] - o[V]));
        } else {
            // Each grabbed edge is compared with its present place; a release where the edge
            // already lies needs no redraw.
            const bool differs = ((bits & 1) && M[H] != o[H]) || ((bits & 4) && M[H] != o[H] + s[H]) ||
                                 ((bits & 2) && M[V] != o[V]) || ((bits & 8) && M[V] != o[V] + s[V]);
            if (!differs) return;
            // The size is corrected while the old origin is still there, which keeps the far edge
            // fixed. Origin 0, size 10 and a point at 2 give size 8 and origin 2, so the far edge
            // stays at 10.
            if (bits & 1) s[H] += o[H] - M[H], o[H] = M[H];
            if (bits & 4) s[H] = M[H] - o[H];
            if (bits & 2) s[V] += o[V] - M[V], o[V] = M[V];
            if (bits & 8) s[V] = M[V] - o[V];
            // An edge dragged past the opposite one gives a negative size; the grid keeps at least
            // one step on each axis. A right edge dropped at -3 with origin 0 and step 1 ends with
            // size 1.
            s[H] = std::max(s[H], flGridStep[H]);
            s[V] = std::max(s[V], flGridStep[V]);
        }
    }
    RedrawWindow(window, nullptr, 0, 6);
}

void zoomBoxEnd(HWND window) {
    (void)window;
    selection = 0;
    ReleaseCapture();
    MODELRECT r;
    // The test for INT32_MIN comes first, so the subtraction is never made on that marker. A box
    // of 2 pixels or less in either direction counts as a click.
    if (selectionLastX != INT32_MIN && std::abs(selectionLastX - selectionX) > 2 &&
        std::abs(selectionLastY - selectionY) > 2) {
        r.left = std::min(selectionX, selectionLastX), r.right = std::max(selectionX, selectionLastX);
        r.top = std::min(selectionY, selectionLastY), r.bottom = std::max(selectionY, selectionLastY);
    } else {
        // A click zooms around the press point. In a window of 800 by 600 with factor 2, the half
        // sizes are 200 and 150, so an area of 400 by 300 fills the window. A factor that is not
        // positive is replaced by 2, which also avoids a division by zero.
        float f = flZoomFactorAV > 0 ? flZoomFactorAV : 2;
        int16_t hw = int16_t(rectDrawWin.right * 0.5f / f), hh = int16_t(rectDrawWin.bottom * 0.5f / f);
        r.left = selectionX - hw, r.right = selectionX + hw, r.top = selectionY - hh, r.bottom = selectionY + hh;
    }
    if (bPaperSpaceActive && bZoomStartedInALayoutView && drawPass.paperViewZoomBox) {
        drawPass.paperViewZoomBox(&r);
    } else {
        Model_ZoomFenetre(&r, &rectDrawWin);
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    }
    bZoomStartedInALayoutView = 0;
    // The zoom box serves once: both cursor modes go back to 0 so that the next press selects
    // again.
    iTempCursorMode = 0;
    iCurCursorMode = 0;
    bFlag[3] = 0;
    DRAW_OnMouseMove(hwndDraw, 0, 0, 0);
}

// The window's pixels moved by (dx, dy) during a left-button pan; the overlay's marks go.
void scrollPixels(HWND window, int dx, int dy) {
    plat::PixelMap* port = plat::WindowPort(window);
    if (!port) return;
    const int w = plat::PixelMapWidth(port), h = plat::PixelMapHeight(port);
    // Source and destination overlap in the same port, so the pixels are moved by way of a copy.
    // The strip uncovered by the shift keeps its old pixels until the release redraws the window.
    plat::PixelMap* copy = plat::CopyPixelMap(port, {0, 0, w, h});
    if (!copy) return;
    plat::CopyBits(copy, {0, 0, w, h}, port, {dx, dy, dx + w, dy + h}, plat::TransferMode::SrcCopy);
    plat::DisposePixelMap(copy);
    plat::FlushWindowPort(window);
    OVERLAY_ScrollOverlayOfWindow(window);
}

// Magnet selection: what the pointer passes over is added (with Shift: removed when selected).
void magnet(HWND window, int x, int y, uint32_t modifiers) {
    const bool remove = bSelectionShift;
    if (iSelMode == 1) {
        int slot = -1, facet = -1, count = 0, pos;
        float fx, fy, fz;
        if (!Facet_Search1(x, y, &slot, &facet, &fx, &fy, &fz, 0, &count) || slot < 0 || LAY_IsLocked(pLayer[slot]))
            return;
        // The same call below adds and removes, so a face already in the wanted state is skipped;
        // otherwise each further move over it would flip it again.
        if (bool(Facet_IsInSel(slot, facet, &pos)) != remove) return;
        Facet_AddToSelection(pLayer[slot], facet, 1, 1, 1, nullptr);
        if (modifiers & plat::kModOption) iFrontColor = pLayer[slot]->pFacet[facet].iColor;
        Selection_Draw(-1);
    } else if (iSelMode == 0 && !match.bMatchVectors) {
        // In node mode Shift has no effect: the magnet adds nodes but does not take them off.
        if (remove) return;
        // MODELRECT is filled as top, left, bottom, right. A pointer at x 100, y 50 gives 45, 95,
        // 55, 105.
        MODELRECT sq{int16_t(y - 5), int16_t(x - 5), int16_t(y + 5), int16_t(x + 5)};
        Selection_Zone(nullptr, &sq, 1);
    } else if (iSelMode == 0) {
        LAYER* layer = nullptr;
        int a, b;
        LAY_InitNeedPaint(&rectDrawWin);  // the vector search looks at the layers in the window
        if (!Vector_Find(x, y, &layer, &a, &b, 0, 1) || !layer || LAY_IsLocked(layer)) return;
        for (int n : {a, b}) {
            int pos;
            // Each end is judged by itself, so a vector with one end selected gets only the other
            // end added. The mark in the overlay is switched for that node alone, without
            // redrawing the selection.
            if (bool(Node_IsInSel(LAY_GetPos(layer), n, &pos)) != remove) continue;
            if (!Selection_AddNode(layer, n, 0, 1, 1)) return;
            OVERLAY_ToggleNodetInOverlayOfWindow(window, layer->pNode[n].xs, layer->pNode[n].ys, remove ? 0 : 1);
        }
    }
}

}  // namespace

namespace {

// The mouse gesture being drawn (the Command key held at the press), live in the overlay.
STROKE g_gesture;
bool g_gestureOn = false;

// Sets the pen in the overlay's second context and leaves it changed: the caller saves and
// restores the state around it. Null when the window has no such context.
plat::Context* gestureContext(HWND window) {
    OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(window);
    if (!o || !o->ctx1) return nullptr;
    plat::Context* c = o->ctx1;
    const double k = DRAW_MarkIsWhite(true) ? 1 : 0;
    plat::SetAntialias(c, true);
    plat::SetLineWidth(c, 3);
    plat::SetStrokeColour(c, {k, k, k, 1});
    plat::SetLineCap(c, plat::LineCap::Round);
    plat::SetLineJoin(c, plat::LineJoin::Round);
    return c;
}

void gestureAppend(HWND window, int x, int y) {
    const int n = g_gesture.iNbPoint;
    // The points are stored as y, then x. A repeated position is dropped because a segment without
    // length has no direction to encode.
    if (n > 0 && g_gesture.pPoints[2 * n - 2] == y && g_gesture.pPoints[2 * n - 1] == x) return;
    plat::Context* c = gestureContext(window);
    if (c) plat::SaveState(c);
    // Called even with a null context, so the stroke receives its points when there is no overlay
    // to show them in.
    Stroke_SaveMousePos(c, &g_gesture, x, y);
    if (c) {
        plat::RestoreState(c);
        plat::FlushWindowPort(OVERLAY_GetOverlayInfoPtr(window)->hwnd1);
    }
}

// The gesture ends: its codes are matched against the commands' stored gestures and the one found is posted.
void gestureEnd(HWND window) {
    g_gestureOn = false;
    ReleaseCapture();
    if (OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(window); o && o->ctx1) {
        plat::ClearRect(o->ctx1, {0, 0, double(o->rect1.width), double(o->rect1.height)});
        plat::FlushWindowPort(o->hwnd1);
    }
    // The direction codes must be computed from the points before the search, which compares
    // codes. The stroke is deleted only after the search has used them.
    Stroke_CalculFreeman(&g_gesture);
    // The search receives the address of a local copy, so whatever it writes there leaves the
    // setting unchanged.
    float threshold = flStrokeDiscriminant;
    int64_t micros = 0;
    const int found = Stroke_FindNearest(&g_gesture, &threshold, &micros);
    if (found < 0) Sound(1);
    else ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, uint32_t(pFunc[found].iId), 0, 0);
    Stroke_Delete(&g_gesture);
    XToolBar_AllRedraw();
    iTempCursorMode = 0;
}

}  // namespace

bool DRAW_GestureRunning() { return g_gestureOn; }

void DRAW_OnLButtonDown(HWND window, int dbl, int x, int y, uint32_t modifiers, plat::Event* event) {
    (void)event;
    // A press with the Control state set is left alone here: it starts no drag and changes
    // nothing.
    if (bCtrlKeyState) return;
    if (dbl == 1) {
        doubleClick(window, x, y);
        return;
    }
    const bool shift = modifiers & plat::kModShift;
    if (iTempCursorMode == 30 && rotateLayers(modifiers)) return;
    if (iTempCursorMode >= 24 && iTempCursorMode <= 26) {
        // The bits found by the last border scan are frozen for the whole drag; from here on
        // iGridChanging sends the moves and the release to the grid code.
        iGridChanging = iGridChange;
        SetCapture(window);
        float w[5] = {0};
        Model_GetWorldCoord(float(x), float(y), w, &rectDrawWin);
        nodeGridMove[0] = w[0], nodeGridMove[1] = w[1], nodeGridMove[2] = w[2];
        // Point holds v before h. The position is turned into screen coordinates for the message,
        // and this first move draws the outline at once, before the pointer travels.
        Point p{int16_t(y), int16_t(x)};
        ClientToScreen(window, &p);
        ForwardMessage(window, kEventClassMZLT, kMZLT_MouseMove, uint32_t(p.h), uint32_t(p.v), modifiers);
        return;
    }
    if (iTempCursorMode == 7) {
        // The points of an earlier stroke are dropped before the new one takes its first point.
        Stroke_Delete(&g_gesture);
        g_gestureOn = true;
        SetCapture(window);
        gestureAppend(window, x, y);
        return;
    }
    // This press is used up by leaving the pan mode: it brings back the cursor mode from before
    // the pan and starts no selection.
    if (bPanningMoved) {  // a left press ends the middle-button pan mode
        if (bPaperSpaceActive) RedrawWindow(hwndDraw, nullptr, 0, 14);
        bFlag[4] = 0;
        iCurCursorMode = iCursorModeBeforePan;
        bPanningMoved = 0;
        bPanning = 0;
        ReleaseCapture();
        replayMove(modifiers);
        return;
    }
    if (iTempCursorMode == 8 || iCurCursorMode == 8) {
        bPanning = 1;
        // Decided once at the press, so that the pan keeps its target when the pointer leaves the
        // layout view on the way.
        bPanStartedInALayoutView = DRAW_PressInLayoutView(x, y) ? 1 : 0;
        panningX = x, panningY = y;
        // 0 marks a pan that has not moved yet; the first move then measures from the press point.
        panningLastX = panningLastY = 0;
        SetCapture(window);
        return;
    }
    if (iTempCursorMode == 9 || iCurCursorMode == 9) {
        selection = 2;
        bZoomStartedInALayoutView = DRAW_PressInLayoutView(x, y) ? 1 : 0;
        selectionX = x, selectionY = y;
        selectionLastX = INT32_MIN, selectionLastY = 0;
        SetCapture(window);
        return;
    }
    if (DRAW_InteractivePerspectiveHere()) {  // the interactive perspective drives the camera by the moves
        // A tool waiting for a click is told why its click does not come.
        if (bInteractive == 1) {
            SBAR_Action(0x801000, 3, LS(2442), 0, &COLOR_TIPYELLOW, 0, nullptr);
            Sound(1);
        }
        return;
    }
    // For a running tool the press only starts the clock when the step asks for it. The pick
    // itself is made at the release, which finds no selection drag armed and goes to pickForTool.
    if (bInteractive == 1) {
        if (i64nParam & SP_CLICTIME) {
            dwClicTime = nowMs();
            SetTimer(window, 3, uint32_t(dwLongClicTime));
        }
        return;
    }
    if (iTempCursorMode == 0 && iSelCursorMode == 4) {
        selection = 3;
        bSelectionShift = shift;
        selectionX = x, selectionY = y;
        selectionLastY = 0;
        // The press point is the first lasso point, so the count starts at 1 and the first move
        // already has a segment to draw.
        g_lasso.assign({float(x), float(y)});
        pLSelection = g_lasso.data();
        iSelectionLassoNb = 1;
        mouseLButtonDown = mouse;
        return;
    }
    if (onSelectionCase(modifiers)) {
        iTempCursorMode = 0;
        return;
    }
    if (onSelectedDimension(x, y, modifiers, false)) return;  // the release starts its move
    if ((iTempCursorMode == 0 || iTempCursorMode == 21) &&
        (iSelCursorMode == 1 || iSelCursorMode == 6 || iSelCursorMode == 14)) {
        selection = 1;
        bSelectionShift = shift;
        selectionX = x, selectionY = y;
        selectionLastX = INT32_MIN, selectionLastY = 0;
        // The snapped point of the press is kept for later use: doubleClick takes the camera
        // target from it.
        mouseLButtonDown = mouse;
        SetCapture(window);
    }
}

// Ends a long press by sending the release itself, at the last snapped position and not at the
// pointer. This message carries the modifiers first and the position after, unlike the mouse move,
// which has them last.
void DRAW_PostLongClick(uint32_t modifiers) {
    // The press time set two seconds back: the release reads its press as held that long (the clock may have
    // started at its first reading, so a time of its own would not do).
    dwClicTime = int32_t(uint32_t(nowMs()) - 2000u);
    if (hwndDraw)
        ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_LButtonUp, modifiers, uint32_t(int32_t(mouse.xs)),
                       uint32_t(int32_t(mouse.ys)));
}

void DRAW_OnLButtonUp(HWND window, int x, int y, uint32_t modifiers) {
    if (g_gestureOn) {
        gestureAppend(window, x, y);
        gestureEnd(window);
        return;
    }
    if (iGridChanging) {
        gridEditEnd(window, x, y);
        return;
    }
    // While the left button panned, only pixels were shifted, so the model takes the whole way
    // here in one step: pressed at x 100 and released at 160 pans by 60.
    if (bPanning & 1) {
        ReleaseCapture();
        bPanning = 0;
        // A pan in a layout view moved its document with each move; the model's view stays.
        if (!bPanStartedInALayoutView) Model_Pan(x - panningX, y - panningY);
        bPanStartedInALayoutView = 0;
        RedrawWindow(window, nullptr, 0, 6);
        return;
    }
    if (DRAW_InteractivePerspectiveHere()) return;
    if (selection == 3) {
        // A lasso too short to enclose anything comes back as selection 1 and goes on through the
        // tests below like a plain click.
        DRAW_SelectionRelease(window, x, y, modifiers);
        if (selection != 1) return;  // a lasso of three points or more is done
    }
    if (!bInteractive && iTempCursorMode == 0 && iSelCursorMode == 5) {
        Interactive_StartSelByPolygon();  // the release point is the polygon's first corner
        return;
    }
    if (onSelectedDimension(x, y, modifiers, true)) return;
    if (onSelectionCase(modifiers)) {
        // The direct translation is a tool script of the tool engine: the command that starts it.
        if (Selection_CanBeModified() || (modifiers & plat::kModOption))
            ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, 454, kDirectMoveParam, 0);
        else MessageBox(nullptr, LS(3962), LS(3961), 0x41);  // a selection holding parts of instances
        return;
    }
    if (selection == 2) {
        zoomBoxEnd(window);
        return;
    }
    // No selection drag was armed at the press, so the release is offered to the waiting tool;
    // when no wait flag is set, pickForTool does nothing.
    if (selection != 1) {
        pickForTool(window, x, y, modifiers);
        return;
    }
    // Worked out before DRAW_SelectionRelease, which may change the selection state it reads. A
    // drift of 2 pixels is still a click, one of 3 is a drag.
    const bool click = selectionLastX == INT32_MIN || (std::abs(selectionLastX - selectionX) <= 2 &&
                                                       std::abs(selectionLastY - selectionY) <= 2);
    DRAW_SelectionRelease(window, x, y, modifiers);
    if (click && bPaperSpaceActive && drawPass.paperViewPick) drawPass.paperViewPick(x, y);
}

// With bInteractif clear the perspective mode still swallows the moves but leaves the camera
// alone. bFirstMove makes the next move only record its position.
uint8_t bInteractif = 0, bFirstMove = 0;

bool DRAW_InteractivePerspectiveHere() { return bFlag[0] == 1 && iLastShow == 4; }

namespace {

int32_t boxX = 0, boxY = 0;  // the anchor of the last interactive-perspective move

// One camera step by the larger component of the move: with Option the camera moves away (positive) or closer
// by a hundredth of its distance per pixel; otherwise it turns left, up, down or right by one step per pixel.
void interactivePerspectiveMove(int x, int y, uint32_t modifiers) {
    // Without this step the first difference would be measured from the end of an earlier session
    // and the camera would jump.
    if (bFirstMove) {
        bDisplayImage = 0;
        boxX = x, boxY = y;
        bFirstMove = 0;
        return;
    }
    // The global move mode is borrowed for this one step, with Shift choosing 1, and restored at
    // the end.
    const int saveMove = iCurMoveMode;
    iCurMoveMode = (modifiers & plat::kModShift) ? 1 : 0;
    const int dx = x - boxX, dy = y - boxY;
    // The anchor advances even when Control suspends the camera below, so the distance covered
    // meanwhile is not applied in one jump afterwards.
    boxX = x, boxY = y;
    const bool control = modifiers & plat::kModControl, option = modifiers & plat::kModOption,
               command = modifiers & plat::kModCmd;
    if (!(control && bCtrlKeyState != 1) && pCurPov) {
        // On equal components the horizontal one wins. A move of (-12, 5) gives d -12: command 338
        // with a step of 12, or with Option command 343 with 0.12 of the distance.
        const int d = std::abs(dx) >= std::abs(dy) ? dx : dy;
        if (d != 0) {
            if (option && !command) {
                Pov_ChangeAndRedraw(pCurPov, d > 0 ? 342 : 343, float(std::abs(d)) * 0.01f * pCurPov->flDistance);
            } else {
                const int32_t cmd = std::abs(dx) >= std::abs(dy) ? (dx < 0 ? 338 : 341) : (dy < 0 ? 339 : 340);
                Pov_ChangeAndRedraw(pCurPov, cmd, float(std::abs(d)));
            }
        }
    }
    iCurMoveMode = saveMove;
}

}  // namespace

void DRAW_OnMouseMove(HWND window, int x, int y, uint32_t modifiers) {
    // A move above the drawing area is ignored, so a running drag keeps its last position.
    if (y < 0) return;
    // A burst of moves is handled once, at the newest position.
    plat::RemovePendingEvents([](const plat::Event& e, plat::EventTarget*) {
        return e.eventClass() == plat::kEventClassMouse &&
               (e.eventKind() == plat::kEventMouseMoved || e.eventKind() == plat::kEventMouseDragged);
    });
    if (iGridChanging) {
        // The live outline of the grid being moved or sized; the edit itself ends at the release.
        if (iGridChanging & 0x10) DRAW_DrawGridMovingOnPlan(x, y);
        else if (iGridChanging & 0x20) DRAW_DrawGridMovingAlti(x, y);
        else DRAW_DrawGridSizing(x, y);
        return;
    }
    if (g_gestureOn) {
        gestureAppend(window, x, y);
        return;
    }
    if (bPanning & 1) {
        // Here the 0 set at the press is replaced by the press point, which makes the first
        // difference the real one.
        if (panningLastX == 0) panningLastX = panningX, panningLastY = panningY;
        if (x == panningLastX && y == panningLastY) return;
        int dx = x - panningLastX, dy = y - panningLastY;
        if (bPaperSpaceActive && bPanStartedInALayoutView && drawPass.paperViewPan) {
            drawPass.paperViewPan(dx, dy);
        } else if (bPanningMoved) {
            Model_Pan(dx, dy);
            RedrawWindow(window, nullptr, 0, 6);
        } else {
            scrollPixels(window, dx, dy);  // the view itself is panned once, at the release
        }
        panningLastX = x, panningLastY = y;
        return;
    }
    if (DRAW_InteractivePerspectiveHere()) {
        if (bInteractif) interactivePerspectiveMove(x, y, modifiers);
        return;
    }
    if (selection == 3) {
        OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(window);
        // The previous point is read before the new one is added, since afterwards the end of the
        // vector holds the new point. Only the new segment is drawn; the earlier ones remain in
        // the overlay.
        const float px = g_lasso.size() >= 2 ? g_lasso[g_lasso.size() - 2] : float(x);
        const float py = g_lasso.size() >= 2 ? g_lasso.back() : float(y);
        g_lasso.push_back(float(x));
        g_lasso.push_back(float(y));
        pLSelection = g_lasso.data();
        iSelectionLassoNb = int32_t(g_lasso.size() / 2);
        if (o && o->ctx1) {
            plat::Context* c = o->ctx1;
            plat::SaveState(c);
            plat::SetAntialias(c, true);
            plat::SetStrokeColour(c, {0, 0, 0, 0.9});
            plat::SetLineWidth(c, 0.75);
            plat::BeginPath(c);
            plat::MoveTo(c, px, py);
            plat::LineTo(c, x, y);
            plat::StrokePath(c);
            plat::RestoreState(c);
            plat::FlushWindowPort(o->hwnd1);
        }
        return;
    }
    if (selection == 1 || selection == 2) {
        // Recorded even when no box is drawn: the frame appears from 4 pixels on, while the
        // release already counts 3 pixels as a drag.
        selectionLastX = x, selectionLastY = y;
        if (std::abs(x - selectionX) >= 4 || std::abs(y - selectionY) >= 4) {
            int l = std::min(x, selectionX), t = std::min(y, selectionY);
            DrawSelectionHole(window, float(l), float(t), float(std::abs(x - selectionX)),
                              float(std::abs(y - selectionY)), false, selection == 2);
        }
        return;
    }
    // The picture first: a repaint the window waits for (a document just opened, a view just changed) goes to the
    // screen before the searches under the pointer, which on a large document take a while.
    if (plat::WindowContentWaits(window)) plat::PaintWindowNow(window);
    if (!bInteractive && iTempCursorMode == 0 && iSelCursorMode == 6) {
        // Magnet selection: nodes in the small square under the pointer.
        bSelectionShift = (modifiers & plat::kModShift) ? 1 : 0;
        magnet(window, x, y, modifiers);
        return;
    }
    // In the other temporary cursor modes the pointer does not snap. Modes 24 to 26 must go on,
    // because the scan at the end is what notices that the pointer has left the grid border.
    if (iTempCursorMode != 0 && iTempCursorMode != 21 && (iTempCursorMode < 24 || iTempCursorMode > 26)) return;
    float anchor[3];
    // Constraints are measured from the newest click, unless the running tool has picked points of
    // its own.
    const CLICKNODE* ref = &clic[0];
    if (bInteractive && inNbNode > 0 && pinNode) {
        int i = inNbNode - 1;
        // Some rubber bands measure from an earlier point: with two points picked, an arc by its
        // centre uses index 0, and with three picked a rotation uses index 0 as well.
        if ((i64nGhostMode & GM_ARC_BY_CENTER) && inNbNode >= 2) i = inNbNode - 2;
        else if ((i64nGhostMode & GM_SELECTION_ROTATE) && inNbNode >= 3) i = inNbNode - 3;
        ref = &pinNode[i];
    }
    anchor[0] = ref->x, anchor[1] = ref->y, anchor[2] = ref->z;
    // The rubber band of the last move goes before the snap marks and the new band are drawn.
    if (bInteractive && bGhost && bGhostOnscreen && hwndDraw) OVERLAY_EraseOverlayOfWindow(hwndDraw, 1);
    CLICKNODE m;
    // When no model point can be given, only the screen position is updated; the coordinates, kind
    // and layers of the last good snap stay in mouse.
    if (!DRAW_GetMouseWorldCoord(x, y, anchor, &m, modifiers)) {
        mouse.xs = float(x), mouse.ys = float(y);
        return;
    }
    mouse = m;
    AideNum_FollowPointer(mouse);
    MatchBox_DisplayActiveMatch(iActiveMatchCode);
    ForwardMessage(window, kEventClassMZLT, kMZLT_Cursor, 0, 1, 0);
    if (iSelCursorMode == 14) {
        spNodeReticule = mouse;
        DRAW_Reticule(0);
    }
    // Drawn after mouse has its new value, since the rubber band has to end at the point just
    // snapped.
    if (bInteractive && bGhost) DRAW_XorGhost(0, SINT64MINUSONE);
    // The cursor was already set above; a vector of an unlocked layer under the pointer sends a
    // second cursor message that replaces it.
    if (!bInteractive && mouse.iKind != 1) {
        LAYER* layer = nullptr;
        int a, b;
        if (Vector_Find(x, y, &layer, &a, &b, 0, 0) && layer && !LAY_IsLocked(layer))
            ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_Cursor, 0, uint32_t(-1), 0);
    }
    // The border is scanned only for a snap of kind 4 with no tool running. In all other cases the
    // bits are cleared, or a later double click would still be taken for a grid fit.
    if (bGridVisible && !bInteractive && mouse.iKind == 4) DRAW_ScanGridBorder(x, y, modifiers);
    else iGridChange = 0;
}

void DRAW_InstallMouseProcs() {
    drawMouseProcs.onLButtonDown = &DRAW_OnLButtonDown;
    drawMouseProcs.onLButtonUp = &DRAW_OnLButtonUp;
    drawMouseProcs.onMouseMove = &DRAW_OnMouseMove;
    drawMouseProcs.onMButtonDown = &DRAW_OnMButtonDown;
    drawMouseProcs.onRButtonDown = &DRAW_OnRButtonDown;
    drawMouseProcs.dragReceive = &DRAW_DragReceiveProc;
    drawMouseProcs.dragTrack = &DRAW_DragTrackProc;
    drawMouseProcs.dragSelection = &DRAW_DragSelection;
    // Adapts the scan to the hook's signature: whole pixels instead of floats, and the modifier
    // keys as they are at the time of the call.
    pfnScanGridBorder = [](float x, float y) { DRAW_ScanGridBorder(int(x), int(y), plat::CurrentModifiers()); };
    pfnShowNameAtHierarchy = &DRAW_ShowNameAtHierarchy;
}
