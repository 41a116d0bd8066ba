/*
 * Runs the ring cut as a tool whose script steps call one service routine. The start marks the
 * working facets and builds their cage in the mesh library; while the script waits for a click,
 * the ghost finds the edge under the pointer and draws a trial cut; the click writes the cut to
 * the layer. One record carries the edge and point between these steps. A start replaces the
 * shared snapping settings, so a run has to end through a cancel or an exit, which put them back.
 */
#include "sculpt/manualcut.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "drawing/drawwin.h"
#include "drawing/cursor.h"
#include "drawing/ghost.h"
#include "drawing/match.h"
#include "drawing/retained.h"
#include "drawing/snapbar.h"
#include "interactive/tools.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/vector.h"
#include "platform/graphics.h"
#include "sculpt/meshbridge.h"
#include "sculpt/meshdraw.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/undo.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/evaluator.h"
#include "windowing/window.h"

RINGCUT3D* pCurrentEdgeAndPoint = nullptr;
// MANUALCUT_FillScript writes 14 steps and then DO_END, 15 entries in all, so one entry is spare;
// more steps need a larger array.
SCRIPT scriptManualCut[16];

namespace {

MATCHINFO g_savedMatch;
bool g_typed = false;  // the edge and point come from the entry bar: the pointer does not move them until the cut
// The last edge the pointer was over: a value typed into the entry bar applies to it, since the pointer leaves
// the edge on its way to the bar.
int32_t g_lastA = -1, g_lastB = -1;
int32_t g_entryLevel = -1;  // the main journal's last block when the run began

void redraw()
{
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
}

bool usableCage(const RINGCUT3D* r) { return r && r->cage && !r->cage->failed; }

uint8_t geometryChanged(int)
{
    if (pCurrentEdgeAndPoint)
        MANUALCUT_RegenCage(pCurrentEdgeAndPoint);
    return 1;
}

// The loop through the point under the pointer, in the rubber band's context.
int followGhost(plat::Context* c, const CLICKNODE* mouseUse)
{
    RINGCUT3D* r = pCurrentEdgeAndPoint;
    if (!r || !c || !mouseUse || !usableCage(r))
        return 1;
    if (!g_typed && !MANUALCUT_EdgeUnder(r, mouseUse->xs, mouseUse->ys))
        return 1;
    if (NkGetLevelCount() <= 0) {
        Sound(11);
        return 1;
    }
    if (!RINGCUT_Cut(r)) {
        Sound(11);
        return 1;
    }
    MESH* m = r->cage;
    // Levels count from 0, so the trial cut is the top one: with 2 levels, level 1 is extracted.
    if (MESH_Extract(m, uint32_t(NkGetLevelCount() - 1), 0)) {
        MESH_ProjectForGhost(m);
        plat::SaveState(c);
        plat::SetAntialias(c, true);
        plat::SetLineDash(c, {});
        plat::SetLineWidth(c, 0.5);
        plat::SetStrokeColour(c, MESH_GhostContrastColour());
        RINGCUT_StrokeCutLines(c, m);
        plat::RestoreState(c);
    }
    // Frees the extracted arrays and pops one level, also when nothing was extracted; without the
    // pop, each pointer move would cut the result of the previous trial instead of the cage.
    MESH_Free(m, 1, 1);
    return 1;
}

// The facets whose nodes are all selected become the working facets, the others get the excluded mark.
std::vector<int32_t> markWorking(LAYER* layer)
{
    std::vector<int32_t> out;
    int count = 0;
    if (int32_t* list = Facet_FacetListFromNodeList(layer, layer->selNode.pList, layer->selNode.iNb, &count)) {
        out.assign(list, list + count);
        AllocPtr2_(&list, 0, 0);
    }
    MESH_MarkAllFacetsBut(layer, out.data(), int(out.size()));
    return out;
}

RINGCUT3D* endRun(RINGCUT3D* r, bool cancel)
{
    // The subscriber leaves the list first, and the global record is null before the undo below,
    // so a geometry change raised by that undo cannot rebuild a cage for a finished run.
    pGeometryChangeSubscribers = RETAINEDGHOST_RemoveProc(pGeometryChangeSubscribers, geometryChanged);
    if (r) {
        r->cage = MESH_Destroy(r->cage);
        AllocPtr2_(&r, 0, 0);
    }
    pCurrentEdgeAndPoint = nullptr;
    g_typed = false;
    g_lastA = g_lastB = -1;
    match = g_savedMatch;
    MatchBox_UpdateFromExternalCommand();
    NkRemoveMeshes();
    if (cancel && pUndoSystem && g_entryLevel >= -1)
        UNDO_UndoToLevel(pUndoSystem, g_entryLevel);
    g_entryLevel = -1;
    if (LAYER* l = pLayerCur)
        Model_CalculLayerGeometryExtrema(l, 0);
    Model_Calcul(5, &rectDrawWin);
    return nullptr;
}

}  // namespace

RINGCUT3D* MANUALCUT_OnInit(LAYER* layer)
{
    if (!layer)
        return nullptr;
    RINGCUT3D* r = nullptr;
    if (!AllocPtr2_(&r, 0, int(sizeof(RINGCUT3D))))
        return nullptr;
    RINGCUT_Init(r);
    // From here on, each early return must put `match` back from g_savedMatch, as both failure
    // branches below do.
    MANUALCUT_ForceSnap(&g_savedMatch);
    Facet_SetLayerVirtualFlag(layer);
    const std::vector<int32_t> facets = markWorking(layer);
    if (facets.empty()) {
        match = g_savedMatch;
        MatchBox_UpdateFromExternalCommand();
        AllocPtr2_(&r, 0, 0);
        Sound(11);
        return nullptr;
    }
    r->cage = MESH_GenerateCageWithFacetList(layer, 0, 1, facets.data(), int(facets.size()), 1);
    if (!usableCage(r)) {
        Facet_SelectionFree(layer);
        // The refused facets are listed in the cage record, so they are drawn before MESH_Destroy
        // frees that list.
        if (r->cage)
            MESH_DrawDubiousMesh(r->cage, 0, nullptr, nullptr);
        r->cage = MESH_Destroy(r->cage);
        match = g_savedMatch;
        MatchBox_UpdateFromExternalCommand();
        AllocPtr2_(&r, 0, 0);
        Sound(11);
        return nullptr;
    }
    int found = -1;
    if (Object_DoesObjectExist(layer->selNode.pList, layer->selNode.iNb, layer->pObject, layer->iNbObject, &found) &&
        found >= 0 && found < layer->iNbObject)
        r->object = found;
    g_entryLevel = pUndoSystem ? pUndoSystem->undoLastIndex : -1;
    g_lastA = g_lastB = -1;
    g_typed = false;
    r->vectorsOnNewEdges = 1;
    pGeometryChangeSubscribers = RETAINEDGHOST_Add(pGeometryChangeSubscribers, geometryChanged);
    return r;
}

void MANUALCUT_ForceSnap(MATCHINFO* saved)
{
    if (saved)
        *saved = match;
    match.bMatchNodes = match.bAlignOnX = match.bAlignOnY = match.bMatchVectors = 0;
    match.iVectorMode = 0;
    match.bMatchVectorEntity = 1;
    match.bConstructionLines = 0;
    match.bSnapFrames = 0;
    match.bMatchWorkingPlane = 0;
    MatchBox_UpdateFromExternalCommand();
}

RINGCUT3D* MANUALCUT_OnCancel(RINGCUT3D* r) { return endRun(r, true); }
RINGCUT3D* MANUALCUT_OnExit(RINGCUT3D* r) { return endRun(r, false); }

bool MANUALCUT_EdgeUnder(RINGCUT3D* r, float x, float y)
{
    LAYER* found = nullptr;
    int nearNode = -1, farNode = -1;
    LAYER* l = pLayerCur;
    if (!r || !l || !Vector_Find(int(std::lround(x)), int(std::lround(y)), &found, &nearNode, &farNode, 0, 1) ||
        found != l || nearNode < 0 || farNode < 0 || nearNode >= l->iNbNode || farNode >= l->iNbNode) {
        // Only the record loses the edge here; g_lastA and g_lastB stay as they were for
        // MANUALCUT_TypedEntry to fall back on.
        if (r)
            r->nodeA = r->nodeB = -1;
        return false;
    }
    // The edge runs from its lower node number whichever end is nearer the pointer, so distances
    // do not jump to the other end as the pointer passes the middle; reverseEdge swaps the ends.
    const int low = std::min(nearNode, farNode), high = std::max(nearNode, farNode);
    r->nodeA = r->reverseEdge ? high : low;
    r->nodeB = r->reverseEdge ? low : high;
    const NODE& A = l->pNode[r->nodeA];
    const NODE& B = l->pNode[r->nodeB];
    // The place along the edge of the point nearest to the pointer on the screen.
    const float sx = B.xs - A.xs, sy = B.ys - A.ys;
    const float s2 = sx * sx + sy * sy;
    // With A at screen (100, 100), B at (300, 100) and the pointer at (150, 120), s2 is 40000 and
    // t is 50 * 200 / 40000 = 0.25. Past an end t stays at 0 or 1, and an edge seen end-on gives
    // 0.
    const float t = s2 > 0 ? std::clamp(((x - A.xs) * sx + (y - A.ys) * sy) / s2, 0.0f, 1.0f) : 0.0f;
    const float d[3] = {B.x - A.x, B.y - A.y, B.z - A.z};
    r->edgeLength = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The screen fraction is applied to the model edge, reading x, y and z as three consecutive
    // floats: for a model length of 8, t = 0.25 gives a distance of 2.
    for (int k = 0; k < 3; ++k)
        r->cutPoint[k] = (&A.x)[k] + t * d[k];
    r->distance = t * r->edgeLength;
    r->ratio = r->edgeLength > 0 ? r->distance / r->edgeLength : 0.0f;
    g_lastA = r->nodeA, g_lastB = r->nodeB;
    return true;
}

bool MANUALCUT_Cut(RINGCUT3D* r)
{
    LAYER* l = pLayerCur;
    // A point at the far end is refused, and so is an edge of zero length, since 0 <= 0; a
    // distance of 0 on a longer edge passes this test.
    if (!r || !l || r->nodeA < 0 || r->nodeB < 0 || r->edgeLength <= r->distance) {
        Sound(11);
        return false;
    }
    bool onWorking = false;
    for (int f = 0; f < l->iNbFacet && !onWorking; ++f)
        onWorking = !(l->pFacet[f].wFlags & FACET_CAGEMARK) && Facet_FindNodePairInFacet(&l->pFacet[f], r->nodeA, r->nodeB) >= 0;
    if (!onWorking)
        return false;
    if (!RINGCUT_Cut(r)) {
        Sound(11);
        return false;
    }
    const bool written = RINGCUT_Generate(r, l, 854);
    Facet_SetLayerVirtualFlag(l);
    pGeometryChangeSubscribers = RETAINEDGHOST_Draw(pGeometryChangeSubscribers);
    return written;
}

bool MANUALCUT_CutAtClick(RINGCUT3D* r)
{
    // The click's own position is looked up again, so the cut does not rest on the last pointer
    // move. If no edge lies there, the record holds -1 and MANUALCUT_Cut beeps.
    if (r && !g_typed && inNbNode > 0 && pinNode)
        MANUALCUT_EdgeUnder(r, pinNode[inNbNode - 1].xs, pinNode[inNbNode - 1].ys);
    g_typed = false;
    return MANUALCUT_Cut(r);
}

void MANUALCUT_RegenCage(RINGCUT3D* r)
{
    LAYER* l = pLayerCur;
    if (!r || !l)
        return;
    NkRemoveMeshes();
    Facet_SetLayerVirtualFlag(l);
    RINGCUT_RegenCageWithMarkedFacet(r, 1);
    // Node numbers taken before the change may now name other nodes, so both copies of the edge
    // are dropped; a typed value is refused until the pointer finds an edge again.
    r->nodeA = r->nodeB = -1;
    g_lastA = g_lastB = -1;
    redraw();
}

bool MANUALCUT_TypedEntry(const char* text, float point[3])
{
    RINGCUT3D* r = pCurrentEdgeAndPoint;
    if (r && (r->nodeA < 0 || r->nodeB < 0))
        r->nodeA = g_lastA, r->nodeB = g_lastB;
    if (!r || !text || r->nodeA < 0 || r->nodeB < 0 || !RINGCUT_Get_DistanceFrom_K(r))
        return false;
    std::string entry = text;
    while (!entry.empty() && entry.back() == ' ')
        entry.pop_back();
    const bool percent = !entry.empty() && entry.back() == '%';
    if (percent)
        entry.pop_back();
    double v = 0;
    if (!Imperial_Evaluate(entry.c_str(), &pVar, &iNbVar, &v, iWorldUnitCode, 1))
        return false;
    if (percent) {
        // "25%" leaves 25 for the evaluator, which becomes a ratio of 0.25, and the distance is
        // derived from it. A plain value goes the other way, from distance to ratio.
        r->ratio = float(v * 0.01);
        RINGCUT_Get_DistanceFrom_K(r);
    } else {
        r->distance = float(v);
        RINGCUT_Get_K_FromDistance(r);
    }
    std::copy(r->cutPoint, r->cutPoint + 3, point);
    g_typed = true;
    return true;
}

uint8_t MANUALCUT_InteractiveScanner(const SCRIPT*, int32_t)
{
    // The complement moves between 0 and 255, and MANUALCUT_EdgeUnder tests for non-zero; a stored
    // 1 would become 254 and still count as reversed. The swap shows at the next lookup under the
    // pointer.
    if (pCurrentEdgeAndPoint)
        pCurrentEdgeAndPoint->reverseEdge = uint8_t(~pCurrentEdgeAndPoint->reverseEdge);
    return 1;
}

void MANUALCUT_SetEntryLevel(int32_t level) { g_entryLevel = level; }

bool MANUALCUT_CheckUNDOPossible()
{
    // For a run begun at block 5, a first cut makes the last index 6 and the answer true; undoing
    // it brings back 5 and the answer false.
    return pCurrentEdgeAndPoint && pUndoSystem && pUndoSystem->undoLastIndex > g_entryLevel;
}

uint8_t MANUALCUT_ScriptServices(const SCRIPT* step)
{
    switch (step ? int(step->i64Param1) : 0) {
    case 1:
        pCurrentEdgeAndPoint = MANUALCUT_OnInit(pLayerCur);
        if (!pCurrentEdgeAndPoint) {
            MessageBox(hwndDraw, LS(863), LS(862), 0x4A1);
            return 0;
        }
        return 1;
    case 2:
        MANUALCUT_CutAtClick(pCurrentEdgeAndPoint);
        return 1;
    case 3:
        pCurrentEdgeAndPoint = MANUALCUT_OnCancel(pCurrentEdgeAndPoint);
        redraw();
        return 1;
    case 4:
        pCurrentEdgeAndPoint = MANUALCUT_OnExit(pCurrentEdgeAndPoint);
        redraw();
        return 1;
    default:
        return 1;
    }
}

void MANUALCUT_FillScript(SCRIPT* sc, INTERACTIVEACTION services, bool repeated)
{
    int n = 0;
    auto step = [&](uint32_t cls, uint32_t op, int64_t p = 0, int64_t p1 = 0, int64_t p2 = 0) {
        sc[n++] = SCRIPT{cls, op, p, p1, p2};
    };
    // Only the four click steps change class with `repeated`; the start and epilogue steps are the
    // same in both forms.
    const uint32_t click = repeated ? LC_INNERLOOP : LC_PLAIN;
    step(LC_PLAIN, DO_SET_CURSOR, 0);
    step(LC_PLAIN, DO_CALL, ScriptAddr(services), 1);
    step(click, DO_SET_GHOST, int64_t(GM_NODE_ON_VECTOR));
    step(click, DO_GET_NODE, 0, 0, ScriptAddr(MANUALCUT_InteractiveScanner));
    step(click, DO_CALL, ScriptAddr(services), 2);
    step(click, DO_KEEP_PICKED, 0);
    step(LC_EPILOGUE, DO_SET_CURSOR, 0);
    step(LC_EPILOGUE, DO_IF_EQUAL, ScriptAddr(&bUserAbort), 1, 1);
    step(LC_EPILOGUE, DO_CALL, ScriptAddr(services), 3);
    step(LC_EPILOGUE, DO_ENDIF);
    step(LC_EPILOGUE, DO_IF_EQUAL, ScriptAddr(&bUserAbort), 0, 1);
    step(LC_EPILOGUE, DO_CALL, ScriptAddr(services), 4);
    step(LC_EPILOGUE, DO_ENDIF);
    step(LC_EPILOGUE, DO_KEEP_PICKED, 0);
    sc[n] = SCRIPT{0, DO_END, 0, 0, 0};
}

void MANUALCUT_InstallScripts()
{
    // Ties the ghost to the figure that the script's DO_SET_GHOST step selects; without it a
    // waiting click would show no trial loop.
    Ghost_SetFigure(GM_NODE_ON_VECTOR, followGhost);
    MANUALCUT_FillScript(scriptManualCut, MANUALCUT_ScriptServices, true);
}
