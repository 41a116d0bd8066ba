// The selection tools' tables, their actions and the commands that start them.
#include "interactive/seltools.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/ghost.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "interactive/drawtools.h"
#include "interactive/tools.h"
#include "booleans/clipper/bool2d.h"
#include "booleans/clipper/polyclip.h"
#include "drawing/overlay.h"
#include "managers/objectmanager.h"
#include "meshlib/delaunay.h"
#include "model/facet.h"
#include "model/node.h"
#include "model/object.h"
#include "modelling/paths.h"
#include "view/optimize.h"
#include "view/projection.h"
#include "view/undo.h"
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

// Builds the step tables of five selection and modelling tools and supplies several of the actions
// those tables call. SelTools_Install fills the tables, then registers the command handlers; a
// handler passes its gate and hands a table to the interpreter, which calls back into the actions
// by address. The polygon tool is started by a plain function instead. An action answers 0 to
// cancel its tool. The hollowed-contour tool also keeps state between clicks: its path system is
// reset before the start, grows by one profile per pick, and is consumed and cleared in the
// epilogue.
SCRIPT scriptSelByPolygon[24], scriptSelectByContour[12], SelectByContourNoOrient[12],
    scriptSelectionRotateLayers[24], scriptAddFacet[48], scriptMakeHollowedContour[20];

namespace {

constexpr uint32_t P = LC_PLAIN, M = LC_MOUSELOOP, I = LC_INNERLOOP, E = LC_EPILOGUE;

template <class T> int64_t A(T* p) { return ScriptAddr(p); }

// Fills a table step by step; the last entry stays the end step.
class Steps {
public:
    // Zeroing the whole table makes each unfilled entry an end step, since DO_END is 0. Filling a
    // table a second time therefore starts from a blank one.
    template <size_t N> explicit Steps(SCRIPT (&t)[N]) : t_(t), n_(N) { std::memset(t, 0, N * sizeof(SCRIPT)); }
    Steps& operator()(uint32_t cls, uint32_t op, int64_t param = 0, int64_t p1 = 0, int64_t p2 = 0) {
        // The last entry is never written, so a table of 12 entries takes 11 steps and a further
        // one is ignored. A tool that gains steps may need a larger array in its declaration.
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
    // The destination comes first and the source second, with the width in bytes last. The user's
    // vector-matching flag is parked in bSaveBool here and copied back by the first epilogue step,
    // so a cancelled tool restores it too. The hollowed-contour tool uses the same slot for its
    // node-matching flag.
    f(P, DO_COPY_GLOBAL, A(&bSaveBool), A(&match.bMatchVectors), 1);
    f(P, DO_SET_GLOBAL, A(&match.bMatchVectors), 0, 1);
    f(P, DO_AUTO_PICK, SP_MOUSE);
    f(P, DO_MESSAGE, 446);
    f(P, DO_ADD_RETAINED_GHOST, A(&Interactive_RedrawPinNodePoints));
    f(M, DO_SET_GHOST, GM_RUBBERBAND);
    f(M, DO_GET_NODE, SP_GHOST_NOT_CLEAR | SP_CLICTIME);
    f(M, DO_CALL, ScriptAddr(&Interactive_DrawGhostOnOverlay));
    // A long click leaves the corner loop just as the validate command does, after its own point
    // has been picked.
    f(M, DO_IF_LONG_CLICK)(M, DO_NEXT)(M, DO_ENDIF);
    // Validated after a short click: the pointer is the last corner.
    f(P, DO_IF_SHORT_CLICK)(P, DO_AUTO_PICK, SP_MOUSE)(P, DO_ENDIF);
    f(P, DO_REMOVE_RETAINED_GHOST);
    f(P, DO_CALL, ScriptAddr(&Interactive_SelByPolygon));
    f(E, DO_COPY_GLOBAL, A(&match.bMatchVectors), A(&bSaveBool), 1);
    // After a cancel the drawing is redrawn; on a normal end the selection action has already
    // updated the display.
    f(E, DO_IF_EQUAL, A(&bUserAbort), 1, 1)(E, DO_REDRAW)(E, DO_ENDIF);
    f(E, DO_MESSAGE, 445);
}

void fillContours() {
    // Both tables share one layout. The ordered variant clears the selection first and measures
    // the contour; the other keeps the previous selection so that Shift can toggle against it.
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
    // The scanner function travels in the second extra parameter of the pick step, so it belongs
    // to this wait and not to the tool as a whole.
    f(I, DO_GET_NODE, SP_GHOST_NOT_CLEAR | SP_CLICTIME, 0, int64_t(reinterpret_cast<intptr_t>(&Interactive_LayerScanner)));
    f(I, DO_IF_LONG_CLICK)(I, DO_NEXT)(I, DO_ENDIF);
    f(I, DO_CALL, ScriptAddr(&Interactive_RotateLayer));
    // The scanner is disposed of on both ways out, before the abort flag decides between
    // LayerScannerAbort and LayerScannerFreeze. Any state those two need must therefore outlive
    // the dispose call.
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
    // The table runs itself again for the next facet, so the flag has to be cleared at the top;
    // otherwise a validate during the second facet would look like a long click and start a third.
    f(P, DO_SET_GLOBAL, A(&bFacetEndedByClick), 0, 1);
    f(P, DO_CLEAR_SELECTION)(P, DO_SET_CURSOR, 0x11)(P, DO_MESSAGE, 3892);
    f(I, DO_GET_NODE, SP_CLICTIME | SP_NODEAUTO | SP_GHOST_NOT_CLEAR);
    f(I, DO_CALL, ScriptAddr(&Interactive_AddNode));
    f(I, DO_SELECT_LAST_PICKED);
    f(I, DO_SET_GHOST, GM_RUBBERBAND);
    // The flag is set before DO_NEXT because that step leaves the loop and nothing after it in the
    // loop would run.
    f(I, DO_IF_LONG_CLICK)(I, DO_SET_GLOBAL, A(&bFacetEndedByClick), 1, 1)(I, DO_NEXT)(I, DO_ENDIF);
    f(I, DO_IF_EQUAL, A(&inNbNode), 1, 4)(I, DO_MESSAGE, 516)(I, DO_ENDIF);
    f(I, DO_IF_GREATER, A(&inNbNode), 1)(I, DO_MESSAGE, 515)(I, DO_ENDIF);
    f(P, DO_COUNT_SELECTED, A(&inRegA));
    // Three selected nodes are the least that make a facet. inRegB counts the facets made, which
    // the epilogue reads in repeating mode.
    f(P, DO_IF_GREATER, A(&inRegA), 2)(P, DO_MAKE_FACET)(P, DO_ADD_GLOBAL, A(&inRegB), 1)(P, DO_ENDIF);
    f(P, DO_IF_LESS, A(&inRegA), 3)(P, DO_CLEAR_SELECTION)(P, DO_ENDIF);
    // Repeating: a long click ends this facet and starts the next; the validate command (which leaves the loop
    // too, the last click time still that of the last click) ends the tool.
    f(P, DO_IF_EQUAL, A(&bInteractiveShot), 0, 1)(P, DO_IF_EQUAL, A(&bFacetEndedByClick), 1, 1)(P, DO_CLEAR_SELECTION);
    f(P, DO_RUN, A(scriptAddFacet))(P, DO_ENDIF)(P, DO_ENDIF);
    // Nothing made: the nodes the tool added go with it.
    f(E, DO_IF_EQUAL, A(&bInteractiveShot), 1, 1)(E, DO_COUNT_SELECTED, A(&inRegA));
    f(E, DO_IF_LESS, A(&inRegA), 3)(E, DO_SET_GLOBAL, A(&bUserAbort), 1, 1)(E, DO_ENDIF)(E, DO_ENDIF);
    // In repeating mode the selection is cleared between facets and says nothing about earlier
    // ones, so the facet counter decides: three facets followed by an unfinished one still count
    // as a success.
    f(E, DO_IF_EQUAL, A(&bInteractiveShot), 0, 1)(E, DO_IF_EQUAL, A(&inRegB), 0, 4);
    f(E, DO_SET_GLOBAL, A(&bUserAbort), 1, 1)(E, DO_ENDIF)(E, DO_ENDIF);
    f(E, DO_IF_EQUAL, A(&bUserAbort), 0, 1)(E, DO_REDRAW)(E, DO_ENDIF);
    f(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445);
}

void fillHollowedContour() {
    Steps f(scriptMakeHollowedContour);
    f(P, DO_SET_GLOBAL, A(&bPolishAllowed), 0, 1);
    f(P, DO_CLEAR_SELECTION)(P, DO_SET_CURSOR, 0x15);
    f(P, DO_COPY_GLOBAL, A(&bSaveBool), A(&match.bMatchNodes), 1);
    f(P, DO_SET_GLOBAL, A(&match.bMatchNodes), 1, 1);
    f(P, DO_SET_GLOBAL, A(&bSelectFatherObjectFirst), 1, 1);
    f(P, DO_ADD_RETAINED_GHOST, A(&Interactive_HollowDrawProfile));
    f(I, DO_MESSAGE, 775);
    f(I, DO_GET_NODE, SP_CLICTIME | SP_NODECONSULTMUSTALLREADYEXIST | SP_OBJECTNODE);
    // The profile is added before the long-click test, so the object under the closing long click
    // belongs to the region as well.
    f(I, DO_CALL, ScriptAddr(&Interactive_HollowAddProfile));
    f(I, DO_IF_LONG_CLICK)(I, DO_NEXT)(I, DO_ENDIF);
    f(E, DO_REMOVE_RETAINED_GHOST);
    f(E, DO_COPY_GLOBAL, A(&match.bMatchNodes), A(&bSaveBool), 1);
    // This runs after a cancel too, because the action itself tests bUserAbort and must clear the
    // collected paths in either case.
    f(E, DO_CALL, ScriptAddr(&Interactive_HollowCalculateSelection));
    f(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445);
}

// The window point of the first pick, truncated as the contour search takes it.
bool firstPickPoint(int* x, int* y) {
    // Without a pick the outputs stay unset, so callers must test the answer before using x and y.
    if (inNbNode < 1 || !pinNode) return false;
    *x = int(pinNode[0].xs), *y = int(pinNode[0].ys);
    return true;
}

// A contour found in a locked layer is not taken.
bool refuseLocked(LAYER* layer) {
    // True means the selection has already been freed and redrawn, and the caller has only to give
    // up.
    if (!LAY_IsLocked(layer)) return false;
    Selection_Free(layer);
    Selection_Draw(-1);
    return true;
}

// The length of the chain of the layer's selected nodes, closed when a vector joins its last node to its first.
double chainLength(const LAYER* l) {
    // The order of the selection list is the order of the chain. Three nodes with sides 3 and 4
    // give 7, or 12 when a vector of length 5 joins the last to the first.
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
    // The unit name is added only in metric display and for a unit code from 0 to 13, which keeps
    // the index inside the name table.
    std::snprintf(line, sizeof line, "%s %s %s", LS(175), number,
                  bMetricDisplay && iWorldUnitCode >= 0 && iWorldUnitCode < 14 ? szWorldUnit[iWorldUnitCode] : "");
    PutStringToScrap(line);
    SBAR_Action(0x801000, 2, line, 0, &COLOR_TIPYELLOW, 0, nullptr);
}

// The layer's selection becomes the previous one (in the saved list) toggled by the contour's nodes.
void toggleIntoPrevious(LAYER* l) {
    // After the swap selNode holds the previous selection and selNodeSaved the contour. With 1, 2,
    // 3 selected before and a contour of 3, 4, node 4 is added and node 3 dropped, leaving 1, 2,
    // 4.
    std::swap(l->selNode, l->selNodeSaved);
    // Membership is recorded before anything is added, because Selection_AddNode changes the list
    // being compared. The flags are indexed by node number, so both lists must hold valid nodes of
    // this layer.
    std::vector<uint8_t> before(size_t(l->iNbNode), 0), contour(size_t(l->iNbNode), 0);
    for (int i = 0; i < l->selNode.iNb; ++i) before[size_t(l->selNode.pList[i])] = 1;
    for (int i = 0; i < l->selNodeSaved.iNb; ++i) contour[size_t(l->selNodeSaved.pList[i])] = 1;
    for (int n = 0; n < l->iNbNode; ++n)
        if (contour[size_t(n)] && !before[size_t(n)]) Selection_AddNode(l, n, 0, 0, 0);
    int kept = 0;
    // The list is compacted in place: kept never passes i, so no entry is overwritten before it is
    // read, and the order of the remaining nodes is preserved.
    for (int i = 0; i < l->selNode.iNb; ++i) {
        const int n = l->selNode.pList[i];
        if (!(contour[size_t(n)] && before[size_t(n)])) l->selNode.pList[kept++] = n;
    }
    l->selNode.iNb = kept;
}

void dropSaved(LAYER* l) {
    // A size of 0 releases the block. The list is then reset so that neither a stale pointer nor a
    // stale count stays in the layer.
    if (l->selNodeSaved.pList) AllocPtr2_(&l->selNodeSaved.pList, 0, 0);
    l->selNodeSaved = SELLIST{nullptr, 0};
}

}  // namespace

uint8_t Interactive_SelByPolygon(const SCRIPT*) {
    // With Shift held the existing selection stays and the polygon adds to it.
    if (!(plat::CurrentModifiers() & plat::kModShift)) Selection_Free(nullptr);
    // Two corners or fewer enclose nothing, hence the beep, but the action goes on so that the
    // point pick below can still serve a single click.
    if (inNbNode <= 2) Sound(1);
    std::vector<float> xy;
    for (int i = 0; pinNode && i < inNbNode; ++i) {
        // The region is a flat list of x, y pairs truncated to whole pixels: four corners give
        // eight numbers.
        xy.push_back(float(int(pinNode[i].xs)));
        xy.push_back(float(int(pinNode[i].ys)));
    }
    const ZONEREGION region{xy.data(), inNbNode};
    bool picked = false;
    // When the zone selects nothing, the last corner is tried as an ordinary click on the drawing.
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
    // A chain of fewer than three nodes stays selected but is neither oriented nor measured, and
    // the tool still ends normally.
    if (layer->selNode.iNb < 3) return 1;
    Selection_Orientate(layer, 1);
    reportLength(chainLength(layer));
    return 1;
}

uint8_t Interactive_SelectByContourNoOrient(const SCRIPT*) {
    // The modifiers are read before the search, so releasing Shift while it runs does not change
    // the result.
    const uint32_t modifiers = plat::CurrentModifiers();
    int x, y;
    LAYER* layer = nullptr;
    if (!firstPickPoint(&x, &y) || !Selection_AddByContour(x, y, &layer) || !layer) return 0;
    if (refuseLocked(layer)) {
        // The contour search leaves the previous selection in the saved list, which must be
        // released on this way out as well as on the normal one.
        dropSaved(layer);
        return 0;
    }
    if ((modifiers & plat::kModShift) && layer->selNodeSaved.iNb > 0) toggleIntoPrevious(layer);
    dropSaved(layer);
    Selection_Draw(-1);
    return 1;
}

namespace {

// The node loop's screen points as a closed path of the overlay context.
void loopPath(plat::Context* c, const LAYER* l, const int32_t* list, int count) {
    for (int i = 0; i < count; ++i) {
        const int n = list[i];
        // Node numbers outside the layer are skipped rather than read.
        if (n < 0 || n >= l->iNbNode) continue;
        if (i == 0) plat::MoveTo(c, l->pNode[n].xs, l->pNode[n].ys);
        else plat::LineTo(c, l->pNode[n].xs, l->pNode[n].ys);
    }
    // Closing the path draws the side from the last node to the first, so the list need not repeat
    // its first node.
    plat::ClosePath(c);
}

// The region the collected profiles enclose, outer ones around their holes, filled in translucent blue.
void paintRegion(const LAYER* l, const int32_t* loop, int count) {
    plat::Context* c = hwndDraw ? OVERLAY_GetOverlayContext(hwndDraw, 0) : nullptr;
    // Nothing is painted without an overlay, or when the loop has fewer than three nodes.
    if (!c || !loop || count < 3) return;
    plat::SaveState(c);
    plat::SetFillColour(c, {0, 0, 1, 0.25});
    plat::BeginPath(c);
    loopPath(c, l, loop, count);
    plat::FillPath(c);
    plat::RestoreState(c);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 0);
}

}  // namespace

// Serves as the tool's retained ghost and is also called directly after each added profile. It
// strokes each collected path separately, so holes show their own outline.
uint8_t Interactive_HollowDrawProfile(int) {
    plat::Context* c = hwndDraw ? OVERLAY_GetOverlayContext(hwndDraw, 0) : nullptr;
    if (!c || !pLayerCur) return 1;
    plat::SaveState(c);
    plat::SetStrokeColour(c, {0, 0, 1, 0.9});
    plat::SetLineWidth(c, 2);
    plat::BeginPath(c);
    for (int p = 0; p < iNbPath; ++p) loopPath(c, pLayerCur, pPathTable[p].pNodeList, pPathTable[p].iNbNode);
    plat::StrokePath(c);
    plat::RestoreState(c);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 0);
    return 1;
}

uint8_t Interactive_HollowAddProfile(const SCRIPT*) {
    LAYER* l = pLayerCur;
    // The pick step leaves the clicked object's nodes selected, and that selection is the profile.
    // An empty one or a locked layer beeps and cancels the tool.
    if (!l || l->selNode.iNb == 0 || LAY_IsLocked(l)) {
        if (l && LAY_IsLocked(l)) {
            Selection_Free(l);
            Selection_Draw(-1);
        }
        Sound(2);
        return 0;
    }
    const int count = l->selNode.iNb;
    // The path gets its own copy of the node list, because the layer's selection can change while
    // further profiles are picked.
    int32_t* copy = nullptr;
    if (!AllocPtr2_(&copy, 0, count * int(sizeof(int32_t)))) return 0;
    std::memcpy(copy, l->selNode.pList, size_t(count) * sizeof(int32_t));
    // Outside the flat views, the profile's own plane is the one its region is worked in.
    if (Model_PlaneIndexOfView(iLastShow) < 0) {
        float nx, ny, nz;
        Node_ListGetNormale(l, copy, count, &nx, &ny, &nz);
        const float a = std::fabs(nx), b = std::fabs(ny), c = std::fabs(nz);
        // The largest component of the normal chooses the plane: a normal of (0.1, -0.9, 0.3)
        // gives 2. On a tie x wins over y, and y over z.
        iLastLastShow = a >= b && a >= c ? 1 : b >= a && b >= c ? 2 : 0;
        Model_InitXYZ();
    }
    if (!AFG_AddPNumNodeAsPath(copy, count, l)) return 0;
    AFG_BuildPathHierarchy(l);
    AFG_DisposeSonMatrix();
    int n = 0;
    // The loop belongs to this function, which frees it after painting the preview.
    int32_t* loop = AFG_MakepNumNodeUsingBridge(pPathTable, iNbPath, l, &n);
    paintRegion(l, loop, n);
    if (loop) AllocPtr2_(&loop, 0, 0);
    Interactive_HollowDrawProfile(0);
    // Only the hierarchy is undone; the profiles stay in the path table, so the next pick or the
    // final calculation can rebuild it with the new profile included.
    AFG_ResetPathHierarchy();
    return 1;
}

uint8_t Interactive_HollowCalculateSelection(const SCRIPT*) {
    LAYER* l = pLayerCur;
    // Cancelled, or nothing collected: the tool is ending anyway, its epilogue goes on.
    if (bUserAbort || !l || iNbPath == 0) {
        AFG_ClearPathSystem();
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 13);
        return 1;
    }
    AFG_BuildPathHierarchy(l);
    int n = 0;
    int32_t* loop = AFG_MakepNumNodeUsingBridge(pPathTable, iNbPath, l, &n);
    if (!loop) {
        AFG_ClearPathSystem();
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 13);
        return 1;
    }
    // The undo record comes before the first change to the layer, so that undoing brings back the
    // state without the new object.
    Undo_AddToUndo(l->iNum, 1, 806, 1, -1);
    if (l->selNode.pList) AllocPtr2_(&l->selNode.pList, 0, 0);
    // The layer takes ownership of the loop here, which is why it is not freed below.
    l->selNode = SELLIST{loop, n};
    Object_CreateFromSelection(l, "PNG_HOLES", 0, 0);
    // Taken after the object is created, this is the number of the first triangle corner to be
    // added.
    const int before = l->iNbNode;
    // One contour per profile, the holes flagged, in the plane of the view.
    CLIPPOLYGON set{0, nullptr, nullptr};
    double depth = 0;
    for (int p = 0; p < iNbPath; ++p) {
        double d = 0;
        CLIPVERTEX* v = CSG_MakeNodeListFromPNodes(l, pPathTable[p].pNodeList, pPathTable[p].iNbNode, &d);
        if (!v) continue;
        // The corners share one depth, that of the last profile that could be converted.
        depth = d;
        CLIPCONTOUR contour{pPathTable[p].iNbNode, v};
        poly_add_contour(&set, &contour, pPathTable[p].iState == PATH_HOLE ? 1 : 0);
        // The vertices are released while the set is still in use, which relies on
        // poly_add_contour keeping its own copy.
        AllocPtr2_(&v, 0, 0);
    }
    TRIANGLELIST* triangles = ConstraintDelaunay(&set);
    poly_free_polygon(&set);
    const int t = triangles ? triangles->count : 0;
    // Room is needed for three separate corners per triangle: 4 triangles take 12 nodes, 4 facets
    // and 12 selection entries. If any request fails, no facet is added.
    if (t > 0 && Node_AddNb(l, 3 * t) && Facet_AddNb(l, t) && Selection_AddNodeNb(l, 3 * t)) {
        std::vector<CLIPVERTEX> corners(size_t(3 * t));
        for (int k = 0; k < 3 * t; ++k) TriangleList_GetCorner(triangles, k, &corners[size_t(k)].x, &corners[size_t(k)].y);
        CSG_BooleanPolyNodeAdd(l, corners.data(), 3 * t, depth, 1);
        // The new corners join the outline in the selection, which is what the merging step below
        // works on.
        for (int k = before; k < l->iNbNode; ++k) Selection_AddNode(l, k, 1, 0, 0);
        // Triangle k uses three consecutive nodes: with before at 100, triangle 2 takes 106, 107
        // and 108. The bound stops the loop if fewer nodes were added than expected.
        for (int k = 0; before + 3 * k + 2 < l->iNbNode && k < t; ++k)
            Facet_Add(l, 0, 0, 3, uint32_t(before + 3 * k), uint32_t(before + 3 * k + 1), uint32_t(before + 3 * k + 2),
                      0, nullptr, 0, 0);
    }
    std::free(triangles);
    // The triangles' corners merged with the outline's nodes.
    Model_OptimizeSelection(0, 0.001f, nullptr, nullptr);
    Model_Calcul(5, &rectDrawWin);
    LAY_SetPointCount();
    ObjectManager_ResetNeeded(4);
    // The path table is read until the contours are built, so it can be cleared only after that.
    AFG_ClearPathSystem();
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 13);
    return 1;
}

// Started with no command number and in neither one-shot nor polish mode, so the corner loop
// repeats until it is validated.
void Interactive_StartSelByPolygon() { Interactive_PlayScript(scriptSelByPolygon, 0, 0, 0); }

namespace {

bool anySelected() {
    // The layer range includes iLastLayer and may have empty slots; without a layer table the
    // answer is false.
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
    // A non-zero gate means the call is already answered, for instance because the command is
    // disabled, and no tool starts.
    if (Command_Gate(call, bits)) return call.state;
    Interactive_PlayScript(script, bInteractiveShot, call.id, bPolish);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}
int32_t contour(COMMANDCALL& c) {
    // Both commands need at least one vector to follow. 663 gets the ordered, measured variant and
    // 813 the one that can toggle.
    return play(c, anyVectors() ? 0 : kCmdDisabled, c.id == 663 ? scriptSelectByContour : SelectByContourNoOrient);
}
int32_t rotateLayers(COMMANDCALL& c) { return play(c, anySelected() ? 0 : kCmdDisabled, scriptSelectionRotateLayers); }
int32_t addFacet(COMMANDCALL& c) { return play(c, 0, scriptAddFacet); }
// The region between closed outlines, from the objects of the current layer clicked one after the other.
int32_t hollowedContour(COMMANDCALL& c) {
    if (Command_Gate(c, !pLayerCur || pLayerCur->iNbObject == 0 ? Command_Off("the current layer has no object") : 0))
        return c.state;
    ObjectManager_ResetNeeded(16);
    // The path system must be empty before the tool starts, because the ghost and the actions read
    // its table from the first pick on.
    AFG_InitPathSystem();
    Command_OnCommand(nullptr, 379, 0, 0);  // the profiles are picked as node selections
    // One-shot is forced whatever the user's setting. It does not limit the number of profiles,
    // since they are picked in an inner loop, which always repeats.
    Interactive_PlayScript(scriptMakeHollowedContour, 1, c.id, bPolish);
    return Command_Finish(c, CommandOutcome::ActedRedraw);
}

}  // namespace

void SelTools_Install() {
    // The tables are filled before any handler is registered, because until then they hold nothing
    // but end steps.
    fillPolygon();
    fillContours();
    fillRotateLayers();
    fillAddFacet();
    fillHollowedContour();
    Command_SetHandler(806, hollowedContour);
    for (int32_t id : {663, 813}) Command_SetHandler(id, contour);
    Command_SetHandler(733, rotateLayers);
    Command_SetHandler(773, addFacet);
}
