// The line-style bar, the pen sizes dialog and the criteria dialog of the selection by style.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "drawing/linetype.h"
#include "model/layer.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "windowing/colorctl.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "view/undo.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/timers.h"
#include "windowing/tooltips.h"
#include "windowing/evaluator.h"

namespace {

// The array parameter accepts only literals of exactly four characters plus the terminator, so a
// control code of the wrong length fails to compile.
constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }
// The swatch has no control value of its own, so this variable holds it: LineStyle_SetStyle writes
// it, PaintColour draws it and LineStyle_GetStyle reads it back.
int32_t gColour = 2;     // the swatch's colour index
// LineStyle_GetStyle takes the line type from here and not from the pop-up, so that -1 survives
// although the pop-up can then only show its first item.
int32_t gLineType = 0;   // the sample's line type

// Null while there is no bar, which lets the fill and show helpers run before the bar exists and
// do nothing.
ControlRef Ctl(uint32_t sig, int id = 0) { return hwndLineStyleDialogbar ? GrabCRef(hwndLineStyleDialogbar, sig, id) : nullptr; }

// Widths are stored in hundredths of a millimetre: 25 gives "0.25 mm".
std::string PenTitle(float width)
{
    char t[32];
    std::snprintf(t, sizeof t, "%.2f mm", double(width * 0.01f));
    return t;
}

// Item i of the pop-up is pen i of tabUserPens; the other methods use the selected item as a pen
// index without translation, so the order must stay the same.
void FillPens()
{
    ControlRef p = Ctl(FC("SThk"));
    if (!p)
        return;
    plat::RemovePopupItems(p, 0, -1);
    for (int i = 0; i < tabUserPens.iNb && i < 16; ++i)
        plat::AddPopupItem(p, PenTitle(tabUserPens.pen[i].flWidth));
    // This item sits at index iNb, just past the pens. With 8 pens, items 0 to 7 are pens and item
    // 8 is the one that LineStyle_OnCommand recognises as out of range and answers with the
    // dialog.
    plat::AddPopupItem(p, "Pen sizes...");
}

void FillLineTypes()
{
    ControlRef p = Ctl(FC("LTyp"));
    if (!p)
        return;
    plat::RemovePopupItems(p, 0, -1);
    // Solid takes item 0, so that item k is line type k and the selection can be stored in
    // iLineType directly.
    plat::AddPopupItem(p, "Solid");
    for (int k = 1; k <= iNbLineStyle; ++k)
        plat::AddPopupItem(p, "Line type " + std::to_string(k));
}

// PaintLineType reads gLineType when it draws, so gLineType must be set before this call; the
// invalidation is what brings the new sample to the screen.
void ShowLineType()
{
    if (ControlRef s = Ctl(FC("LTdr"))) {
        plat::SetControlProperty(s, kXWKR, plat::FourCC("LTYP"), &gLineType, sizeof gLineType);
        plat::InvalidateControl(s);
    }
}

// The line-type sample: a white rounded box, the line across its middle, solid or in the type's dashes; a type past
// the table is drawn as type 1.
void PaintLineType(plat::Control* c, plat::Context* ctx, void*)
{
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left - 1, h = b.bottom - b.top - 1;
    plat::SetFillColour(ctx, plat::Colour{1, 1, 1, 1});
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, 1);
    plat::BeginPath(ctx);
    plat::AddRoundedRect(ctx, plat::RectF{0.5, 0.5, w, h}, 4);
    plat::FillAndStrokePath(ctx);
    // -1 passes through unchanged and leaves the box empty, the sign of an undetermined type.
    // Values below -1 are treated like those past the table.
    const int type = gLineType > iNbLineStyle || gLineType < -1 ? 1 : gLineType;
    if (type < 0)
        return;
    // Type 0, or a type without a table entry, gives null here and the line stays solid.
    if (const EDITLINE* e = type > 0 ? EditLine_Get(type) : nullptr) {
        std::vector<double> dashes;
        // The sign of a dash is dropped, its length scaled by 0.02 and raised to at least 1 so
        // that short dashes stay visible: 500 becomes 10, while 30 would be 0.6 and becomes 1.
        for (int i = 0; i < e->iNb && i < 16; ++i)
            dashes.push_back(std::max(1.0, std::fabs(double(e->flDash[i])) * 0.02));
        if (!dashes.empty())
            plat::SetLineDash(ctx, dashes);
    }
    // The half unit centres the one-unit line on a pixel row: a height of 20 gives 10.5.
    const double y = 0.5 + (b.bottom - b.top) / 2.0;
    plat::StrokeLine(ctx, 6, y, w - 6, y);
}

// A press is turned into a command with the sample's signature, so it goes through the same
// dispatcher as the ordinary controls. Other mouse phases are ignored.
void LineTypeMouse(plat::Control*, plat::PaneMouse kind, plat::PointF, uint32_t, uint32_t modifiers, void*)
{
    if (kind == plat::PaneMouse::Down)
        LineStyle_OnCommand(hwndLineStyleDialogbar, FC("LTdr"), 0, modifiers);
}

void PaintColour(plat::Control* c, plat::Context* ctx, void*)
{
    const RGBColor rgb = PALETTEINDEX(gColour);
    plat::Rect b = plat::GetControlBounds(c);
    // Palette components are 16-bit, the context wants 0 to 1: 65535 becomes 1.0.
    plat::SetFillColour(ctx, plat::Colour{rgb.red / 65535.0, rgb.green / 65535.0, rgb.blue / 65535.0, 1});
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::BeginPath(ctx);
    plat::AddRect(ctx, plat::RectF{0.5, 0.5, b.right - b.left - 0.5, b.bottom - b.top - 0.5});
    plat::FillAndStrokePath(ctx);
}

void ColourMouse(plat::Control*, plat::PaneMouse kind, plat::PointF, uint32_t button, uint32_t modifiers, void*)
{
    // A button other than the first is passed on as bit 0x1000 of the modifiers, which
    // LineStyle_OnCommand turns into the second argument of Palette_Display. The bit has the same
    // effect when it is already in the modifiers.
    if (kind == plat::PaneMouse::Down)
        LineStyle_OnCommand(hwndLineStyleDialogbar, FC("LClr"), 0, modifiers | (button != 1 ? 0x1000u : 0u));
}

// `chosen` is a position from 0, not a control id. The ids of SSTY and LPro start at 0, so there
// the two are equal; for another signature the ids start at 1.
void SetRadio(uint32_t sig, int count, int chosen)
{
    for (int i = 0; i < count; ++i)
        if (ControlRef c = Ctl(sig, i + (sig == FC("SSTY") || sig == FC("LPro") ? 0 : 1)))
            plat::SetControlValue(c, i == chosen ? 1 : 0);
}

plat::OSStatus BarHandler(plat::HandlerCall*, plat::Event& e, void*)
{
    // Anything but a control hit is reported as not handled, so that the window's other handlers
    // still receive it.
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    LineStyle_OnCommand(hwndLineStyleDialogbar, e.value<uint32_t>(plat::kParamControlSignature),
                        int(e.value<uint32_t>(plat::kParamControlId)), plat::CurrentModifiers());
    return plat::noErr;
}

}  // namespace

HWND LineStyle_Bar() { return hwndLineStyleDialogbar; }

int LineStyle_OnCreate(HWND bar)
{
    // This must come first: Ctl finds controls through this global, and the steps below would
    // otherwise reach none of them.
    hwndLineStyleDialogbar = bar;
    if (ControlRef c = Ctl(FC("LClr")))
        plat::SetUserPaneProcs(c, PaintColour, ColourMouse, nullptr);
    if (ControlRef c = Ctl(FC("LTdr")))
        plat::SetUserPaneProcs(c, PaintLineType, LineTypeMouse, nullptr);
    // The pop-ups are filled before LineStyle_SetStyle runs, because it selects their items by
    // index.
    FillPens();
    FillLineTypes();
    plat::InstallEventHandler(plat::GetWindowEventTarget(bar), {{plat::kEventClassControl, plat::kEventControlHit}},
                              BarHandler, nullptr);
    LineStyle_SetStyle(&csCurrentStyle);
    LineStyle_ToolTipInit(bar);
    return 1;
}

void LineStyle_ToolTipInit(HWND)
{
    // Each entry pairs a control, by signature and id, with the number of its tip. SSTY appears
    // twice because its two radio buttons have separate tips.
    static const struct {
        uint32_t sig;
        int id, tip;
    } tips[] = {{FC("SSTY"), 0, 531}, {FC("SSTY"), 1, 532}, {FC("SThk"), 0, 533}, {FC("LTyp"), 0, 534},
                {FC("LTdr"), 0, 535}, {FC("LClr"), 0, 536}, {FC("LDrw"), 0, 540}};
    for (const auto& t : tips)
        TTIPS_SetControlHelpTag(Ctl(t.sig, t.id), kPropTipString, t.tip);
}

namespace {

// LineStyle_Install and createUnplaced both use this id, so a bar restored from an environment
// file and one made on demand are the same bar.
constexpr int32_t kBarId = 1701;
constexpr uint32_t kBarFlags = kDbKeepInside | kDbFromInterfaceFile;

// Makes the bar from its interface file and a stored (or a new, unplaced) descriptor.
HWND createBar(const DbInfoBar& stored)
{
    // There is one bar at most: a second request gets the existing window and its stored
    // descriptor is ignored.
    if (hwndLineStyleDialogbar)
        return hwndLineStyleDialogbar;
    HWND made = XDialog_CreateFromInterface(
        hwndMain, stored, "VRKNib_LineStyle", "LineStyle",
        [](plat::HandlerCall*, plat::Event& e, void*) {
            if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowBoundsChanged) {
                // The event is still reported as not handled after the bounds are kept, so that
                // the normal treatment of a move or resize goes on.
                XDialog_KeepBounds(hwndLineStyleDialogbar);
                return plat::eventNotHandledErr;
            }
            return XDialog_CommonBarEvent(hwndLineStyleDialogbar, e);
        });
    if (!made)
        return nullptr;
    hwndLineStyleDialogbar = made;
    plat::CloseOnEscape(made);
    LineStyle_OnCreate(made);
    UTIL_AttachAutoFade(made, 23, 1);
    // This applies the visibility that the window already reports and does not choose one; a
    // result other than 1 counts as hidden.
    XDialog_SetVisible(made, XDialog_IsVisible(made) == 1);
    return made;
}

// Creation goes through createBar here too, so the controls, handlers and tips are set up in one
// place for both ways of making the bar.
HWND createUnplaced(bool visible)
{
    return XDialog_CreateUnplaced(createBar, kBarId, kBarFlags, 344, 156, visible);
}

}  // namespace

HWND LineStyle_CreateBar()
{
    return hwndLineStyleDialogbar ? hwndLineStyleDialogbar : createUnplaced(false);
}

// The bar is built at its first showing; later calls only make the existing window visible again.
void LineStyle_On()
{
    if (!hwndLineStyleDialogbar)
        createUnplaced(true);
    else
        XDialog_SetVisible(hwndLineStyleDialogbar, 1);
}
// The window is hidden, not destroyed, so its controls keep their state and LineStyle_Bar still
// returns it. For that reason LineStyle_IsVisible has to ask the window as well as test the
// handle.
void LineStyle_Off()
{
    if (hwndLineStyleDialogbar)
        XDialog_SetVisible(hwndLineStyleDialogbar, 0);
}
void LineStyle_Install() { XDialog_RegisterCreator(kBarId, createBar); }
bool LineStyle_IsVisible() { return hwndLineStyleDialogbar && XDialog_IsVisible(hwndLineStyleDialogbar) == 1; }

// Shows the style only: csCurrentStyle is not written here. LineStyle_GetStyle is the inverse, and
// the codes chosen for undetermined values below must agree with what it reads.
void LineStyle_SetStyle(const LINESTYLE* s)
{
    if (!hwndLineStyleDialogbar || !s)
        return;
    if (ControlRef p = Ctl(FC("SThk")))
        ComboBox_SetCurSel(p, s->iPen);
    gColour = s->iColor;
    if (ControlRef c = Ctl(FC("LClr"))) {
        plat::SetControlProperty(c, kXWKR, kPropColourIndex, &gColour, sizeof gColour);
        plat::InvalidateControl(c);
    }
    gLineType = s->iLineType;
    // An undetermined type selects "Solid" in the pop-up, but gLineType keeps -1, so the sample
    // stays empty and reading the bar gives -1 again.
    if (ControlRef p = Ctl(FC("LTyp")))
        ComboBox_SetCurSel(p, s->iLineType < 0 ? 0 : s->iLineType);
    ShowLineType();
    ControlRef rays[3] = {Ctl(FC("LPro"), 0), Ctl(FC("LPro"), 1), Ctl(FC("LPro"), 2)};
    ControlRef construction = Ctl(FC("LDrw"));
    const int k = s->iKind;
    for (int i = 0; i < 3; ++i)
        if (rays[i]) {
            // The radio buttons show only the number of rays; whether they are construction rays
            // goes to the LDrw box. Kind 5 therefore selects button 1 and ticks the box, kind 6
            // selects button 2 and ticks it.
            const int chosen = (k == 2 || k == 5) ? 1 : (k == 3 || k == 6) ? 2 : 0;
            plat::SetControlValue(rays[i], k == 4 ? (i == 0 ? 1 : 0) : i == chosen ? 1 : 0);
        }
    // Value 2 is the box's mixed state, and it is the only trace of kind 4 in the controls:
    // LineStyle_GetStyle recognises an undetermined kind by it.
    if (construction)
        plat::SetControlValue(construction, k == 4 ? 2 : (k == 5 || k == 6) ? 1 : 0);
    ControlRef layers[2] = {Ctl(FC("SSTY"), 0), Ctl(FC("SSTY"), 1)};
    // Button 0 means that the vector follows its layer, button 1 its own style. For 4 both are
    // off, a state that reads back as 4.
    for (int i = 0; i < 2; ++i)
        if (layers[i])
            plat::SetControlValue(layers[i], s->iLayerStyle == 4 ? 0 : (s->iLayerStyle == 1) == (i == 0) ? 1 : 0);
}

// Without a bar the style is left untouched, so callers can pass csCurrentStyle and keep its
// values.
void LineStyle_GetStyle(LINESTYLE* s)
{
    if (!hwndLineStyleDialogbar || !s)
        return;
    s->iColor = gColour;
    const int pen = Ctl(FC("SThk")) ? ComboBox_GetCurSel(Ctl(FC("SThk"))) : -1;
    // The item after the last pen is not a pen, so selecting it reads as -1, as does an empty
    // selection.
    s->iPen = pen >= 0 && pen < tabUserPens.iNb ? pen : -1;
    s->iLineType = gLineType;
    ControlRef l0 = Ctl(FC("SSTY"), 0), l1 = Ctl(FC("SSTY"), 1);
    const int v0 = l0 ? plat::GetControlValue(l0) : 0, v1 = l1 ? plat::GetControlValue(l1) : 0;
    s->iLayerStyle = (v0 == 0 && v1 == 0) ? 4 : v0 == 1 ? 1 : 0;
    int rays = 1;
    if (ControlRef r1 = Ctl(FC("LPro"), 1); r1 && plat::GetControlValue(r1) == 1)
        rays = 2;
    if (ControlRef r2 = Ctl(FC("LPro"), 2); r2 && plat::GetControlValue(r2) == 1)
        rays = 3;
    // The box adds 3 to the kind: 2 becomes 5 and 3 becomes 6. With no ray, kind 1 stays 1 even
    // when the box is ticked, as there is nothing to construct.
    const int construction = Ctl(FC("LDrw")) ? plat::GetControlValue(Ctl(FC("LDrw"))) : 0;
    if (construction == 2)
        rays = 4;
    else if (construction == 1 && rays > 1)
        rays += 3;
    s->iKind = rays;
}

void LineStyle_ComboNotify(int code)
{
    if (code == 112)
        FillPens();
    else if (code == 113)
        FillLineTypes();
    // Refilling a pop-up empties it first, so the selection has to be put back from the current
    // style.
    LineStyle_SetStyle(&csCurrentStyle);
}

void LineStyle_AfterDocument(bool newDocument)
{
    if (newDocument) {
        LineStyle_RemoveNonSystemUserPens(&tabUserPens);
        // The defaults come in only when no system pen remains; otherwise the remaining pens carry
        // over to the new document.
        if (tabUserPens.iNb == 0)
            LineStyle_SetDefaultSizes(&tabUserPens, 1);
    }
    // The style is reset before the bar is refreshed from it. The whole sequence also works
    // without a bar, since the fill and show steps then do nothing.
    LineStyle_SetDefaultStyle(&csCurrentStyle);
    FillPens();
    FillLineTypes();
    LineStyle_SetStyle(&csCurrentStyle);
}

void LineStyle_ApplyToSelection()
{
    int ordinal = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        // A vector has two end nodes, so a layer with fewer than two selected nodes cannot hold a
        // selected vector and gets no undo entry.
        if (l && l->selNode.iNb >= 2 && !LAY_IsLocked(l))
            Undo_AddToUndo(l->iNum, ++ordinal, 653, 1, -1);
    }
    // The undo entries above must be made before this call, while the layers still hold their old
    // styles.
    Vector_SetSelectionFullStyle();
    File_FileNeedSave(1);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// Commands that act on the document are posted, while changes to the bar's own controls are
// carried out here and copied into csCurrentStyle at once, so that later commands find the style
// shown.
void LineStyle_OnCommand(HWND bar, uint32_t sig, int id, uint32_t modifiers)
{
    if (!bar)
        return;
    if (sig == FC("Aply")) {
        // Option: the selection criteria; Command: select by style; plain: apply the style.
        LineStyle_GetStyle(&csCurrentStyle);
        // Option is tested first and wins when both keys are held. The style was read from the
        // controls before posting, so the command works with what the bar shows.
        Command_Post((modifiers & plat::kModOption) ? 777 : (modifiers & plat::kModCmd) ? 776 : 653);
    } else if (sig == FC("Sele")) {
        Command_Post(776);
    } else if (sig == FC("Crit")) {
        Command_Post(777);
    } else if (sig == FC("Tool")) {
        Command_Post(775);
    } else if (sig == FC("Pens")) {
        PenSize_DialogMain();
    } else if (sig == FC("Draw") || sig == FC("Hide")) {
        Command_Post(sig == FC("Draw") ? 857 : 856);  // undone in one step, as from the menu
    } else if (sig == FC("LClr")) {
        const int picked = Palette_Display(bar, (modifiers & 0x1000) ? 1 : 0, hPalette, gColour, 1, nullptr);
        // A negative result means that no colour was picked, and the bar stays as it is.
        if (picked >= 0) {
            gColour = picked;
            LineStyle_GetStyle(&csCurrentStyle);
            LineStyle_SetStyle(&csCurrentStyle);
        }
    } else if (sig == FC("LPro") || sig == FC("SSTY") || sig == FC("LDrw")) {
        // LDrw is a single box and not part of a radio group, so only the two groups have their
        // other buttons switched off. The control's id serves as the position because both groups
        // count from 0.
        if (sig != FC("LDrw"))
            SetRadio(sig, sig == FC("LPro") ? 3 : 2, id);
        LineStyle_GetStyle(&csCurrentStyle);
    } else if (sig == FC("LTdr")) {
        Command_Post(711);
    } else if (sig == FC("LTyp")) {
        // gLineType must be set before the style is read, as LineStyle_GetStyle takes the type
        // from it and not from the pop-up.
        gLineType = ComboBox_GetCurSel(Ctl(FC("LTyp")));
        LineStyle_GetStyle(&csCurrentStyle);
        ShowLineType();
    } else if (sig == FC("SThk")) {
        const int sel = ComboBox_GetCurSel(Ctl(FC("SThk")));
        if (sel >= 0 && sel < tabUserPens.iNb) {
            LineStyle_GetStyle(&csCurrentStyle);
        } else {
            // The pop-up goes back to the current pen before the dialog opens; otherwise it would
            // keep showing "Pen sizes..." after Cancel.
            ComboBox_SetCurSel(Ctl(FC("SThk")), csCurrentStyle.iPen);
            PenSize_DialogMain();
        }
    }
}

// ---- The pen sizes dialog.

namespace {

// The dialog edits `copy` alone; tabUserPens changes only after OK, so Cancel has nothing to
// restore.
struct PENDIALOG {
    HWND window = nullptr;
    USERPENSIZE copy{};
};

int Selected(PENDIALOG& d)
{
    ControlRef list = GrabCRef(d.window, FC("List"), 0);
    return list ? ListBox_GetCurSel(list) : -1;
}

void SetButtons(PENDIALOG& d)
{
    // The field's typing is not followed: Add and Modify stay enabled and an empty field simply does not evaluate.
    const bool selected = Selected(d) >= 0;
    // The table has 16 slots, so adding stops when all are in use. OnPenCommand repeats the test
    // before it writes.
    plat::EnableControl(GrabCRef(d.window, FC("Add_"), 0), d.copy.iNb < 16);
    plat::EnableControl(GrabCRef(d.window, FC("Modi"), 0), selected);
    plat::EnableControl(GrabCRef(d.window, FC("Dele"), 0), selected);
}

void FillList(PENDIALOG& d, int select)
{
    ControlRef list = GrabCRef(d.window, FC("List"), 0);
    if (!list)
        return;
    ListBox_ResetContent(list);
    // Row i of the list is pen i of the copy, so the selected row can be used as an index into it.
    for (int i = 0; i < d.copy.iNb; ++i)
        ListBox_AddString(list, PenTitle(d.copy.pen[i].flWidth).c_str());
    // A `select` outside the pens, such as -1 after the last pen was deleted, leaves the list
    // without a selection and the radio pair as it was.
    if (select >= 0 && select < d.copy.iNb) {
        ListBox_SetCurSel(list, select);
        CheckRadioButtonCtl(d.window, FC("Kind"), 1, 2, d.copy.pen[select].bSystemPen ? 1 : 2);
    }
}

// The field as a width in hundredths of a millimetre; false when it does not evaluate.
bool FieldWidth(PENDIALOG& d, float* width)
{
    char text[100] = {};
    Edit_GetTextCtl(GrabCRef(d.window, FC("Widt"), 0), text);
    double value = 0;
    // The field may hold an expression. The negated comparison refuses zero, negative values and
    // also NaN; on failure *width and the field are left alone.
    if (!Imperial_Evaluate(text, &pVar, &iNbVar, &value, iWorldUnitCode, bMetricDisplay) || !(value > 0))
        return false;
    *width = float(value * 100);
    // The field is rewritten with the evaluated result, so the user sees the value that was taken:
    // 0.25 is shown as 0.250000 and stored as 25.
    char shown[64];
    std::snprintf(shown, sizeof shown, "%f", value);
    Edit_SetTextCtl(GrabCRef(d.window, FC("Widt"), 0), shown);
    return true;
}

void OnPenCommand(PENDIALOG& d, uint32_t sig)
{
    const int sel = Selected(d);
    const uint8_t system = GetCheckedRadioButtonCtl(d.window, FC("Kind"), 1, 2) == 1 ? 1 : 0;
    float width = 0;
    // Both exits only end the modal loop with their code; PenSize_DialogMain decides from that
    // code whether the copy is taken over.
    if (sig == FC("OK__") || sig == FC("Canc")) {
        UTIL_EndModalDialog(d.window, sig == FC("OK__") ? 1 : 2);
        return;
    }
    // FieldWidth comes last in the condition because it rewrites the field, which should happen
    // only when there is room. The new pen goes to the end, so the existing indices do not move.
    if (sig == FC("Add_") && d.copy.iNb < 16 && FieldWidth(d, &width)) {
        d.copy.pen[d.copy.iNb++] = USERPEN{system, {}, width};
        FillList(d, d.copy.iNb - 1);
    } else if (sig == FC("Modi") && sel >= 0 && FieldWidth(d, &width)) {
        d.copy.pen[sel] = USERPEN{system, {}, width};
        FillList(d, sel);
    } else if (sig == FC("Dele") && sel >= 0) {
        // The later pens move down one place: deleting pen 2 of 8 moves pens 3 to 7 to places 2 to
        // 6 and leaves a count of 7.
        for (int i = sel; i + 1 < d.copy.iNb; ++i)
            d.copy.pen[i] = d.copy.pen[i + 1];
        --d.copy.iNb;
        // The selection stays on the pen that moved into the gap, or on the new last pen. When the
        // only pen goes, min(0, -1) gives -1 and nothing is selected.
        FillList(d, std::min(sel, d.copy.iNb - 1));
    } else if (sig == FC("Dflt")) {
        LineStyle_SetDefaultSizes(&d.copy, 0);
        FillList(d, 0);
    } else if (sig == FC("List") && sel >= 0) {
        char shown[64];
        std::snprintf(shown, sizeof shown, "%.2f", double(d.copy.pen[sel].flWidth * 0.01f));
        Edit_SetTextCtl(GrabCRef(d.window, FC("Widt"), 0), shown);
        CheckRadioButtonCtl(d.window, FC("Kind"), 1, 2, d.copy.pen[sel].bSystemPen ? 1 : 2);
    } else if (sig == FC("Kind")) {
        // the radio pair toggles itself
    }
    // Each action except the exits ends here, because it may have changed the count or the
    // selection on which the buttons depend.
    SetButtons(d);
}

}  // namespace

int PenSize_DialogMain()
{
    PENDIALOG d;
    // A dialog that cannot be loaded counts as Cancel, and the table is untouched.
    if (!UTIL_GetDialogFromNIB("VRKNib_PenSize", "PenSize", &d.window))
        return 2;
    d.copy = tabUserPens;
    FillList(d, 0);
    SetButtons(d);
    if (hwndDraw)
        CenterDialog(d.window, hwndDraw);
    plat::InstallEventHandler(
        plat::GetWindowEventTarget(d.window), {{plat::kEventClassControl, plat::kEventControlHit}},
        [](plat::HandlerCall*, plat::Event& e, void* user) -> plat::OSStatus {
            PENDIALOG& dd = *static_cast<PENDIALOG*>(user);
            const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
            // The clicked radio button is set before OnPenCommand runs, since that method reads
            // the pair to find the kind of pen.
            if (sig == FC("Kind"))
                CheckRadioButtonCtl(dd.window, sig, 1, 2, int(e.value<uint32_t>(plat::kParamControlId)));
            OnPenCommand(dd, sig);
            return plat::noErr;
        },
        &d);
    // The handler holds a pointer to the local `d`, which is valid because this call does not
    // return before the dialog has ended.
    const int result = UTIL_ShowModalDialog(d.window, true);
    UTIL_CloseModalDialog(d.window, true);
    if (result == 1) {
        // Every explicit vector keeps its width as nearly as the new table allows: deleting or changing a pen
        // never silently gives the following pens' vectors another width.
        const USERPENSIZE old = tabUserPens;
        // The transposition needs both tables, hence the copy taken before this assignment.
        // Example: with pens 10, 15, 20 and 25, a vector on pen 2 has width 20; after pen 1 is
        // deleted, the nearest width is at index 1, and the vector gets that pen.
        tabUserPens = d.copy;
        // Locked layers are included, unlike in LineStyle_ApplyToSelection, since their vectors
        // refer to the same table.
        for (int s = iFirstLayer; s <= iLastLayer; ++s)
            if (pLayer[s])
                LineStyle_TransposePensOfLayer(pLayer[s], &old, &tabUserPens);
        File_FileNeedSave(1);
        // The pop-up still lists the old pens; code 112 refills it and selects the current style
        // again.
        LineStyle_ComboNotify(112);
        if (hwndDraw)
            RedrawWindow(hwndDraw, nullptr, 0, 6);
    }
    return result == 1 ? 1 : 2;
}

// ---- The criteria dialog.

int LineStyle_Filter_SelectFromStyle()
{
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_SetSelectStyle", "SetSelectStyle", &w))
        return 0;
    // The position of a box in this array is its bit number in iLineStyleSelectCriteria, so
    // reordering the entries would change the meaning of saved criteria.
    static const char* const kBoxes[6] = {"STyp", "SEps", "STTr", "SCTr", "SSup", "SVis"};
    auto enable = [w](bool on) {
        for (const char* b : kBoxes)
            plat::EnableControl(GrabCRef(w, plat::FourCCFromText(b), 0), on);
    };
    // This is bit 28, whole style. While it is set the six boxes are disabled, but they still show
    // their stored bits.
    const bool whole = iLineStyleSelectCriteria & 0x10000000;
    CheckRadioButtonCtl(w, FC("Styl"), 1, 2, whole ? 1 : 2);
    for (int i = 0; i < 6; ++i)
        plat::SetControlValue(GrabCRef(w, plat::FourCCFromText(kBoxes[i]), 0), (iLineStyleSelectCriteria >> i) & 1);
    enable(!whole);
    if (hwndDraw)
        CenterDialog(w, hwndDraw);
    // The handler receives a single pointer, so the window and the `enable` function travel
    // together. Both are locals that live until the modal call below has returned.
    struct CTX {
        HWND w;
        decltype(enable)* en;
    } ctx{w, &enable};
    plat::InstallEventHandler(
        plat::GetWindowEventTarget(w), {{plat::kEventClassControl, plat::kEventControlHit}},
        [](plat::HandlerCall*, plat::Event& e, void* user) -> plat::OSStatus {
            CTX& c = *static_cast<CTX*>(user);
            const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
            if (sig == FC("Styl")) {
                const int id = int(e.value<uint32_t>(plat::kParamControlId));
                CheckRadioButtonCtl(c.w, sig, 1, 2, id);
                (*c.en)(id != 1);
            } else if (sig == FC("OK__") || sig == FC("Canc")) {
                UTIL_EndModalDialog(c.w, sig == FC("OK__") ? 1 : 2);
            }
            return plat::noErr;
        },
        &ctx);
    // Only OK stores the criteria; Cancel leaves the previous ones in force.
    if (UTIL_ShowModalDialog(w, false) == 1) {
        int32_t criteria = GetCheckedRadioButtonCtl(w, FC("Styl"), 1, 2) == 2 ? 0 : 0x10000000;
        // The boxes are stored even when whole style is chosen, so they come back when the user
        // returns to single criteria. Boxes 1 and 3 give 2 + 8 = 0xA, with whole style 0x1000000A.
        for (int i = 0; i < 6; ++i)
            if (plat::GetControlValue(GrabCRef(w, plat::FourCCFromText(kBoxes[i]), 0)) == 1)
                criteria |= 1 << i;
        iLineStyleSelectCriteria = criteria;
    }
    UTIL_CloseModalDialog(w, false);
    return 0;
}
