#include "sculpt/pushtool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "drawing/mouse.h"
#include "drawing/overlay.h"
#include "interactive/script.h"
#include "managers/objectmanager.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "sculpt/meshbridge.h"
#include "sculpt/meshdraw.h"
#include "sculpt/toolscript.h"
#include "shell/bigendian.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/optimize.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

PUSH3D Push3D{};
SCRIPT scriptExtrudeMesh[24];

namespace {

// The library's codes of the operation that made a facet.
constexpr int32_t kKern = int32_t(plat::FourCC("KERN")), kPasf = int32_t(plat::FourCC("PASF")),
                  kPa1m = int32_t(plat::FourCC("PA1M"));

uint32_t sig(const char (&s)[5]) { return plat::FourCC(s); }
ControlRef ctl(HWND w, const char (&s)[5]) { return GrabCRef(w, sig(s), 0); }

// The operation on the cage, appended as a level of the current context; the result read back into the cage's
// arrays (model winding when reverse). False for an empty result.
bool compute(PUSH3D* s, int reverse)
{
    if (!s->cage || s->cage->failed)
        return false;
    int ok = 0;
    if (s->mode == 3) {
        ok = NkExtrude(s->distance);
    } else if (s->mode == 2) {
        const float d[3] = {float(s->direction[0]), float(s->direction[1]), float(s->direction[2])};
        ok = NkPushPull(d, s->distance);
    } else {
        ok = NkShell(s->distance);
    }
    const int32_t levels = NkGetLevelCount();
    if (!ok || levels <= 0)
        return false;
    MESH_FreePointers(s->cage, 1);
    uint32_t nn = 0, nt = 0, nq = 0;
    if (!NkGetMesh(uint32_t(levels - 1), 0, 0, 0, s->cage->presetB, reverse, &s->cage->meshNodes, &nn,
                   &s->cage->triangles, &nt, &s->cage->quads, &nq, nullptr, nullptr)) {
        NkPopMeshes(1);
        return false;
    }
    s->cage->meshNodeCount = int32_t(nn);
    s->cage->triangleCount = int32_t(nt);
    s->cage->quadCount = int32_t(nq);
    return nt + nq > 0;
}

bool written(const PUSH3D* s, int32_t madeBy)
{
    return (madeBy == kKern && s->withMovedFaces) || (madeBy == kPa1m && s->withBorderWalls) ||
           (madeBy == kPasf && s->withInnerWalls);
}

void showValues(PUSH3D* s)
{
    HWND w = s->window;
    ComboBox_SetCurSel(ctl(w, "DTyp"), std::clamp(s->mode, 1, 3) - 1);
    Edit_SetFloatCtrl(ctl(w, "Bord"), s->distance, 1, 4);
    Edit_SetFloatCtrl(ctl(w, "On_X"), float(s->direction[0]), 1, 4);
    Edit_SetFloatCtrl(ctl(w, "On_Y"), float(s->direction[1]), 1, 4);
    Edit_SetFloatCtrl(ctl(w, "On_Z"), float(s->direction[2]), 1, 4);
    Button_SetCheckCtl(ctl(w, "Hole"), s->removeBase);
    Button_SetCheckCtl(ctl(w, "Soud"), s->weld);
}

// The fields into the settings; false when one does not read.
bool readValues(PUSH3D* s, bool beep)
{
    HWND w = s->window;
    if (!w)
        return false;
    s->mode = std::clamp(ComboBox_GetCurSel(ctl(w, "DTyp")) + 1, 1, 3);
    double v = 0;
    if (!Edit_GetFloat(ctl(w, "Bord"), -1, &v, 1, beep))
        return false;
    s->distance = float(v);
    double d[3];
    const ControlRef fields[3] = {ctl(w, "On_X"), ctl(w, "On_Y"), ctl(w, "On_Z")};
    for (int k = 0; k < 3; ++k)
        if (!Edit_GetFloat(fields[k], -1, &d[k], 1, beep))
            return false;
    if (d[0] == 0 && d[1] == 0 && d[2] == 0) {
        d[0] = d[1] = d[2] = 1;
        Sound(11);
    }
    std::copy(d, d + 3, s->direction);
    s->directionLength = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    s->removeBase = Button_GetCheckCtl(ctl(w, "Hole")) ? 1 : 0;
    s->weld = Button_GetCheckCtl(ctl(w, "Soud")) ? 1 : 0;
    return true;
}

plat::OSStatus paletteHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* s = static_cast<PUSH3D*>(user);
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowClose) {
        Command_Post(kCommandCancelTool);
        return plat::noErr;
    }
    auto* c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    if (!c)
        return plat::eventNotHandledErr;
    const std::string code = plat::FourCCText(plat::GetControlSignature(c));
    if (code == "OK__") {
        if (readValues(s, true))
            Command_Post(kCommandValidateTool);
        else
            PUSH3D_DrawGhost(0);
    } else if (code == "Canc") {
        Command_Post(kCommandCancelTool);
    } else if (code == "Meas") {
        PUSH3D_TakeMeasure(s);
        PUSH3D_DrawGhost(0);
    } else if (code == "TMes") {
        // Two clicks in the view measure the direction: a posted long click leads the tool's script there.
        plat::ShowControl(ctl(s->window, "2Pts"), true);
        plat::EnableControl(c, false);
        DRAW_PostLongClick(plat::CurrentModifiers());
    } else if (code == "Min1") {
        double v = 0;
        if (Edit_GetFloat(ctl(s->window, "Bord"), -1, &v, 0, 1)) {
            s->distance = float(-v);
            Edit_SetFloatCtrl(ctl(s->window, "Bord"), s->distance, 0, 3);
        }
        PUSH3D_DrawGhost(0);
    } else {
        readValues(s, false);
        PUSH3D_DrawGhost(0);
    }
    return plat::noErr;
}

void openPalette(PUSH3D* s)
{
    if (s->window) {
        _ShowWindow(s->window, 1);
        return;
    }
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Push", "Push3D", &w))
        return;
    s->window = w;
    plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassWindow, plat::kEventWindowClose},
                               {plat::kEventClassTextInput, plat::kEventTextInputUnicode}},  // a field typed in
                              paletteHandler, s);
    plat::CloseOnEscape(w);  // as Cancel: its close handler cancels the tool
    showValues(s);
    plat::ShowControl(ctl(w, "2Pts"), false);
    if (!pLayerCur || !PUSH3D_BuildCage(s, pLayerCur)) {
        if (s->cage && s->cage->failed)
            MESH_DrawDubiousMesh(s->cage, 0, nullptr, nullptr);
        PUSH3D_FreeCage(s);
        Sound(11);
        MessageBox(w, LS(860), LS(859), 1185);
        Command_Post(kCommandCancelTool);
        return;
    }
    if (hwndDraw) {
        CenterDialog(w, hwndDraw);
        RedrawWindow(hwndDraw, nullptr, 0, 14);
    }
    _ShowWindow(w, 1);
    plat::ReportDialogShown(w);
    PUSH3D_DrawGhost(0);
}

void closePalette(PUSH3D* s)
{
    PUSH3D_FreeCage(s);
    if (HWND w = s->window) {
        s->window = nullptr;
        DestroyWindow(w);
    }
    if (pCurPov)
        pCurPov->dwFlags |= 0x10;
    MESH_ClearToolGhost();
}

}  // namespace

void PUSH3D_Init(PUSH3D* s)
{
    if (!s)
        return;
    const double y = s->direction[1], z = s->direction[2];
    std::memset(s, 0, sizeof *s);
    s->distance = 1.0f;
    s->mode = 1;
    s->directionLength = 1.7320508075688772;
    s->direction[0] = 1.0;
    s->direction[1] = y;
    s->direction[2] = z;
    s->withMovedFaces = s->withBorderWalls = s->withInnerWalls = 1;
    s->weld = 1;
    s->removeBase = 1;
    s->wallColour = iFrontColor & 0xFF;
}


// Stored layout: 0 window slot, 4 rect, 12 distance, 16 cage slot, 20 mode, 24 direction length, 32 the direction
// (three doubles), 56 72 unused bytes, 128 node list slot, 132 its count, 136 the ten switches, 146 the three wheel
// digits, 149 the wall colour (unaligned), 153 three unused bytes.
void PUSH3D_Store(const PUSH3D& s, uint8_t out[PUSH3D_STOREDSIZE])
{
    std::memset(out, 0, PUSH3D_STOREDSIZE);
    for (int i = 0; i < 4; ++i) {
        BE_Put16(out + 4 + 2 * i, uint16_t(s.rect[i]));
    }
    BE_PutFloat(out + 12, s.distance);
    BE_Put32(out + 20, uint32_t(s.mode));
    BE_PutDouble(out + 24, s.directionLength);
    for (int k = 0; k < 3; ++k)
        BE_PutDouble(out + 32 + 8 * k, s.direction[k]);
    const uint8_t switches[10] = {s.withNeighbours, s.withMovedFaces, s.withBorderWalls, s.withInnerWalls, 1, 0, 1, 0, s.weld,
                                  s.removeBase};
    std::memcpy(out + 136, switches, 10);
    out[148] = uint8_t(-3);
    BE_Put32(out + 149, uint32_t(s.wallColour));
}

bool PUSH3D_Load(PUSH3D* s, const uint8_t* in, int size)
{
    if (!s || !in || size != PUSH3D_STOREDSIZE)
        return false;
    const int32_t mode = int32_t(BE_Get32(in + 20));
    const float distance = BE_GetFloat(in + 12);
    double direction[3];
    for (int k = 0; k < 3; ++k)
        direction[k] = BE_GetDouble(in + 32 + 8 * k);
    if (mode < 1 || mode > 3 || !std::isfinite(distance))
        return false;
    for (double c : direction)
        if (!std::isfinite(c))
            return false;
    s->window = nullptr;
    s->cage = nullptr;
    s->cageNodes = nullptr;
    s->cageNodeCount = 0;
    for (int i = 0; i < 4; ++i)
        s->rect[i] = int16_t(BE_Get16(in + 4 + 2 * i));
    s->distance = distance;
    s->mode = mode;
    std::copy(direction, direction + 3, s->direction);
    s->directionLength = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    const uint8_t* b = in + 136;
    s->withNeighbours = b[0] != 0, s->withMovedFaces = b[1] != 0, s->withBorderWalls = b[2] != 0;
    s->withInnerWalls = b[3] != 0, s->weld = b[8] != 0, s->removeBase = b[9] != 0;
    s->wallColour = int32_t(BE_Get32(in + 149)) & 0xFF;
    return true;
}

void PUSH3D_TakeMeasure(PUSH3D* s)
{
    const double v[3] = {flMesureX, flMesureY, flMesureZ};
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0) {
        s->direction[0] = s->direction[1] = s->direction[2] = 1;
        s->directionLength = std::sqrt(3.0);
    } else {
        std::copy(v, v + 3, s->direction);
        s->directionLength = length;
    }
    s->distance = float(s->directionLength);
    if (s->window)
        showValues(s);
}

int PUSH3D_BuildCage(PUSH3D* s, LAYER* layer)
{
    PUSH3D_FreeCage(s);
    Facet_SetLayerVirtualFlag(layer);
    s->cage = MESH_GenerateCage(layer, 1, s->withNeighbours, 0, &s->cageNodes, &s->cageNodeCount);
    if ((!s->cage || s->cage->failed) && s->withNeighbours) {
        PUSH3D_FreeCage(s);
        s->withNeighbours = 0;
        s->cage = MESH_GenerateCage(layer, 1, 0, 0, &s->cageNodes, &s->cageNodeCount);
    }
    return s->cage && !s->cage->failed;
}

void PUSH3D_FreeCage(PUSH3D* s)
{
    s->cage = MESH_Destroy(s->cage);
    if (s->cageNodes)
        AllocPtr2_(&s->cageNodes, 0, 0);
    s->cageNodes = nullptr;
    s->cageNodeCount = 0;
}

uint8_t PUSH3D_DrawGhost(int)
{
    PUSH3D* s = &Push3D;
    if (!s->cage || !hwndDraw)
        return 0;
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 2);
    plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 2);
    if (!c || !compute(s, 0)) {
        OVERLAY_FlushOverlayOfWindow(hwndDraw, 2);
        return 0;
    }
    MESH* m = s->cage;
    MESH_ProjectForGhost(m);
    auto at = [&](uint32_t index, float& x, float& y) {
        const MESHNODE& n = m->meshNodes[index & NK_INDEX_MASK];
        std::memcpy(&x, &n.caller[0], 4);
        std::memcpy(&y, &n.caller[1], 4);
        return std::isfinite(x) && std::isfinite(y);
    };
    plat::SaveState(c);
    plat::SetAntialias(c, true);
    auto face = [&](const uint32_t* index, int n, int32_t madeBy) {
        float x[4], y[4];
        for (int j = 0; j < n; ++j)
            if (!at(index[j], x[j], y[j]))
                return;
        if (written(s, madeBy)) {
            plat::SetFillColour(c, madeBy == kKern ? plat::Colour{0, 1, 1, 0.25} : plat::Colour{0, 0, 1, 0.25});
            plat::BeginPath(c);
            plat::MoveTo(c, x[0], y[0]);
            for (int j = 1; j < n; ++j)
                plat::LineTo(c, x[j], y[j]);
            plat::ClosePath(c);
            plat::FillPath(c);
        }
        plat::SetLineDash(c, {2, 2});
        plat::SetLineWidth(c, 0.5);
        plat::SetStrokeColour(c, MESH_GhostContrastColour());
        plat::BeginPath(c);
        for (int j = 0; j < n; ++j) {
            if (index[j] & NK_HIDDEN_SIDE)
                continue;
            plat::MoveTo(c, x[j], y[j]);
            plat::LineTo(c, x[(j + 1) % n], y[(j + 1) % n]);
        }
        plat::StrokePath(c);
        plat::SetLineDash(c, {});
    };
    for (int32_t t = 0; t < m->triangleCount; ++t)
        face(m->triangles[t].index, 3, m->triangles[t].madeBy);
    for (int32_t q = 0; q < m->quadCount; ++q)
        face(m->quads[q].index, 4, m->quads[q].madeBy);
    plat::RestoreState(c);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 2);
    MESH_Free(s->cage, 1, 1);
    return 1;
}

int PUSH3D_Generate(PUSH3D* s, LAYER* layer)
{
    if (!s || !layer || !s->cage || s->cage->failed)
        return 0;
    if (!compute(s, s->removeBase ? 0 : 1)) {
        Sound(11);
        return 0;
    }
    const MESH* m = s->cage;
    Undo_AddToUndo(layer->iNum, 1, 849, 1, -1);
    if (!Node_AddNb(layer, m->meshNodeCount) || !Facet_AddNb(layer, m->triangleCount + m->quadCount) ||
        !Vector_AddNb(layer, 3 * m->triangleCount + 4 * m->quadCount))
        return 0;
    // The base facets, set aside.
    std::vector<int32_t> base;
    if (layer->selFacet.iNb > 0 && layer->selFacet.pList) {
        base.assign(layer->selFacet.pList, layer->selFacet.pList + layer->selFacet.iNb);
    } else {
        int count = 0;
        if (int32_t* list = Facet_FacetListFromNodeList(layer, layer->selNode.pList, layer->selNode.iNb, &count)) {
            base.assign(list, list + count);
            AllocPtr2_(&list, 0, 0);
        }
    }
    Selection_Free(layer);
    Facet_SelectionFree(layer);
    // A new body: every result node is a new node.
    const int B = layer->iNbNode;
    for (int32_t k = 0; k < m->meshNodeCount; ++k) {
        Node_AddLone(layer, m->meshNodes[k].x, m->meshNodes[k].y, m->meshNodes[k].z, 1);
        Model_CalculNode(layer, B + k);
    }
    std::vector<uint8_t> skin(size_t(m->meshNodeCount), 0), wall(size_t(m->meshNodeCount), 0);
    auto facet = [&](const uint32_t* index, int n, uint32_t word, int32_t madeBy) {
        for (int j = 0; j < n; ++j)
            (madeBy == kKern ? skin : wall)[index[j] & NK_INDEX_MASK] |= madeBy == kKern || madeBy == kPasf ||
                                                                          madeBy == kPa1m;
        if (written(s, madeBy)) {
            uint32_t c[4] = {0, 0, 0, 0};
            for (int j = 0; j < n; ++j)
                c[j] = uint32_t(B) + (index[j] & NK_INDEX_MASK);
            const int colour = madeBy == kKern ? int(word & 0x3fffffffu) : (s->wallColour & 0xFF);
            if (Facet_Add(layer, 1, colour, n, c[0], c[1], c[2], c[3], nullptr, 1, 0)) {
                FACET& f = layer->pFacet[layer->iNbFacet - 1];
                if (word & 0x80000000u)
                    f.wFlags |= FACET_TRANSPARENT;
                if (word & 0x40000000u)
                    f.wFlags |= FACET_CAGEMARK;
            }
        }
        for (int j = 0; j < n; ++j)
            if (!(index[j] & NK_HIDDEN_SIDE))
                Vector_Add(layer, B + int(index[j] & NK_INDEX_MASK), B + int(index[(j + 1) % n] & NK_INDEX_MASK), 0,
                           nullptr, 1, 1);
    };
    for (int32_t t = 0; t < m->triangleCount; ++t)
        facet(m->triangles[t].index, 3, m->triangles[t].userWord, m->triangles[t].madeBy);
    for (int32_t q = 0; q < m->quadCount; ++q)
        facet(m->quads[q].index, 4, m->quads[q].userWord, m->quads[q].madeBy);
    // The objects of the new body.
    auto object = [&](const char* name, const std::vector<uint8_t>& mark) {
        std::vector<int32_t> nodes;
        for (size_t k = 0; k < mark.size(); ++k)
            if (mark[k])
                nodes.push_back(B + int32_t(k));
        return Object_AddCopy(layer, name, nodes.data(), int(nodes.size()), DRAWTYPE_PLAIN, 0) != nullptr;
    };
    bool made = false;
    if (s->withMovedFaces)
        made = object("SKIN", skin) || made;
    if (s->withBorderWalls || s->withInnerWalls)
        made = object("WALL", wall) || made;
    if (!made)
        object("EXTR", std::vector<uint8_t>(size_t(m->meshNodeCount), 1));
    Selection_Free(layer);
    if (s->removeBase && !base.empty()) {
        std::sort(base.begin(), base.end());
        for (auto it = base.rbegin(); it != base.rend(); ++it)
            Facet_Del(layer, *it, 0);
    }
    // The new nodes, and with welding the cage's, merged where they meet.
    std::vector<int32_t> chosen;
    for (int k = B; k < layer->iNbNode; ++k)
        chosen.push_back(k);
    if (s->weld)
        for (int k = 0; k < s->cageNodeCount; ++k)
            chosen.push_back(s->cageNodes[k]);
    if (Selection_AddNodeNb(layer, int(chosen.size()))) {
        for (int32_t n : chosen)
            layer->selNode.pList[layer->selNode.iNb++] = n;
        if (s->weld) {
            std::vector<int32_t> map(size_t(layer->iNbNode));
            Model_OptimizeALayerSelection(layer, map.data(), 0.001f, nullptr, nullptr);
        }
    }
    Facet_SelectionCreateWithNodeSelectionForLayer(layer);
    ObjectManager_ResetNeeded(0xffff);
    return 1;
}

uint8_t PUSH3D_Push3DServices(const SCRIPT* step)
{
    PUSH3D* s = step && step->i64Param2 ? reinterpret_cast<PUSH3D*>(intptr_t(step->i64Param2)) : &Push3D;
    switch (step ? step->i64Param1 : 0) {
        case 2: openPalette(s); break;
        case 3:
            if (s->window) {
                plat::ShowControl(ctl(s->window, "2Pts"), false);
                plat::EnableControl(ctl(s->window, "TMes"), true);
            }
            PUSH3D_TakeMeasure(s);
            PUSH3D_DrawGhost(0);
            break;
        case 6:
            if (pLayerCur)
                PUSH3D_Generate(s, pLayerCur);
            break;
        case 4: closePalette(s); break;
        default: break;
    }
    return 1;
}

void PUSH3D_InstallScripts()
{
    MESHTOOL_InstallScript(scriptExtrudeMesh, &PUSH3D_DrawGhost, &PUSH3D_Push3DServices, &Push3D, 445, true);
}
