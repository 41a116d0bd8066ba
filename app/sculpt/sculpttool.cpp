/*
 * Runs the sculpt palette as a mode of its own. Opening it copies the node selection into the
 * sculptor layer, swaps in a separate undo journal and builds a cage from that layer's facets.
 * Control events then arrive as four-letter codes, which change settings, facet marks or crease
 * weights and mostly end in a rebuilt or resubdivided cage and a redrawn ghost. Three procs
 * registered with the drawing code keep the ghost in step with repaints, geometry changes and
 * drags. Closing unregisters them first, turns the layer into a bloc when the cage is kept, leaves
 * the mode, and then reads the bloc into a new layer.
 */
#include "sculpt/sculpttool.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/scene.h"
#include "documents/filecmds.h"
#include "drawing/drawwin.h"
#include "drawing/retained.h"
#include "managers/layerbrowser.h"
#include "managers/objectmanager.h"
#include "meshlib/nusko.h"
#include "model/bloc.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "sculpt/cagepalette.h"
#include "sculpt/meshbridge.h"
#include "sculpt/meshdraw.h"
#include "sculpt/meshfreeze.h"
#include "sculpt/pipetool.h"
#include "sculpt/ringcut.h"
#include "sculpt/subdivtool.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/help.h"
#include "view/depthfilter.h"
#include "view/edition.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/selzone.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/sound.h"
#include "windowing/timers.h"
#include "windowing/window.h"

namespace {

uint32_t sig(const char (&s)[5]) { return plat::FourCC(s); }
ControlRef ctl(HWND w, const char (&s)[5]) { return GrabCRef(w, sig(s), 0); }

UNDOSYSTEM* g_mainUndo = nullptr;    // the journals in force when the mode began
uint16_t g_surfacesBefore = 0;       // the point of view's surface switch then
bool g_inMode = false;

// Null before the layer table exists as well as when the slot is empty, so callers test the
// result.
LAYER* sculptor() { return pLayer ? pLayer[LAYER_SLOT_SCULPTOR] : nullptr; }

void redraw(int flags)
{
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, flags);
}

uint8_t ghostAgain(int)
{
    if (!Sculpt3D.window)
        return 0;
    CAGEPALETTE_DrawGhost(&Sculpt3D);
    return 1;
}

uint8_t geometryChanged(int)
{
    if (!Sculpt3D.window)
        return 0;
    SCULPT3D_RegenCage(&Sculpt3D);
    return 1;
}

// A failed cage stays in s->cage so that its faults can be drawn and 'BadC' shown; a non-null
// pointer alone does not mean there is a surface to work with.
bool usableCage(const SCULPT3D* s) { return s->cage && !s->cage->failed; }

// Declared ahead because closePalette has to unregister it, while its body needs the rebuild.
uint8_t followDrag(int);

void showBadCage(SCULPT3D* s)
{
    if (!s->window)
        return;
    if (ControlRef c = ctl(s->window, "BadC"))
        plat::ShowControl(c, s->cage && s->cage->failed);
}

// The facets of the sculptor layer that the facet selection names, or else those whose nodes are all selected.
std::vector<int32_t> chosenFacets(LAYER* layer)
{
    std::vector<int32_t> out;
    // A facet selection, even one whose numbers are all out of range, keeps the node selection
    // from being looked at: the result is then empty.
    if (layer->selFacet.iNb > 0) {
        for (int k = 0; k < layer->selFacet.iNb; ++k)
            if (layer->selFacet.pList[k] >= 0 && layer->selFacet.pList[k] < layer->iNbFacet)
                out.push_back(layer->selFacet.pList[k]);
        return out;
    }
    int count = 0;
    // The list is allocated for the caller, so it is copied into the vector and freed here.
    if (int32_t* list = Facet_FacetListFromNodeList(layer, layer->selNode.pList, layer->selNode.iNb, &count)) {
        out.assign(list, list + count);
        AllocPtr2_(&list, 0, 0);
    }
    return out;
}

// The cage facets become the facet selection, their nodes the node selection. False when there is none.
bool selectCage(LAYER* layer)
{
    // Both selections are dropped before the search, so a layer without cage facets ends with
    // nothing selected.
    Selection_Free(layer);
    Facet_SelectionFree(layer);
    bool any = false;
    // FACET_CAGEMARK means left out of the cage: the facets without it are the cage.
    for (int f = 0; f < layer->iNbFacet; ++f)
        if (!(layer->pFacet[f].wFlags & FACET_CAGEMARK)) {
            Facet_AddToSelection(layer, f, 1, 0, 0, nullptr);
            any = true;
        }
    if (any)
        iSelMode = 1;
    return any;
}

// The procs are unregistered before the cage is destroyed, so that no repaint or geometry change
// can rebuild or draw it halfway through the closing. The window goes last, as the procs and the
// commands take s->window as the sign that the palette is open.
void closePalette(SCULPT3D* s)
{
    pRetainedGhostDrawings = RETAINEDGHOST_RemoveProc(pRetainedGhostDrawings, ghostAgain);
    pGeometryChangeSubscribers = RETAINEDGHOST_RemoveProc(pGeometryChangeSubscribers, geometryChanged);
    pDrawingsToPaint = RETAINEDGHOST_RemoveProc(pDrawingsToPaint, followDrag);
    s->cage = MESH_Destroy(s->cage);
    Tavrel_DestroyScene(&tvScene, 1);
    CAGEPALETTE_ClearGhost();
    CAGEPALETTE_CloseWindow(s);
}

// The committed sculptor layer, read into a new layer made like the current one.
void commitBloc(int32_t* bloc, int size)
{
    LAYER* model = pLayerCur;
    LAYER* layer = LAY_Clone(-1, 1, model);
    if (!layer) {
        AllocPtr2_(&bloc, 0, 0);
        return;
    }
    Undo_AddToUndo(layer->iNum, 1, 563, 1, UNDO_ALL);
    BLOCPARAM p;
    std::memset(&p, 0, sizeof p);
    p.bloc = bloc;
    p.blocSize = size;
    p.selectResult = 1;
    p.referenceNode = -1;
    // The layer number sits in the high 16 bits and the layer mask in the low ones: layer 3 gives
    // 0x00030000 | LAYERMAP_ALL. The map points at this local, which has to outlive the call
    // below.
    const uint32_t entry = (uint32_t(layer->iNum) << 16) | LAYERMAP_ALL;
    const LAYERMAP map{&entry, 1};
    Model_FastBlocToLayer(&p, &map, 1, 0, nullptr);
    AllocPtr2_(&bloc, 0, 0);
    LAY_ChangeCur(layer, 0);
    Model_CalculLayerGeometryExtrema(layer, 0);
    iLayerAction = LAYERACTION_CURRENT;
    Model_Calcul(5, &rectDrawWin);
}

plat::OSStatus paletteHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    // 'Levl' is caught ahead of the shared handler because the shared action passes a signature
    // only, and the control number that tells the level buttons apart would be lost.
    auto* s = static_cast<SCULPT3D*>(user);
    // The level buttons are one command told apart by their numbers.
    if (e.eventClass() == plat::kEventClassControl && s->window)
        if (auto* c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef))))
            if (plat::GetControlSignature(c) == sig("Levl")) {
                SCULPT3D_OnCommand(s, sig("Levl"), plat::GetControlId(c));
                return plat::noErr;
            }
    // The lambda is needed since a default argument is not part of a function's type:
    // SCULPT3D_OnCommand, with its third parameter, does not fit a two-parameter callback.
    static const CAGEPALETTEACTIONS actions{[](SCULPT3D* t, uint32_t code) { SCULPT3D_OnCommand(t, code); },
                                            SCULPT3D_RegenCage, SCULPT3D_ApplyCreaseToSelectedEdges};
    return CAGEPALETTE_HandleEvent(s, e, actions);
}

// The follow of a drag: while the selection is moved on screen, the sculptor layer's selected nodes are put for
// a moment at the model points under their moved screen positions, so that the surface is drawn as the cage will
// be; in the plan and elevation views each node keeps its own depth. Then they go back.
uint8_t followDrag(int)
{
    LAYER* layer = sculptor();
    // An open palette without a sculptor layer still answers 1; 0 is kept for a closed palette, as
    // in the other two procs.
    if (!Sculpt3D.window || !layer)
        return Sculpt3D.window ? 1 : 0;
    // The rebuild runs as a callback, while the nodes are displaced, so the cage and its ghost are
    // made from the moved positions.
    MESH_WithSelectionAtScreenPlaces(layer, [](void*) { SCULPT3D_RegenCage(&Sculpt3D); }, nullptr);
    return 1;
}

// Works in a fixed order: the copy is taken while the source layer is still current, the drawing
// state is saved before it is overwritten, and the paste comes once the sculptor layer and the new
// journal are in place. SCULPT3D_ExitSculpingMode undoes these steps.
void enterSculptingMode()
{
    LAYER* from = pLayerCur;
    // The facets the node selection spans join the cage.
    bool copied = false;
    if (from && from->selNode.iNb > 0) {
        int count = 0;
        if (int32_t* list = Facet_FacetListFromNodeList(from, from->selNode.pList, from->selNode.iNb, &count)) {
            for (int k = 0; k < count; ++k)
                from->pFacet[list[k]].wFlags &= uint16_t(~FACET_CAGEMARK);
            AllocPtr2_(&list, 0, 0);
        }
        Edition_Copy();
        copied = true;
    }
    // Paired with the call with 1 on leaving; it has to come before the layer range, current layer
    // and selection mode are changed below.
    UTIL_SavDrawParam(0);
    iFirstLayer = iLastLayer = LAYER_SLOT_SCULPTOR;
    pLayerCur = sculptor();
    iLayerAction = LAYERACTION_CURRENT;
    iSelMode = 0;
    // Stops the auto-save timer for the length of the mode; leaving starts it again if bAutoSave
    // is set.
    KillTimer(hwndMain, 1);
    if (LAYER* l = pLayerCur) {
        l->iColor = 0;
        l->iPenWidth = 1;
        l->iThickness = 15;
        l->iLineType = 0;
    }
    Info_UpdateFromExternalCommand(1);
    g_mainUndo = pUndoSystem;
    pUndoSystem = UNDO_New("SculptUNDO", "SculptREDO");
    g_inMode = true;
    // Pasted after the journal swap, so what the paste records goes into the mode's journal, which
    // is freed on leaving, and not into the main one.
    if (copied)
        Edition_Paste(1);
    Model_Calcul(5, &rectDrawWin);
    if (pCurPov) {
        // Keeps just the one bit, so that leaving can put it back without touching display bits
        // changed in the meantime.
        g_surfacesBefore = pCurPov->wDisplayBits & POV_SHOWSURFACES;
        pCurPov->wDisplayBits &= uint16_t(~POV_SHOWSURFACES);
    }
}

}  // namespace

int SCULPT3D_DialogIsVisible() { return Sculpt3D.window != nullptr ? 1 : 0; }

// The old cage goes first, so after a failure s->cage is null or marked failed, never out of date.
// An empty sculptor layer gives a null cage: the ghost is cleared, 'BadC' is hidden and the result
// is 0.
int SCULPT3D_RegenCage(SCULPT3D* s)
{
    s->cage = MESH_Destroy(s->cage);
    LAYER* layer = sculptor();
    if (layer && layer->iNbFacet > 0)
        s->cage = MESH_GenerateCage(layer, 1, s->withBorder, 1, nullptr, nullptr);
    showBadCage(s);
    if (!usableCage(s)) {
        CAGEPALETTE_ClearGhost();
        // A failed cage has no surface, so its doubtful places are drawn instead of the ghost.
        if (s->cage && s->cage->failed)
            MESH_DrawDubiousMesh(s->cage, 2, nullptr, nullptr);
        return 0;
    }
    CAGEPALETTE_Subdivide(s);
    CAGEPALETTE_DrawGhost(s);
    return 1;
}

void SCULPT3D_ApplyCreaseToSelectedEdges(SCULPT3D* s)
{
    CAGEPALETTE_ApplyCrease(s, sculptor(), true);
    if (s->window)
        SCULPT3D_RegenCage(s);
}

// Leaves s->cage describing facets that the layer no longer has in that form; the caller rebuilds
// it, as 'NtoC' does.
int SCULPT3D_Generate(SCULPT3D* s, LAYER* layer)
{
    if (!s || !layer || !usableCage(s))
        return 0;
    // Palette levels count from 1, mesh levels from 0: level 3 extracts mesh level 2, and 0 or 1
    // both extract the cage level. A failure here returns before the layer or the journal is
    // touched.
    if (!MESH_Extract(s->cage, uint32_t(std::max<int16_t>(1, s->level) - 1), 0)) {
        Sound(1);
        return 0;
    }
    // Recorded before the deletions, so that one undo brings back both what was removed and what
    // the surface replaced.
    Undo_AddToUndo(layer->iNum, 1, 852, 1, UNDO_ALL);
    if (s->withBorder) {
        // The borders are in the surface too: everything of the layer gives way to it.
        while (layer->iNbFacet > 0)
            Facet_Del(layer, layer->iNbFacet - 1, 0);
        while (layer->iNbVector > 0)
            Vector_DelByNum(layer, layer->iNbVector - 1);
    }
    SURFACEWRITE how;
    how.withVirtuals = s->withVirtuals;
    how.acrossEdges = false;
    how.allFacets = true;
    const int ok = MESH_WriteSurface(layer, s->cage, how, nullptr, nullptr);
    MESH_Free(s->cage, 0, 1);
    return ok;
}

int SCULPT3D_GenerateAsObject(SCULPT3D* s, LAYER* layer)
{
    if (!s || !layer || !usableCage(s))
        return 0;
    MESH* m = s->cage;
    if (!MESH_Extract(m, uint32_t(std::max<int16_t>(1, s->level) - 1), 0)) {
        Sound(1);
        return 0;
    }
    Undo_AddToUndo(layer->iNum, 1, 852, 1, UNDO_ALL);
    float minX = m->meshNodes[0].x, maxX = minX;
    for (int32_t k = 0; k < m->meshNodeCount; ++k)
        minX = std::min(minX, m->meshNodes[k].x), maxX = std::max(maxX, m->meshNodes[k].x);
    MODELEXTREMA model{};
    // The layer's extent is refreshed before the model's, so that xMax takes in the latest edits.
    Model_CalculLayerGeometryExtrema(layer, 0);
    Model_CalculModelExtrema(&model);
    // Puts the surface's left edge a fifth of its width past the model's right edge. With minX 10,
    // maxX 30 and xMax 100 the shift is -10 + 100 + 4 = 94, and the surface runs from 104 to 124.
    const float shift = -minX + model.xMax + 0.2f * (maxX - minX);
    // Mesh node k becomes layer node first + k; the facets, the object's node list and the
    // deletions below all rely on this.
    const int first = layer->iNbNode;
    const int facets = m->triangleCount + m->quadCount;
    // Room for the most that can be added: a vector for each side of each facet. Sides skipped
    // later leave some of it over, which the end of the function gives back.
    if (!Node_AddNb(layer, m->meshNodeCount) || !Facet_AddNb(layer, facets) ||
        !Vector_AddNb(layer, 3 * m->triangleCount + 4 * m->quadCount)) {
        MESH_Free(m, 0, 1);
        return 0;
    }
    for (int32_t k = 0; k < m->meshNodeCount; ++k) {
        Node_AddLone(layer, m->meshNodes[k].x + shift, m->meshNodes[k].y, m->meshNodes[k].z, 1);
        Model_CalculNode(layer, first + k);
    }
    // Indexed by mesh node number, not by layer node number.
    std::vector<uint8_t> used(size_t(m->meshNodeCount), 0);
    auto each = [&](auto&& f) {
        for (int32_t t = 0; t < m->triangleCount; ++t)
            f(m->triangles[t].index, 3, m->triangles[t].crease, m->triangles[t].userWord, m->triangles[t].madeBy);
        for (int32_t q = 0; q < m->quadCount; ++q)
            f(m->quads[q].index, 4, m->quads[q].crease, m->quads[q].userWord, m->quads[q].madeBy);
    };
    each([&](const uint32_t* index, int n, const float* crease, uint32_t word, int32_t madeBy) {
        // Facets with madeBy 0 are not written, and a node that only they touch stays unused.
        if (!madeBy)
            return;
        uint32_t c[4] = {0, 0, 0, 0};
        for (int j = 0; j < n; ++j) {
            // The index word carries flags such as NK_HIDDEN_SIDE above the node number, hence the
            // mask.
            c[j] = uint32_t(first) + (index[j] & NK_INDEX_MASK);
            used[index[j] & NK_INDEX_MASK] = 1;
        }
        if (!Facet_Add(layer, 1, int(word & 0x3fffffffu), n, c[0], c[1], c[2], c[3], nullptr, 1, 0))
            return;
        FACET& f = layer->pFacet[layer->iNbFacet - 1];
        // Marked as left out, so that the next rebuild does not take the new surface into the
        // cage.
        f.wFlags |= FACET_CAGEMARK;
        if (word & 0x80000000u)
            f.wFlags |= FACET_TRANSPARENT;
        // Zeroed first, so a triangle's fourth weight is 0.
        FACETCREASE weight{};
        for (int j = 0; j < n; ++j)
            weight.w[j] = crease[j];
        Facet_SetCreases(layer, layer->iNbFacet - 1, weight);
        // Side j runs from corner j to the next, and the modulo closes the outline: a triangle's
        // side 2 joins corner 2 to corner 0. Hidden sides get a vector only with withVirtuals.
        for (int j = 0; j < n; ++j)
            if (!(index[j] & NK_HIDDEN_SIDE) || s->withVirtuals)
                Vector_Add(layer, int(c[j]), int(c[(j + 1) % n]), 0, nullptr, 1, 1);
    });
    // The steps below take the node count from used.size(), so the mesh is no longer needed.
    MESH_Free(m, 0, 1);
    Model_CalculLayerGeometryExtrema(layer, 0);
    // With borders, the border nodes no facet of the surface uses do not belong to it.
    std::vector<int32_t> nodes;
    for (int32_t k = 0; k < int32_t(used.size()); ++k)
        if (used[size_t(k)] || !s->withBorder)
            nodes.push_back(first + k);
    if (!nodes.empty())
        Object_AddCopy(layer, "MESH", nodes.data(), int(nodes.size()), DRAWTYPE_PLAIN, 1);
    // Goes from the highest number down, so that a deletion does not shift the nodes still to be
    // deleted. With first 100 and nodes 2 and 5 unused, 105 goes and then 102.
    if (s->withBorder)
        for (int32_t k = int32_t(used.size()) - 1; k >= 0; --k)
            if (!used[size_t(k)])
                Node_Del(layer, first + k, 0);
    if (layer->pNode)
        AllocPtr2_(&layer->pNode, -1, layer->iNbNode * int(sizeof(NODE)));
    if (layer->pVector && layer->iNbVector > 0)
        AllocPtr2_(&layer->pVector, -1, layer->iNbVector * int(sizeof(VECTOR)));
    return 1;
}

void SCULPT3D_ExitSculpingMode()
{
    // Makes a second call do nothing; otherwise it would free the main journal and put null in its
    // place.
    if (!g_inMode)
        return;
    g_inMode = false;
    // The mode's journal is freed while pUndoSystem still points to it, and then the main one
    // takes its place.
    if (pUndoSystem)
        UNDO_Free(pUndoSystem, 1);
    pUndoSystem = g_mainUndo;
    g_mainUndo = nullptr;
    if (LAYER* l = sculptor())
        LAY_HandleDispose(l);
    UTIL_SavDrawParam(1);
    if (pCurPov) {
        // 'HidC' can clear this flag while the palette is open, so it is set again whatever the
        // palette's setting was.
        pCurPov->dwFlags |= 0x10;
        pCurPov->wDisplayBits = uint16_t((pCurPov->wDisplayBits & ~POV_SHOWSURFACES) | g_surfacesBefore);
    }
    Info_UpdateFromExternalCommand(1);
    ObjectManager_ResetNeeded(0xffff);
    Model_Calcul(5, &rectDrawWin);
    if (bAutoSave) {
        // A timer starts by firing at once: the period is put back in front of it.
        const uint32_t minutes = uint32_t(iAutoSaveEllapse > 0 ? iAutoSaveEllapse : 15);
        // The timer counts in milliseconds, the reset below in seconds: 5 minutes give 300000 and
        // 300. A period of zero or less counts as 15 minutes.
        SetTimer(hwndMain, 1, minutes * 60000u);
        ResetTimer(hwndMain, 1, minutes * 60.0);
    }
    redraw(14);
}

void SCULPT3D_OnCommand(SCULPT3D* s, uint32_t signature, int controlId)
{
    if (!s || !s->window)
        return;
    const std::string code = plat::FourCCText(signature);
    HWND w = s->window;
    LAYER* layer = sculptor();
    // Branches that have already redrawn, or change nothing in the ghost, clear this; those that
    // refuse their input mostly return before the redraw at the end.
    bool ghost = true;
    if (code == "SelC" || code == "CBlk") {
        if (!layer || layer->iNbFacet <= 0 || !selectCage(layer))
            Sound(1);
        Selection_Draw(-1);
        if (code == "CBlk")
            Command_Post(1034, 0, 0);  // the selected cage onto the desk
    } else if (code == "Levl") {
        if (!usableCage(s)) {
            Sound(1);
            return;
        }
        const int16_t count = int16_t(std::clamp(controlId, 0, 5));
        if (count == CAGEPALETTE_KindCount(s))
            return;
        // CAGEPALETTE_KindCount gives a reference to the count of the current subdivision type, so
        // this assignment stores it.
        CAGEPALETTE_KindCount(s) = count;
        // Only the levels above the cage are made again.
        const int32_t levels = NkGetLevelCount();
        // Mesh level 0 is the cage itself: with 4 levels held, 1 to 3 are freed.
        if (levels > 1)
            MESH_Free(s->cage, 1, uint32_t(levels - 1));
        CAGEPALETTE_Subdivide(s);
        Edit_SetIntCtrl(ctl(w, "Subd"), count);
    } else if (code == "Cad3") {
        // The box shows the opposite of the field: checked means not locked.
        s->locked = Button_GetCheckCtl(ctl(w, "Cad3")) == 1 ? 0 : 1;
        ghost = false;
    } else if (code == "MiMa") {
        s->creaseValue = float(std::clamp(plat::GetControlValue(ctl(w, "MiMa")), 0, 10));
        Edit_SetFloatCtrl(ctl(w, "CrsV"), s->creaseValue, 0, 3);
        if (layer) {
            Undo_AddToUndo(layer->iNum, 1, 852, 1, 36);
            SCULPT3D_ApplyCreaseToSelectedEdges(s);
        }
    } else if (code == "ExcS" || code == "IncS") {
        if (!layer || (layer->iNbFacet <= 0 && layer->selNode.iNb <= 0) ||
            (layer->selFacet.iNb <= 0 && layer->selNode.iNb <= 0)) {
            Sound(1);
            return;
        }
        const std::vector<int32_t> chosen = chosenFacets(layer);
        // 'ExcS' sets the mark and 'IncS' clears it; the rebuild then reads the marks.
        MESH_MarkFacets(layer, chosen.data(), int(chosen.size()), code == "ExcS");
        SCULPT3D_RegenCage(s);
        redraw(14);
    } else if (code == "Rac1" || code == "Rac2") {
        const uint8_t border = code == "Rac2" ? 1 : 0;
        // The two buttons are set by hand as a pair, even when the choice is unchanged; the
        // rebuild is kept for a real change.
        Button_SetCheckCtl(ctl(w, "Rac1"), !border);
        Button_SetCheckCtl(ctl(w, "Rac2"), border);
        if (border != s->withBorder) {
            s->withBorder = border;
            SCULPT3D_RegenCage(s);
        }
    } else if (code == "DTyp") {
        if (!usableCage(s)) {
            Sound(1);
            // Puts the list back on the stored type, since the choice is refused.
            CAGEPALETTE_ShowValues(s);
            return;
        }
        // List positions start at 0 and types at 1; an empty choice, -1, becomes 0 and is clamped
        // to type 1.
        const int16_t type = int16_t(std::clamp(ComboBox_GetCurSel(ctl(w, "DTyp")) + 1, 1, 3));
        if (type != s->type) {
            s->type = type;
            Edit_SetIntCtrl(ctl(w, "Subd"), CAGEPALETTE_KindCount(s));
            SCULPT3D_RegenCage(s);
        }
    } else if (code == "Subd" || code == "Tole") {
        // A tolerance is accepted with a failed cage, as the rebuild starts again from the layer;
        // a level count needs a cage to subdivide.
        if (code == "Subd" && !usableCage(s)) {
            Sound(1);
            return;
        }
        if (!CAGEPALETTE_ReadValues(s))
            return;
        // The wheel then steps the digit the caret was left on.
        if (code == "Tole")
            s->toleranceStep = UTIL_EditFielGetDigitSelector(w, ctl(w, "Tole"));
        SCULPT3D_RegenCage(s);
    } else if (code == "TTol") {
        s->tolerance = 0;
        s->toleranceStep = -5;
        Edit_SetFloatCtrl(ctl(w, "Tole"), 0, 0, 5);
        SCULPT3D_RegenCage(s);
    } else if (code == "CrsV" || code == "SetC") {
        double v = 0;
        if (!Edit_GetFloat(ctl(w, "CrsV"), -1, &v, 0, 1) || v < 0 || v > 10) {
            Sound(1);
            return;
        }
        s->creaseValue = float(v);
        // 'CrsV' only stores the weight; 'SetC' also applies it to the selected edges, with an
        // undo step recorded first.
        if (code == "CrsV")
            s->creaseStep = UTIL_EditFielGetDigitSelector(w, ctl(w, "CrsV"));
        if (code == "SetC" && layer) {
            Undo_AddToUndo(layer->iNum, 1, 852, 1, 36);
            SCULPT3D_ApplyCreaseToSelectedEdges(s);
        }
    } else if (code == "GetC") {
        float weight = 0;
        if (layer && CAGEPALETTE_CreaseOfSelectedEdge(layer, &weight)) {
            s->creaseValue = weight;
            Edit_SetFloatCtrl(ctl(w, "CrsV"), weight, 0, 3);
        } else {
            Sound(1);
        }
    } else if (code == "HidC" || code == "ShoF" || code == "ShoE" || code == "CCol" || code == "CVal" ||
               code == "VEdg") {
        CAGEPALETTE_ReadValues(s);
        if (code == "HidC" && pCurPov) {
            pCurPov->dwFlags = s->cageViewFlag ? (pCurPov->dwFlags | 0x10) : (pCurPov->dwFlags & ~0x10u);
            redraw(14);
        }
    } else if (code == "Invr") {
        Selection_Invert();
    } else if (code == "NtoC") {
        if (!layer || !SCULPT3D_Generate(s, layer)) {
            Sound(1);
            return;
        }
        // The layer's facets are now the subdivided surface, so the counts go back to 1 rather
        // than subdividing it again by the old amount.
        s->linearLevel = s->stamLoopLevel = s->adaptiveLevel = 1;
        Edit_SetIntCtrl(ctl(w, "Subd"), 1);
        Model_Calcul(5, &rectDrawWin);
        SCULPT3D_RegenCage(s);
        redraw(14);
        ghost = false;
    } else if (code == "NtoO") {
        if (!layer || !SCULPT3D_GenerateAsObject(s, layer)) {
            Sound(1);
            return;
        }
        Model_Calcul(5, &rectDrawWin);
        ObjectManager_ResetNeeded(0xffff);
        SCULPT3D_RegenCage(s);
        redraw(14);
        ghost = false;
    } else if (code == "Help") {
        Help_OpenPage("C20-1SCL.htm", "Atelier");
        ghost = false;
    } else if (code == "OK__" || code == "Clos") {
        // Read while the controls still exist; closePalette removes the window.
        CAGEPALETTE_ReadValues(s);
        closePalette(s);
        int32_t* bloc = nullptr;
        int size = 0;
        if (code == "OK__" && layer && layer->iNbFacet > 0) {
            // Works on the layer's facets and the settings, not on s->cage, which is already
            // destroyed. Without a cage facet it gives null and nothing is committed.
            if (SUBDIV3D_KeepAsCage(s, layer)) {
                // During the mode iLastLayer is the sculptor's slot, so this clears the marks from
                // slot 0 up to it and leaves the sculptor as the one marked layer in that range
                // when the bloc is made.
                for (int l = 0; pLayer && l <= iLastLayer; ++l)
                    if (pLayer[l])
                        pLayer[l]->wFlags &= uint16_t(~LAYER_MARKED);
                layer->wFlags |= LAYER_MARKED;
                // Has to come before the mode is left, because leaving empties the sculptor layer.
                size = Model_LayerToBloc(&bloc, 0);
                layer->wFlags &= uint16_t(~LAYER_MARKED);
            }
        }
        Selection_Free(nullptr);
        SCULPT3D_ExitSculpingMode();
        if (bloc && size > 0)
            commitBloc(bloc, size);
        else if (bloc)
            AllocPtr2_(&bloc, 0, 0);
        redraw(14);
        return;
    }
    if (ghost && s->window)
        CAGEPALETTE_DrawGhost(s);
}

bool SCULPT3D_LeaveMeshPalettes()
{
    bool left = false;
    // The sculpt palette goes first: its cancel brings back the current layer and the main
    // journal, which the subdivision palette's cancel then works on.
    if (Sculpt3D.window) {
        SCULPT3D_OnCommand(&Sculpt3D, sig("Clos"));
        left = true;
    }
    if (SubDiv3D.window) {
        SUBDIV3D_OnCommand(&SubDiv3D, sig("Clos"));
        left = true;
    }
    if (Pipe3D.window) {
        PIPE_OnCommand(&Pipe3D, sig("Canc"), 0);
        left = true;
    }
    if (RINGCUT_DialogIsOpen()) {
        RINGCUT_OnCommand(&RingCut3D, sig("Canc"));
        left = true;
    }
    return left;
}

void SCULPT3D_DialogMain(SCULPT3D* s)
{
    if (!s)
        return;
    if (s->window) {
        SCULPT3D_OnCommand(s, sig("Clos"));
        return;
    }
    if (!sculptor() || !pLayerCur)
        return;
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Sculpt", "Sculpt3D", &w))
        return;
    // Set before the first rebuild, as the rebuild's 'BadC' control and the registered procs
    // depend on it.
    s->window = w;
    plat::InstallEventHandler(plat::GetWindowEventTarget(w), MESH_ToolPaletteEvents(), paletteHandler, s);
    plat::DeliverInputOfInterfaceWindow(w);  // the wheel over its fields
    InstallMyEditdEventHandler(w, 1);
    plat::DeliverInputOfInterfaceWindow(w);  // the wheel over the fields
    plat::CloseOnEscape(w);  // as Cancel: its close handler cancels the tool
    s->locked = 1;
    s->polygonOutput = 0;
    s->cageViewFlag = 1;
    CAGEPALETTE_ShowValues(s);
    Button_SetCheckCtl(ctl(w, "Rac1"), !s->withBorder);
    Button_SetCheckCtl(ctl(w, "Rac2"), s->withBorder);
    // Must precede the rebuild, which reads the sculptor layer that this fills.
    enterSculptingMode();
    SCULPT3D_RegenCage(s);
    redraw(14);
    // Registered after the first rebuild, so that the paste and recalculation on entering the mode
    // do not set off rebuilds of their own.
    pRetainedGhostDrawings = RETAINEDGHOST_Add(pRetainedGhostDrawings, ghostAgain);
    pGeometryChangeSubscribers = RETAINEDGHOST_Add(pGeometryChangeSubscribers, geometryChanged);
    pDrawingsToPaint = RETAINEDGHOST_Add(pDrawingsToPaint, followDrag);
    CAGEPALETTE_DrawGhost(s);
    if (hwndDraw)
        CenterDialog(w, hwndDraw);
    _ShowWindow(w, 1);
    plat::ReportDialogShown(w);
}
