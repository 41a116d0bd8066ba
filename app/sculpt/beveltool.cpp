/*
 * Runs the bevel tool: a palette edits one BEVEL3D record, a translucent preview follows each
 * accepted change, and validation writes the result into the layer. Opening the palette builds a
 * cage mesh from the selected facets. The preview and the final generation both cut the bevel
 * afresh from that cage through compute, so the cage has to exist before either does anything.
 * Script steps enter through BEVEL3D_Bevel3DServices, and palette events enter through wndProc,
 * which updates the record and redraws. Closing the palette destroys the cage and brings the
 * layer's lines back.
 */
#include "sculpt/beveltool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dimensions/cotsel.h"
#include "display/scene.h"
#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "drawing/retained.h"
#include "interactive/script.h"
#include "managers/objectmanager.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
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
#include "shell/help.h"
#include "view/check.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

// The tool's shared state. BEVEL3D_DrawGhost reads this record directly, and the script services
// fall back on it when a step carries no record of its own.
BEVEL3D Bevel3D{};
SCRIPT scriptBevelMesh[16];

namespace {

// The library's codes of the operation that made a facet.
constexpr int32_t kBeve = int32_t(plat::FourCC("BEVE")), kKern = int32_t(plat::FourCC("KERN")),
                  kUnch = int32_t(plat::FourCC("UNCH"));
// Texts of the tool's messages: the title, a degenerate facet, a T-junction; the palette's refusal.
constexpr int kTitleText = 1890, kDegenerateText = 1891, kJunctionText = 1892, kRefusedTitle = 1893,
              kRefusedText = 1894;
// Strips the flag bits from a mesh node's originNode to leave a layer node number. Test for -1
// before masking, because a masked -1 no longer reads as "new node".
constexpr int32_t kOrigin = int32_t(NK_INDEX_MASK);

// The array type accepts only literals of four characters plus the terminating zero, so a code of
// another length does not compile.
uint32_t sig(const char (&s)[5]) { return plat::FourCC(s); }
ControlRef ctl(HWND w, const char (&s)[5]) { return GrabCRef(w, sig(s), 0); }

HWND focusWindow() { return pCurPov && pCurPov->iWindowMode == 322 ? hwndDraw : hwndMain; }

// The bevelled level appended to the cage and read back into the cage's arrays. False for an empty result.
bool compute(BEVEL3D* s)
{
    // A cage marked failed is refused here, so both the preview and the generation stay away from
    // it.
    if (!s->cage || s->cage->failed)
        return false;
    if (!NkCutBevel(s->width, s->angle) || NkGetLevelCount() <= 0)
        return false;
    // The arrays of the previous result are released first, because NkGetMesh below overwrites the
    // pointers to them.
    MESH_FreePointers(s->cage, 1);
    uint32_t nn = 0, nt = 0, nq = 0, np = 0;
    MESH* m = s->cage;
    // The last level is the one the cut has just appended, hence the count less one. The counts go
    // to locals and reach the mesh only on success.
    if (!NkGetMesh(uint32_t(NkGetLevelCount() - 1), s->mergePolygons, 0, s->sameMaker, m->presetB, 1, &m->meshNodes,
                   &nn, &m->triangles, &nt, &m->quads, &nq, &m->polygons, &np)) {
        // Takes the appended level off again, so a failed read does not leave the bevel on top of
        // the cage's levels.
        NkPopMeshes(1);
        return false;
    }
    m->meshNodeCount = int32_t(nn), m->triangleCount = int32_t(nt), m->quadCount = int32_t(nq);
    m->polygonCount = int32_t(np);
    // Nodes alone are no result: at least one triangle, quadrangle or polygon is needed.
    return nt + nq + np > 0;
}

void showValues(BEVEL3D* s)
{
    // The "Plan" field is not filled here. Its value is the cage's presetB, and openPalette writes
    // it once the cage has been built.
    HWND w = s->window;
    Edit_SetFloatCtrl(ctl(w, "Bord"), s->width, 1, 4);
    Edit_SetFloatCtrl(ctl(w, "Angl"), s->angle, 1, 4);
    const std::pair<uint32_t, uint8_t> boxes[] = {{sig("ShoF"), s->showBevelFaces}, {sig("ShoK"), s->showInsetFaces},
                                                  {sig("ShoU"), s->showUnchangedFaces}, {sig("ShoP"), s->showNodes},
                                                  {sig("HidO"), s->hideVectors},     {sig("ShoV"), s->hideVirtualEdges},
                                                  {sig("Merg"), s->mergePolygons},   {sig("Resp"), s->sameMaker}};
    for (const auto& [code, value] : boxes)
        Button_SetCheckCtl(GrabCRef(w, code, 0), value);
}

// Reads a field; on success the digit under the caret goes to `digit`.
bool readField(BEVEL3D* s, ControlRef c, bool beep, double* value, int8_t* digit)
{
    if (!Edit_GetFloat(c, -1, value, 1, beep ? 1 : 0))
        return false;
    // Remembers which decimal place the caret is on, since onWheel later steps that digit. A field
    // that could not be read leaves both the value and the digit as they were.
    if (digit)
        *digit = UTIL_EditFielGetDigitSelector(s->window, c);
    return true;
}

void onCommand(BEVEL3D* s, ControlRef c)
{
    // The key path passes whatever control has the focus, which may be none at all.
    if (!c || !s->window)
        return;
    HWND w = s->window;
    const uint32_t code = plat::GetControlSignature(c);
    double v = 0;
    // Most controls change the preview, so a redraw is the default; the branches that leave the
    // tool or open the help clear this.
    bool ghost = true;
    if (code == sig("Bord")) {
        if (readField(s, c, false, &v, &s->widthDigit)) s->width = float(v);
    } else if (code == sig("Angl")) {
        if (readField(s, c, false, &v, &s->angleDigit)) s->angle = float(v);
    } else if (code == sig("Plan")) {
        // The tolerance is held in the cage and not in the record, so it lasts only as long as the
        // cage and starts from the cage's own preset at the next opening.
        if (readField(s, c, true, &v, &s->toleranceDigit) && s->cage) s->cage->presetB = float(v);
    } else if (code == sig("TBor")) {
        s->width = 0;
        Edit_SetFloatCtrl(ctl(w, "Bord"), 0, 0, 3);
    } else if (code == sig("TAng")) {
        s->angle = 0;
        Edit_SetFloatCtrl(ctl(w, "Angl"), 0, 0, 3);
    } else if (code == sig("HidO")) {
        // Two things depend on this switch: the layer's own lines, changed at once here, and the
        // preview, which outlines every face while the vectors are hidden.
        s->hideVectors = Button_GetCheckCtl(c) ? 1 : 0;
        MESH_ShowLayerLines(!s->hideVectors);
        MESH_RedrawDrawing();
    } else if (code == sig("OK__")) {
        // The width is read once more, so text typed but not yet applied still counts. If it
        // cannot be read the tool stays open and only the preview is redrawn.
        if (Edit_GetFloat(ctl(w, "Bord"), -1, &v, 1, 1)) {
            s->width = float(v);
            Command_Post(kCommandValidateTool);
            ghost = false;
        }
    } else if (code == sig("Canc")) {
        Command_Post(kCommandCancelTool);
        ghost = false;
    } else if (code == sig("Help")) {
        Help_OpenPage("C20-1SCL.htm", "Biseautage");
        ghost = false;
    } else {
        const std::pair<uint32_t, uint8_t*> boxes[] = {
            {sig("ShoF"), &s->showBevelFaces}, {sig("ShoK"), &s->showInsetFaces}, {sig("ShoU"), &s->showUnchangedFaces},
            {sig("ShoP"), &s->showNodes},      {sig("ShoV"), &s->hideVirtualEdges}, {sig("Merg"), &s->mergePolygons},
            {sig("Resp"), &s->sameMaker}};
        // A control that matches none of the boxes changes no field; the preview is simply drawn
        // again.
        for (const auto& [box, field] : boxes)
            if (code == box) *field = Button_GetCheckCtl(c) ? 1 : 0;
    }
    if (ghost)
        BEVEL3D_DrawGhost(0);
}

void onWheel(BEVEL3D* s, ControlRef c, uint32_t axis, int32_t delta)
{
    const uint32_t code = plat::GetControlSignature(c);
    int8_t digit = 0;
    // Only the three number fields react to the wheel; over any other control it does nothing.
    if (code == sig("Bord")) digit = s->widthDigit;
    else if (code == sig("Angl")) digit = s->angleDigit;
    else if (code == sig("Plan")) digit = s->toleranceDigit;
    else return;
    double v = 0;
    if (!Edit_GetFloat(c, -1, &v, 0, 0))
        return;
    // On axis 0 the sign is turned round, and BEVEL3D_WheelValue subtracts the step, so a positive
    // delta raises the value there and lowers it on the other axes.
    v = BEVEL3D_WheelValue(v, axis != 0 ? delta : -delta, digit, code);
    Edit_SetFloatCtrl(c, float(v), 0, 3);
    // Selects the same decimal place in the rewritten text, so the next notch steps the same digit
    // even when the number of characters has changed.
    UTIL_EditFielSelectDigit(s->window, c, digit);
    if (code == sig("Angl")) s->angle = float(v);
    else if (code == sig("Plan")) { if (s->cage) s->cage->presetB = float(v); }
    else s->width = float(v);
    BEVEL3D_DrawGhost(0);
}

void storeBounds(BEVEL3D* s)
{
    if (!s->window)
        return;
    Rect r;
    if (!GetWindowRect(s->window, &r))
        return;
    // Top, left, bottom, right: openPalette and the stored layout rely on this order.
    s->rect[0] = int16_t(r.top), s->rect[1] = int16_t(r.left), s->rect[2] = int16_t(r.bottom),
    s->rect[3] = int16_t(r.right);
}

plat::OSStatus wndProc(plat::HandlerCall* next, plat::Event& e, void* user)
{
    auto* s = static_cast<BEVEL3D*>(user);
    // closePalette and the refusal path of openPalette clear the window before destroying it, so
    // events sent during the destruction stop here.
    if (!s->window)
        return plat::eventNotHandledErr;
    if (e.eventClass() == plat::kEventClassControl) {
        onCommand(s, reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef))));
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassWindow) {
        if (e.eventKind() == plat::kEventWindowClose) {
            Command_Post(kCommandCancelTool);
            return plat::noErr;
        }
        // Every window event that arrives here, other than the close, records the position, so the
        // palette can reopen where it was last left.
        storeBounds(s);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassMouse) {
        ControlRef c = UTIL_ControlUnderMouse(s->window, e);
        if (!c)
            return plat::eventNotHandledErr;
        onWheel(s, c, e.value<uint32_t>(plat::kParamWheelAxis), e.value<int32_t>(plat::kParamWheelDelta));
        return plat::noErr;
    }
    // A key goes to its field first; then the focused field applies at once.
    plat::CallNextEventHandler(next, e);
    // The window is tested again because handling the key may have closed the palette in the
    // meantime.
    if (s->window)
        onCommand(s, plat::GetKeyboardFocus(s->window));
    return plat::eventNotHandledErr;
}

void closePalette(BEVEL3D* s)
{
    s->cage = MESH_Destroy(s->cage);
    if (HWND w = s->window) {
        // Cleared before the handler is removed and the window destroyed, so that wndProc ignores
        // whatever the destruction sends.
        s->window = nullptr;
        InstallMyEditdEventHandler(w, 0);
        DestroyWindow(w);
    }
    MESH_ShowLayerLines(true);
    MESH_ClearToolGhost();
}

void openPalette(BEVEL3D* s)
{
    // A palette already open is only brought up again; its cage and its values stay as they are.
    if (s->window) {
        _ShowWindow(s->window, 1);
        return;
    }
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Bevel", "Bevel3D", &w))
        return;
    // Set before the values are shown and before any event can arrive, because showValues and
    // wndProc both work through s->window.
    s->window = w;
    MESH_InstallToolPalette(w, wndProc, s);
    plat::SetStaticTextReportsClicks(ctl(w, "TBor"));  // a click on a label sets its field to 0
    plat::SetStaticTextReportsClicks(ctl(w, "TAng"));
    showValues(s);
    bool told = false;
    if (!pLayerCur || !BEVEL3D_BuildCage(s, pLayerCur, true, &told)) {
        // BEVEL3D_BuildCage can refuse and still leave a cage behind, as it does for a T-junction,
        // so the cage is destroyed here.
        s->cage = MESH_Destroy(s->cage);
        // A refusal already told why (a degenerate facet, a T-junction) is not followed by a second one.
        if (!told) MessageBox(w, LS(kRefusedText), LS(kRefusedTitle), 1185);
        Command_Post(kCommandCancelTool);
        s->window = nullptr;
        DestroyWindow(w);
        return;
    }
    Edit_SetFloatCtrl(ctl(w, "Plan"), s->cage->presetB, 1, 4);
    MESH_ShowLayerLines(!s->hideVectors);
    // A top and a bottom that are both non-zero stand for a remembered position. A record that
    // never stored one holds zeros, and the palette is then centred on the drawing window.
    if (s->rect[0] != 0 && s->rect[2] != 0)
        plat::MoveWindowTo(w, s->rect[1], s->rect[0]);
    else if (hwndDraw)
        CenterDialog(w, hwndDraw);
    UTIL_MoveDialogWindowWithinVisibleArea(w);
    MESH_RedrawDrawing();
    _ShowWindow(w, 1);
    plat::ReportDialogShown(w);
    BEVEL3D_DrawGhost(0);
}

}  // namespace

// Puts the defaults back but keeps the palette's position. The window and cage pointers are zeroed
// without being released, so call it only when the record holds neither.
void BEVEL3D_Init(BEVEL3D* s)
{
    if (!s)
        return;
    const BEVEL3D kept = *s;
    std::memset(s, 0, sizeof *s);
    std::memcpy(s->rect, kept.rect, sizeof s->rect);
    s->width = 1.0f;
    s->angle = 0.1f;
    s->showBevelFaces = s->showInsetFaces = 1;
    s->showNodes = 1;
    s->hideVirtualEdges = 1;
}

// Stored layout: 0 window slot, 4 rect, 12 width, 16 angle, 20 cage slot, 24 the eight switches, 32 the three
// wheel digits, 35 nine unused bytes.
void BEVEL3D_Store(const BEVEL3D& s, uint8_t out[BEVEL3D_STOREDSIZE])
{
    // Leaves zeros in the window and cage slots and in the unused bytes: a pointer means nothing
    // once stored.
    std::memset(out, 0, BEVEL3D_STOREDSIZE);
    for (int i = 0; i < 4; ++i)
        BE_Put16(out + 4 + 2 * i, uint16_t(s.rect[i]));
    BE_PutFloat(out + 12, s.width);
    BE_PutFloat(out + 16, s.angle);
    const uint8_t switches[8] = {s.showBevelFaces, s.showInsetFaces, s.showUnchangedFaces, s.showNodes,
                                 s.hideVectors,    s.hideVirtualEdges, s.mergePolygons,    s.sameMaker};
    std::memcpy(out + 24, switches, 8);
    out[32] = uint8_t(s.widthDigit), out[33] = uint8_t(s.angleDigit), out[34] = uint8_t(s.toleranceDigit);
}

// Takes a stored record whole or not at all: the size and both floats are checked before the first
// field is written. The window and the cage come back null whatever their slots contain, and any
// value but 0 in a switch byte becomes 1.
bool BEVEL3D_Load(BEVEL3D* s, const uint8_t* in, int size)
{
    if (!s || !in || size != BEVEL3D_STOREDSIZE)
        return false;
    const float width = BE_GetFloat(in + 12), angle = BE_GetFloat(in + 16);
    if (!std::isfinite(width) || !std::isfinite(angle))
        return false;
    for (int i = 0; i < 4; ++i)
        s->rect[i] = int16_t(BE_Get16(in + 4 + 2 * i));
    s->window = nullptr;
    s->cage = nullptr;
    s->width = width, s->angle = angle;
    const uint8_t* b = in + 24;
    s->showBevelFaces = b[0] != 0, s->showInsetFaces = b[1] != 0, s->showUnchangedFaces = b[2] != 0;
    s->showNodes = b[3] != 0, s->hideVectors = b[4] != 0, s->hideVirtualEdges = b[5] != 0;
    s->mergePolygons = b[6] != 0, s->sameMaker = b[7] != 0;
    s->widthDigit = int8_t(in[32]), s->angleDigit = int8_t(in[33]), s->toleranceDigit = int8_t(in[34]);
    return true;
}

// Moves the value down by step units of the chosen decimal place, then clamps it. With 1.5, step 1
// and digit -1 the result is 1.5 - 0.1 = 1.4; step -1 gives 1.6. An angle of 179.5 with step -1
// and digit 0 reaches 180.5 and is held at 180. No field goes below 0, "Plan" stops at 10, and the
// width has no upper limit.
double BEVEL3D_WheelValue(double value, int step, int8_t digit, uint32_t field)
{
    double v = value - double(step) * std::pow(10.0, double(digit));
    if (v < 0) v = 0;
    if (field == plat::FourCC("Angl") && v > 180) v = 180;
    if (field == plat::FourCC("Plan") && v > 10) v = 10;
    return v;
}

// Builds the cage from the selected facets or, with none selected, from the facets that the
// selected nodes give. A result of 1 does not promise a usable mesh: the cage may be marked
// failed, and the preview then shows the warning in place of the OK button. *told is written only
// on the degenerate and T-junction refusals, so the caller must set it to false beforehand.
int BEVEL3D_BuildCage(BEVEL3D* s, LAYER* layer, bool tell, bool* told)
{
    // Stands in for a missing told, so the refusals below can write through the pointer without a
    // test.
    bool toldHere = false;
    if (!told) told = &toldHere;
    s->cage = MESH_Destroy(s->cage);
    if (!layer || layer->iNbFacet == 0)
        return 0;
    if (Model_CheckDegeneratedFacetsOfSelection(layer)) {
        if (tell) MessageBox(focusWindow(), LS(kDegenerateText), LS(kTitleText), 193);
        *told = tell;
        return 0;
    }
    if (layer->selFacet.iNb > 0 && layer->selFacet.pList)
        Facet_SetListVirtualFlag(layer, layer->selFacet.pList, layer->selFacet.iNb);
    std::vector<int32_t> list;
    if (layer->selFacet.iNb > 0 && layer->selFacet.pList) {
        list.assign(layer->selFacet.pList, layer->selFacet.pList + layer->selFacet.iNb);
    } else {
        int count = 0;
        if (int32_t* l = Facet_FacetListFromNodeList(layer, layer->selNode.pList, layer->selNode.iNb, &count)) {
            list.assign(l, l + count);
            // The list was allocated for this call; it is released once its numbers have been
            // copied.
            AllocPtr2_(&l, 0, 0);
        }
        if (!list.empty()) Facet_SetListVirtualFlag(layer, list.data(), int(list.size()));
    }
    if (list.empty())
        return 0;
    // The excluded mark on every facet but the listed ones.
    MESH_MarkAllFacetsBut(layer, list.data(), int(list.size()));
    s->cage = MESH_GenerateCageWithFacetList(layer, 1, 0, list.data(), int(list.size()), 0);
    if (!s->cage)
        return 0;
    // Asked only of a cage that did not fail, and right after its generation, since the question
    // goes to the library and not to the cage.
    if (!s->cage->failed && NkIsATVertex(0)) {
        pRetainedGhostDrawings = RETAINEDGHOST_Dispose(pRetainedGhostDrawings);
        if (tell) MessageBox(focusWindow(), LS(kJunctionText), LS(kTitleText), 193);
        *told = tell;
        return 0;
    }
    return 1;
}

// Draws the preview of the global record into overlay 2 of the drawing window; the argument is not
// used. Returns 0 when there is no cage, no window, no context or an empty result, and 1 when
// something was drawn, the failed cage included.
uint8_t BEVEL3D_DrawGhost(int)
{
    BEVEL3D* s = &Bevel3D;
    if (!s->cage || !hwndDraw)
        return 0;
    HWND w = s->window;
    if (s->cage->failed) {
        if (w) {
            plat::ShowControl(ctl(w, "Warn"), true);
            plat::ShowControl(ctl(w, "OK__"), false);
        }
        MESH_DrawDubiousMesh(s->cage, 2, nullptr, nullptr);
        return 1;
    }
    if (w) {
        plat::ShowControl(ctl(w, "Warn"), false);
        plat::ShowControl(ctl(w, "OK__"), true);
    }
    // Erased before the bevel is computed, so an empty result clears the old preview instead of
    // leaving it on screen.
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 2);
    plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 2);
    if (!c || !compute(s)) {
        OVERLAY_FlushOverlayOfWindow(hwndDraw, 2);
        MESH_Free(s->cage, 1, 1);
        return 0;
    }
    MESH* m = s->cage;
    MESH_ProjectForGhost(m);
    auto at = [&](uint32_t index, float& x, float& y) {
        // A face index carries flags such as the hidden side above the node number, so it is
        // masked before use. The screen position is read as raw float bits from the node's caller
        // words, which is why MESH_ProjectForGhost has to run first.
        const MESHNODE& n = m->meshNodes[index & NK_INDEX_MASK];
        std::memcpy(&x, &n.caller[0], 4);
        std::memcpy(&y, &n.caller[1], 4);
    };
    const plat::Colour contrast = MESH_GhostContrastColour();
    plat::SaveState(c);
    plat::SetAntialias(c, true);
    plat::SetLineDash(c, {2, 2});
    auto path = [&](const uint32_t* index, uint32_t n, bool close) {
        float x, y;
        at(index[0], x, y);
        plat::BeginPath(c);
        plat::MoveTo(c, x, y);
        for (uint32_t j = 1; j < n; ++j) {
            at(index[j], x, y);
            plat::LineTo(c, x, y);
        }
        if (close) plat::ClosePath(c);
    };
    auto fill = [&](const uint32_t* index, uint32_t n, plat::Colour colour) {
        plat::SetFillColour(c, colour);
        path(index, n, true);
        plat::FillPath(c);
    };
    // Fills: bevels, insets, unchanged faces, each as triangles and quadrangles then polygons.
    struct Kind { int32_t madeBy; uint8_t shown; plat::Colour faces, polygons; };
    // Each row pairs the maker code of a facet with its switch and two quarter-opaque colours, the
    // first for triangles and quadrangles, the second for larger polygons.
    const Kind kinds[] = {{kBeve, s->showBevelFaces, {0, 1, 0, 0.25}, {1, 1, 0, 0.25}},
                          {kKern, s->showInsetFaces, {0, 1, 1, 0.25}, {1, 0, 0, 0.25}},
                          {kUnch, s->showUnchangedFaces, {0, 0, 1, 0.25}, {1, 0, 0, 0.25}}};
    for (const Kind& k : kinds) {
        if (!k.shown) continue;
        for (int32_t t = 0; t < m->triangleCount; ++t)
            if (m->triangles[t].madeBy == k.madeBy) fill(m->triangles[t].index, 3, k.faces);
        for (int32_t q = 0; q < m->quadCount; ++q)
            if (m->quads[q].madeBy == k.madeBy) fill(m->quads[q].index, 4, k.faces);
        for (int32_t p = 0; p < m->polygonCount; ++p)
            if (m->polygons[p].madeBy == k.madeBy) fill(m->polygons[p].index, m->polygons[p].count, k.polygons);
    }
    // Outlines of the faces that have a new node (every face when the vectors are hidden); the kept nodes that a
    // drawn side reaches are marked for the circles.
    plat::SetLineWidth(c, 0.5);
    auto outline = [&](const uint32_t* index, uint32_t n) {
        bool fresh = s->hideVectors != 0;
        // An originNode of -1 means the bevel created the node. One such corner is enough to
        // outline the face, so faces made only of kept nodes stay without an outline unless the
        // vectors are hidden.
        for (uint32_t j = 0; j < n && !fresh; ++j)
            fresh = m->meshNodes[index[j] & NK_INDEX_MASK].originNode == -1;
        if (fresh) MESH_GhostOutline(c, m, index, n, s->hideVirtualEdges != 0);
    };
    plat::SetStrokeColour(c, contrast);
    for (int32_t t = 0; t < m->triangleCount; ++t) outline(m->triangles[t].index, 3);
    for (int32_t q = 0; q < m->quadCount; ++q) outline(m->quads[q].index, 4);
    plat::SetStrokeColour(c, plat::Colour{0, 0, 0, 1});
    for (int32_t p = 0; p < m->polygonCount; ++p) outline(m->polygons[p].index, m->polygons[p].count);
    // Has to follow the outlines, because they mark the nodes that get a circle.
    if (s->showNodes) MESH_GhostKeptNodes(c, m);
    plat::RestoreState(c);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 2);
    // The result serves this one drawing; BEVEL3D_Generate computes its own.
    MESH_Free(s->cage, 1, 1);
    return 1;
}

// Replaces the cage's facets in the layer by the bevelled mesh and makes an object of it. The
// order matters: everything that refers to old facets or node numbers is gathered first, then
// facets and vectors are deleted, new elements are appended, and lone nodes go last because
// deleting them renumbers the others.
int BEVEL3D_Generate(BEVEL3D* s, LAYER* layer)
{
    if (!s || !layer || !s->cage || s->cage->failed)
        return 0;
    if (!compute(s)) {
        Sound(11);
        return 0;
    }
    const MESH* m = s->cage;
    // Recorded after the result is known to be non-empty and before the layer is touched, so a
    // bevel that gives nothing adds no undo step.
    Undo_AddToUndo(layer->iNum, 1, 850, 1, -1);

    // The object the result becomes: the one whose nodes are the node selection, else a new "BEVEL#" and number.
    char name[40] = "BEVEL";
    int replaced = -1;
    if (layer->selNode.iNb > 0 &&
        Object_DoesObjectExist(layer->selNode.pList, layer->selNode.iNb, layer->pObject, layer->iNbObject, &replaced) &&
        replaced >= 0) {
        // At most 39 bytes are copied. The array's initialiser zeroed the rest, so the last byte
        // stays 0 and ends the name.
        std::memcpy(name, layer->pObject[replaced].szName, sizeof name - 1);
    } else {
        replaced = -1;
        Object_CreateNumberedName(name, sizeof name);
    }
    // The node selection set aside; the facet and dimension selections cleared.
    std::vector<int32_t> selection;
    // Copied now because the next call discards the layer's selection; the numbers are needed
    // again near the end.
    if (layer->selNode.pList) selection.assign(layer->selNode.pList, layer->selNode.pList + layer->selNode.iNb);
    Node_SelectionFree(layer);
    Facet_SelectionFree(layer);
    Cotation_SelectionFree(layer);

    // Mesh nodes to layer nodes: new nodes after the layer's, kept nodes where they were.
    std::vector<int32_t> map(size_t(m->meshNodeCount));
    int fresh = 0;
    for (int32_t k = 0; k < m->meshNodeCount; ++k) {
        const int32_t origin = m->meshNodes[k].originNode;
        // New nodes are numbered from the layer's present node count. With 100 nodes and origins
        // 5, -1, -1 the map reads 5, 100, 101. This holds only if no node is added or deleted
        // before the loop that calls Node_Add, and if that loop runs in the same order.
        map[size_t(k)] = origin == -1 ? layer->iNbNode + fresh++ : (origin & kOrigin);
    }
    // Taken while the old facets are still in the layer, because the new sides look up their
    // weights in it after those facets are gone.
    const MESHEDGEWEIGHTS weights = MESH_EdgeWeights(layer);
    // The cage facets (those without the excluded mark) and their sides' vectors go.
    for (int f = 0; f < layer->iNbFacet; ++f) {
        FACET& facet = layer->pFacet[f];
        // Facets without the excluded mark are the cage's own, so the marks set by
        // BEVEL3D_BuildCage must still stand here. FACET_MARK is set or cleared on every facet,
        // which removes leftovers of earlier uses.
        facet.wFlags = uint16_t((facet.wFlags & ~FACET_MARK) | ((facet.wFlags & FACET_CAGEMARK) ? 0 : FACET_MARK));
    }
    // The vectors go before the facets, since the test needs the marked facets to recognise their
    // sides. After a deletion v stays put, so the vector that moves into the slot is tested too.
    for (int v = 0; v < layer->iNbVector;) {
        const VECTOR& vec = layer->pVector[v];
        bool side = false;
        for (int f = 0; f < layer->iNbFacet && !side; ++f)
            side = (layer->pFacet[f].wFlags & FACET_MARK) &&
                   Facet_FindNodePairInFacet(&layer->pFacet[f], vec.iNode1, vec.iNode2) >= 0;
        if (side) Vector_DelByNum(layer, v);
        else ++v;
    }
    for (int f = 0; f < layer->iNbFacet;) {
        if (layer->pFacet[f].wFlags & FACET_MARK) Facet_Del(layer, f, 0);
        else ++f;
    }
    int corners = 0;
    // A closed outline has as many sides as corners, so this sum is the room the polygons need for
    // vectors.
    for (int32_t p = 0; p < m->polygonCount; ++p) corners += int(m->polygons[p].count);
    if (!Node_AddNb(layer, fresh) || !Facet_AddNb(layer, m->triangleCount + m->quadCount + m->polygonCount) ||
        !Vector_AddNb(layer, 3 * m->triangleCount + 4 * m->quadCount + corners))
        return 0;
    std::vector<int32_t> nodes;
    nodes.reserve(size_t(m->meshNodeCount));
    for (int32_t k = 0; k < m->meshNodeCount; ++k) {
        const MESHNODE& n = m->meshNodes[k];
        const int32_t at = map[size_t(k)];
        if (n.originNode == -1) {
            // Appended at the layer's end, which is the number the map foretold; the range test
            // below therefore passes only once the node has been added.
            Node_Add(layer, n.x, n.y, n.z, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 1);
        } else if (at >= 0 && at < layer->iNbNode) {
            // A kept node may have been moved by the bevel, so it takes the mesh's position while
            // its number, and whatever else refers to it, stays.
            layer->pNode[at].x = n.x, layer->pNode[at].y = n.y, layer->pNode[at].z = n.z;
        }
        if (at >= 0 && at < layer->iNbNode) {
            Model_CalculNode(layer, at);
            nodes.push_back(at);
        }
    }
    auto flags = [&](uint32_t word) {
        // Works on the last facet of the layer, so it must be called straight after a successful
        // Facet_Add. Bit 31 of the word means transparent and bit 30 the excluded mark; the low 30
        // bits are the colour, so 0x80000005 is colour 5, transparent.
        FACET& f = layer->pFacet[layer->iNbFacet - 1];
        if (word & 0x80000000u) f.wFlags |= FACET_TRANSPARENT;
        if (word & 0x40000000u) f.wFlags |= FACET_CAGEMARK;
        return &f;
    };
    auto mapped = [&](uint32_t index) { return uint32_t(map[index & NK_INDEX_MASK]); };
    auto sides = [&](const uint32_t* index, uint32_t n) {
        for (uint32_t j = 0; j < n; ++j)
            if (!((index[j] & NK_HIDDEN_SIDE) && s->hideVirtualEdges))
                Vector_Add(layer, int(mapped(index[j])), int(mapped(index[(j + 1) % n])), 0, nullptr, 1, 1);
    };
    for (int32_t t = 0; t < m->triangleCount; ++t) {
        const MESHTRIANGLE& tr = m->triangles[t];
        if (Facet_Add(layer, 1, int(tr.userWord & 0x3fffffffu), 3, mapped(tr.index[0]), mapped(tr.index[1]),
                      mapped(tr.index[2]), 0, nullptr, 1, 0)) {
            flags(tr.userWord);
            FACETCREASE weight{};
            // Weight j belongs to the side from corner j to the next one. It is looked up under
            // layer node numbers, with the mesh's own crease passed along.
            for (int j = 0; j < 3; ++j)
                weight.w[j] =
                    MESH_SideWeight(weights, mapped(tr.index[j]), mapped(tr.index[(j + 1) % 3]), tr.crease[j]);
            Facet_SetCreases(layer, layer->iNbFacet - 1, weight);
        }
    }
    for (int32_t q = 0; q < m->quadCount; ++q) {
        const MESHQUAD& qu = m->quads[q];
        if (Facet_Add(layer, 1, int(qu.userWord & 0x3fffffffu), 4, mapped(qu.index[0]), mapped(qu.index[1]),
                      mapped(qu.index[2]), mapped(qu.index[3]), nullptr, 1, 0)) {
            flags(qu.userWord);
            FACETCREASE weight{};
            for (int j = 0; j < 4; ++j)
                weight.w[j] =
                    MESH_SideWeight(weights, mapped(qu.index[j]), mapped(qu.index[(j + 1) % 4]), qu.crease[j]);
            Facet_SetCreases(layer, layer->iNbFacet - 1, weight);
        }
    }
    for (int32_t p = 0; p < m->polygonCount; ++p) {
        const MESHPOLYGON& po = m->polygons[p];
        uint32_t* list = nullptr;
        if (po.count < 3 || !AllocPtr2_(&list, 0, int(po.count) * 4))
            continue;
        // Mapping strips the flags from an index, so the hidden-side bit is put back for the
        // facet's node list.
        for (uint32_t j = 0; j < po.count; ++j) list[j] = mapped(po.index[j]) | (po.index[j] & NK_HIDDEN_SIDE);
        const int colour = int(po.userWord & 0x3fffffffu);
        bool added = false;
        if (po.count > 4) {
            // Above four corners the list itself is handed to Facet_Add and is released here only
            // when the add fails. Up to four corners are passed as separate numbers, and the list
            // is released at once.
            added = Facet_Add(layer, 1, colour, int(po.count), 0, 0, 0, 0, list, 1, 0) != 0;
        } else {
            added = Facet_Add(layer, 1, colour, int(po.count), list[0], list[1], list[2], po.count == 4 ? list[3] : 0,
                              nullptr, 1, 0) != 0;
            AllocPtr2_(&list, 0, 0);
        }
        if (!added) {
            if (list) AllocPtr2_(&list, 0, 0);
            continue;
        }
        flags(po.userWord);
    }
    // Vectors follow once all the facets are in, from the same index arrays and with the same node
    // map.
    for (int32_t t = 0; t < m->triangleCount; ++t) sides(m->triangles[t].index, 3);
    for (int32_t q = 0; q < m->quadCount; ++q) sides(m->quads[q].index, 4);
    for (int32_t p = 0; p < m->polygonCount; ++p) sides(m->polygons[p].index, m->polygons[p].count);

    // The result's object, in place of the one it replaces.
    Selection_Free(layer);
    // Nothing has added or removed an object since the search, so the index still points at the
    // object found there.
    if (replaced >= 0) Object_Delete(layer, replaced);
    int32_t* list = nullptr;
    if (!nodes.empty() && AllocPtr2_(&list, 0, int(nodes.size()) * 4)) {
        std::memcpy(list, nodes.data(), nodes.size() * 4);
        if (Object_AddToLayer(layer, name, list, int(nodes.size()), DRAWTYPE_PLAIN, 1))
            Object_AddToSelectionWithoutCheck(layer, layer->iNbObject - 1);
    }
    // The node selection back; its nodes that nothing uses any more go.
    if (!selection.empty() && Selection_AddNodeNb(layer, int(selection.size()))) {
        // The remembered numbers are still valid, because up to this point nodes have only been
        // appended.
        for (int32_t n : selection) Selection_AddNode(layer, n, 1, 0, 0);
        if (iSelMode == 1) Facet_CreateSelectionWithNodeSelection();
    }
    // Deleting a node renumbers the selection after it: the same slot is looked at again.
    for (int i = 0; i < layer->selNode.iNb;) {
        const int32_t n = layer->selNode.pList[i];
        if (n >= 0 && n < layer->iNbNode && Node_IsLone(layer, n)) Node_Del(layer, n, 0);
        else ++i;
    }
    // Objects with the same nodes as an earlier one go.
    for (int a = 0; a < layer->iNbObject; ++a)
        for (int b = layer->iNbObject - 1; b > a; --b) {
            const OBJECT& x = layer->pObject[a];
            const OBJECT& y = layer->pObject[b];
            if (x.iNbNode == y.iNbNode && Object_DoesObjectExist(x.pNodeList, x.iNbNode, &y, 1, nullptr))
                Object_Delete(layer, b);
        }
    // Objects have been deleted and added, so the hierarchy is dropped and rebuilt from the final
    // list.
    Object_DeleteHierarchy(layer);
    Object_RebuildHierarchyByQZR(layer);
    ObjectManager_ResetNeeded(0xffff);
    tvScene.built = 0;
    return 0;
}

// Carries out one script step on the record whose address is in the step's second parameter, or on
// the global one when that is 0. Code 2 opens the palette, 6 generates the bevel in the current
// layer and 4 closes the palette. Generating does not close anything: the cage lives on until step
// 4. Other codes and a null step do nothing, and the answer is 1 in every case.
uint8_t BEVEL3D_Bevel3DServices(const SCRIPT* step)
{
    BEVEL3D* s = step && step->i64Param2 ? reinterpret_cast<BEVEL3D*>(intptr_t(step->i64Param2)) : &Bevel3D;
    switch (step ? step->i64Param1 : 0) {
        case 2: openPalette(s); break;
        case 6:
            if (pLayerCur) BEVEL3D_Generate(s, pLayerCur);
            break;
        case 4: closePalette(s); break;
        default: break;
    }
    return 1;
}

void BEVEL3D_InstallScripts() { MESHTOOL_InstallScript(scriptBevelMesh, &BEVEL3D_DrawGhost, &BEVEL3D_Bevel3DServices, &Bevel3D, 0); }
