/*
 * Turns the settings of a cage palette into a subdivided mesh, a ghost over the view and crease
 * weights in the layer, and keeps the palette's fields in step with them. Events enter through
 * CAGEPALETTE_HandleEvent: a wheel step changes a setting in CAGEPALETTE_OnWheel, the owning
 * tool's actions rebuild the cage or set the crease, and CAGEPALETTE_DrawGhost shows the outcome.
 * The ghost relies on the level that CAGEPALETTE_Subdivide left in the settings. The crease
 * functions share one walk over the selected edges, eachSelectedEdge, which builds global edge
 * tables before the visits and flushes them afterwards.
 */
#include "sculpt/cagepalette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/facetmerge.h"
#include "model/layer.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "platform/interface.h"
#include "sculpt/meshbridge.h"
#include "sculpt/meshdraw.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/gdi.h"
#include "windowing/sound.h"
#include "windowing/window.h"

namespace {

ControlRef ctl(HWND w, const char (&s)[5]) { return GrabCRef(w, plat::FourCC(s), 0); }

// Without a current point of view the background counts as light, so the ghost's hidden sides are
// stroked black.
bool darkBackground()
{
    if (!pCurPov)
        return false;
    const RGBColor back = PALETTEINDEX(pCurPov->iBackColor);
    return Palette_ColorUnderLevel(&back, iSeuilBlackWhite);
}

// Reads back the screen position that Model_GetScreenCoord left in the node's caller words as two
// floats. It has a meaning only after the projection loop of CAGEPALETTE_DrawGhost has run over
// the cage's nodes.
void screen(const MESHNODE& m, float& x, float& y)
{
    std::memcpy(&x, &m.caller[0], 4);
    std::memcpy(&y, &m.caller[1], 4);
}

// The palettes' check boxes and the switches they show; a palette without one of them skips it.
struct Box {
    char code[5];
    uint8_t* value;
};
// The pointers lead into s, so the table must not outlive it. CAGEPALETTE_ShowValues and
// CAGEPALETTE_ReadValues both walk this table, so a switch added here is shown and read back
// alike.
std::array<Box, 6> boxes(SCULPT3D* s)
{
    return {{{"HidC", &s->cageViewFlag}, {"ShoF", &s->showFacets}, {"ShoE", &s->showEdges},
             {"CCol", &s->creaseColours}, {"CVal", &s->creaseNumbers}, {"VEdg", &s->withVirtuals}}};
}

}  // namespace

// Any type other than 1 or 2 falls to the adaptive count, the same split as in
// CAGEPALETTE_Subdivide. The reference follows s->type at the moment of the call, so a change of
// type must be stored before the count is written.
int16_t& CAGEPALETTE_KindCount(SCULPT3D* s)
{
    return s->type == 1 ? s->linearLevel : s->type == 2 ? s->stamLoopLevel : s->adaptiveLevel;
}

void CAGEPALETTE_Subdivide(SCULPT3D* s)
{
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number of subdivisions.
    const uint32_t n = uint32_t(std::max<int16_t>(0, CAGEPALETTE_KindCount(s)));
    int made = 0;
    if (s->type == 1)
        made = NkSubdivideMeshLinear(n);
    else if (s->type == 2)
        made = NkSubdivideMeshStamLoop(n);
    else
        made = NkSubdivideMeshAdaptiveStamLoop(n, s->tolerance);
    // Level counts the unsubdivided cage as 1: three subdivisions made give level 4, and the ghost
    // then extracts level 4 - 1 = 3.
    s->level = int16_t(made + 1);
}

void CAGEPALETTE_ClearGhost()
{
    if (!hwndDraw)
        return;
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 2);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 2);
}

int CAGEPALETTE_DrawGhost(SCULPT3D* s)
{
    if (!hwndDraw)
        return 0;
    plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 2);
    MESH* cage = s->cage;
    // A level of 0 or less is read as 1, so the extraction asks for index 0 and never for a
    // wrapped unsigned number. On failure the former ghost is cleared, so that it does not stay on
    // screen for a cage that is gone.
    if (!c || !cage || cage->failed ||
        !MESH_Extract(cage, uint32_t(std::max<int16_t>(1, s->level) - 1), s->polygonOutput)) {
        CAGEPALETTE_ClearGhost();
        return 0;
    }
    if (s->window) {
        char count[32];
        std::snprintf(count, sizeof count, "(%d)", cage->triangleCount + cage->quadCount + cage->polygonCount);
        Static_SetTextCtrl(ctl(s->window, "NbFa"), count);
    }
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 2);
    plat::SaveState(c);
    plat::SetAntialias(c, true);
    plat::SetLineDash(c, {});
    // Projects every node once, before the fills and strokes below, which all read the positions
    // through screen.
    for (int32_t k = 0; k < cage->meshNodeCount; ++k)
        Model_GetScreenCoord(&cage->meshNodes[k].x, nullptr, &rectDrawWin);
    // Each facet an operation made: its sides drawn (hidden ones only with hidden, visible ones only without), or
    // all of it closed and filled on its own, so that facets turned away do not cancel the others' fill.
    auto paths = [&](int mode) {  // 0 fill, 1 visible sides, 2 hidden sides
        // Bit flags share the index words, hence the masks. The flag on index[j] belongs to the
        // side from corner j to j + 1: in a triangle whose side 1 is hidden, mode 1 draws side 0,
        // moves over side 1 and draws side 2.
        auto one = [&](const uint32_t* index, int n, int32_t madeBy) {
            if (!madeBy)
                return;
            if (mode == 0)
                plat::BeginPath(c);
            float x, y;
            screen(cage->meshNodes[index[0] & NK_INDEX_MASK], x, y);
            plat::MoveTo(c, x, y);
            for (int j = 0; j < n; ++j) {
                screen(cage->meshNodes[index[(j + 1) % n] & NK_INDEX_MASK], x, y);
                const bool hidden = (index[j] & NK_HIDDEN_SIDE) != 0;
                if (mode == 0 || hidden == (mode == 2))
                    plat::LineTo(c, x, y);
                else
                    plat::MoveTo(c, x, y);
            }
            if (mode == 0) {
                plat::ClosePath(c);
                plat::FillPath(c);
            }
        };
        for (int32_t t = 0; t < cage->triangleCount; ++t)
            one(cage->triangles[t].index, 3, cage->triangles[t].madeBy);
        for (int32_t q = 0; q < cage->quadCount; ++q)
            one(cage->quads[q].index, 4, cage->quads[q].madeBy);
    };
    if (s->showFacets) {
        plat::SetFillColour(c, plat::Colour{0, 1, 1, 0.25});
        paths(0);
    }
    plat::SetLineWidth(c, 0.35);
    plat::SetStrokeColour(c, plat::Colour{1, 0, 0, 1});
    // Modes 1 and 2 only add to the current path, so it is begun here and stroked once for all
    // facets; mode 0 begins a path for each facet. The strokes follow the fill and so lie over it.
    plat::BeginPath(c);
    paths(1);
    plat::StrokePath(c);
    if (s->showEdges) {
        plat::SetLineWidth(c, 0.15);
        plat::SetStrokeColour(c, darkBackground() ? plat::Colour{1, 1, 1, 1} : plat::Colour{0, 0, 0, 1});
        plat::BeginPath(c);
        paths(2);
        plat::StrokePath(c);
    }
    plat::RestoreState(c);
    // The weights go on after the mesh and before the flush, so that they appear with it.
    // MESH_Free comes last because paths and the count read the cage's extracted arrays.
    CAGEPALETTE_DisplayCreases(s, pLayerCur);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 2);
    MESH_Free(cage, 0, 1);
    return 1;
}

void CAGEPALETTE_ShowValues(SCULPT3D* s)
{
    HWND w = s->window;
    if (!w)
        return;
    // The list counts from 0 and the types from 1, so type 3 selects entry 2; ReadValues adds the
    // 1 back.
    ComboBox_SetCurSel(ctl(w, "DTyp"), std::clamp<int>(s->type, 1, 3) - 1);
    Edit_SetIntCtrl(ctl(w, "Subd"), CAGEPALETTE_KindCount(s));
    Edit_SetFloatCtrl(ctl(w, "Tole"), s->tolerance, 0, 5);
    Edit_SetFloatCtrl(ctl(w, "CrsV"), s->creaseValue, 0, 3);
    for (const auto& b : boxes(s))
        if (ControlRef c = GrabCRef(w, plat::FourCC(b.code), 0))
            Button_SetCheckCtl(c, *b.value);
}

bool CAGEPALETTE_ReadValues(SCULPT3D* s)
{
    HWND w = s->window;
    if (!w)
        return false;
    // The type is stored first because CAGEPALETTE_KindCount below picks the field to write by it.
    // A later field that fails to read leaves the type, and perhaps the count, already changed.
    s->type = int16_t(std::clamp(ComboBox_GetCurSel(ctl(w, "DTyp")) + 1, 1, 3));
    int count = 0;
    if (!Edit_GetIntCtrl(w, ctl(w, "Subd"), &count, 0, 5, 1))
        return false;
    CAGEPALETTE_KindCount(s) = int16_t(count);
    double tolerance = 0;
    if (!Edit_GetFloat(ctl(w, "Tole"), -1, &tolerance, 0, 1) || tolerance < 0 || tolerance > 1) {
        Sound(1);
        return false;
    }
    s->tolerance = float(tolerance);
    for (const auto& b : boxes(s))
        if (ControlRef c = GrabCRef(w, plat::FourCC(b.code), 0))
            *b.value = Button_GetCheckCtl(c) ? 1 : 0;
    return true;
}

void CAGEPALETTE_CloseWindow(SCULPT3D* s)
{
    HWND w = s->window;
    if (!w)
        return;
    // The frame is taken while the window still exists. s->window is cleared before DestroyWindow,
    // so code reached during the destruction that tests it finds no palette.
    Rect frame;
    GetWindowRect(w, &frame);
    s->rect[0] = int16_t(frame.top), s->rect[1] = int16_t(frame.left);
    s->rect[2] = int16_t(frame.bottom), s->rect[3] = int16_t(frame.right);
    s->window = nullptr;
    InstallMyEditdEventHandler(w, 0);
    DestroyWindow(w);
}

namespace {

// Each vector of the layer whose two nodes are selected and that lies along a facet edge, with its entry of the
// edge table, until the visit returns false.
template <typename F>
void eachSelectedEdge(LAYER* layer, F&& visit)
{
    // With no flagged vector the tables are not built at all. Once built they are global, so a
    // visitor must not rebuild or flush them, nor add vectors to the layer, since it holds
    // references into both arrays.
    if (Vector_FlagBySelection(1) <= 0 || !MESH_BuildWingedEgdeForLayer(layer, nullptr, nullptr))
        return;
    for (int v = 0; v < layer->iNbVector; ++v) {
        const VECTOR& vec = layer->pVector[v];
        if (!(vec.dwStyle & VEC_FLAGGED))
            continue;
        const int e = MESH_GetEdgeIndex(vec.iNode1, vec.iNode2);
        if (e >= 0 && !visit(vec, pEdgesTable[e]))
            break;
    }
    // Reached also when a visitor stops the walk early, which is why the loop breaks instead of
    // returning.
    FacetMerge_FlushTables();
}

}  // namespace

void CAGEPALETTE_ApplyCrease(SCULPT3D* s, LAYER* layer, bool bothSides)
{
    if (!s || !layer || layer->iNbFacet <= 0) {
        Sound(1);
        return;
    }
    // An edge on the mesh border has no facet on one side, and its index then fails the range
    // test. Facets marked FACET_CAGEMARK are left out of the cage and get no weight.
    auto put = [&](int32_t f, const VECTOR& vec) {
        if (f >= 0 && f < layer->iNbFacet && !(layer->pFacet[f].wFlags & FACET_CAGEMARK))
            MESH_SetCreaseValueForEdge(layer, f, vec.iNode1, vec.iNode2, s->creaseValue);
    };
    eachSelectedEdge(layer, [&](const VECTOR& vec, const MERGEEDGE& edge) {
        if (bothSides) {
            put(edge.iDescFacet, vec);
            put(edge.iAscFacet, vec);
        } else {
            // The choice looks only at whether a descending facet exists: when that facet is
            // excluded, put drops the weight and the ascending one is not tried instead.
            put(edge.iDescFacet >= 0 ? edge.iDescFacet : edge.iAscFacet, vec);
        }
        return true;
    });
}

bool CAGEPALETTE_CreaseOfSelectedEdge(LAYER* layer, float* weight)
{
    if (!layer || layer->iNbFacet <= 0)
        return false;
    bool found = false;
    auto cage = [&](int32_t f) { return f >= 0 && f < layer->iNbFacet && !(layer->pFacet[f].wFlags & FACET_CAGEMARK); };
    eachSelectedEdge(layer, [&](const VECTOR& vec, const MERGEEDGE& edge) {
        const int32_t a = edge.iAscFacet, d = edge.iDescFacet;
        // The weight is read from a facet inside the cage, the descending one first. An edge with
        // no such facet is passed over and the walk goes on to the next one.
        const int32_t from = cage(d) ? d : cage(a) ? a : -1;
        if (from < 0)
            return true;
        float w = 0;
        MESH_GetCreaseValueForEdge(layer, from, vec.iNode1, vec.iNode2, &w);
        *weight = cage(a) && cage(d) ? w : 10.0f;  // an edge on the cage's border holds hard
        found = true;
        return false;
    });
    return found;
}

double CAGEPALETTE_WheelValue(uint32_t field, double value, int32_t wheelStep, int8_t step)
{
    // The step is subtracted: a crease of 1.5 with wheelStep -1 and digit -1 becomes 1.5 + 0.1 =
    // 1.6, and one of 9.95 stops at 10.
    if (field == plat::FourCC("CrsV"))
        return std::clamp(value - double(wheelStep) * std::pow(10.0, double(step)), 0.0, 10.0);
    if (field == plat::FourCC("Tole"))
        return std::clamp(value - double(wheelStep) * std::pow(10.0, double(step)), 0.0, 0.1);
    // The digit plays no part for the count, which moves by whole steps: 2 with wheelStep -1 gives
    // 3, and 5 stays at 5.
    if (field == plat::FourCC("Subd"))
        return std::clamp(std::round(value) - double(wheelStep), 0.0, 5.0);
    return value;
}

CageWheel CAGEPALETTE_OnWheel(SCULPT3D* s, ControlRef c, uint32_t axis, int32_t delta)
{
    if (!s || !s->window || !c)
        return CageWheel::None;
    const uint32_t code = plat::GetControlSignature(c);
    // The two axes run in opposite senses: a delta of 1 on axis 0 becomes -1 here and so raises
    // the value, while on another axis it lowers it.
    const int32_t wheelStep = axis != 0 ? delta : -delta;
    // The two decimal fields: their value stepped by the digit of their step, shown, the caret back on it.
    auto decimal = [&](int8_t step, int precision, float& into) {
        // The step starts from the text in the field, not from the setting, so a number typed but
        // not yet stored is kept. A text that does not read changes nothing and reports no change.
        double v = 0;
        if (!Edit_GetFloat(c, -1, &v, 0, 0))
            return false;
        v = CAGEPALETTE_WheelValue(code, v, wheelStep, step);
        Edit_SetFloatCtrl(c, float(v), 0, precision);
        UTIL_EditFielSelectDigit(s->window, c, step);
        into = float(v);
        return true;
    };
    if (code == plat::FourCC("CrsV"))
        return decimal(s->creaseStep, 3, s->creaseValue) ? CageWheel::Crease : CageWheel::None;
    if (code == plat::FourCC("Tole"))
        return decimal(s->toleranceStep, 5, s->tolerance) ? CageWheel::Tolerance : CageWheel::None;
    if (code == plat::FourCC("Subd")) {
        const double v = CAGEPALETTE_WheelValue(code, CAGEPALETTE_KindCount(s), wheelStep, 0);
        CAGEPALETTE_KindCount(s) = int16_t(v);
        Edit_SetIntCtrl(c, int(v));
        return CageWheel::Count;
    }
    return CageWheel::None;
}

// The border test comes first, so a border edge is marked whatever its weight. Written this way
// round, the comparison also gives an empty label for a weight that is not a number.
std::string CAGEPALETTE_CreaseLabel(float weight, bool border)
{
    if (border)
        return "!M!";
    if (!(weight > 0.0f))
        return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", double(weight));
    std::string s = text;
    // Zeros are taken off only as far as the decimal point: 2.500 becomes 2.5, and 10.000 becomes
    // "10." and then 10, keeping its own zero.
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

void CAGEPALETTE_DisplayCreases(SCULPT3D* s, LAYER* layer)
{
    if (!s || !layer || !hwndDraw || (!s->creaseColours && !s->creaseNumbers) || layer->iNbFacet <= 0)
        return;
    // Draws into the ghost's overlay without erasing or flushing it; CAGEPALETTE_DrawGhost does
    // both around this call.
    plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 2);
    if (!c)
        return;
    plat::SaveState(c);
    plat::SetAntialias(c, true);
    plat::SetLineDash(c, {});
    plat::SetFont(c, "Geneva", 9);
    const plat::Colour front = ColourOfRGB(PALETTEINDEX(iFrontColor));
    auto cage = [&](int32_t f) { return f >= 0 && f < layer->iNbFacet && !(layer->pFacet[f].wFlags & FACET_CAGEMARK); };
    eachSelectedEdge(layer, [&](const VECTOR& vec, const MERGEEDGE& edge) {
        const int32_t a = edge.iAscFacet, d = edge.iDescFacet;
        const int32_t from = cage(d) ? d : cage(a) ? a : -1;
        if (from < 0 || vec.iNode1 < 0 || vec.iNode2 < 0 || vec.iNode1 >= layer->iNbNode || vec.iNode2 >= layer->iNbNode)
            return true;
        const bool border = !cage(a) || !cage(d);
        float w = 0;
        MESH_GetCreaseValueForEdge(layer, from, vec.iNode1, vec.iNode2, &w);
        if (border)
            w = 10.0f;
        // The nodes' stored xs and ys are used as they are, with no projection here.
        const NODE& p = layer->pNode[vec.iNode1];
        const NODE& q = layer->pNode[vec.iNode2];
        if (s->creaseColours && w > 0.0f) {
            plat::SetStrokeColour(c, front);
            plat::SetLineWidth(c, 0.5 * std::clamp(double(w), 0.0, 10.0));
            plat::MoveTo(c, p.xs, p.ys);
            plat::LineTo(c, q.xs, q.ys);
            plat::StrokePath(c);
        }
        const std::string label = CAGEPALETTE_CreaseLabel(w, border);
        if (s->creaseNumbers && !label.empty()) {
            // With ascent 9 and descent 3, h is 12: the box runs from my - 7 to my + 7 and the
            // baseline lies at my + 3, so the text is centred on the edge's middle.
            const plat::TextExtent t = plat::MeasureText(c, label);
            const double mx = 0.5 * (p.xs + q.xs), my = 0.5 * (p.ys + q.ys);
            const double h = t.ascent + t.descent;
            plat::SetFillColour(c, plat::Colour{1, 1, 1, 0.9});
            plat::FillRect(c, plat::RectF{mx - t.width / 2 - 2, my - h / 2 - 1, mx + t.width / 2 + 2, my + h / 2 + 1});
            plat::SetFillColour(c, plat::Colour{0, 0, 0, 1});
            plat::DrawText(c, mx - t.width / 2, my + h / 2 - t.descent, label);
        }
        return true;
    });
    plat::RestoreState(c);
}

plat::OSStatus CAGEPALETTE_HandleEvent(SCULPT3D* s, plat::Event& e, const CAGEPALETTEACTIONS& a)
{
    TOOLPALETTEROUTES routes;
    routes.close = plat::FourCC("Clos");
    routes.command = [&](uint32_t code, int) { a.command(s, code); };
    routes.field = [](uint32_t code) {
        return code == plat::FourCC("Subd") || code == plat::FourCC("Tole") || code == plat::FourCC("CrsV");
    };
    routes.wheel = [&](ControlRef c, uint32_t axis, int32_t delta) {
        const CageWheel changed = CAGEPALETTE_OnWheel(s, c, axis, delta);
        // With the padlock closed a new weight stays in the settings and the layer is untouched.
        // The undo record must come before a.crease, which changes the layer.
        if (changed == CageWheel::Crease && !s->locked && pLayerCur) {
            Undo_AddToUndo(pLayerCur->iNum, 1, 852, 1, 36);
            a.crease(s);
        } else if ((changed == CageWheel::Tolerance && s->type == 3) || changed == CageWheel::Count) {
            a.regenerate(s);
        }
        // The window is tested again because the actions above belong to the tool and run between
        // the change and the redraw.
        if (s->window)
            CAGEPALETTE_DrawGhost(s);
    };
    return MESH_RouteToolPaletteEvent(s->window, e, routes);
}
