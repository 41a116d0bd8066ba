/*
 * Draws the smoothed surfaces of a layer's cage objects into the drawing window, through a plat
 * context or, without one, with the port's pen. For each cage the facets are listed, handed to
 * MESH_GetFromSculptor, drawn side by side and destroyed again, inside a pushed library context; a
 * refused cage has its refused facets painted instead. The rest serves that drawing and the tools:
 * a modal dialog for the mesh view settings, event routing for tool palettes, and helpers for a
 * tool's ghost. A ghost is projected first, then outlined, which marks the kept nodes reached, and
 * the marked nodes are circled last.
 */
#include "sculpt/meshdraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/scene.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "drawing/quartz.h"
#include "drawing/segclip.h"
#include "drawing/vectors.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/object.h"
#include "panels/palette.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "sculpt/meshbridge.h"
#include "sculpt/sculpt3d.h"
#include "shell/globals.h"
#include "view/clip.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/sound.h"

namespace {

// Without a current viewpoint the answer is false, so callers fall back to black lines.
bool darkBackground()
{
    if (!pCurPov)
        return false;
    const RGBColor back = PALETTEINDEX(pCurPov->iBackColor);
    return Palette_ColorUnderLevel(&back, iSeuilBlackWhite);
}

// The screen place of a node of the surface (its fourth and fifth words).
float* asNode(MESHNODE& m) { return &m.x; }

// Draws the surfaces of the layer's cage objects; a null context draws with the port's pen.
void drawSurfaces(plat::Context* c, LAYER* layer, int flags, const MODELRECT* view, bool quartz)
{
    // The push comes last in the test, so the early returns leave no context pushed. Past this
    // point each path must reach the pop at the end, which is why the loop uses continue and not
    // return.
    if (!layer || layer->iNbObject <= 0 || layer->iNbFacet <= 0 || !NkPushContext())
        return;
    const bool dark = darkBackground();
    if (c) {
        plat::SaveState(c);
        plat::SetLineDash(c, {});
        plat::SetStrokeColour(c, dark ? plat::Colour{1, 1, 1, 1} : plat::Colour{0, 0, 0, 1});
    } else {
        const RGBColor grey{0xC000, 0xC000, 0xC000}, black{0, 0, 0};
        RGBForeColor(dark ? &grey : &black);
    }
    for (int i = 0; i < layer->iNbObject; ++i) {
        OBJECT* o = &layer->pObject[i];
        if (o->iDrawType != DRAWTYPE_CAGE)
            continue;
        SCULPT3D settings{};
        SCULPT3D_InitSculptorFromCage(&settings, o, 1);
        int count = 0;
        int32_t* facets = Facet_FacetListFromNodeList(layer, o->pNodeList, o->iNbNode, &count);
        // The list can come back allocated but with a count of zero, so it is freed here too
        // before the object is skipped.
        if (!facets || !count) {
            if (facets)
                AllocPtr2_(&facets, 0, 0);
            continue;
        }
        MESH* s = MESH_GetFromSculptor(&settings, layer, facets, count, view, 1);
        AllocPtr2_(&facets, 0, 0);
        if (!s)
            continue;
        // A failed record still holds the cage arrays, not a surface, so it goes to the dubious
        // painter. Mode -1 keeps the painter on this context; with a null context it paints
        // nothing.
        if (s->failed) {
            MESH_DrawDubiousMesh(s, -1, c, view);
            MESH_Destroy(s);
            continue;
        }
        // Pass 1 the profile edges, pass 2 the hidden ones when shown.
        for (int pass = 0; pass < (settings.showEdges ? 2 : 1); ++pass) {
            // With a context the profile is 0.35 wide and the hidden sides 0.15. The port's pen is
            // 2 wide for the profile when hidden sides are shown as well, and 1 otherwise.
            if (c)
                plat::SetLineWidth(c, pass == 0 ? 0.35 : 0.15);
            else
                PenSize(pass == 0 && settings.showEdges ? 2 : 1, pass == 0 && settings.showEdges ? 2 : 1);
            auto edges = [&](const uint32_t* index, int n, int32_t madeBy) {
                // Once the settings have a loop level other than 0, facets whose madeBy is 0 are
                // left out in both passes.
                if (settings.stamLoopLevel != 0 && madeBy == 0)
                    return;
                for (int j = 0; j < n; ++j) {
                    // The flag in a node's index word belongs to the side that starts at that
                    // node. A side is drawn in the one pass that matches its flag, so pass 2 adds
                    // the hidden sides without repeating the profile.
                    const bool hidden = (index[j] & NK_HIDDEN_SIDE) != 0;
                    if (hidden != (pass == 1))
                        continue;
                    // The ends are copied because MESH_DrawClippedEdge writes screen places into
                    // them, while neighbouring sides share the nodes. The index words also carry
                    // flags and must be masked before use.
                    MESHNODE a = s->meshNodes[index[j] & NK_INDEX_MASK];
                    // The modulo closes the outline: in a triangle, j = 2 gives (2 + 1) % 3 = 0,
                    // the side back to the first node.
                    MESHNODE b = s->meshNodes[index[(j + 1) % n] & NK_INDEX_MASK];
                    MESH_DrawClippedEdge(c, asNode(a), asNode(b), view, flags);
                }
                if (c)
                    plat::StrokePath(c);
            };
            for (int32_t t = 0; t < s->triangleCount; ++t)
                edges(s->triangles[t].index, 3, s->triangles[t].madeBy);
            for (int32_t q = 0; q < s->quadCount; ++q)
                edges(s->quads[q].index, 4, s->quads[q].madeBy);
        }
        // This frees the record and also removes the context's meshes, so the next cage object
        // starts without the levels of this one.
        MESH_Destroy(s);
    }
    if (c)
        plat::RestoreState(c);
    else
        PenSize(1, 1);
    (void)quartz;
    NkPopContext();
}

}  // namespace

void MESH_DrawLayerQUARTZ(plat::Context* c, LAYER* layer, int drawFlags, const MODELRECT* view)
{
    // drawSurfaces takes a null context as a request for the port's pen, so a missing context must
    // stop here.
    if (c)
        drawSurfaces(c, layer, drawFlags, view, true);
}

void MESH_DrawLayer(GrafPtr, LAYER* layer, int drawFlags, const MODELRECT* view)
{
    drawSurfaces(nullptr, layer, drawFlags, view, false);
}

// Returns 1 when something was drawn, 0 when the edge lies outside the view rectangle, and a
// negative value when an argument is missing or the view pyramid rejects the edge. Both ends must
// have room for five floats, because the screen place is written to elements 3 and 4.
int MESH_DrawClippedEdge(plat::Context* c, float* a, float* b, const MODELRECT* view, int)
{
    if (!a || !b || !view)
        return -1;
    if (Model_IsOrthoView(iLastShow)) {
        Model_GetScreenCoord(a, nullptr, view);
        Model_GetScreenCoord(b, nullptr, view);
    } else {
        float ea[3], eb[3];
        Model_GetScreenCoord(a, ea, view);
        Model_GetScreenCoord(b, eb, view);
        // In perspective the edge is cut in eye coordinates before it is projected, since a point
        // behind the eye has no meaningful screen place. The cut ends are then projected, so a and
        // b may receive the place of the cut and not of the node.
        const int r = Model_ClipVectorByPyramidInEyeCoord(&ea[0], &ea[1], &ea[2], &eb[0], &eb[1], &eb[2]);
        if (r < 0)
            return r;
        Model_EyeToScreen(ea, view, &a[3], &a[4]);
        Model_EyeToScreen(eb, view, &b[3], &b[4]);
    }
    // The rectangle clip works on local copies, which keeps the places stored in a and b as they
    // were projected.
    float x0 = a[3], y0 = a[4], x1 = b[3], y1 = b[4];
    if (!DRAW_ClipLineByRectFloat(view, &x0, &y0, &x1, &y1))
        return 0;
    if (c) {
        plat::MoveTo(c, x0, y0);
        plat::LineTo(c, x1, y1);
    } else {
        // The pen takes whole 16-bit coordinates, and the cast drops the fraction: 12.9 becomes
        // 12.
        MoveTo(int16_t(x0), int16_t(y0));
        LineTo(int16_t(x1), int16_t(y1));
    }
    return 1;
}

// Mode -1 paints into the given context. Any other mode ignores that context and takes an overlay
// of the drawing window, number 2 for mode 2 and number 0 for the rest. The result is 0 for a null
// mesh and 1 otherwise, even when there was nothing to paint.
int MESH_DrawDubiousMesh(MESH* mesh, int mode, plat::Context* c, const MODELRECT* view)
{
    if (!mesh)
        return 0;
    if (mode != -1) {
        const int kind = mode == 2 ? 2 : 0;
        OVERLAY_EraseOverlayOfWindow(hwndDraw, kind);
        c = OVERLAY_GetOverlayContext(hwndDraw, kind);
    } else if (view) {
        // The view is kept as origin and size, so a left of 10 and a right of 110 give a width of
        // 100. It is set before the context is tested, so the port's pen path updates it as well.
        if (OVERLAYINFO* info = OVERLAY_GetOverlayInfoPtr(hwndDraw))
            info->rect0 = CGRect{double(view->left), double(view->top), double(view->right - view->left),
                                 double(view->bottom - view->top)};
    }
    if (!c || !mesh->dubious || !mesh->nodes)
        return 1;
    plat::SaveState(c);
    plat::SetLineDash(c, {});
    plat::SetAntialias(c, true);
    const bool dark = darkBackground();
    plat::SetStrokeColour(c, dark ? plat::Colour{1, 1, 1, 1} : plat::Colour{0, 0, 0, 1});
    // The cage lists name layer nodes, whose screen places the layer holds.
    const NODE* nodes = mesh->nodes;
    auto fill = [&](const uint32_t* index, int n) {
        plat::BeginPath(c);
        for (int j = 0; j < n; ++j) {
            const uint32_t k = index[j] & NK_INDEX_MASK;
            // An index beyond the node array gives up the whole facet; the partial path is not
            // filled, and the next facet begins a new one.
            if (k >= uint32_t(mesh->nodeCount))
                return;
            if (j == 0)
                plat::MoveTo(c, nodes[k].xs, nodes[k].ys);
            else
                plat::LineTo(c, nodes[k].xs, nodes[k].ys);
        }
        plat::ClosePath(c);
        plat::FillPath(c);
    };
    for (int32_t d = 0; d < mesh->dubiousCount; ++d) {
        const MESHDUBIOUS& r = mesh->dubious[d];
        // Facets refused for their triangulation are a strong red, those refused for another
        // reason a lighter magenta.
        plat::SetFillColour(c, r.reason == NK_DUBIOUS_TRIANGULATION ? plat::Colour{1, 0, 0, 0.75}
                                                                    : plat::Colour{0.843, 0, 0.843, 0.5});
        // The kind selects the array that the index refers to: 0 triangles, 1 quads, 2 polygons. A
        // record with another kind, or with an index outside its array, paints nothing.
        if (r.kind == 0 && r.index >= 0 && r.index < mesh->triangleCount)
            fill(mesh->triangles[r.index].index, 3);
        else if (r.kind == 1 && r.index >= 0 && r.index < mesh->quadCount)
            fill(mesh->quads[r.index].index, 4);
        else if (r.kind == 2 && r.index >= 0 && r.index < mesh->polygonCount)
            fill(mesh->polygons[r.index].index, int(mesh->polygons[r.index].count));
    }
    plat::RestoreState(c);
    if (mode != -1)
        OVERLAY_FlushOverlayOfWindow(hwndDraw, mode == 2 ? 2 : 0);
    return 1;
}

namespace {

// The handler's user data. It lives on the stack of MESH_SetUpRawMeshDrawing, so the handler must
// be removed before that function returns.
struct SetUpState {
    HWND d;
};

void resetEngineScene(int detach)
{
    // Other render types keep their scene. The dialog passes detach 0 while it is open and 1 once
    // it has closed.
    if (pCurPov && pCurPov->iRenderType == 11)
        Tavrel_DestroyScene(&tvScene, detach);
}

void redrawDrawing()
{
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
}

// Applies each click at once and redraws, so the drawing follows while the dialog is still open.
// Controls it does not know are reported as not handled, which lets the event travel on.
plat::OSStatus setUpHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    HWND d = static_cast<SetUpState*>(user)->d;
    auto* c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    if (!c)
        return plat::eventNotHandledErr;
    const std::string s = plat::FourCCText(plat::GetControlSignature(c));
    if (s == "OK__") {
        UTIL_EndModalDialog(d, 1);
        return plat::noErr;
    }
    if (s == "MCag") {
        bShowCageWithMesh = Button_GetCheckCtl(c) ? 1 : 0;
    } else if (s == "MOut") {
        bMeshSimplifiedProfile = Button_GetCheckCtl(c) ? 1 : 0;
    } else if (s == "MeUD") {
        const int part = plat::GetControlId(c) == 1 ? 20 : 21;
        int level = iMeshViewMaxLevel;
        // The step starts from what the field shows, so a number typed but not yet applied counts.
        Edit_GetIntCtrl(d, GrabCRef(d, plat::FourCC("MLev"), 0), &level, 1, 5, 0);
        // The arrows stop at the ends of the range: up from 5 stays at 5, down from 1 stays at 1.
        level = part == 20 ? std::min(5, level + 1) : std::max(1, level - 1);
        iMeshViewMaxLevel = int16_t(level);
        Edit_SetIntCtrl(GrabCRef(d, plat::FourCC("MLev"), 0), level);
        // A new level needs the scene reset as well as the redraw; the two check boxes get by with
        // the redraw alone.
        resetEngineScene(0);
    } else {
        return plat::eventNotHandledErr;
    }
    redrawDrawing();
    return plat::noErr;
}

}  // namespace

void MESH_SetUpRawMeshDrawing()
{
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_SetupMesh", "SetUpMesh", &d))
        return;
    ControlRef level = GrabCRef(d, plat::FourCC("MLev"), 0);
    Edit_SetIntCtrl(level, iMeshViewMaxLevel);
    Button_SetCheckCtl(GrabCRef(d, plat::FourCC("MOut"), 0), bMeshSimplifiedProfile);
    Button_SetCheckCtl(GrabCRef(d, plat::FourCC("MCag"), 0), bShowCageWithMesh);
    if (hwndDraw)
        CenterDialog(d, hwndDraw);
    SetUpState st{d};
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, setUpHandler,
                                                   &st);
    UTIL_ShowModalDialog(d, true);
    plat::RemoveEventHandler(h);
    // The handler sees control hits but no typing, so the field is read once more after the dialog
    // ends and before its controls go away. If that read reports failure, the value is forced into
    // 1 to 5, so 0 would become 1.
    int value = iMeshViewMaxLevel;
    if (!Edit_GetIntCtrl(d, level, &value, 1, 5, 1))
        value = std::clamp(value, 1, 5);
    iMeshViewMaxLevel = int16_t(value);
    bMeshSimplifiedProfile = Button_GetCheckCtl(GrabCRef(d, plat::FourCC("MOut"), 0)) ? 1 : 0;
    UTIL_CloseModalDialog(d, true);
    resetEngineScene(1);
    redrawDrawing();
}

void MESH_InstallDrawing()
{
    quartzPass.meshLayer = MESH_DrawLayerQUARTZ;
    drawPass.meshLayer = MESH_DrawLayer;
}

plat::Colour MESH_GhostContrastColour()
{
    if (!pCurPov)
        return plat::Colour{0, 0, 0, 1};
    const RGBColor back = PALETTEINDEX(pCurPov->iBackColor);
    return Palette_ColorUnderLevel(&back, iSeuilBlackWhite) ? plat::Colour{1, 1, 1, 1} : plat::Colour{0, 0, 0, 1};
}

// The extents are taken after the loop because they are computed from the screen places it has
// just written. The mesh must not be null.
void MESH_ProjectForGhost(MESH* m)
{
    for (int32_t k = 0; k < m->meshNodeCount; ++k)
        Model_GetScreenCoord(&m->meshNodes[k].x, nullptr, &rectDrawWin);
    MESH_GetScreenMinMax(m->meshNodes, m->meshNodeCount);
}

// The scene's built flag is cleared even when there is no drawing window; the overlay steps need
// one. Overlay 2 is also the one MESH_DrawDubiousMesh paints in mode 2.
void MESH_ClearToolGhost()
{
    tvScene.built = 0;
    if (!hwndDraw)
        return;
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 2);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 2);
    RedrawWindow(hwndDraw, nullptr, 0, 14);
}

// Changes one flag bit of the current viewpoint and leaves the others alone. Nothing is redrawn
// here, so the change shows at the next redraw.
void MESH_ShowLayerLines(bool show)
{
    if (!pCurPov)
        return;
    if (show)
        pCurPov->dwFlags |= 0x10;
    else
        pCurPov->dwFlags &= ~0x10u;
}

void MESH_RedrawDrawing() { redrawDrawing(); }

// The handler reference is not kept or returned, so data has to stay valid for as long as the
// window can deliver events.
void MESH_InstallToolPalette(HWND w, plat::HandlerProc handler, void* data)
{
    plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassWindow, plat::kEventWindowClose},
                               {plat::kEventClassWindow, plat::kEventWindowBoundsChanged},
                               {plat::kEventClassKeyboard, plat::kEventRawKeyDown},
                               {plat::kEventClassTextInput, plat::kEventTextInputUnicode},  // the field's new text
                               {plat::kEventClassMouse, plat::kEventMouseWheelMoved}},
                              handler, data);
    InstallMyEditdEventHandler(w, 1);
    plat::DeliverInputOfInterfaceWindow(w);  // the wheel over the fields
    plat::CloseOnEscape(w);                  // as Cancel: the tool's close handler cancels it
}

std::vector<plat::EventTypeSpec> MESH_ToolPaletteEvents()
{
    return {{plat::kEventClassControl, plat::kEventControlHit},
            {plat::kEventClassWindow, plat::kEventWindowClose},
            {plat::kEventClassTextInput, plat::kEventTextInputUnicode},
            {plat::kEventClassMouse, plat::kEventMouseWheelMoved}};
}

// Turns a palette event into calls of the tool's routes. The return value decides whether the
// event travels on: noErr ends it here, eventNotHandledErr passes it to the next handler.
plat::OSStatus MESH_RouteToolPaletteEvent(HWND window, plat::Event& e, const TOOLPALETTEROUTES& routes)
{
    if (!window)
        return plat::eventNotHandledErr;
    if (e.eventClass() == plat::kEventClassWindow) {
        // Other window events, such as a change of bounds, are accepted without a command.
        if (e.eventKind() == plat::kEventWindowClose)
            routes.command(routes.close, 0);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassControl) {
        if (auto* c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef))))
            routes.command(plat::GetControlSignature(c), plat::GetControlId(c));
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassTextInput) {
        const uint32_t code = e.value<uint32_t>(plat::kParamControlSignature);
        // The tool's field test decides whether this control's text matters to it. The event is
        // still reported as not handled, so the processing of the text can go on.
        if (routes.field(code))
            routes.command(code, int(e.value<uint32_t>(plat::kParamControlId)));
        return plat::eventNotHandledErr;
    }
    if (e.eventClass() == plat::kEventClassMouse) {
        ControlRef c = UTIL_ControlUnderMouse(window, e);  // enabled and visible controls only
        // Over a disabled control the wheel is treated as over empty space: the arrow cursor comes
        // back and the event is passed on.
        if (!c) {
            SetCursorArrow();
            return plat::eventNotHandledErr;
        }
        routes.wheel(c, e.value<uint32_t>(plat::kParamWheelAxis), e.value<int32_t>(plat::kParamWheelDelta));
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

namespace {
// Being negative, the mark fails the test for kept nodes, so touching a node twice changes
// nothing. It overwrites originNode, whose earlier value is gone once the outline is drawn.
constexpr int32_t kTouchedNode = -2;  // a kept node that a drawn side of a ghost reaches
}

// The two caller words hold the bits of floats, hence the byte copies. False means the node has no
// usable place (infinite or not a number); x and y are written even then and must not be used.
bool MESH_GhostPoint(const MESH* m, uint32_t index, float* x, float* y)
{
    const MESHNODE& n = m->meshNodes[index & NK_INDEX_MASK];
    std::memcpy(x, &n.caller[0], 4);
    std::memcpy(y, &n.caller[1], 4);
    return std::isfinite(*x) && std::isfinite(*y);
}

// Strokes the closed outline of one facet. The list must have at least one entry, because the
// first is read before the loop. A node without a usable place is passed over, and the pen stays
// at the last placed point.
void MESH_GhostOutline(plat::Context* c, MESH* m, const uint32_t* index, uint32_t n, bool skipHidden)
{
    auto touch = [&](uint32_t i) {
        MESHNODE& node = m->meshNodes[i & NK_INDEX_MASK];
        if (node.originNode >= 0)
            node.originNode = kTouchedNode;
    };
    float x = 0, y = 0;
    bool pen = false;  // a point to draw from
    plat::BeginPath(c);
    if (MESH_GhostPoint(m, index[0], &x, &y)) {
        plat::MoveTo(c, x, y);
        pen = true;
    }
    touch(index[0]);
    for (uint32_t j = 0; j < n; ++j) {
        const uint32_t next = index[(j + 1) % n];
        if (!MESH_GhostPoint(m, next, &x, &y))
            continue;
        // A skipped side moves the pen to its far end without a line. For a triangle whose second
        // side is hidden: line to node 1, move to node 2, line back to node 0.
        if (!pen || ((index[j] & NK_HIDDEN_SIDE) && skipHidden)) {
            plat::MoveTo(c, x, y);
        } else {
            plat::LineTo(c, x, y);
            touch(next);
        }
        pen = true;
    }
    plat::StrokePath(c);
}

// Has to run after the outlines of the same mesh, since MESH_GhostOutline sets the marks it looks
// for. The marks stay in place, as the mesh is not changed here.
void MESH_GhostKeptNodes(plat::Context* c, const MESH* m)
{
    plat::SaveState(c);
    plat::SetLineDash(c, {});
    plat::SetLineWidth(c, 2);
    plat::SetStrokeColour(c, plat::Colour{1, 0, 0, 1});
    for (int32_t k = 0; k < m->meshNodeCount; ++k) {
        float x, y;
        if (m->meshNodes[k].originNode != kTouchedNode || !MESH_GhostPoint(m, uint32_t(k), &x, &y))
            continue;
        plat::BeginPath(c);
        // A circle 2.5 across, centred half a unit right of and below the point: for 10, 20 the
        // box runs from 9.25, 19.25 to 11.75, 21.75.
        plat::AddEllipse(c, plat::RectF{x + 0.5f - 1.25f, y + 0.5f - 1.25f, x + 0.5f + 1.25f, y + 0.5f + 1.25f});
        plat::StrokePath(c);
    }
    plat::RestoreState(c);
}
