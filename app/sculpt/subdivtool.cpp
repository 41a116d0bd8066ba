#include "sculpt/subdivtool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "drawing/ghost.h"
#include "drawing/retained.h"
#include "drawing/snapbar.h"
#include "interactive/script.h"
#include "managers/objectmanager.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/facetmerge.h"
#include "model/vector.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/object.h"
#include "panels/palette.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "sculpt/cagepalette.h"
#include "sculpt/manualcut.h"
#include "sculpt/meshbridge.h"
#include "sculpt/meshdraw.h"
#include "sculpt/meshfreeze.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/window.h"

namespace {

uint16_t g_surfacesBefore = 0;  // the point of view's surface switch when the palette opened
// The crease weights of the layer's facets when the palette opened: a cancel puts them back. The palette adds or
// removes no facet while it is open, so they stay in step with the facets.
std::vector<std::array<float, 4>> g_creasesBefore;
int g_objectFound = -1;    // the object whose nodes are the node selection when the palette opened, -1 none
int32_t g_openLevel = -1;  // the journal's last block when the palette opened
bool g_cutMade = false;    // a cut was written while the palette was open
constexpr int32_t kNoLevel = INT32_MIN;
int32_t g_levelBeforeOpening = kNoLevel;  // the journal's last block before the dispatcher's step for the palette

// The cut by hand inside the palette.
MATCHINFO g_cutMatch;           // the snapping before the cut
int32_t g_cutUndoLevel = -1;    // the journal's last block when the cut began
bool g_cutContext = false;      // the cut's library context, a copy of the cage, lies over the palette's own
bool g_cutBeside = false;       // that copy holds the facets beside the cage too

uint32_t sig(const char (&s)[5]) { return plat::FourCC(s); }
ControlRef ctl(HWND w, const char (&s)[5]) { return GrabCRef(w, sig(s), 0); }

uint8_t ghostAgain(int)
{
    if (!SubDiv3D.window)
        return 0;
    CAGEPALETTE_DrawGhost(&SubDiv3D);
    return 1;
}

uint8_t geometryChanged(int)
{
    if (!SubDiv3D.window)
        return 0;
    SUBDIV3D_RegenCageWithMarkedFacet(&SubDiv3D);
    return 1;
}

// Restores what the palette changed, and closes it.
void ghostsOff()
{
    pRetainedGhostDrawings = RETAINEDGHOST_RemoveProc(pRetainedGhostDrawings, ghostAgain);
    pGeometryChangeSubscribers = RETAINEDGHOST_RemoveProc(pGeometryChangeSubscribers, geometryChanged);
}

void ghostsOn()
{
    pRetainedGhostDrawings = RETAINEDGHOST_Add(pRetainedGhostDrawings, ghostAgain);
    pGeometryChangeSubscribers = RETAINEDGHOST_Add(pGeometryChangeSubscribers, geometryChanged);
}

void closePalette(SUBDIV3D* s)
{
    g_levelBeforeOpening = kNoLevel;
    ghostsOff();
    s->cage = MESH_Destroy(s->cage);
    CAGEPALETTE_ClearGhost();
    CAGEPALETTE_CloseWindow(s);
    if (pCurPov) {
        pCurPov->dwFlags |= 0x10;
        pCurPov->wDisplayBits = uint16_t((pCurPov->wDisplayBits & ~POV_SHOWSURFACES) | g_surfacesBefore);
    }
    Tavrel_DestroyScene(&tvScene, 1);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
    ObjectManager_ResetNeeded(0xffff);
}

// The palette back after the cut: shown where it was when hidden, opened again when it is gone.
void showPaletteAgain(SUBDIV3D* s)
{
    if (!s->window)
        SUBDIV3D_DialogMain(s);
    else if (!plat::IsWindowVisible(s->window))
        ShowWindowWithFade(s->window);
}

// The cut's record freed: its mesh block only, since the library context it worked in is the caller's to empty.
void freeCutRecord(RINGCUT3D* r)
{
    if (!r)
        return;
    if (r->cage) {
        MESH_FreePointers(r->cage, 1);
        AllocPtr2_(&r->cage, 0, 0);
    }
    AllocPtr2_(&r, 0, 0);
}

// The cut's context dropped without handing its meshes on, so that the palette's cage is on top again.
void dropCutContext()
{
    if (!g_cutContext)
        return;
    NkPopContext();
    g_cutContext = false;
}

void redrawView()
{
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
}

// The cut's copy of the cage, with the facets beside it when the palette's cage has none: writing the cut
// replaces every facet on a node of the cage, so those must come back with it.
bool withNeighbours(LAYER* layer)
{
    const std::vector<uint8_t> cageNode = MESH_CageNodeFlags(layer, size_t(std::max(0, layer->iNbNode)));
    std::vector<int32_t> facets;
    bool beside = false;
    for (int f = 0; f < layer->iNbFacet; ++f)
        if (!(layer->pFacet[f].wFlags & FACET_CAGEMARK))
            facets.push_back(f);
        else if (!beside && MESH_FacetOnFlaggedNode(layer->pFacet[f], cageNode))
            beside = true;
    g_cutBeside = false;
    if (SubDiv3D.withBorder || !beside)
        return true;
    NkRemoveMeshes();
    MESH* cage = MESH_GenerateCageWithFacetList(layer, 1, 1, facets.data(), int(facets.size()), 0);
    const bool usable = cage && !cage->failed && NkGetLevelCount() > 0;
    MESH_FreePointers(cage, 1);
    AllocPtr2_(&cage, 0, 0);
    if (!usable)
        NkPopContext();
    g_cutBeside = usable;
    return usable;
}

// The start of the cut: the record, the snapping on the edges, the cut's own copy of the cage, the palette hidden.
uint8_t startCut()
{
    LAYER* layer = pLayerCur;
    RINGCUT3D* r = nullptr;
    if (layer && SubDiv3D.window && !pCurrentEdgeAndPoint && NkGetLevelCount() > 0 &&
        AllocPtr2_(&r, 0, int(sizeof(RINGCUT3D)))) {
        RINGCUT_Init(r);
        r->cage = MESH_New();
        MESH_Init(r->cage, layer);
        g_cutContext = r->cage && NkPushContextAndClonateHierarchyRoot() && withNeighbours(layer);
        if (!g_cutContext) {
            freeCutRecord(r);
            r = nullptr;
        }
    }
    if (!r) {
        MessageBox(hwndDraw, LS(863), LS(862), 1185);
        return 0;
    }
    r->object = g_objectFound;
    r->vectorsOnNewEdges = 1;
    MANUALCUT_ForceSnap(&g_cutMatch);
    g_cutUndoLevel = pUndoSystem ? pUndoSystem->undoLastIndex : -1;
    MANUALCUT_SetEntryLevel(g_cutUndoLevel);
    CAGEPALETTE_ClearGhost();
    pCurrentEdgeAndPoint = r;
    ghostsOff();
    HideWindowWithFade(SubDiv3D.window);
    return 1;
}

// The cut at the clicked edge written into the layer; the palette's cage becomes the cut cage, subdivided again.
void cutAtClick()
{
    RINGCUT3D* r = pCurrentEdgeAndPoint;
    if (!r || !g_cutContext || !MANUALCUT_CutAtClick(r))
        return;
    g_cutMade = true;
    MESH_FreePointers(r->cage, 1);
    AllocPtr2_(&r->cage, 0, 0);
    NkPopContextAndCopyHierarchyResult();
    g_cutContext = false;
    if (g_cutBeside) {
        // The cut also went through the facets beside the cage, which the palette leaves out: its cage anew.
        SUBDIV3D_RegenCageWithMarkedFacet(&SubDiv3D);
        return;
    }
    if (SubDiv3D.cage && pLayerCur)
        MESH_Init(SubDiv3D.cage, pLayerCur);  // the layer's arrays moved as the cut grew them
    CAGEPALETTE_Subdivide(&SubDiv3D);
}

void applyCrease(SUBDIV3D* s) { SUBDIV3D_ApplyCreaseToSelectedEdges(s, pLayerCur); }

plat::OSStatus paletteHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    static const CAGEPALETTEACTIONS actions{SUBDIV3D_OnCommand, SUBDIV3D_RegenCageWithMarkedFacet, applyCrease};
    return CAGEPALETTE_HandleEvent(static_cast<SUBDIV3D*>(user), e, actions);
}

bool onInitDialog(SUBDIV3D* s, LAYER* layer)
{
    // A node selection that is exactly a cage object's nodes starts from its settings.
    int found = -1;
    g_objectFound = -1;
    if (layer->selNode.iNb > 0 &&
        Object_DoesObjectExist(layer->selNode.pList, layer->selNode.iNb, layer->pObject, layer->iNbObject, &found) &&
        found >= 0 && found < layer->iNbObject)
        g_objectFound = found;
    if (g_objectFound >= 0 && layer->pObject[found].iDrawType == DRAWTYPE_CAGE && layer->pObject[found].pData) {
        SCULPT3D stored{};
        SCULPT3D_InitSculptorFromCage(&stored, &layer->pObject[found], 0);
        s->type = stored.type;
        s->level = stored.level;
        CAGEPALETTE_KindCount(s) = stored.level;
        s->tolerance = stored.tolerance;
        s->withVirtuals = stored.withVirtuals;
    }
    s->locked = 1;
    s->polygonOutput = 0;
    s->cageViewFlag = 1;
    // The cage: the facets whose nodes are all selected.
    for (int f = 0; f < layer->iNbFacet; ++f)
        layer->pFacet[f].wFlags |= FACET_CAGEMARK;
    int count = 0;
    if (int32_t* list = Facet_FacetListFromNodeList(layer, layer->selNode.pList, layer->selNode.iNb, &count)) {
        for (int k = 0; k < count; ++k)
            layer->pFacet[list[k]].wFlags &= uint16_t(~FACET_CAGEMARK);
        AllocPtr2_(&list, 0, 0);
    }
    g_creasesBefore.clear();
    for (int f = 0; f < layer->iNbFacet; ++f) {
        const FACETCREASE c = Facet_Creases(layer, f);
        g_creasesBefore.push_back({c.w[0], c.w[1], c.w[2], c.w[3]});
    }
    if (pCurPov) {
        g_surfacesBefore = pCurPov->wDisplayBits & POV_SHOWSURFACES;
        pCurPov->wDisplayBits &= uint16_t(~POV_SHOWSURFACES);
    }
    CAGEPALETTE_ShowValues(s);
    if (!SUBDIV3D_RegenCageWithMarkedFacet(s)) {
        if (s->cage && s->cage->failed)
            MESH_DrawDubiousMesh(s->cage, 0, nullptr, nullptr);
        s->cage = MESH_Destroy(s->cage);
        Sound(1);
        return false;
    }
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
    ghostsOn();
    CAGEPALETTE_DrawGhost(s);
    g_openLevel = pUndoSystem ? pUndoSystem->undoLastIndex : -1;
    g_cutMade = false;
    return true;
}

}  // namespace

SCRIPT scriptManualCutinSubdiv[16];

RINGCUT3D* SUBDIV3D_OnCancel(RINGCUT3D* r)
{
    freeCutRecord(r);
    pCurrentEdgeAndPoint = nullptr;
    MANUALCUT_SetEntryLevel(-1);
    match = g_cutMatch;
    MatchBox_UpdateFromExternalCommand();
    if (g_cutContext)
        NkRemoveMeshes();
    const bool undo = pUndoSystem && pUndoSystem->undoLastIndex > g_cutUndoLevel;
    if (undo)
        UNDO_UndoToLevel(pUndoSystem, g_cutUndoLevel);
    dropCutContext();
    if (undo && SubDiv3D.window)
        SUBDIV3D_RegenCageWithMarkedFacet(&SubDiv3D);  // the palette's cage from the layer as it was
    showPaletteAgain(&SubDiv3D);
    return nullptr;
}

RINGCUT3D* SUBDIV3D_OnExit(RINGCUT3D* r)
{
    match = g_cutMatch;
    MatchBox_UpdateFromExternalCommand();
    dropCutContext();
    showPaletteAgain(&SubDiv3D);
    freeCutRecord(r);
    pCurrentEdgeAndPoint = nullptr;
    MANUALCUT_SetEntryLevel(-1);
    return nullptr;
}

uint8_t SUBDIV3D_ScriptServices(const SCRIPT* step)
{
    switch (step ? int(step->i64Param1) : 0) {
    case 1:
        return startCut();
    case 2:
        cutAtClick();
        return 1;
    case 3:
        pCurrentEdgeAndPoint = SUBDIV3D_OnCancel(pCurrentEdgeAndPoint);
        ghostsOn();
        redrawView();
        CAGEPALETTE_DrawGhost(&SubDiv3D);
        return 1;
    case 4:
        ghostsOn();
        pCurrentEdgeAndPoint = SUBDIV3D_OnExit(pCurrentEdgeAndPoint);
        redrawView();
        CAGEPALETTE_DrawGhost(&SubDiv3D);
        return 1;
    default:
        return 1;
    }
}

void SUBDIV3D_InstallScripts() { MANUALCUT_FillScript(scriptManualCutinSubdiv, SUBDIV3D_ScriptServices, false); }

bool SUBDIV3D_DialogIsOpen() { return SubDiv3D.window != nullptr; }

int SUBDIV3D_RegenCageWithMarkedFacet(SUBDIV3D* s)
{
    s->cage = MESH_Destroy(s->cage);
    LAYER* layer = pLayerCur;
    std::vector<int32_t> facets;
    for (int f = 0; layer && f < layer->iNbFacet; ++f)
        if (!(layer->pFacet[f].wFlags & FACET_CAGEMARK))
            facets.push_back(f);
    if (facets.empty()) {
        CAGEPALETTE_ClearGhost();
        return 0;
    }
    s->cage = MESH_GenerateCageWithFacetList(layer, 1, s->withBorder, facets.data(), int(facets.size()), 0);
    if (!s->cage || s->cage->failed)
        return 0;
    CAGEPALETTE_Subdivide(s);
    CAGEPALETTE_DrawGhost(s);
    return 1;
}

void SUBDIV3D_ApplyCreaseToSelectedEdges(SUBDIV3D* s, LAYER* layer)
{
    CAGEPALETTE_ApplyCrease(s, layer, false);
    if (s && s->window)
        SUBDIV3D_RegenCageWithMarkedFacet(s);
}

int SUBDIV3D_Generate(SUBDIV3D* s, LAYER* layer)
{
    if (!s || !layer || !s->cage || s->cage->failed)
        return 0;
    if (s->level <= 1)
        return 1;
    if (!MESH_Extract(s->cage, uint32_t(s->level - 1), 0)) {
        Sound(1);
        return 0;
    }
    SURFACEWRITE how;
    how.withVirtuals = s->withVirtuals;
    // A cage made without the facets beside it has no surface for them: they stay, with their sides, as when a
    // cage object is frozen, and take the new nodes of the surface's outline, so that no crack opens between them.
    if (!s->withBorder) {
        how.acrossEdges = false;
        how.keepSidesOfOthers = true;
        how.outlineIntoOthers = true;
    }
    int32_t* nodes = nullptr;
    int count = 0;
    const int ok = MESH_WriteSurface(layer, s->cage, how, &nodes, &count);
    if (ok && nodes)
        Object_Add(layer, "MESH", nodes, count, DRAWTYPE_PLAIN, 0, 1, 1);
    else if (nodes)
        AllocPtr2_(&nodes, 0, 0);
    MESH_Free(s->cage, 0, 1);
    return ok;
}

OBJECT* SUBDIV3D_KeepAsCage(SUBDIV3D* s, LAYER* layer)
{
    if (!s || !layer)
        return nullptr;
    Selection_Free(layer);
    Facet_SelectionFree(layer);
    std::vector<uint8_t> used(size_t(std::max(0, layer->iNbNode)), 0);
    bool any = false;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        const FACET& facet = layer->pFacet[f];
        if (facet.wFlags & FACET_CAGEMARK)
            continue;
        any = true;
        Facet_AddToSelection(layer, f, 0, 0, 0, nullptr);
        const uint32_t* w = FACET_NodeWords(&facet);
        for (int j = 0; w && j < FACET_NodeCount(&facet); ++j)
            if ((w[j] & NODEWORD_INDEX) < used.size())
                used[w[j] & NODEWORD_INDEX] = 1;
    }
    if (!any)
        return nullptr;
    std::vector<int32_t> nodes;
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i])
            nodes.push_back(int32_t(i));
    if (!Selection_AddNodeNb(layer, int(nodes.size())))
        return nullptr;
    for (int32_t n : nodes)
        layer->selNode.pList[layer->selNode.iNb++] = n;
    int found = -1;
    OBJECT* object = nullptr;
    if (Object_DoesObjectExist(nodes.data(), int(nodes.size()), layer->pObject, layer->iNbObject, &found) &&
        found >= 0 && found < layer->iNbObject) {
        object = &layer->pObject[found];
    } else {
        int32_t* list = nullptr;
        if (!AllocPtr2_(&list, 0, int(nodes.size()) * 4))
            return nullptr;
        std::memcpy(list, nodes.data(), nodes.size() * 4);
        object = Object_Add(layer, "!!CAGE!!", list, int(nodes.size()), DRAWTYPE_CAGE, 0, 1, 1);
    }
    if (!object)
        return nullptr;
    object->iDrawType = DRAWTYPE_CAGE;
    SCULPT3D_WriteKeys(object, s->type, CAGEPALETTE_KindCount(s), s->tolerance, s->withVirtuals);
    return object;
}

void SUBDIV3D_OnCommand(SUBDIV3D* s, uint32_t signature)
{
    if (!s || !s->window)
        return;
    const std::string code = plat::FourCCText(signature);
    if (code == "DTyp") {
        s->type = int16_t(std::clamp(ComboBox_GetCurSel(ctl(s->window, "DTyp")) + 1, 1, 3));
        Edit_SetIntCtrl(ctl(s->window, "Subd"), CAGEPALETTE_KindCount(s));
        SUBDIV3D_RegenCageWithMarkedFacet(s);
    } else if (code == "CCol" || code == "CVal") {
        CAGEPALETTE_ReadValues(s);
        CAGEPALETTE_DrawGhost(s);
    } else if (code == "Subd" || code == "Tole" || code == "ShoE" || code == "VEdg" || code == "Levl") {
        if (CAGEPALETTE_ReadValues(s))
            SUBDIV3D_RegenCageWithMarkedFacet(s);
    } else if (code == "OK__") {
        if (!CAGEPALETTE_ReadValues(s))
            return;
        SUBDIV3D_RegenCageWithMarkedFacet(s);
        if (LAYER* layer = pLayerCur) {
            SUBDIV3D_Generate(s, layer);
            Model_CalculLayerGeometryExtrema(layer, 0);
            Model_Calcul(5, &rectDrawWin);
        }
        UNDO_ClearRedo(pUndoSystem);
        closePalette(s);
    } else if (code == "OK_0") {
        if (!CAGEPALETTE_ReadValues(s))
            return;
        if (LAYER* layer = pLayerCur)
            SUBDIV3D_KeepAsCage(s, layer);
        UNDO_ClearRedo(pUndoSystem);
        closePalette(s);
        g_surfacesBefore = POV_SHOWSURFACES;
        if (pCurPov)
            pCurPov->wDisplayBits |= POV_SHOWSURFACES;
        Model_Calcul(5, &rectDrawWin);
        if (hwndDraw)
            RedrawWindow(hwndDraw, nullptr, 0, 14);
    } else if (code == "SetC") {
        double v = 0;
        if (!Edit_GetFloat(ctl(s->window, "CrsV"), -1, &v, 0, 1) || v < 0) {
            Sound(1);
            return;
        }
        s->creaseValue = float(v);
        if (pLayerCur)
            SUBDIV3D_ApplyCreaseToSelectedEdges(s, pLayerCur);
    } else if (code == "ExcS" || code == "IncS") {
        LAYER* layer = pLayerCur;
        if (!layer || layer->selFacet.iNb <= 0)
            return;
        MESH_MarkFacets(layer, layer->selFacet.pList, layer->selFacet.iNb, code == "ExcS");
        SUBDIV3D_RegenCageWithMarkedFacet(s);
    } else if (code == "RCut") {
        Interactive_PlayScript(scriptManualCutinSubdiv, bInteractiveShot, 854, bPolish);
    } else if (code == "Clos") {
        // The cuts made while the palette was open are taken back (they changed the facets), then the creases.
        if (g_cutMade && pUndoSystem && pUndoSystem->undoLastIndex > g_openLevel)
            UNDO_UndoToLevel(pUndoSystem, g_openLevel);
        g_cutMade = false;
        LAYER* layer = pLayerCur;
        if (layer && g_creasesBefore.size() == size_t(layer->iNbFacet))
            for (int f = 0; f < layer->iNbFacet; ++f) {
                const std::array<float, 4>& c = g_creasesBefore[size_t(f)];
                Facet_SetCreases(layer, f, FACETCREASE{{c[0], c[1], c[2], c[3]}});
            }
        // Nothing is left of the palette's changes: the step the command recorded before opening it goes too, and
        // what could be redone before still can.
        if (g_levelBeforeOpening != kNoLevel && pUndoSystem && pUndoSystem->undoLastIndex > g_levelBeforeOpening)
            UNDO_UndoToLevel(pUndoSystem, g_levelBeforeOpening);
        closePalette(s);
    }
}

void SUBDIV3D_SetLevelBeforeOpening(int32_t level)
{
    if (SUBDIV3D_DialogIsOpen())
        g_levelBeforeOpening = level;
}

void SUBDIV3D_DialogMain(SUBDIV3D* s)
{
    if (!s)
        return;
    if (s->window) {
        SUBDIV3D_OnCommand(s, sig("Clos"));
        return;
    }
    LAYER* layer = pLayerCur;
    HWND w = nullptr;
    if (!layer || !UTIL_GetDialogFromNIB("VRKNib_Sculpt", "SubDiv", &w))
        return;
    s->window = w;
    plat::InstallEventHandler(plat::GetWindowEventTarget(w), MESH_ToolPaletteEvents(), paletteHandler, s);
    plat::DeliverInputOfInterfaceWindow(w);  // the wheel over its fields
    InstallMyEditdEventHandler(w, 1);
    plat::DeliverInputOfInterfaceWindow(w);  // the wheel over the fields
    if (!onInitDialog(s, layer)) {
        MessageBox(w, LS(860), LS(859), 1185);
        closePalette(s);
        return;
    }
    plat::CloseOnEscape(w);  // as Cancel: its close handler cancels the tool
    if (hwndDraw)
        CenterDialog(w, hwndDraw);
    _ShowWindow(w, 1);
    plat::ReportDialogShown(w);
}
