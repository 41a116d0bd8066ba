/*
 * Runs the modal dialog that edits colour, pen width, thickness, line type and graphic of one
 * layer, of the visible layers or of all layers. Edits go into a State made of one copy per layer
 * slot and one group record, where -1 means unset; the layers themselves change only when OK calls
 * Graphism_Apply. Control hits and deferred events pass through handler to onCommand, which reads
 * the text fields into the record current() selects before switching or applying. g_state must
 * point to the State while the dialog's callbacks can run.
 */
#include "drawing/graphismdlg.h"

#include <algorithm>
#include <cstdio>

#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "drawing/linetypedlg.h"
#include "drawing/vectors.h"
#include "managers/layermenu.h"
#include "model/layer.h"
#include "panels/palette.h"
#include "platform/userpanes.h"
#include "view/undo.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/messages.h"
#include "windowing/sound.h"

GRAPHISM Graphism_Of(const LAYER* l)
{
    // Filled by position, so the order must match the fields of GRAPHISM.
    return GRAPHISM{l->iColor, l->iPenWidth, l->iThickness, l->iLineType, l->iGraphic};
}

namespace {

bool same(const GRAPHISM& a, const GRAPHISM& b)
{
    return a.colour == b.colour && a.penWidth == b.penWidth && a.thickness == b.thickness &&
           a.lineType == b.lineType && a.graphic == b.graphic;
}

void setAttributes(LAYER* l, const GRAPHISM& g, bool keepUnset)
{
    auto put = [keepUnset](int32_t& field, int32_t v) {
        if (!keepUnset || v != -1) field = v;
    };
    put(l->iColor, g.colour);
    put(l->iPenWidth, g.penWidth);
    put(l->iThickness, g.thickness);
    put(l->iLineType, g.lineType);
    put(l->iGraphic, g.graphic);
}

}  // namespace

// Brings the layers to the values in copies, overlaid by the group's values where the group
// applies, and returns how many layers changed. copies runs slot for slot from iFirstLayer; slots
// beyond its end are left alone.
int Graphism_Apply(const std::vector<GRAPHISM>& copies, int group, const GRAPHISM& groupValues)
{
    int ordinal = 0, changed = 0;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        const size_t k = size_t(s - iFirstLayer);
        if (!l || k >= copies.size()) continue;
        GRAPHISM target = copies[k];
        // Group -2 takes in all layers, -1 the visible ones, and other values none. Locked layers
        // stay out of the group, though their own copy still counts.
        const bool inGroup = (group == -2 || (group == -1 && (l->wFlags & LAYER_VISIBLE))) && !LAY_IsLocked(l);
        if (inGroup) {
            // An unset group value leaves the layer's own: colour 3 and pen 1 under group colour
            // -1 and pen 5 become colour 3 and pen 5.
            auto take = [](int32_t& field, int32_t v) {
                if (v != -1) field = v;
            };
            take(target.colour, groupValues.colour);
            take(target.penWidth, groupValues.penWidth);
            take(target.thickness, groupValues.thickness);
            take(target.lineType, groupValues.lineType);
            take(target.graphic, groupValues.graphic);
        }
        // A layer that already has the target values gets no undo entry and is not counted.
        if (same(target, Graphism_Of(l))) continue;
        // Recorded before the attributes are written, while the layer still holds its old values;
        // the entries are numbered from 1.
        Undo_AddToUndo(l->iNum, ++ordinal, 513, 1, UNDO_SELECTION);
        setAttributes(l, target, false);
        ++changed;
    }
    return changed;
}

namespace {

enum : int {
    kOK = 1, kCancel = 2, kLayerPopup = 3, kEditTypes = 10, kPen = 11, kThickness = 12, kGraphic = 13, kSwatch = 14,
    kTypePopup = 15, kPreview = 16, kCheck = 17,
};

// Lives on the stack of Graphism_DialogMain, so g_state is valid only while that function runs.
struct State {
    HWND dialog = nullptr;
    std::vector<GRAPHISM> copies;  // slot for slot from iFirstLayer
    GRAPHISM group{-1, -1, -1, -1, -1};
    int edited = -3;  // -1 visible layers, -2 all layers, else the slot
};
State* g_state = nullptr;

GRAPHISM& current()
{
    State& s = *g_state;
    // Negative values of edited mean the group. The slot is made relative to iFirstLayer because
    // copies starts there.
    return s.edited < 0 ? s.group : s.copies[size_t(s.edited - iFirstLayer)];
}

void fillTypePopup()
{
    ControlRef popup = GETDITEM(g_state->dialog, kTypePopup);
    ComboBox_PurgeMenu(popup, -1, 0);
    ComboBox_AddString(popup, "Continuous");
    // Item 0 is the continuous line and item k is style k, so the popup's index is itself the line
    // type and onCommand stores it directly.
    for (int k = 1; k <= iNbLineStyle; ++k) {
        char text[120];
        int at = std::snprintf(text, sizeof text, "%d:", k);
        const EDITLINE* l = EditLine_Get(k);
        // Shows at most six dashes. Each takes no more than 14 characters with its blank, so
        // together with the number they fit the 120 bytes.
        for (int i = 0; l && i < l->iNb && i < 6; ++i) at += std::snprintf(text + at, sizeof text - size_t(at), " %g", double(l->flDash[i]));
        ComboBox_AddString(popup, text);
    }
}

void showValues()
{
    State& s = *g_state;
    const GRAPHISM& g = current();
    auto field = [&](int item, int v) {
        // An unset value shows as an empty field, which readFields skips, so it stays unset unless
        // something is typed.
        if (v == -1) Edit_SetText(s.dialog, item, "");
        else Edit_SetInt(s.dialog, item, v);
    };
    field(kPen, g.penWidth);
    field(kThickness, g.thickness);
    field(kGraphic, g.graphic);
    const int type = g.lineType;
    if (type >= 0 && type <= iNbLineStyle) ComboBox_SetCurSel(GETDITEM(s.dialog, kTypePopup), type);
    // Type 0 is continuous and has no style to edit.
    Button_SetState(s.dialog, kEditTypes, type > 0);
    for (int item : {kSwatch, kLayerPopup, kPreview}) plat::InvalidateControl(GETDITEM(s.dialog, item));
}

// The fields into the edited record, clamped to their ranges; unreadable text leaves the record as it is.
void readFields()
{
    State& s = *g_state;
    GRAPHISM& g = current();
    int v;
    char text[kFieldBufferSize];
    if (Edit_GetText(s.dialog, kPen, text) && text[0] && Edit_GetInt(s.dialog, kPen, &v, 1, 100, 0)) g.penWidth = v;
    if (Edit_GetText(s.dialog, kThickness, text) && text[0] && Edit_GetInt(s.dialog, kThickness, &v, 1, 10000, 0))
        g.thickness = v;
    if (Edit_GetText(s.dialog, kGraphic, text) && text[0] && Edit_GetInt(s.dialog, kGraphic, &v, 0, 100, 0))
        g.graphic = v;
}

void chooseColour()
{
    GRAPHISM& g = current();
    // An unset colour opens the palette at entry 0. A result of -1 leaves the record as it was.
    const int chosen = Palette_Display(g_state->dialog, 0, hPalette ? hPalette : peMillion, std::max(0, g.colour), 1,
                                       nullptr);
    if (chosen != -1) g.colour = chosen;
    plat::InvalidateControl(GETDITEM(g_state->dialog, kSwatch));
}

void onCommand(int item)
{
    State& s = *g_state;
    switch (item) {
    case kOK:
        // Typed text reaches the record only through readFields, so without this call the last
        // entries would be lost.
        readFields();
        File_FileNeedSave(1);
        // The group's values are applied only if a group is the current choice at OK; for a single
        // layer 0 is passed, which names no group. Edits made to other single layers earlier are
        // in copies and are applied either way.
        Graphism_Apply(s.copies, s.edited < 0 ? s.edited : 0, s.group);
        UTIL_EndModalDialog(s.dialog, 1);
        break;
    case kCancel: UTIL_EndModalDialog(s.dialog, 2); break;
    case kLayerPopup: {
        // Stores the text under the record still shown, before edited moves to another one.
        readFields();
        ControlRef popup = GETDITEM(s.dialog, kLayerPopup);
        const int data = int(int64_t(ComboBox_GetItemData(popup, ComboBox_GetCurSel(popup))));
        if (data == -1 || data == -2) {
            s.edited = data;
            // Each choice of a group starts with all values unset, so values typed for an earlier
            // group do not carry over.
            s.group = GRAPHISM{-1, -1, -1, -1, -1};
        } else if (LAYER* l = LAY_GetPtr(data)) {
            s.edited = LAY_GetPos(l);
        }
        showValues();
        break;
    }
    case kEditTypes: {
        readFields();
        // The line type counts styles from 1 and the editor from 0: type 3 opens index 2.
        EditLine_DialogMain(s.dialog, current().lineType - 1);
        // The style table may have changed in the editor, so the list is rebuilt before the values
        // are shown again.
        fillTypePopup();
        showValues();
        break;
    }
    case kSwatch: chooseColour(); break;
    case kTypePopup: {
        readFields();
        current().lineType = ComboBox_GetCurSel(GETDITEM(s.dialog, kTypePopup));
        Button_SetState(s.dialog, kEditTypes, current().lineType > 0);
        plat::InvalidateControl(GETDITEM(s.dialog, kPreview));
        break;
    }
    case kCheck: break;
    default: break;
    }
}

plat::OSStatus handler(plat::HandlerCall*, plat::Event& e, void*)
{
    if (!g_state) return plat::eventNotHandledErr;
    // The item number travels in the first parameter, so a deferred event runs the same command as
    // a control hit.
    if (e.eventClass() == kEventClassNTFY && e.eventKind() == kNTFY_Deferred) {
        onCommand(int(GetMessageParams(e).p1));
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassControl) {
        uint64_t ref = e.value<uint64_t>(plat::kParamControlRef);
        const int item = GETDITEMFROMCONTROL(g_state->dialog, reinterpret_cast<ControlRef>(uintptr_t(ref)));
        // Not an item of this dialog, so the event is passed on.
        if (item < 1) return plat::eventNotHandledErr;
        onCommand(item);
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

// Paints both panes: the swatch as a filled colour, grey when unset, and otherwise the line type
// preview. An unset type gets only the frame.
void paint(plat::Control* c, plat::Context* ctx, void*)
{
    if (!g_state) return;
    const plat::Rect b = plat::GetControlBounds(c);
    const plat::RectF r{0, 0, double(b.width()), double(b.height())};
    const GRAPHISM& g = current();
    if (GETDITEMFROMCONTROL(g_state->dialog, c) == kSwatch) {
        const RGBColor rgb = g.colour == -1 ? COLOR_GRAY : PALETTEINDEX(g.colour);
        // The colour components have 16 bits and are scaled to the range 0 to 1.
        plat::SetFillColour(ctx, {rgb.red / 65535.0, rgb.green / 65535.0, rgb.blue / 65535.0, 1});
        plat::FillRect(ctx, r);
        plat::SetStrokeColour(ctx, {0, 0, 0, 1});
        plat::SetLineWidth(ctx, 2);
        // A line of width 2 centred 1 inside the edge stays wholly within the pane.
        plat::StrokeRect(ctx, {1, 1, r.right - 1, r.bottom - 1});
        return;
    }
    plat::SetFillColour(ctx, {1, 1, 1, 1});
    plat::FillRect(ctx, r);
    plat::SetStrokeColour(ctx, {0, 0, 0, 1});
    plat::SetLineWidth(ctx, 1);
    plat::StrokeRect(ctx, {0.5, 0.5, r.right - 0.5, r.bottom - 0.5});
    const float y = float(b.height()) / 2, x0 = 8, x1 = float(b.width()) - 8;
    if (g.lineType == 0) {
        plat::BeginPath(ctx);
        plat::MoveTo(ctx, x0, y);
        plat::LineTo(ctx, x1, y);
        plat::StrokePath(ctx);
    } else if (g.lineType > 0) {
        // A number past the table is previewed as line type 1.
        const EDITLINE* l = EditLine_Get(g.lineType <= iNbLineStyle ? g.lineType : 1);
        if (l) Vector_DrawDottedLineQUARTZ(ctx, x0, y, x1, y, l, 1, 0, nullptr, 0, x0, y);
    }
}

}  // namespace

int Graphism_DialogMain()
{
    if (!pLayer || !pLayerCur) return 2;
    State state;
    // Empty slots get a record too, so that the position in copies stays slot minus iFirstLayer.
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        state.copies.push_back(pLayer[s] ? Graphism_Of(pLayer[s]) : GRAPHISM{-1, -1, -1, -1, -1});
    state.edited = LAY_GetPos(pLayerCur);
    if (!UTIL_GetDialogFromNIB("VRKNib_Graphism", "Graphism", &state.dialog)) return 2;
    // Needed before the panes are painted or the values shown, since current() reads through it.
    g_state = &state;
    ControlRef popup = GETDITEM(state.dialog, kLayerPopup);
    // The first two items stand for the visible and the all-layers group. Their data -1 and -2
    // cannot be mistaken for a layer number, and the casts here and in onCommand carry the sign
    // through the unsigned value.
    ComboBox_SetItemData(popup, 0, uint64_t(int64_t(-1)));
    ComboBox_SetItemData(popup, 1, uint64_t(int64_t(-2)));
    // The unlocked layers in increasing order of their numbers.
    std::vector<LAYER*> layers;
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        if (pLayer[s] && !LAY_IsLocked(pLayer[s])) layers.push_back(pLayer[s]);
    std::sort(layers.begin(), layers.end(), [](const LAYER* a, const LAYER* b) { return a->iNum < b->iNum; });
    for (LAYER* l : layers) {
        const int index = ComboBox_AddText(popup, LAY_MenuItemText(l));
        ComboBox_SetItemData(popup, index, uint64_t(l->iNum));
        if (l == pLayerCur) ComboBox_SetCurSel(popup, index);
    }
    fillTypePopup();
    for (int item : {kSwatch, kPreview}) plat::SetUserPaneProcs(GETDITEM(state.dialog, item), paint, nullptr, nullptr);
    showValues();
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(state.dialog),
                                                   {{plat::kEventClassControl, plat::kEventControlHit},
                                                    {kEventClassNTFY, kNTFY_Deferred}},
                                                   handler, nullptr);
    // Sets the swatch's procedures again, now with one for the mouse: a press is forwarded as a
    // deferred event carrying the item number, and handler turns it into the colour choice.
    plat::SetUserPaneProcs(GETDITEM(state.dialog, kSwatch), paint,
                           [](plat::Control*, plat::PaneMouse kind, plat::PointF, uint32_t, uint32_t, void*) {
                               if (kind == plat::PaneMouse::Down && g_state)
                                   ForwardMessage(g_state->dialog, kEventClassNTFY, kNTFY_Deferred, kSwatch, 0, 0);
                           },
                           nullptr);
    if (hwndDraw) CenterDialog(state.dialog, hwndDraw);
    const int result = UTIL_ShowModalDialog(state.dialog, true);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(state.dialog, true);
    // Cleared before state goes out of scope, so that a late paint or event finds null and
    // returns.
    g_state = nullptr;
    if (result == 1 && hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, RDW_INVALIDATE);
    return result == 1 ? 1 : 2;
}
