/*
 * Shows the facts and a small picture of a layer or a stack in a pop-up that follows the mouse
 * over the icons of the layer window. LAY_DisplayLayerInfo owns the window and runs the event
 * loop; for a newly reached icon the texts are filled, the layers copied into the working layer,
 * that copy drawn off screen, and the pop-up placed and linked to its icon by red lines. The
 * painters only show what was stored earlier as control properties and in g_pictures. The working
 * layer holds one copy at a time, so it must be filled just before the render that uses it.
 * Rendering borrows the global view state and puts it back.
 */
#include "managers/layerinfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "display/scene.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "drawing/linetype.h"
#include "drawing/vectors.h"
#include "exchange/ifccatalog.h"
#include "managers/combination.h"
#include "managers/layerwin.h"
#include "managers/objectmanager.h"
#include "model/bloc.h"
#include "model/heap.h"
#include "modelling/curve.h"
#include "panels/grid.h"
#include "panels/palette.h"
#include "shell/metrics.h"
#include "view/selection.h"
#include "windowing/dialogbar.h"
#include "platform/system.h"
#include "platform/tracking.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/depthfilter.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/zoom.h"
#include "windowing/gdi.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

namespace {

// Tags under which the preview record, the palette index and the line type are attached to
// controls; the code that stores a value and the painter that reads it must use the same one.
constexpr uint32_t kINFO = plat::FourCC("INFO"), kCOLO = plat::FourCC("COLO"), kLTYP = plat::FourCC("LTYP");
constexpr int kPreviewCut = 350;  // the preview's share of the pop-up's width

ControlRef field(HWND w, const char (&sig)[5]) { return GrabCRef(w, plat::FourCC(sig), 0); }

// Maps 16-bit components to the range 0 to 1, so 65535 becomes 1.0 and 32768 about 0.5; the last 1
// is full opacity.
plat::Colour colourOf(const RGBColor& c) { return plat::Colour{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1}; }

// The pictures of the preview controls, drawn when their record changes (never inside a paint).
std::map<plat::Control*, plat::PixelMap*> g_pictures;

// The map owns its pictures and they are disposed of here. An entry can hold null when a render
// gave no picture, so the pointer is tested apart from the entry.
void dropPicture(plat::Control* c) {
    auto it = g_pictures.find(c);
    if (it == g_pictures.end()) return;
    if (it->second) plat::DisposePixelMap(it->second);
    g_pictures.erase(it);
}

LAYER* working() { return pLayer ? pLayer[LAYER_SLOT_WORKING] : nullptr; }

// Guards the loops over the slots, which would otherwise read through a null pLayer.
bool userLayers() { return pLayer && iLastLayer >= iFirstLayer; }

// LAYER_MARKED serves as a passing choice of the layers to be written into a block, so it is
// cleared both before and after that use.
void clearMarks() {
    for (int s = iFirstLayer; userLayers() && s <= iLastLayer; ++s) pLayer[s]->wFlags &= uint16_t(~LAYER_MARKED);
}

std::string number(long n) { return std::to_string(n); }

}  // namespace

// ---- The working layer.

void LAY_InfoEmptyWorkingLayer() {
    if (LAYER* w = working()) LAY_HandleDispose(w);
}

bool LAY_CopyIntoWorkingLayer(const std::vector<int>& numbers, const LAYER* style) {
    LAYER* work = working();
    if (!work) return false;
    // The old content goes first, so that a later failure does not leave the previous icon's
    // layers to be drawn.
    LAY_HandleDispose(work);
    clearMarks();
    bool any = false;
    // Numbers without a layer are skipped; when none is left there is nothing to copy.
    for (int n : numbers)
        if (LAYER* l = LAY_GetPtr(n)) l->wFlags |= LAYER_MARKED, any = true;
    if (!any) return false;
    int32_t* bloc = nullptr;
    // Writes the marked layers into one block, which is then read back into a single slot; this is
    // how the layers of a stack become one drawable layer. The marks come off at once, whatever
    // the outcome.
    const int size = Model_LayerToBloc(&bloc, 0);
    clearMarks();
    bool read = false;
    if (size > 0 && bloc) {
        BLOCPARAM param{};
        param.bloc = bloc;
        param.blocSize = size;
        // A scale of 1 and the current world unit keep the copy at the size of the original.
        param.scale = XYZ{1, 1, 1};
        param.referenceNode = -1;
        param.unitCode = iWorldUnitCode;
        param.keepObjectIdentity = 1;  // a copy to look at: no new names or identifiers
        param.keepDisplayCaches = 1;
        // The target's number sits in the upper 16 bits and the choice of source layers in the
        // lower: number 5 gives 0x00050000 joined with LAYERMAP_ALL, which sends every layer of
        // the block to the working layer.
        const uint32_t entry = (uint32_t(work->iNum) << 16) | LAYERMAP_ALL;
        const LAYERMAP map{&entry, 1};
        // The copy is no change of the model: the object tree and the 3D scene stay as they are.
        const unsigned char ignore = bIgnoreResetNeeded;
        const auto built = tvScene.built;
        bIgnoreResetNeeded = 1;
        read = Model_BlocToLayer(&param, &map, 1, 1, 0) == 1;
        // Both values are put back before the result is looked at, so a failed read restores them
        // too.
        bIgnoreResetNeeded = ignore;
        tvScene.built = built;
    }
    // The block is released on success and failure alike, before the early return below.
    if (bloc) AllocPtr2_(&bloc, 0, 0);
    if (!read) {
        LAY_HandleDispose(work);
        return false;
    }
    // Gives the copy the look of the layer it came from. A stack passes null, since no single
    // layer stands for all its members.
    if (style) {
        work->iPenWidth = style->iPenWidth;
        work->iThickness = style->iThickness;
        work->iColor = style->iColor;
        work->iLineType = style->iLineType;
        work->wFlags = uint16_t((work->wFlags & ~LAYER_VISIBLE) | (style->wFlags & LAYER_VISIBLE));
    }
    work->wFlags |= LAYER_VISIBLE;  // drawn whatever the layer's own state
    Model_CalculLayerExtrema(work);
    // A block that reads well but brings no node counts as nothing to show.
    return work->iNbNode > 0;
}

// ---- The preview picture.

plat::PixelMap* LAY_InfoRenderPreview(const LAYERPREVIEW& record, int W, int H) {
    LAYER* work = working();
    // Null makes paintPreview draw an empty frame. At the smallest size, 16, the margins below
    // leave a fit area from 6 to 10, four pixels.
    if (!record.content || !work || work->iNbNode == 0 || !pCurPov || W < 16 || H < 16) return nullptr;
    // The orthographic fit keeps its zoom in the drawing window's ring: the ring is put back afterwards.
    std::vector<ZOOMLEVEL> ring;
    if (pZoomLevel && iZoomLevelNbMax > 0) ring.assign(pZoomLevel, pZoomLevel + iZoomLevelNbMax);
    const int cur = iZoomLevelCur, begin = iZoomLevelBegin, end = iZoomLevelEnd;
    // Saves the drawing state that the call with 1 restores further down. Everything set in
    // between is temporary, so no return may come between the two calls.
    UTIL_SavDrawParam(0);
    // With the first and last slot both on the working layer, code that goes through the user
    // layers meets only the copy.
    iFirstLayer = iLastLayer = LAYER_SLOT_WORKING;
    pLayerCur = work;
    iLayerAction = LAYERACTION_CURRENT;
    iSelMode = 0;
    *pCurPov = record.pov;
    pCurPov->dwFlags &= ~(0x200000u | 0x40u);
    if (pCurPov->iRenderType == 11) pCurPov->iRenderType = 0;
    iLastShow = record.pov.iViewKind >= 1 && record.pov.iViewKind <= 8 ? record.pov.iViewKind : 1;
    Model_InitXYZ();
    bGridVisible = 0;
    bAxe2DVisible = 0;
    bFlashDraw = 1;
    bDrawWithQuartz = 1;
    // The order is top, left, bottom, right, so the height comes before the width. A picture 200
    // wide and 100 high gives 1, 1, 99, 199, and the fit area below 6, 6, 94, 194.
    const MODELRECT area{1, 1, int16_t(H - 1), int16_t(W - 1)};
    // Comes after the slots were narrowed, so that the extents, and with them the fit, are those
    // of the copy and not of the whole model.
    Model_CalculGroupExtrema(&globalModelExtrema);
    Model_Calcul(81, &area);
    const MODELRECT fit{int16_t(area.top + 5), int16_t(area.left + 5), int16_t(area.bottom - 5), int16_t(area.right - 5)};
    Model_FitInWindow(&fit, 0);
    plat::PixelMap* picture = nullptr;
    // The pixels are copied out because the off-screen world is disposed of before the return.
    // Without a world the picture stays null and the state is still restored.
    if (GWorldPtr world = NewGWorld(Rect{0, 0, int16_t(H), int16_t(W)})) {
        plat::ErasePixelMap(GetGWorldPixMap(world), plat::Colour{1, 1, 1, 1});
        DRAW_Draw(nullptr, world, &area, DRAWF_SCREEN | DRAWF_NOMARKS | DRAWF_NOSELECTION, &area);
        picture = plat::CopyPixelMap(GetGWorldPixMap(world), plat::Rect{0, 0, W, H});
        DisposeGWorld(world);
    }
    UTIL_SavDrawParam(1);
    // Run again after the restore, as it was after the change of view, so that what it sets up
    // belongs to the drawing window's own view.
    Model_InitXYZ();
    bIgnoreResetNeeded = 0;
    if (!ring.empty() && pZoomLevel) std::copy(ring.begin(), ring.end(), pZoomLevel);
    iZoomLevelCur = cur, iZoomLevelBegin = begin, iZoomLevelEnd = end;
    return picture;
}

// ---- The controls.

void LAY_InfoStoreRecord(ControlRef c, const LAYERPREVIEW& record) {
    // Renders here and not in the painter, from the working layer as it stands: when the record
    // has content, the layers must have been copied in before this call. The old picture is
    // disposed of before the new one takes its place in the map, and the 2 pixels taken off each
    // dimension are the frame's.
    if (!c) return;
    plat::SetControlProperty(c, kXWKR, kINFO, &record, sizeof record);
    dropPicture(c);
    const plat::Rect b = plat::GetControlBounds(c);
    g_pictures[c] = LAY_InfoRenderPreview(record, b.width() - 2, b.height() - 2);
    plat::InvalidateControl(c);
}

bool LAY_InfoGetRecord(ControlRef c, LAYERPREVIEW* record) {
    return c && plat::GetControlProperty(c, kXWKR, kINFO, record, sizeof *record);
}

void LAY_InfoRemoveRecord(ControlRef c) {
    if (!c) return;
    // Without a record paintPreview draws nothing, not even the frame.
    plat::RemoveControlProperty(c, kXWKR, kINFO);
    dropPicture(c);
    plat::InvalidateControl(c);
}

// Must run before the window is disposed of: the map is keyed by control pointers, and the
// controls are found through the window.
void LAY_InfoForgetWindow(HWND w) {
    for (plat::Control* c : plat::WindowControls(w)) dropPicture(c);
}

namespace {

void framed(plat::Context* ctx, double w, double h, bool fill) {
    if (fill) {
        plat::SetFillColour(ctx, plat::Colour{1, 1, 1, 1});
        plat::FillRect(ctx, plat::RectF{0, 0, w, h});
    }
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, 1);
    // The half-pixel inset puts the middle of the one-pixel line on pixel centres, which keeps the
    // frame sharp.
    plat::StrokeRect(ctx, plat::RectF{0.5, 0.5, w - 0.5, h - 0.5});
}

// No record draws nothing, a record without a picture draws a white framed box, and a picture is
// drawn one pixel inside with the frame around it, unfilled so that the picture stays visible.
void paintPreview(plat::Control* c, plat::Context* ctx, void*) {
    LAYERPREVIEW record;
    if (!LAY_InfoGetRecord(c, &record)) return;
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.width(), h = b.height();
    auto it = g_pictures.find(c);
    if (!record.content || it == g_pictures.end() || !it->second) {
        framed(ctx, w, h, true);
        return;
    }
    plat::DrawPixelMap(ctx, it->second, plat::RectF{1, 1, w - 1, h - 1});
    framed(ctx, w, h, false);
}

// `found` tells a property that was not set from a stored -1, which `fill` uses for a stack.
int32_t property(plat::Control* c, uint32_t tag, bool* found) {
    int32_t v = -1;
    *found = plat::GetControlProperty(c, kXWKR, tag, &v, sizeof v);
    return v;
}

void paintColour(plat::Control* c, plat::Context* ctx, void*) {
    bool found = false;
    const int32_t index = property(c, kCOLO, &found);
    if (!found) return;
    const plat::Rect b = plat::GetControlBounds(c);
    // Grey stands for -1, the value given to a stack, which has no single colour.
    plat::SetFillColour(ctx, index < 0 ? plat::Colour{0.6, 0.6, 0.6, 1} : colourOf(PALETTEINDEX(index)));
    plat::FillRect(ctx, plat::RectF{0, 0, double(b.width()), double(b.height())});
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, 0.65);
    plat::StrokeRect(ctx, plat::RectF{0.5, 0.5, b.width() - 0.5, b.height() - 0.5});
}

void paintLineType(plat::Control* c, plat::Context* ctx, void*) {
    bool hasType = false, hasColour = false;
    const int32_t type = property(c, kLTYP, &hasType), colour = property(c, kCOLO, &hasColour);
    // Both properties must be on this control. A stack's type of -1 leaves the pane blank, while a
    // type with a negative colour is drawn in black.
    if (!hasType || !hasColour || type < 0) return;
    const plat::Rect b = plat::GetControlBounds(c);
    const float y = float(b.height()) / 2, x0 = 2, x1 = float(b.width()) - 2;
    plat::SetStrokeColour(ctx, colour < 0 ? plat::Colour{0, 0, 0, 1} : colourOf(PALETTEINDEX(colour)));
    plat::SetLineWidth(ctx, 1.5);
    if (type == 0) {
        plat::StrokeLine(ctx, x0, y, x1, y);
        return;
    }
    // A number past the table is drawn as line type 1.
    if (const EDITLINE* l = EditLine_Get(type <= iNbLineStyle ? type : 1))
        Vector_DrawDottedLineQUARTZ(ctx, x0, y, x1, y, l, 1, 0, nullptr, 0, x0, y);
}

void setInt(plat::Control* c, uint32_t tag, int32_t v) {
    if (c) plat::SetControlProperty(c, kXWKR, tag, &v, sizeof v), plat::InvalidateControl(c);
}

}  // namespace

// Must run before the window is first shown, since these panes have no other drawing; a control
// the window lacks is skipped.
void LAY_InfoInstallPainters(HWND w) {
    if (ControlRef c = field(w, "LIma")) plat::SetUserPaneProcs(c, paintPreview, nullptr, nullptr);
    if (ControlRef c = field(w, "LCol")) plat::SetUserPaneProcs(c, paintColour, nullptr, nullptr);
    if (ControlRef c = field(w, "LTyp")) plat::SetUserPaneProcs(c, paintLineType, nullptr, nullptr);
}

// ---- The texts.

namespace {

// Running totals: add() is called once for a layer and once per member for a stack, so that both
// fill their fields through countFields.
struct COUNTS {
    long nodes = 0, vectors = 0, facets = 0, objects = 0, dimensions = 0, curves = 0;
    void add(const LAYER* l) {
        nodes += l->iNbNode, vectors += l->iNbVector, facets += l->iNbFacet, objects += l->iNbObject;
        dimensions += l->iNbCotation, curves += Curve_GetCurveCount(l);
    }
};

void countFields(LAYERINFOTEXTS* t, const COUNTS& n) {
    // Replaces the whole list, so it must come before the thickness and state entries are pushed
    // onto it.
    t->fields = {{plat::FourCC("NNod"), number(n.nodes)},   {plat::FourCC("NVec"), number(n.vectors)},
                 {plat::FourCC("NFac"), number(n.facets)},  {plat::FourCC("NObj"), number(n.objects)},
                 {plat::FourCC("NDim"), number(n.dimensions)}, {plat::FourCC("NCur"), number(n.curves)}};
    // Capped so that the total fits an int; LAY_GroupInfoWindowPrepare tests it for 0 to learn
    // whether there is anything to draw.
    t->nodes = int(std::min<long>(n.nodes, INT32_MAX));
}

const char* ifcName(int type) {
    const char* name = BO2GetBuildingTypeName(type);
    // A type without a name gives an empty text, because a null pointer may be neither printed
    // with %s nor made into a string.
    return name ? name : "";
}

}  // namespace

LAYERINFOTEXTS LAY_InfoTexts(const LAYER* l) {
    LAYERINFOTEXTS t;
    if (!l) return t;
    char text[120];
    // Layer 12 named "Walls" is titled "(12) Walls".
    t.title = "(" + std::to_string(l->iNum) + ") " + LAY_NameUtf8(l);
    COUNTS n;
    n.add(l);
    countFields(&t, n);
    std::snprintf(text, sizeof text, "%d/100", l->iThickness);
    t.fields.push_back({plat::FourCC("LThi"), text});
    // The current layer is tested first, so it reads as current whatever its visible flag says.
    t.fields.push_back({plat::FourCC("LSta"), LS(l == pLayerCur ? 677 : (l->wFlags & LAYER_VISIBLE) ? 678 : 679)});
    t.fields.push_back({plat::FourCC("LBIM"), ifcName(l->cIFCType)});
    t.colour = l->iColor;
    t.lineType = l->iLineType;
    return t;
}

LAYERINFOTEXTS LAY_GroupInfoTexts(const COMBINAISON& comb) {
    LAYERINFOTEXTS t;
    COUNTS n;
    // A number with no layer adds nothing to the totals.
    for (int number : comb.layers)
        if (const LAYER* l = LAY_GetPtr(number)) n.add(l);
    char text[120];
    std::snprintf(text, sizeof text, " - %d %s(s)", int(comb.layers.size()), LS(29));
    // The name is UTF-8 already, while the text built with LS is Mac Roman, so only the latter is
    // converted before they are joined.
    t.title = Combinaison_NameUtf8(comb) + UTIL_MacRomanToUtf8(text);
    countFields(&t, n);
    // The blank overwrites the thickness of a layer shown before in the same window.
    t.fields.push_back({plat::FourCC("LThi"), " "});
    t.fields.push_back({plat::FourCC("LSta"), LS((comb.state & COMBI_SHOWN) ? 678 : 679)});
    return t;
}

namespace {

void fill(HWND w, const LAYERINFOTEXTS& t, bool layer) {
    plat::SetWindowTitle(w, t.title);
    for (const auto& [sig, text] : t.fields)
        if (ControlRef c = GrabCRef(w, sig, 0)) Static_SetTextCtrl(c, text.c_str());
    // For a stack -1 goes in, which the painters show as a grey square and no line.
    setInt(field(w, "LCol"), kCOLO, layer ? t.colour : -1);
    if (ControlRef c = field(w, "LTyp")) {
        setInt(c, kLTYP, layer ? t.lineType : -1);
        // The colour is stored on this control too, because paintLineType reads both properties
        // from the control it paints.
        setInt(c, kCOLO, layer ? t.colour : -1);
    }
}

}  // namespace

void LAY_InfoWindowPrepare(LAYER* l, HWND w) {
    if (!l || !w) return;
    fill(w, LAY_InfoTexts(l), true);
    ControlRef preview = field(w, "LIma");
    if (!preview) return;
    // A record is stored even for a layer with no nodes or a failed copy. Its content mark is then
    // not set, so the preview shows an empty frame and not the picture of the previous layer.
    LAYERPREVIEW record;
    record.layer = l->iNum;
    if (l->iNbNode > 0 && pCurPov && LAY_CopyIntoWorkingLayer({l->iNum}, l)) {
        record.pov = *pCurPov;
        // The render takes the view kind from the record, so the one in use is carried along here.
        record.pov.iViewKind = iLastShow;
        record.content = 1;
    }
    LAY_InfoStoreRecord(preview, record);
}

int LAY_GroupInfoWindowPrepare(const COMBINAISON* comb, int index, HWND w) {
    if (!comb || !w) return 0;
    const LAYERINFOTEXTS t = LAY_GroupInfoTexts(*comb);
    fill(w, t, false);
    ControlRef preview = field(w, "LIma");
    // With no nodes or no point of view the preview is removed altogether, before the working
    // layer is touched.
    if (t.nodes == 0 || !pCurPov) {
        LAY_InfoRemoveRecord(preview);
        return 0;
    }
    LAYERPREVIEW record;
    // For a stack this field holds the stack's index and not a layer number.
    record.layer = index;
    record.pov = *pCurPov;
    record.pov.iRenderType = 0;
    record.pov.iViewKind = iLastShow;
    record.content = 1;
    // The copy must come before the record is stored, since storing it renders the working layer.
    if (!LAY_CopyIntoWorkingLayer(comb->layers, nullptr)) return 0;
    if (preview) LAY_InfoStoreRecord(preview, record);
    return 1;
}

// ---- Placing.

plat::Rect LAY_InfoPopUpRect(const plat::Rect& icon, const plat::Rect& bar, int width, int height,
                             const plat::Rect& screen, bool narrow) {
    plat::Rect r;
    // A bar taller than it is wide stands upright: the pop-up goes to its right, level with the
    // icon.
    if (bar.height() > bar.width()) {
        r = plat::Rect{bar.right, icon.top, bar.right + width, icon.top + height};
        // Moves the rectangle up without changing its height; top is worked out while bottom still
        // has its old value. Icon top 700, height 270 and screen bottom 900 give a bottom of 970,
        // so top drops by 80 to 620 and bottom becomes 890.
        if (r.bottom > screen.bottom) r.top -= r.bottom - (screen.bottom - 10), r.bottom = screen.bottom - 10;
        if (r.right > screen.right) r.left -= r.right - (screen.right - 10), r.right = screen.right - 10;
    } else {
        r = plat::Rect{icon.left, bar.top - height, icon.left + width, bar.top};
        // Without room above a lying bar, the pop-up goes to the right of the icon, 45 below the
        // top of the screen.
        if (r.top < screen.top) r = plat::Rect{icon.right, screen.top + 45, icon.right + width, screen.top + 45 + height};
        if (r.right > screen.right) r.left -= r.right - (screen.right - 10), r.right = screen.right - 10;
    }
    // Done last, so that the left edge is the same with and without a preview; a width of 600
    // becomes 250.
    if (narrow) r.right -= kPreviewCut;
    return r;
}

// ---- The pop-up and its tracking.

namespace {

// The one open pop-up, null while there is none; LAY_DisplayLayerInfo also tests it to refuse a
// second.
HWND g_popup = nullptr;

plat::Rect layerIconGlobal(const LAYER* l) {
    LAYERRECT r;
    LAY_IconGetRect(l, &r);
    const plat::Rect c = plat::GetWindowContentBounds(hwndLayer);
    // Only the top left corner of the icon's rectangle is used; the size is taken as 22 by 16.
    return plat::Rect{c.left + r.left, c.top + r.top, c.left + r.left + 22, c.top + r.top + 16};
}

plat::Rect stackIconGlobal(const COMBINAISON& comb) {
    LAYERRECT r;
    LAY_IconStackGetRect(&comb, &r);
    const plat::Rect c = plat::GetWindowContentBounds(hwndLayer);
    return plat::Rect{c.left + r.left, c.top + r.top, c.left + r.right, c.top + r.bottom};
}

// The full size with the preview. The defaults are replaced by the window's own size when the
// pop-up opens, and narrowing leaves this record alone, so the next layer with a preview gets the
// full width back.
struct POPUPSIZE {
    int width = 600, height = 270;
};

// Puts the pop-up beside its icon (its content rectangle), narrowed without a preview.
void place(const plat::Rect& icon, const POPUPSIZE& size, bool narrow) {
    Rect screen;
    UTIL_GetUsableScreenRect(&screen);
    const plat::Rect s{screen.left, screen.top, screen.right, screen.bottom};
    // Without a dialog bar the layer window itself is what the pop-up must stand beside.
    const plat::Rect bar = plat::GetWindowFrameBounds(hwndLayerDialogbar ? hwndLayerDialogbar : hwndLayer);
    plat::SetWindowContentBounds(g_popup, LAY_InfoPopUpRect(icon, bar, size.width, size.height, s, narrow));
}

// The red lines in the layer window: from the pop-up's nearest corner to the icon, and from the icon to the stacks
// that hold the layer (or from a stack to its layers).
void drawLines(const plat::Rect& icon, const LAYER* layer, const COMBINAISON* comb) {
    // The lines are drawn straight onto the window and kept nowhere, so an immediate redraw wipes
    // those of the previous icon first.
    RedrawWindow(hwndLayer, nullptr, 0, RDW_INVALIDATE | RDW_UPDATENOW);
    const plat::Rect c = plat::GetWindowContentBounds(hwndLayer);
    GrafPtr previous = GetDC(hwndLayer);
    plat::Context* ctx = BeginPortContext(GetWindowPort(hwndLayer));
    if (ctx) {
        plat::SetStrokeColour(ctx, plat::Colour{1, 0, 0, 1});
        plat::SetFillColour(ctx, plat::Colour{1, 0, 0, 1});
        plat::SetLineWidth(ctx, 0.5);
        // Rectangles come in screen coordinates; taking off the content origin gives those of the
        // window being drawn in.
        const int ix = (icon.left + icon.right) / 2 - c.left, iy = (icon.top + icon.bottom) / 2 - c.top;
        auto square = [ctx](int x, int y) { plat::FillRect(ctx, plat::RectF{x - 3.0, y - 3.0, x + 3.0, y + 3.0}); };
        const plat::Rect p = plat::GetWindowContentBounds(g_popup);
        // The points lie 10 inside the pop-up, so the line's outer end runs under it.
        const int corners[4][2] = {{p.left + 10, p.top + 10}, {p.right - 10, p.top + 10}, {p.left + 10, p.bottom - 10},
                                   {p.right - 10, p.bottom - 10}};
        long best = -1;
        int bx = 0, by = 0;
        for (const auto& k : corners) {
            // Squared distances are enough for a comparison; -1 marks that no corner has been
            // measured yet.
            const long dx = k[0] - c.left - ix, dy = k[1] - c.top - iy, d = dx * dx + dy * dy;
            if (best < 0 || d < best) best = d, bx = k[0] - c.left, by = k[1] - c.top;
        }
        plat::StrokeLine(ctx, bx, by, ix, iy);
        square(ix, iy);
        if (layer) {
            for (const COMBINAISON& s : pCombinaison) {
                if ((s.state & COMBI_ICONHIDDEN) || !Combinaison_IsLayerInCombinaison(layer->iNum, &s)) continue;
                const plat::Rect r = stackIconGlobal(s);
                const int sx = (r.left + r.right) / 2 - c.left, sy = (r.top + r.bottom) / 2 - c.top;
                plat::StrokeLine(ctx, ix, iy, sx, sy);
                square(sx, sy);
            }
        } else if (comb) {
            for (int n : comb->layers)
                if (const LAYER* l = LAY_GetPtr(n)) {
                    const plat::Rect r = layerIconGlobal(l);
                    const int lx = (r.left + r.right) / 2 - c.left, ly = (r.top + r.bottom) / 2 - c.top;
                    plat::StrokeLine(ctx, ix, iy, lx, ly);
                    square(lx, ly);
                }
        }
        plat::EndContext(ctx);
    }
    ReleaseDC(hwndLayer, previous);
    // Pushes the lines to the screen now, before the event loop waits again.
    plat::FlushWindowPort(hwndLayer);
}

// The order matters: the texts and the preview are filled first, then the pop-up is moved, and the
// lines are drawn last because they start from its new position.
void showLayer(LAYER* l, const POPUPSIZE& size) {
    LAY_InfoWindowPrepare(l, g_popup);
    char text[300];
    std::snprintf(text, sizeof text, " (N:%i V:%i F:%i O:%i D:%i IFC: %s)", l->iNbNode, l->iNbVector, l->iNbFacet,
                  l->iNbObject, l->iNbCotation, ifcName(l->cIFCType));
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 1, "", 0, &COLOR_TIPYELLOW, 0, nullptr);
    SBAR_SetPaneTextUtf8(1, LAY_NameUtf8(l) + UTIL_MacRomanToUtf8(text));
    const plat::Rect icon = layerIconGlobal(l);
    place(icon, size, l->iNbNode == 0);
    drawLines(icon, l, nullptr);
}

// The combination's layers drawn alone in the drawing window, one over the other.
void flashLayers(const COMBINAISON& comb) {
    if (!hwndDraw || !pCurPov) return;
    // Render type, background and drawing mode are changed by the loop and put back after it.
    const int render = pCurPov->iRenderType, background = pCurPov->iBackType;
    const uint8_t quartz = bDrawWithQuartz;
    bDrawWithQuartz = 0;
    bool first = true;
    const int firstSlot = iFirstLayer, lastSlot = iLastLayer, action = iLayerAction;
    for (int n : comb.layers) {
        const int slot = LAY_GetPos(LAY_GetPtr(n));
        // A number without a layer has no slot and is passed over.
        if (slot < 0) continue;
        // Painted at once and not invalidated: the full drawing comes back only with the redraw at the release.
        pCurPov->iRenderType = 0;
        iFirstLayer = iLastLayer = slot;
        iLayerAction = LAYERACTION_ALL;
        RedrawWindow(hwndDraw, nullptr, 0, RDW_UPDATENOW);
        // Restored after each layer, so that the search for the next number sees the full range of
        // slots again.
        iFirstLayer = firstSlot, iLastLayer = lastSlot, iLayerAction = action;
        pCurPov->iRenderType = render;
        // Only the first layer is painted with the background; with -1 the later ones go over it
        // without wiping what is there.
        if (first) pCurPov->iBackType = -1, first = false;
    }
    pCurPov->iBackType = background;
    bDrawWithQuartz = quartz;
}

}  // namespace

HWND LAY_InfoPopUp() { return g_popup; }

namespace {
constexpr double kClickSeconds = 0.4;  // a press released sooner is a click
}

LAYER* LAY_DisplayLayerInfo(LAYER* layer, uint32_t* modifiers) {
    // Taken before the panel is built, so that the time spent building it counts as part of the
    // press.
    const double pressed = plat::SecondsSinceProcessStart();
    if (modifiers) *modifiers = plat::CurrentModifiers();
    if (!layer || !hwndLayer || g_popup) return layer;
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_LayerInfo", "LayerInfo", &w)) return layer;
    g_popup = w;
    POPUPSIZE size;
    const plat::Rect own = plat::GetWindowContentBounds(w);
    size.width = own.width(), size.height = own.height();
    // Installed before showLayer, so that the panes can paint as soon as the window appears.
    LAY_InfoInstallPainters(w);
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, LS800(353), 0, &COLOR_TIPYELLOW, 0, nullptr);
    LAYER* shown = layer;
    int shownStack = -1;
    bool redrawOwed = false;
    showLayer(layer, size);
    plat::ShowWindow(w);
    plat::ReportDialogShown(w);
    // The longer side of the layer window decides the axis along which a sideways scroll with
    // Option moves the pop-up.
    const bool tall = [] {
        const plat::Rect b = plat::GetWindowFrameBounds(hwndLayer);
        return b.height() > b.width();
    }();
    // A press released at once (a click) keeps the panel up until the next click or Escape, so that the click
    // shows the layer's facts; a press held shows them until its release.
    bool clicked = false;
    for (;;) {
        const plat::TrackedMouse m = plat::WaitNextMouseEvent();
        // A cancelled wait while the button is still down does not end the tracking.
        if (m.cancelled && !plat::MouseButtonDown()) break;  // nothing more will come
        auto sayClicked = [&clicked] {
            clicked = true;
            SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, LS800(366), 0, &COLOR_TIPYELLOW, 0, nullptr);
        };
        // A new press ends it (its release goes to the window under the mouse, which has nothing to finish).
        if (m.kind == plat::kEventMouseDown) {
            if (modifiers) *modifiers = m.modifiers;
            break;
        }
        if (m.kind == plat::kEventMouseUp) {
            // A release after 0.2 seconds is a click and keeps the panel up; one after 0.6 seconds
            // closes it.
            if (!clicked && plat::SecondsSinceProcessStart() - pressed < kClickSeconds) {
                sayClicked();
                continue;
            }
            if (modifiers) *modifiers = m.modifiers;
            break;
        }
        // The release came while the panel was being shown: the press was a click.
        if (!clicked && !plat::MouseButtonDown()) sayClicked();
        const bool option = m.modifiers & plat::kModOption;
        if (m.kind == plat::kEventMouseWheelMoved) {
            if (m.hasVertical) {
                // With Option the wheel sets the opacity: a delta of 20 adds 0.1. The lower limit
                // of 0.1 keeps the panel from vanishing.
                if (option) plat::SetWindowAlpha(w, std::clamp(plat::GetWindowAlpha(w) + m.deltaY * 0.005, 0.1, 1.0));
                else LAY_OnWheelMove(hwndLayer, 1, m.deltaY, m.modifiers);
            } else if (m.hasHorizontal) {
                if (option) {
                    const plat::Rect r = plat::GetWindowContentBounds(w);
                    if (tall) plat::MoveWindowTo(w, r.left, r.top - m.deltaX);
                    else plat::MoveWindowTo(w, r.left - m.deltaX, r.top);
                } else {
                    LAY_OnWheelMove(hwndLayer, 0, m.deltaX, m.modifiers);
                }
            }
        }
        const plat::Rect c = plat::GetWindowContentBounds(hwndLayer);
        // Rounds down and not towards zero, so that -0.5 becomes -1 on a screen left of or above
        // the main one.
        const int x = int(std::floor(m.global.x)) - c.left, y = int(std::floor(m.global.y)) - c.top;
        LAYER* over = nullptr;
        for (int s = iFirstLayer; userLayers() && s <= iLastLayer && !over; ++s) {
            LAYER* l = pLayer[s];
            LAYERRECT r;
            LAY_IconGetRect(l, &r);
            // Leaving out the layer already shown avoids a new copy and render at every mouse move
            // over the same icon.
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom && l != shown && !(l->wFlags & LAYER_ICONHIDDEN))
                over = l;
        }
        if (over) {
            // One of `shown` and `shownStack` is cleared when the other is set, so that going back
            // to an earlier icon shows it again.
            shown = over;
            shownStack = -1;
            showLayer(over, size);
            // A layer's icon comes before a stack's at the same point.
            continue;
        }
        for (size_t i = 0; i < pCombinaison.size(); ++i) {
            if ((pCombinaison[i].state & COMBI_ICONHIDDEN) || int(i) == shownStack) continue;
            LAYERRECT r;
            LAY_IconStackGetRect(&pCombinaison[i], &r);
            if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
            if (!Combinaison_Check(int(i))) break;  // gone: the array changed
            const COMBINAISON& comb = pCombinaison[i];
            shownStack = int(i);
            // Closing the panel while a stack is shown therefore returns null.
            shown = nullptr;
            LAY_GroupInfoWindowPrepare(&comb, int(i), w);
            SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 1, "", 0, &COLOR_TIPYELLOW, 0, nullptr);
            SBAR_SetPaneTextUtf8(1, Combinaison_NameUtf8(comb));
            const plat::Rect icon = stackIconGlobal(comb);
            // A stack gets the narrow panel, without the preview's share; its layers are painted
            // in the drawing window by flashLayers.
            place(icon, size, true);
            drawLines(icon, nullptr, &comb);
            flashLayers(comb);
            // The drawing window now holds only the stack's layers, so its full drawing is owed
            // when the panel closes.
            redrawOwed = true;
            break;
        }
    }
    // Wipes the red lines, which nothing else would remove.
    RedrawWindow(hwndLayer, nullptr, 0, 14);
    if (redrawOwed && hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    // The pictures and dialog items are looked up through the window, so both are dropped before
    // it is disposed of; clearing g_popup afterwards lets the next press open a panel.
    LAY_InfoForgetWindow(w);
    DialogItems_Forget(w);
    plat::DisposeWindow(w);
    g_popup = nullptr;
    LAY_InfoEmptyWorkingLayer();
    return shown;
}
