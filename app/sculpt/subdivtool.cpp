#include "sculpt/subdivtool.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "drawing/retained.h"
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
#include "sculpt/meshbridge.h"
#include "sculpt/meshdraw.h"
#include "sculpt/meshfreeze.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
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
void closePalette(SUBDIV3D* s)
{
    pRetainedGhostDrawings = RETAINEDGHOST_RemoveProc(pRetainedGhostDrawings, ghostAgain);
    pGeometryChangeSubscribers = RETAINEDGHOST_RemoveProc(pGeometryChangeSubscribers, geometryChanged);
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
    if (layer->selNode.iNb > 0 &&
        Object_DoesObjectExist(layer->selNode.pList, layer->selNode.iNb, layer->pObject, layer->iNbObject, &found) &&
        found >= 0 && found < layer->iNbObject && layer->pObject[found].iDrawType == DRAWTYPE_CAGE &&
        layer->pObject[found].pData) {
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
        const float* c = layer->pFacet[f].crease;
        g_creasesBefore.push_back({c[0], c[1], c[2], c[3]});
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
    pRetainedGhostDrawings = RETAINEDGHOST_Add(pRetainedGhostDrawings, ghostAgain);
    pGeometryChangeSubscribers = RETAINEDGHOST_Add(pGeometryChangeSubscribers, geometryChanged);
    CAGEPALETTE_DrawGhost(s);
    return true;
}

}  // namespace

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
        closePalette(s);
    } else if (code == "OK_0") {
        if (!CAGEPALETTE_ReadValues(s))
            return;
        if (LAYER* layer = pLayerCur)
            SUBDIV3D_KeepAsCage(s, layer);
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
    } else if (code == "Clos") {
        LAYER* layer = pLayerCur;
        if (layer && g_creasesBefore.size() == size_t(layer->iNbFacet))
            for (int f = 0; f < layer->iNbFacet; ++f)
                std::copy(g_creasesBefore[size_t(f)].begin(), g_creasesBefore[size_t(f)].end(), layer->pFacet[f].crease);
        closePalette(s);
    }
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
