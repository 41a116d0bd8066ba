/*
 * Runs the modal editor of the line type table on a working copy. The records, each a line type
 * with its use counts, are built from the document's layers and shown in a list, and the row being
 * edited is also held apart for the value fields and the preview. Buttons, deferred key presses
 * and the wheel all reach the copy through the window's handler, which finds the dialog's state
 * through g_sheet. The document's table is replaced only when the dialog ends with OK.
 */
#include "drawing/linetypedlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/vectors.h"
#include "model/layer.h"
#include "platform/userpanes.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "platform/windows.h"

namespace {

// Set while the dialog is up; EditLine_DialogMain refuses to open a second one as long as it is
// not null.
HWND LTwindow = nullptr;

void countLayer(std::vector<LINETYPEUSAGE>& rec, const LAYER* l)
{
    // The records are indexed by line type number here, with a slot for 0, so the highest valid
    // number is the size less one.
    const int n = int(rec.size()) - 1;
    // Numbers outside the table (possible in older documents) are not counted.
    auto in = [n](int t) { return t >= 0 && t <= n; };
    if (in(l->iLineType)) rec[size_t(l->iLineType)].layers++;
    for (int v = 0; v < l->iNbVector; ++v) {
        const uint32_t style = l->pVector[v].dwStyle;
        // A vector without an explicit style counts for its layer's line type. A layer of type 3
        // with five such vectors adds 1 to the layers and 5 to the vectors of record 3.
        const int t = (style & VEC_EXPLICIT) ? int((style & VEC_LINETYPEMASK) >> 16) : l->iLineType;
        if (in(t)) rec[size_t(t)].vectors++;
    }
}

}  // namespace

std::vector<LINETYPEUSAGE> EditLine_GetProjectLineTypes(int* highest)
{
    std::vector<LINETYPEUSAGE> rec(size_t(std::max(0, iNbLineStyle)) + 1);
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (pLayer[s]) countLayer(rec, pLayer[s]);
    for (LINETYPEUSAGE& r : rec) r.total = r.layers + r.vectors + r.curves + r.dimensions;
    // Slot 0 was needed only while counting. Once it is gone, record k describes line type k + 1
    // and lines up with pLineStyle[k].
    rec.erase(rec.begin());
    for (size_t k = 0; k < rec.size() && pLineStyle; ++k) rec[k].line = pLineStyle[k];
    int top = -1;
    for (int k = int(rec.size()) - 1; k >= 0; --k)
        if (rec[size_t(k)].total) {
            top = k;
            break;
        }
    // Layers and vectors refer to line types by number, so deleting a type below a used one would
    // shift the numbers they hold. If type 4 is the highest in use, top is 3 and types 1 to 4 are
    // all locked, even an unused type 2. With nothing in use top stays -1 and no record is locked.
    for (int k = 0; k <= top; ++k) rec[size_t(k)].locked = 1;
    if (highest) *highest = top;
    return rec;
}

EDITLINE EditLine_FromValues(const int values[6])
{
    EDITLINE l{};
    l.iNb = 6;
    for (int i = 0; i < 6; ++i) {
        l.flDash[i] = float(values[i]);
        // The first zero ends the pattern, and the test on iNb keeps later zeros from moving the
        // end. The values 100, -50, 0, 20, 0, 0 give iNb 2, although the 20 is still stored in
        // flDash[3]. A leading zero gives iNb 0, which EditLine_WorkReplace refuses.
        if (values[i] == 0 && l.iNb == 6) l.iNb = i;
    }
    return l;
}

int EditLine_WheelValue(int value, int axis, int delta, int digit)
{
    // Digit 0 steps by 1, digit 1 by 10 and so on: 120 with delta 1 and digit 1 becomes 130, or
    // 110 on axis 1. The sum is made in double and clamped, so it cannot overflow an int.
    const double step = std::pow(10.0, digit);
    const double v = axis == 1 ? value - delta * step : value + delta * step;
    return int(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

int EditLine_WorkAdd(std::vector<LINETYPEUSAGE>& work, const EDITLINE* from)
{
    LINETYPEUSAGE r;
    if (from) {
        // The line is copied before push_back because from may point into work itself, as it does
        // when onCommand duplicates a selected row, and growing the vector can move its elements.
        r.line = *from;
    } else {
        r.line = EDITLINE{};
        r.line.flDash[0] = 100, r.line.flDash[1] = -100, r.line.iNb = 2;
    }
    work.push_back(r);
    return int(work.size()) - 1;
}

bool EditLine_WorkDelete(std::vector<LINETYPEUSAGE>& work, const std::vector<int>& selected, int* select)
{
    if (selected.empty() || work.size() <= 1) return false;
    std::vector<int> order = selected;
    // Rows go from the highest down, so an erase does not shift the rows still to be visited. The
    // rows must be distinct, since a repeated number would hit the row that moved into its place.
    std::sort(order.rbegin(), order.rend());
    for (int k : order)
        if (k >= 0 && k < int(work.size()) && !work[size_t(k)].locked && work.size() > 1)
            work.erase(work.begin() + k);
    // The row to select next is the last selected number, held within the shortened list. Deleting
    // rows 8 and 9 of 10 leaves 8 rows and selects row 7. The result is true even if locked rows
    // kept everything in place.
    if (select) *select = std::min(selected.back() + 1, int(work.size())) - 1;
    return true;
}

bool EditLine_WorkReplace(std::vector<LINETYPEUSAGE>& work, const std::vector<int>& selected, const EDITLINE& with)
{
    if (selected.empty() || with.iNb < 1 || with.flDash[0] == 0) return false;
    for (int k : selected)
        if (k >= 0 && k < int(work.size())) work[size_t(k)].line = with;
    return true;
}

void EditLine_WorkAddStandard(std::vector<LINETYPEUSAGE>& work)
{
    for (int k = 0; k < 6; ++k) {
        const EDITLINE l = EditLine_BuiltIn(k);
        EditLine_WorkAdd(work, &l);
    }
}

namespace {

struct Sheet {
    HWND window = nullptr;
    std::vector<LINETYPEUSAGE> work;
    EDITLINE edited{};
    int editedIndex = 0;
    int8_t speed[6] = {0, 0, 0, 0, 0, 0};  // per value field, the digit the wheel steps
};
// Points to the local Sheet of EditLine_DialogMain while the dialog runs and is null otherwise.
// The helpers below use it without a test; the event handler and the preview test it first.
Sheet* g_sheet = nullptr;

constexpr uint32_t kSigList = plat::FourCC("TLst");

ControlRef control(const char* sig, int number = 0)
{
    return GrabCRef(g_sheet->window, plat::FourCCFromText(sig), number);
}
ControlRef valueField(int i)
{
    const char name[5] = {'V', 'a', 'l', char('0' + i), 0};
    return control(name);
}

// The row text (Mac Roman): the use mark (a check for a used type, "locked" for a locked unused one), the number
// and the dashes.
void rowText(int k, char* text, size_t size)
{
    const LINETYPEUSAGE& r = g_sheet->work[size_t(k)];
    int at = std::snprintf(text, size, "%s%d:", r.total ? "\xC3 " : (r.locked ? "(locked) " : "   "), k + 1);
    // snprintf returns the full length even when it cuts the text, so the room left is tested
    // before each write; otherwise size - at could wrap round.
    for (int i = 0; i < r.line.iNb && i < 16 && at < int(size) - 8; ++i)
        at += std::snprintf(text + at, size - size_t(at), " %g", double(r.line.flDash[i]));
}

void fillList(int reveal)
{
    ListHandle list = GrabCRef(g_sheet->window, kSigList, 0);
    ListBox_ResetContent(list);
    char text[160];
    for (int k = 0; k < int(g_sheet->work.size()); ++k) {
        rowText(k, text, sizeof text);
        ListBox_AddString(list, text);
    }
    if (reveal >= 0 && reveal < int(g_sheet->work.size())) ListBox_SetCurSel(list, reveal);
}

void updateRow(int k)
{
    char text[160];
    rowText(k, text, sizeof text);
    ListBox_SetItemText(GrabCRef(g_sheet->window, kSigList, 0), k, 0, text);
}

void showValues()
{
    for (int i = 0; i < 6; ++i) {
        // Fields past the end of the pattern are emptied, and valuesChanged reads an empty field
        // back as 0, so the pattern keeps its length.
        if (i < std::min(g_sheet->edited.iNb, 6)) Edit_SetIntCtrl(valueField(i), int(g_sheet->edited.flDash[i]));
        else Edit_SetTextCtl(valueField(i), "");
    }
    plat::InvalidateControl(control("Prev"));
}

void edit(int k)
{
    if (k < 0 || k >= int(g_sheet->work.size())) return;
    // The index and the copy change together, because valuesChanged writes the fields back into
    // the row editedIndex names.
    g_sheet->editedIndex = k;
    g_sheet->edited = g_sheet->work[size_t(k)].line;
    showValues();
    const LINETYPEUSAGE& r = g_sheet->work[size_t(k)];
    char text[160];
    std::snprintf(text, sizeof text, "Type Usage: [Total: %d] [Layr: %d] [Vect: %d] [Curv: %d] [Dims: %d]", r.total,
                  r.layers, r.vectors, r.curves, r.dimensions);
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 2, text, 0, &COLOR_TIPYELLOW, 0, nullptr);
}

std::vector<int> selection()
{
    return plat::ListSelectedRows(GrabCRef(g_sheet->window, kSigList, 0));
}

// A value field changed: the six values make the edited line type, copied into its working record.
void valuesChanged()
{
    int v[6];
    for (int i = 0; i < 6; ++i) {
        char text[kFieldBufferSize];
        Edit_GetTextCtl(valueField(i), text);
        // An empty field counts as 0 and so ends the pattern: 100, empty, 50 gives a pattern of
        // one value.
        v[i] = 0;
        if (text[0]) Edit_GetIntCtrl(g_sheet->window, valueField(i), &v[i], INT32_MIN, INT32_MAX, 0);
    }
    EDITLINE l = EditLine_FromValues(v);
    // The phases have no field in the dialog and come back zeroed from EditLine_FromValues, so
    // they are carried over from the type being edited.
    l.flPhase = g_sheet->edited.flPhase, l.flPhaseStep = g_sheet->edited.flPhaseStep;
    g_sheet->edited = l;
    plat::InvalidateControl(control("Prev"));
    if (g_sheet->editedIndex >= 0 && g_sheet->editedIndex < int(g_sheet->work.size())) {
        g_sheet->work[size_t(g_sheet->editedIndex)].line = l;
        updateRow(g_sheet->editedIndex);
    }
}

void onCommand(uint32_t sig)
{
    Sheet& s = *g_sheet;
    if (sig == kSigOK) return UTIL_EndModalDialog(s.window, 6);
    if (sig == kSigCancel) return UTIL_EndModalDialog(s.window, 7);
    if (sig == kSigList) {
        const std::vector<int> sel = selection();
        // Only a single selected row is loaded into the fields. With several selected the fields
        // keep their type, which lets \"RepT\" apply it to all of those rows.
        if (sel.size() == 1) edit(sel.front());
        return;
    }
    const std::vector<int> sel = selection();
    if (sig == plat::FourCC("AddT")) {
        const int k = EditLine_WorkAdd(s.work, sel.empty() ? nullptr : &s.work[size_t(sel.front())].line);
        fillList(k);
        edit(k);
    } else if (sig == plat::FourCC("DelT")) {
        int select = 0;
        if (!EditLine_WorkDelete(s.work, sel, &select)) return Sound(1);
        // Removing a row renumbers those after it, so the whole list is rebuilt before the
        // surviving row is loaded.
        fillList(select);
        edit(select);
    } else if (sig == plat::FourCC("RepT")) {
        if (sel.empty()) return Sound(1);
        // The selection is not empty here, so a refusal means that the first value is 0, and that
        // field is the one to blink.
        if (!EditLine_WorkReplace(s.work, sel, s.edited)) {
            UTIL_ShakeWindow(s.window);
            UTIL_BlinkField(s.window, valueField(0), 3);
            return;
        }
        for (int k : sel) updateRow(k);
    } else if (sig == plat::FourCC("AddS")) {
        EditLine_WorkAddStandard(s.work);
        fillList(int(s.work.size()) - 1);
    }
}

// The wheel over value field i: the field's value stepped at its remembered digit.
void onWheel(int i, int axis, int delta)
{
    int v = 0;
    if (!Edit_GetIntCtrl(g_sheet->window, valueField(i), &v, INT32_MIN, INT32_MAX, 0)) return Sound(1);
    Edit_SetIntCtrl(valueField(i), EditLine_WheelValue(v, axis, delta, g_sheet->speed[i]));
    // The change is applied directly, since the wheel does not pass through the key press path
    // that posts the deferred message.
    valuesChanged();
}

plat::OSStatus sheetHandler(plat::HandlerCall*, plat::Event& e, void*)
{
    if (!g_sheet) return plat::eventNotHandledErr;
    if (e.eventClass() == kEventClassNTFY && e.eventKind() == kNTFY_Deferred) {
        // A typed change: the field in focus remembers the digit under its selection for the wheel.
        ControlRef focus = plat::GetKeyboardFocus(g_sheet->window);
        for (int i = 0; i < 6; ++i)
            if (focus && focus == valueField(i)) g_sheet->speed[i] = UTIL_EditFielGetDigitSelector(g_sheet->window, focus);
        valuesChanged();
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassMouse && e.eventKind() == plat::kEventMouseWheelMoved) {
        // The position and the control bounds are both in window coordinates. A wheel move over a
        // field is consumed; elsewhere it is passed on.
        const plat::PointF at = e.value<plat::PointF>(plat::kParamWindowMouseLocation);
        for (int i = 0; i < 6; ++i) {
            const plat::Rect b = plat::GetControlBounds(valueField(i));
            if (at.x >= b.left && at.x < b.right && at.y >= b.top && at.y < b.bottom) {
                onWheel(i, int(e.value<uint32_t>(plat::kParamWheelAxis)), e.value<int32_t>(plat::kParamWheelDelta));
                return plat::noErr;
            }
        }
        SetCursorArrow();
        return plat::eventNotHandledErr;
    }
    if (e.eventClass() == plat::kEventClassKeyboard) {
        // The field's new text is read once the key has been processed.
        ForwardMessage(g_sheet->window, kEventClassNTFY, kNTFY_Deferred, 0, 0, 0);
        // Reporting the key as not handled lets it go on to the field, which has to take it before
        // the deferred message reads the text.
        return plat::eventNotHandledErr;
    }
    if (e.eventClass() == plat::kEventClassControl) {
        uint64_t ref = e.value<uint64_t>(plat::kParamControlRef);
        auto* c = reinterpret_cast<ControlRef>(uintptr_t(ref));
        if (!c) return plat::eventNotHandledErr;
        onCommand(plat::GetControlSignature(c));
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

void paintPreview(plat::Control* c, plat::Context* ctx, void*)
{
    if (!g_sheet) return;
    const plat::Rect b = plat::GetControlBounds(c);
    plat::SetFillColour(ctx, {1, 1, 1, 1});
    plat::FillRect(ctx, {0, 0, double(b.width()), double(b.height())});
    plat::SetStrokeColour(ctx, {1, 0, 0, 1});
    plat::SetLineWidth(ctx, 1.25);
    // The line is centred on the pane's height: 21 pixels give y = 10.5. It shows the edited copy,
    // so whoever changes that copy must also invalidate \"Prev\".
    const float y = 0.5f + float(b.height() - 1) / 2;
    Vector_DrawDottedLineQUARTZ(ctx, 0, y, float(b.width() - 1), y, &g_sheet->edited, 1, 0, nullptr, 0, 0, y);
}

}  // namespace

int EditLine_DialogMain(HWND parent, int first)
{
    if (bPaperSpaceActive || LTwindow) {
        Sound(1);
        return 0;
    }
    if (iNbLineStyle <= 0 || !pLineStyle) EditLine_Init();
    Sheet sheet;
    int highest = -1;
    sheet.work = EditLine_GetProjectLineTypes(&highest);
    if (!UTIL_GetDialogFromNIB("VRKNib_LineType", "LineType", &sheet.window)) return 0;
    LTwindow = sheet.window;
    // This must come before the pane, list and field calls, which all find the window through
    // g_sheet.
    g_sheet = &sheet;
    plat::SetUserPaneProcs(control("Prev"), paintPreview, nullptr, nullptr);
    // A first row outside the table falls back to row 0.
    const int k = first >= 0 && first < int(sheet.work.size()) ? first : 0;
    fillList(k);
    edit(k);
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::GetWindowEventTarget(sheet.window),
        {{plat::kEventClassControl, plat::kEventControlHit}, {kEventClassNTFY, kNTFY_Deferred},
         {plat::kEventClassKeyboard, plat::kEventRawKeyDown}, {plat::kEventClassKeyboard, plat::kEventRawKeyRepeat},
         {plat::kEventClassMouse, plat::kEventMouseWheelMoved}},
        sheetHandler, nullptr);
    if (parent) CenterDialog(sheet.window, parent);
    CommonDialog_DialogBox(1);
    ShowWindowWithFade(sheet.window);
    InstallMyEditdEventHandler(sheet.window, 1);
    int result = UTIL_RunModalDialog(sheet.window);
    // Any way of closing other than OK counts as cancel, and the working copy is then dropped
    // without touching the document.
    if (result != 6) result = 7;
    if (result == 6 && !sheet.work.empty()) {
        std::vector<EDITLINE> lines;
        for (const LINETYPEUSAGE& r : sheet.work) lines.push_back(r.line);
        EditLine_SetTable(lines.data(), int(lines.size()));
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, RDW_INVALIDATE);
    }
    // The handlers come off before the window is disposed of, and g_sheet is cleared before
    // returning because the Sheet it points to ends with this function.
    InstallMyEditdEventHandler(sheet.window, 0);
    plat::RemoveEventHandler(h);
    plat::HideWindow(sheet.window);
    DialogItems_Forget(sheet.window);
    plat::DisposeWindow(sheet.window);
    CommonDialog_DialogBox(0);
    g_sheet = nullptr;
    LTwindow = nullptr;
    SBAR_Action(SBAR_CLEARPANE, 2, nullptr, 0, nullptr, 0, nullptr);
    return result;
}
