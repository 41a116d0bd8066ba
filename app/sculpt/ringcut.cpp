/*
 * Cuts a ring through a layer's mesh from a point on one edge, previewing it while a palette stays
 * open. The edge is the pair nodeA and nodeB, and ratio and distance are two views of the same cut
 * point, each recomputed when the other changes. The cage is built from the facets without
 * FACET_CAGEMARK; the library cuts it, and the ghost and the written result both come from the
 * library's last level. While the palette is open, its own undo journals replace the main ones, so
 * that closing can keep the cuts or take them all back.
 */
#include "sculpt/ringcut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "drawing/retained.h"
#include "drawing/snapbar.h"
#include "managers/objectmanager.h"
#include "meshlib/nkmesh.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "sculpt/meshbridge.h"
#include "sculpt/meshdraw.h"
#include "sculpt/meshfreeze.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/help.h"
#include "view/depthfilter.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/selzone.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/window.h"

RINGCUT3D RingCut3D;

namespace {

uint32_t sig(const char (&s)[5]) { return plat::FourCC(s); }
ControlRef ctl(HWND w, const char (&s)[5]) { return w ? GrabCRef(w, sig(s), 0) : nullptr; }

// Texts of the palette's refusal: its title and the reason.
constexpr int kRefusedTitle = 2500, kRefusedText = 2501;

// Non-null only while the palette's own journals are in force; the closing code tests it to know
// whether there is anything to put back.
UNDOSYSTEM* g_mainUndo = nullptr;  // the journals in force when the palette opened
// The two snapping switches as onInitDialog found them, put back by closePalette.
uint8_t g_nodeOnVectorSave = 0, g_vectorSave = 0;

void redraw(int flags)
{
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, flags);
}

bool usableCage(const RINGCUT3D* r) { return r->cage && !r->cage->failed; }

void clearGhost()
{
    if (!hwndDraw)
        return;
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 2);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 2);
}

// Nodes are looked up by index each time and not held by pointer, since the array can move or
// shrink between calls. An index out of range gives null.
const NODE* nodeOf(int n)
{
    LAYER* l = pLayerCur;
    return l && n >= 0 && n < l->iNbNode ? &l->pNode[n] : nullptr;
}

// Tells only that both nodes exist. Whether they form a side of a working facet is for
// RINGCUT_IsEdgeValid to say.
bool hasEdge(const RINGCUT3D* r) { return r->nodeA >= 0 && r->nodeB >= 0 && nodeOf(r->nodeA) && nodeOf(r->nodeB); }

void forgetEdge(RINGCUT3D* r) { r->nodeA = r->nodeB = -1; }

// The cut point at k along the edge, from the nodes as they are now; with length, the edge's length too.
void placePoint(RINGCUT3D* r, bool length)
{
    const NODE* a = nodeOf(r->nodeA);
    const NODE* b = nodeOf(r->nodeB);
    if (!a || !b)
        return;
    const float d[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
    if (length)
        r->edgeLength = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // With x at 10 and 30 and a ratio of 0.25, the point lies at 10 + 0.25 * 20 = 15.
    r->cutPoint[0] = a->x + r->ratio * d[0];
    r->cutPoint[1] = a->y + r->ratio * d[1];
    r->cutPoint[2] = a->z + r->ratio * d[2];
}

// k from the distance, both clamped to the edge.
void ratioFromDistance(RINGCUT3D* r)
{
    // Relies on edgeLength from the last measuring placePoint. On an edge 20 long, a distance of 5
    // gives 0.25, 30 gives 1 with the distance cut back to 20, and -5 gives 0 for both. An edge
    // without length gives 0 and avoids the division.
    float k = r->edgeLength > 0 ? r->distance / r->edgeLength : 0.0f;
    if (k > 1) {
        k = 1;
        r->distance = r->edgeLength;
    } else if (k < 0) {
        k = 0;
        r->distance = 0;
    }
    r->ratio = k;
    placePoint(r, false);
}

void showDistance(RINGCUT3D* r)
{
    if (ControlRef c = ctl(r->window, "DVal")) {
        Edit_SetFloatCtrl(c, r->distance, 1, 3);
        plat::EnableControl(c, true);
    }
}

void clearDistance(RINGCUT3D* r)
{
    // Only the field is emptied and disabled; r->distance keeps its value.
    if (ControlRef c = ctl(r->window, "DVal")) {
        Edit_SetFloatCtrl(c, 0, 1, 3);
        plat::EnableControl(c, false);
    }
}

void showRatio(RINGCUT3D* r)
{
    if (ControlRef c = ctl(r->window, "TVal"))
        Edit_SetFloatCtrl(c, r->ratio * 100.0f, 0, 3);
}

// The working facets of the layer, in index order.
std::vector<int32_t> workingFacets(const LAYER* layer)
{
    std::vector<int32_t> out;
    for (int f = 0; layer && f < layer->iNbFacet; ++f)
        if (!(layer->pFacet[f].wFlags & FACET_CAGEMARK))
            out.push_back(f);
    return out;
}

uint8_t ghostAgain(int)
{
    // The subscriber lists pass no settings pointer, so these callbacks work on the global record
    // and do nothing to it once the palette is closed.
    if (!RingCut3D.window)
        return 0;
    RINGCUT_DrawGhost(&RingCut3D);
    return 1;
}

// The follow of a drag: while the selected nodes are dragged, the cut is made and drawn as it will be.
uint8_t followDrag(int)
{
    if (RingCut3D.window && pLayerCur)
        MESH_WithSelectionAtScreenPlaces(
            pLayerCur,
            [](void* r) {
                // The rebuild runs inside the callback so that the cage is made from the dragged
                // places of the nodes and not from their stored ones.
                RINGCUT_RegenCageWithMarkedFacet(static_cast<RINGCUT3D*>(r), 0);
                RINGCUT_IsEdgeValid(static_cast<RINGCUT3D*>(r));
            },
            &RingCut3D);
    return 1;
}

uint8_t geometryChanged(int)
{
    if (RingCut3D.window)
        RINGCUT_RegenCage(&RingCut3D);
    return 1;
}

plat::OSStatus paletteHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* r = static_cast<RINGCUT3D*>(user);
    TOOLPALETTEROUTES routes;
    // Closing the window is routed as Cancel, which takes the cuts back.
    routes.close = sig("Canc");
    routes.command = [r](uint32_t code, int) { RINGCUT_OnCommand(r, code); };
    // These two are the palette's number fields.
    routes.field = [](uint32_t code) { return code == sig("TVal") || code == sig("DVal"); };
    routes.wheel = [r](ControlRef c, uint32_t axis, int32_t delta) { RINGCUT_OnWheelMove(r, axis, delta, c); };
    return MESH_RouteToolPaletteEvent(r->window, e, routes);
}

void checkBoxes(RINGCUT3D* r)
{
    Button_SetCheckCtl(ctl(r->window, "ShoF"), r->showFacets);
    Button_SetCheckCtl(ctl(r->window, "ShoE"), r->showEdges);
    Button_SetCheckCtl(ctl(r->window, "VEdg"), r->vectorsOnNewEdges);
    Button_SetCheckCtl(ctl(r->window, "HidC"), r->cageViewFlag);
}

bool onInitDialog(RINGCUT3D* r)
{
    LAYER* layer = pLayerCur;
    if (!layer)
        return false;
    // Brings the hidden-side flags up to date before any cage is built from the layer.
    Facet_SetLayerVirtualFlag(layer);
    int count = 0;
    int32_t* list = Facet_FacetListFromNodeList(layer, layer->selNode.pList, layer->selNode.iNb, &count);
    if (!list || count <= 0) {
        if (list)
            AllocPtr2_(&list, 0, 0);
        return false;
    }
    // Stays -1 unless the selected nodes lead to an object of the layer. RINGCUT_Generate later
    // adds the new nodes to the object found here.
    r->object = -1;
    int found = -1;
    if (Object_DoesObjectExist(layer->selNode.pList, layer->selNode.iNb, layer->pObject, layer->iNbObject, &found) &&
        found >= 0 && found < layer->iNbObject)
        r->object = found;
    g_nodeOnVectorSave = match.bMatchVectorEntity;
    g_vectorSave = match.bMatchVectors;
    match.bMatchVectorEntity = 0;
    match.bMatchVectors = 1;
    MatchBox_UpdateFromExternalCommand();
    r->cageViewFlag = 1;
    checkBoxes(r);
    // Everything outside the list gets the mark, and from then on workingFacets returns just the
    // facets listed here.
    MESH_MarkAllFacetsBut(layer, list, count);
    AllocPtr2_(&list, 0, 0);
    showRatio(r);
    // The settings outlive the palette, so an edge from an earlier session is taken up again if it
    // is still a side of a working facet, and forgotten otherwise.
    if (RINGCUT_IsEdgeValid(r)) {
        showDistance(r);
    } else {
        clearDistance(r);
        forgetEdge(r);
    }
    RINGCUT_RegenCageWithMarkedFacet(r, 0);
    if (!usableCage(r)) {
        // The failed cage has to be drawn before it is destroyed, as the drawing reads it.
        if (r->cage)
            MESH_DrawDubiousMesh(r->cage, 0, nullptr, nullptr);
        r->cage = MESH_Destroy(r->cage);
        Sound(11);
        return false;
    }
    redraw(14);
    // The callbacks are subscribed only once there is a usable cage for them to work on.
    pGeometryChangeSubscribers = RETAINEDGHOST_Add(pGeometryChangeSubscribers, geometryChanged);
    pRetainedGhostDrawings = RETAINEDGHOST_Add(pRetainedGhostDrawings, ghostAgain);
    pDrawingsToPaint = RETAINEDGHOST_Add(pDrawingsToPaint, followDrag);
    Command_Post(379);  // the node selection mode
    RINGCUT_DrawGhost(r);
    return true;
}

// Puts back what the palette changed and closes it; the undo system of the palette is dropped.
void closePalette(RINGCUT3D* r)
{
    // The callbacks go first, so that the recalculation and redraw below cannot rebuild or draw a
    // cage that is being destroyed.
    pGeometryChangeSubscribers = RETAINEDGHOST_RemoveProc(pGeometryChangeSubscribers, geometryChanged);
    pRetainedGhostDrawings = RETAINEDGHOST_RemoveProc(pRetainedGhostDrawings, ghostAgain);
    pDrawingsToPaint = RETAINEDGHOST_RemoveProc(pDrawingsToPaint, followDrag);
    if (g_mainUndo) {
        // The palette's journals are freed and the main ones put back. Anything to be undone from
        // the palette's journal must therefore be undone before this function is called.
        if (pUndoSystem)
            UNDO_Free(pUndoSystem, 1);
        pUndoSystem = g_mainUndo;
        g_mainUndo = nullptr;
        // The point of view stays as the user left it.
        const POV pov = pCurPov ? *pCurPov : POV{};
        // Restores the drawing settings saved at opening. The current point of view is copied
        // beforehand and written back afterwards, or it would be lost with them.
        UTIL_SavDrawParam(1);
        if (pCurPov)
            *pCurPov = pov;
    }
    r->cage = MESH_Destroy(r->cage);
    Tavrel_DestroyScene(&tvScene, 1);
    clearGhost();
    match.bMatchVectorEntity = g_nodeOnVectorSave;
    match.bMatchVectors = g_vectorSave;
    MatchBox_UpdateFromExternalCommand();
    if (HWND w = r->window) {
        Rect frame;
        GetWindowRect(w, &frame);
        // The frame is kept as top, left, bottom, right, and must be read while the window still
        // exists.
        r->rect[0] = int16_t(frame.top), r->rect[1] = int16_t(frame.left);
        r->rect[2] = int16_t(frame.bottom), r->rect[3] = int16_t(frame.right);
        // Cleared before the window is destroyed, so that a command or callback arriving meanwhile
        // finds the palette closed.
        r->window = nullptr;
        InstallMyEditdEventHandler(w, 0);
        DestroyWindow(w);
    }
    if (LAYER* l = pLayerCur)
        Model_CalculLayerGeometryExtrema(l, 0);
    Model_Calcul(5, &rectDrawWin);
    ObjectManager_ResetNeeded(0xffff);
    redraw(14);
}

// A field's value read as a plain number (or a length as the document shows them); false when it does not read.
bool fieldValue(RINGCUT3D* r, const char (&code)[5], uint8_t unit, double* v)
{
    ControlRef c = ctl(r->window, code);
    return c && Edit_GetFloat(c, -1, v, unit, 0);
}

}  // namespace

void RINGCUT_Init(RINGCUT3D* r)
{
    if (r)
        *r = RINGCUT3D{};
}

bool RINGCUT_DialogIsOpen() { return RingCut3D.window != nullptr; }

float RINGCUT_PresetRatio(int item)
{
    static const float presets[6] = {0.25f, 0.333f, 0.5f, 0.666f, 0.75f, 0.618034f};
    // Items count from 1: item 3 gives 0.5. Any other item gives 0, which the caller takes as no
    // choice.
    return item >= 1 && item <= 6 ? presets[item - 1] : 0.0f;
}

// Looks for a working facet that has the two nodes as a side, and on success also refreshes the
// node order, the cut point, the edge length and the distance. The ratio is the value that is
// kept; the distance follows from it. On failure nothing is changed.
bool RINGCUT_IsEdgeValid(RINGCUT3D* r)
{
    LAYER* l = pLayerCur;
    if (!r || !l || !hasEdge(r))
        return false;
    for (int f = 0; f < l->iNbFacet; ++f) {
        const FACET& facet = l->pFacet[f];
        // Facets left out of the cage do not count: an edge found only on marked facets is
        // refused.
        if (facet.wFlags & FACET_CAGEMARK)
            continue;
        const int start = Facet_FindNodePairInFacet(&facet, r->nodeA, r->nodeB);
        if (start < 0)
            continue;
        // The pair takes the facet's direction, and the ratio is measured from nodeA. With nodes
        // 12 and 40 on a facet that runs from 40 to 12, nodeA becomes 40, and a ratio of 0.25 lies
        // a quarter of the way from node 40.
        if (start != r->nodeA)
            std::swap(r->nodeA, r->nodeB);
        placePoint(r, true);
        r->distance = r->ratio * r->edgeLength;
        return true;
    }
    return false;
}

bool RINGCUT_Get_K_FromDistance(RINGCUT3D* r)
{
    if (!r || !hasEdge(r))
        return false;
    // Here the distance leads: the ratio and the cut point follow from it, and the distance is
    // clamped to the edge.
    ratioFromDistance(r);
    return true;
}

bool RINGCUT_Get_DistanceFrom_K(RINGCUT3D* r)
{
    if (!r || !hasEdge(r))
        return false;
    // The opposite direction: the edge is measured again and the distance follows from the ratio.
    placePoint(r, true);
    r->distance = r->ratio * r->edgeLength;
    return true;
}

// Cuts the uncut cage anew each time. RINGCUT_IsEdgeValid or one of the two conversions must have
// placed cutPoint first, as nothing here recomputes it.
int RINGCUT_Cut(const RINGCUT3D* r)
{
    const int32_t levels = NkGetLevelCount();
    if (levels <= 0 || !hasEdge(r))
        return 0;
    // Drops every level above the first: with 2 levels, 1 is popped. Otherwise each change of the
    // ratio would add a ring to the mesh already cut.
    if (levels > 1)
        NkPopMeshes(uint32_t(levels - 1));
    return NkCutRing(r->cutPoint[0], r->cutPoint[1], r->cutPoint[2], uint32_t(r->nodeA), uint32_t(r->nodeB));
}

// Rebuilds the cage from the unmarked facets. With noPreview at 1 the cutting and drawing are left
// to the caller; otherwise the cut is made and drawn, or the ghost cleared when there is no usable
// cage or edge.
void RINGCUT_RegenCageWithMarkedFacet(RINGCUT3D* r, int noPreview)
{
    r->cage = MESH_Destroy(r->cage);
    LAYER* layer = pLayerCur;
    const std::vector<int32_t> facets = workingFacets(layer);
    // Without a working facet no cage is built, and usableCage then stops the callers.
    if (!facets.empty())
        r->cage = MESH_GenerateCageWithFacetList(layer, 0, 1, facets.data(), int(facets.size()), 1);
    if (noPreview == 1)
        return;
    if (usableCage(r) && RINGCUT_IsEdgeValid(r)) {
        RINGCUT_Cut(r);
        RINGCUT_DrawGhost(r);
    } else {
        clearGhost();
    }
}

void RINGCUT_RegenCage(RINGCUT3D* r)
{
    // The layer may have changed since the last cage, so its hidden-side flags are renewed before
    // the facets are read again.
    if (LAYER* l = pLayerCur)
        Facet_SetLayerVirtualFlag(l);
    RINGCUT_RegenCageWithMarkedFacet(r, 1);
    if (usableCage(r) && RINGCUT_IsEdgeValid(r)) {
        RINGCUT_Cut(r);
    } else {
        // A node pair that is no longer a side must not be picked up by a later command.
        forgetEdge(r);
        clearDistance(r);
    }
    // Drawn without an edge too, so that the uncut cage, or the sign of a failed one, still shows.
    RINGCUT_DrawGhost(r);
}

void RINGCUT_StrokeCutLines(plat::Context* c, const MESH* m)
{
    // The screen x and y are stored as raw float bits in caller[0] and caller[1], so
    // MESH_ProjectForGhost must have run on this mesh. Copying the bytes reads them without
    // converting the integers.
    auto at = [&](uint32_t index, float& x, float& y) {
        const MESHNODE& n = m->meshNodes[index & NK_INDEX_MASK];
        std::memcpy(&x, &n.caller[0], 4);
        std::memcpy(&y, &n.caller[1], 4);
    };
    auto sides = [&](const uint32_t* index, int n) {
        for (int j = 0; j < n; ++j) {
            // Draws only the hidden sides; RINGCUT_DrawGhost strokes the others itself, in red.
            if (!(index[j] & NK_HIDDEN_SIDE))
                continue;
            float x, y;
            at(index[j], x, y);
            plat::MoveTo(c, x, y);
            at(index[(j + 1) % n], x, y);
            plat::LineTo(c, x, y);
        }
    };
    plat::BeginPath(c);
    for (int32_t t = 0; t < m->triangleCount; ++t) {
        const uint32_t* index = m->triangles[t].index;
        // A triangle counts only if one of its corners has no origin node, which leaves out the
        // hidden sides of triangles made of original nodes alone. Quadrangles are drawn without
        // this test.
        bool fresh = false;
        for (int j = 0; j < 3; ++j)
            fresh = fresh || m->meshNodes[index[j] & NK_INDEX_MASK].originNode == -1;
        if (fresh)
            sides(index, 3);
    }
    for (int32_t q = 0; q < m->quadCount; ++q)
        sides(m->quads[q].index, 4);
    plat::StrokePath(c);
}

// Extracts the library's last level into the cage's mesh, draws it and frees the extracted arrays
// again, keeping the cage for the next call. True when a ghost or a failed cage was drawn.
bool RINGCUT_DrawGhost(RINGCUT3D* r)
{
    MESH* m = r->cage;
    if (!m || !hwndDraw)
        return false;
    // Updated at each drawing, so the warning goes away as soon as a cage succeeds.
    if (ControlRef bad = ctl(r->window, "BadC"))
        plat::ShowControl(bad, m->failed != 0);
    if (m->failed) {
        MESH_DrawDubiousMesh(m, 2, nullptr, nullptr);
        return true;
    }
    const int32_t levels = NkGetLevelCount();
    if (levels <= 0) {
        Sound(11);
        return false;
    }
    plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 2);
    const bool extracted = MESH_Extract(m, uint32_t(levels - 1), 0) != 0;
    // Counts the three kinds together: 12 triangles, 4 quadrangles and no polygon show as (16).
    const int facets = extracted ? m->triangleCount + m->quadCount + m->polygonCount : 0;
    if (ControlRef n = ctl(r->window, "NbFa")) {
        char text[32];
        std::snprintf(text, sizeof text, "(%d)", facets);
        Static_SetTextCtrl(n, text);
    }
    // With nothing to draw, the previous ghost is wiped so that it does not stay on screen as if
    // current.
    if (!c || facets == 0) {
        clearGhost();
        MESH_Free(m, 0, 1);
        return false;
    }
    const plat::Colour grey = MESH_GhostContrastColour();
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 2);
    plat::SaveState(c);
    plat::SetLineDash(c, {});
    plat::SetAntialias(c, true);
    // Has to come before any path is built, because the fills, the edges and the cut lines all
    // read the projected places.
    MESH_ProjectForGhost(m);
    auto path = [&](const uint32_t* index, int n) {
        float x, y;
        for (int j = 0; j < n; ++j) {
            const MESHNODE& p = m->meshNodes[index[j] & NK_INDEX_MASK];
            std::memcpy(&x, &p.caller[0], 4);
            std::memcpy(&y, &p.caller[1], 4);
            j == 0 ? plat::MoveTo(c, x, y) : plat::LineTo(c, x, y);
        }
        plat::ClosePath(c);
    };
    if (r->showFacets) {
        // The pieces of the ring in green, the pieces that close its ends in light cyan, the rest in cyan; each
        // facet filled alone, so that facets facing away do not cancel those facing the view.
        auto one = [&](const uint32_t* index, int n, int32_t madeBy) {
            const bool ring = madeBy == nusko::NkCode("OCUT");
            // A facet made by OCUT is filled with green at 0.25, one with code 0 with cyan at
            // 0.075, and one with another code with cyan at 0.25.
            plat::SetFillColour(c, plat::Colour{0, 1, ring ? 0.0 : 1.0, madeBy == 0 ? 0.075 : 0.25});
            plat::BeginPath(c);
            path(index, n);
            plat::FillPath(c);
        };
        for (int32_t t = 0; t < m->triangleCount; ++t)
            one(m->triangles[t].index, 3, m->triangles[t].madeBy);
        for (int32_t q = 0; q < m->quadCount; ++q)
            one(m->quads[q].index, 4, m->quads[q].madeBy);
    }
    if (r->showEdges) {
        plat::SetLineWidth(c, 0.5);
        plat::SetStrokeColour(c, plat::Colour{1, 0, 0, 1});
        plat::BeginPath(c);
        auto real = [&](const uint32_t* index, int n) {
            for (int j = 0; j < n; ++j) {
                if (index[j] & NK_HIDDEN_SIDE)
                    continue;
                float x, y;
                const MESHNODE& p = m->meshNodes[index[j] & NK_INDEX_MASK];
                const MESHNODE& q = m->meshNodes[index[(j + 1) % n] & NK_INDEX_MASK];
                std::memcpy(&x, &p.caller[0], 4), std::memcpy(&y, &p.caller[1], 4);
                plat::MoveTo(c, x, y);
                std::memcpy(&x, &q.caller[0], 4), std::memcpy(&y, &q.caller[1], 4);
                plat::LineTo(c, x, y);
            }
        };
        for (int32_t t = 0; t < m->triangleCount; ++t)
            real(m->triangles[t].index, 3);
        for (int32_t q = 0; q < m->quadCount; ++q)
            real(m->quads[q].index, 4);
        plat::StrokePath(c);
    }
    plat::SetLineWidth(c, 0.5);
    // The cut lines are stroked after the red edges and so lie on top of them.
    plat::SetStrokeColour(c, grey);
    RINGCUT_StrokeCutLines(c, m);
    if (hasEdge(r)) {
        plat::SetLineWidth(c, 2);
        plat::SetStrokeColour(c, plat::Colour{1, 0, 0, 1});
        for (int32_t n : {r->nodeA, r->nodeB}) {
            // hasEdge has just found both nodes in the layer, so the lookup cannot give null here.
            const NODE* node = nodeOf(n);
            plat::BeginPath(c);
            plat::AddArc(c, node->xs + 0.5, node->ys + 0.5, 1.25, 0, 6.283185307179586, false);
            plat::StrokePath(c);
        }
    }
    plat::RestoreState(c);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 2);
    // Frees what MESH_Extract filled in; every way out after the extraction has to do this.
    MESH_Free(m, 0, 1);
    return true;
}

// Writes the library's last level, whatever it is, so RINGCUT_Cut must have succeeded just before.
// True when the surface was written.
bool RINGCUT_Generate(RINGCUT3D* r, LAYER* layer, int command)
{
    if (!r || !layer || !usableCage(r))
        return false;
    const int32_t levels = NkGetLevelCount();
    if (levels <= 0 || !MESH_Extract(r->cage, uint32_t(levels - 1), 0)) {
        Sound(11);
        return false;
    }
    // Recorded after the extraction has succeeded, so a failure leaves no empty step in the
    // journal.
    Undo_AddToUndo(layer->iNum, 1, command, 1, UNDO_ALL);
    SURFACEWRITE how;
    how.withVirtuals = r->vectorsOnNewEdges;
    how.virtualsBetweenNewNodesOnly = true;
    how.acrossEdges = false;
    how.acrossNodes = true;
    how.allFacets = true;
    // Node indices from this count on are new: with 100 nodes before the write, node 100 is the
    // first new one.
    const int oldNodes = layer->iNbNode;
    int32_t* nodes = nullptr;
    int count = 0;
    const int ok = MESH_WriteSurface(layer, r->cage, how, &nodes, &count);
    if (ok && r->object >= 0 && r->object < layer->iNbObject) {
        // The new nodes join the object the cut began on, after its last node.
        for (int k = 0; k < count; ++k) {
            // The last node is read again on each turn, so the new nodes follow one another in
            // order. An empty object passes -1.
            OBJECT* o = &layer->pObject[r->object];
            if (nodes[k] >= oldNodes)
                Object_InsertNewNode(o, o->iNbNode > 0 ? o->pNodeList[o->iNbNode - 1] : -1, nodes[k]);
        }
    }
    // The node list is released whether or not the writing succeeded.
    if (nodes)
        AllocPtr2_(&nodes, 0, 0);
    MESH_Free(r->cage, 0, 1);
    return ok != 0;
}

void RINGCUT_OnWheelMove(RINGCUT3D* r, uint32_t axis, int32_t delta, ControlRef c)
{
    if (!r || !r->window || !c)
        return;
    const uint32_t code = plat::GetControlSignature(c);
    // Axis 1 keeps the sign of the wheel and any other axis reverses it, and the step is then
    // subtracted. With digit -1 and a value of 25, a delta of 1 gives 24.9 on axis 1 and 25.1 on
    // another.
    const int32_t step = axis == 1 ? delta : -delta;
    double v = 0;
    if ((code != sig("DVal") && code != sig("TVal")) || !Edit_GetFloat(c, -1, &v, 0, 0)) {
        RINGCUT_DrawGhost(r);
        return;
    }
    const int8_t digit = code == sig("DVal") ? r->distanceDigit : r->ratioDigit;
    v -= step * std::pow(10.0, digit);
    if (code == sig("DVal")) {
        r->distance = float(v);
        // Without an edge the distance is kept but there is nothing to turn it into a ratio, so
        // nothing is cut.
        if (!hasEdge(r)) {
            RINGCUT_DrawGhost(r);
            return;
        }
        ratioFromDistance(r);
        // Written back after the clamping, so the field shows the distance really used. The digit
        // is then selected again for the next wheel step.
        Edit_SetFloatCtrl(c, r->distance, 1, 3);
        UTIL_EditFielSelectDigit(r->window, c, digit);
        showRatio(r);
        RINGCUT_Cut(r);
    } else {
        // The field holds a percentage: 104 becomes 1.04 and is clamped to 1.
        r->ratio = float(std::clamp(v * 0.01, 0.0, 1.0));
        Edit_SetFloatCtrl(c, r->ratio * 100.0f, 0, 3);
        UTIL_EditFielSelectDigit(r->window, c, digit);
        if (RINGCUT_IsEdgeValid(r)) {
            showDistance(r);
            RINGCUT_Cut(r);
        } else {
            clearDistance(r);
        }
    }
    RINGCUT_DrawGhost(r);
}

void RINGCUT_OnCommand(RINGCUT3D* r, uint32_t signature)
{
    if (!r || !r->window)
        return;
    const std::string code = plat::FourCCText(signature);
    HWND w = r->window;
    LAYER* layer = pLayerCur;
    // Cleared by a command that has no bearing on the preview; the branches that return early skip
    // the drawing too.
    bool ghost = true;
    if (code == "Capt") {
        if (layer && layer->selNode.iNb == 2) {
            // The pair is stored before it is checked, because RINGCUT_IsEdgeValid tests and
            // orders the stored nodes in place. A refused pair is forgotten again.
            r->nodeA = layer->selNode.pList[0];
            r->nodeB = layer->selNode.pList[1];
            if (RINGCUT_IsEdgeValid(r)) {
                showDistance(r);
                RINGCUT_Cut(r);
            } else {
                clearDistance(r);
                forgetEdge(r);
            }
        } else {
            Sound(11);
        }
    } else if (code == "TVal") {
        double v = 0;
        // A field that does not read as a number changes nothing, and the last ratio stays.
        if (!fieldValue(r, "TVal", 0, &v))
            return;
        r->ratioDigit = UTIL_EditFielGetDigitSelector(w, ctl(w, "TVal"));
        // An entry of 130 is shown as 100 and gives a ratio of 1.
        if (v > 100 || v < 0) {
            v = std::clamp(v, 0.0, 100.0);
            Edit_SetFloatCtrl(ctl(w, "TVal"), float(v), 0, 3);
        }
        r->ratio = float(v * 0.01);
        if (RINGCUT_IsEdgeValid(r)) {
            showDistance(r);
            RINGCUT_Cut(r);
        } else {
            clearDistance(r);
        }
    } else if (code == "DVal") {
        double v = 0;
        if (!fieldValue(r, "DVal", 1, &v))
            return;
        r->distanceDigit = UTIL_EditFielGetDigitSelector(w, ctl(w, "DVal"));
        r->distance = float(v);
        if (hasEdge(r)) {
            // May clamp r->distance to the edge; the ratio field then shows what the clamped
            // distance amounts to.
            ratioFromDistance(r);
            showRatio(r);
            RINGCUT_Cut(r);
        }
    } else if (code == "Vals") {
        const int item = ComboBox_GetCurSel(ctl(w, "Vals"));
        if (const float k = RINGCUT_PresetRatio(item); k > 0) {
            r->ratio = k;
            showRatio(r);
            if (RINGCUT_Get_DistanceFrom_K(r)) {
                showDistance(r);
                RINGCUT_Cut(r);
            } else {
                clearDistance(r);
            }
        }
        // Back to entry 0, so that the same preset can be picked twice running.
        ComboBox_SetCurSel(ctl(w, "Vals"), 0);
    } else if (code == "Cut_") {
        // The edge is checked again here because this also renews the cut point from the nodes as
        // they now stand.
        bool cut = layer && usableCage(r) && RINGCUT_IsEdgeValid(r);
        if (cut) {
            showDistance(r);
            cut = RINGCUT_Cut(r) != 0;  // not at an end of the edge: the uncut cage written back is no cut
        }
        if (cut) {
            RINGCUT_Generate(r, layer, 852);
            // The written facets are new, so their hidden-side flags are set before the next cage
            // is built from them. The edge is then forgotten, since the cut has put a new node
            // between its two ends.
            Facet_SetLayerVirtualFlag(layer);
            RINGCUT_RegenCageWithMarkedFacet(r, 1);
            forgetEdge(r);
            clearDistance(r);
            Model_CalculLayerGeometryExtrema(layer, 0);
            Model_Calcul(5, &rectDrawWin);
            redraw(14);
        } else {
            Sound(11);
            // A refused cut drops the edge as well, so another has to be captured before trying
            // again.
            forgetEdge(r);
            clearDistance(r);
        }
    } else if (code == "IncS" || code == "ExcS") {
        if (!layer || !Facet_SelectionCreateWithNodeSelectionForLayer(layer) || layer->selFacet.iNb <= 0) {
            Sound(11);
            return;
        }
        // ExcS sets the mark and takes the facets out of the cage; IncS removes it and brings them
        // in. The cage must be rebuilt afterwards for the change to count.
        MESH_MarkFacets(layer, layer->selFacet.pList, layer->selFacet.iNb, code == "ExcS");
        RINGCUT_RegenCageWithMarkedFacet(r, 1);
        if (usableCage(r) && RINGCUT_IsEdgeValid(r)) {
            RINGCUT_Cut(r);
        } else {
            forgetEdge(r);
            clearDistance(r);
            clearGhost();
        }
    } else if (code == "SelC") {
        if (!layer || layer->iNbFacet <= 0) {
            Sound(11);
            return;
        }
        Facet_SelectionFree(layer);
        iSelMode = 1;
        bool any = false;
        for (int32_t f : workingFacets(layer)) {
            Facet_AddToSelection(layer, f, 0, 0, 0, nullptr);
            any = true;
        }
        if (!any) {
            Sound(11);
            return;
        }
        // The node selection is derived from the facets just selected, so that the two selections
        // agree before they are drawn.
        Facet_NodeSelectionFromFacetSelectionForLayer(layer);
        Selection_Draw(-1);
    } else if (code == "Invr") {
        Selection_Invert();
    } else if (code == "ShoF" || code == "ShoE" || code == "VEdg") {
        const uint8_t on = Button_GetCheckCtl(ctl(w, code == "ShoF" ? "ShoF" : code == "ShoE" ? "ShoE" : "VEdg")) ? 1 : 0;
        (code == "ShoF" ? r->showFacets : code == "ShoE" ? r->showEdges : r->vectorsOnNewEdges) = on;
    } else if (code == "HidC") {
        r->cageViewFlag = Button_GetCheckCtl(ctl(w, "HidC")) ? 1 : 0;
        // Changes bit 0x10 alone and leaves the other view flags as they are.
        if (pCurPov)
            pCurPov->dwFlags = r->cageViewFlag ? (pCurPov->dwFlags | 0x10) : (pCurPov->dwFlags & ~0x10u);
        redraw(14);
    } else if (code == "Help") {
        Help_OpenPage("C20-1SCL.htm", "RingCut");
        ghost = false;
    } else if (code == "OK__" || code == "Canc" || code == "Clos") {
        // OK with no cut made ends as Cancel does.
        const bool cut = pUndoSystem && pUndoSystem->undoLastPos != -1;
        // Only OK with at least one recorded cut keeps the work; OK without a cut, Canc and Clos
        // all count as cancelled.
        const bool cancelled = (code != "OK__" || !cut) && g_mainUndo;
        // Must run before closePalette, while pUndoSystem is still the palette's journal. After
        // that call it is the main journal, which the calls below act on.
        if (cancelled && pUndoSystem)
            UNDO_UndoToLevel(pUndoSystem, -1);
        const bool kept = !cancelled && g_mainUndo;
        closePalette(r);
        // Cancelled, nothing is left of what the command recorded at opening: its step goes unrestored, and what
        // could be redone before still can. Kept, the cuts end what could be redone.
        if (cancelled && pUndoSystem)
            UNDO_UndoToVoid(pUndoSystem);
        if (kept)
            UNDO_ClearRedo(pUndoSystem);
        return;
    }
    if (ghost && r->window)
        RINGCUT_DrawGhost(r);
}

void RINGCUT_DialogMain(RINGCUT3D* r)
{
    if (!r)
        return;
    // Calling the command again while the palette is open closes it as Cancel does.
    if (r->window) {
        RINGCUT_OnCommand(r, sig("Canc"));
        return;
    }
    HWND w = nullptr;
    if (!pLayerCur || !UTIL_GetDialogFromNIB("VRKNib_RingCut", "RingCut", &w))
        return;
    // Set before the handler is installed and the palette filled, since both find the controls
    // through it.
    r->window = w;
    plat::InstallEventHandler(plat::GetWindowEventTarget(w), MESH_ToolPaletteEvents(), paletteHandler, r);
    InstallMyEditdEventHandler(w, 1);
    // Saves the drawing settings that closePalette puts back.
    UTIL_SavDrawParam(0);
    iLayerAction = LAYERACTION_CURRENT;
    // The journals are exchanged before onInitDialog runs, so that closePalette can put the main
    // one back even when the opening is refused.
    g_mainUndo = pUndoSystem;
    pUndoSystem = UNDO_New("SculptUNDO", "SculptREDO");
    if (!onInitDialog(r)) {
        MessageBox(w, LS(kRefusedText), LS(kRefusedTitle), 0x4A1);
        closePalette(r);
        UNDO_UndoToVoid(pUndoSystem);  // the step the command recorded for the palette
        return;
    }
    plat::CloseOnEscape(w);  // as Cancel: the close handler takes the cuts back
    if (hwndDraw)
        CenterDialog(w, hwndDraw);
    // Shown only after onInitDialog has accepted the selection and filled the fields; a refused
    // palette is closed without reaching this line.
    _ShowWindow(w, 1);
    plat::ReportDialogShown(w);
}
