/*
 * Runs the modal print preview and draws its sheet of pages. The controls write straight into the
 * global print parameters and DocumentPrintData, and then ask for the pane to be redrawn; the
 * redraw derives the axis scales, the centring and the sheet rectangle from them. Mouse presses in
 * the pane rely on that sheet rectangle, so a drawing has to come before a drag. Closing only
 * records a result, and for some buttons posts a command, so the printing itself happens after the
 * dialog. A single slot lets a caller save the parameters and put them back.
 */
#include "viewpoints/printpreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/tracking.h"
#include "platform/userpanes.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "documents/filecmds.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "viewpoints/print.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/gdi.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

// flScale is the factor the user chose. flScale_X, flScale_Y, flCenterX, flCenterY and flRatio are
// results that Print_Preview_DrawSheet computes again, so a value put there by hand does not
// survive a redraw. The dialog keeps flPanPrintX and flPanPrintY equal to flPanX and flPanY.
float flScale = 1, flScale_X = 1, flScale_Y = 1, flCenterX = 0, flCenterY = 0, flPanPrintX = 0, flPanPrintY = 0,
      flPanX = 0, flPanY = 0, flRatio = 1;
int32_t iNbPageX = 1, iNbPageY = 1;
uint8_t bCenter = 1, bScaleAuto = 1, bPrintGroup = 0;
uint8_t bReshow = 0;
int iDialogID = 0;

namespace {

// The field order matters: UTIL_SavPrintPreviewParams fills this by position, and two swapped
// floats would still compile.
struct PrintSlot {
    float scale, scaleX, scaleY, centerX, centerY, panPrintX, panPrintY, panX, panY, ratio;
    int32_t pagesX, pagesY;
    uint8_t center, scaleAuto, group;
};
// Starts as all zeros, so a save has to come before the first restore; zero page counts would end
// up as divisors.
PrintSlot g_slot{};

// Item numbers of the preview dialog.
enum {
    // The text of a page count must stay one number after its arrows, because the command handler
    // writes to item + 1. The two buttons of a radio pair must stay adjacent too, as they are
    // addressed by the first number and a count of 2.
    kItemPrint = 1, kItemCancel = 2, kItemPageSetup = 3, kItemPane = 4, kItemPagesHeading = 8, kItemCentred = 9,
    kItemNotCentred = 10, kItemGroup = 11, kItemApart = 12, kItemAutoScale = 13, kItemChosenScale = 14,
    kItemScale = 15, kItemPanX = 18, kItemPanY = 19, kItemResetPan = 20, kItemPagesX = 21, kItemPagesXText = 22, kItemPagesY = 23,
    kItemPagesYText = 24, kItemResolution = 25, kItemPdf = 26, kItemSystem = 27, kItemRobot = 28, kItemWidth = 29,
    kItemHeight = 30, kItemScaleLabel = 36, kItemNote = 37
};

// True while onInitDialog fills the controls. previewHandler then swallows control and text
// events, so that setting up a control is not taken for a user's edit.
bool g_initialising = false;

// The scale field: 1:N for an orthographic view, the factor for the perspective.
void showScale(HWND dialog, double factor) {
    char text[64];
    if (Print_PaperScaled()) Print_PaperScaleText(Print_PaperScaleOf(factor), text, sizeof text);
    else std::snprintf(text, sizeof text, "%g", factor);
    Edit_SetText(dialog, kItemScale, text);
}

// The factor the scale field asks for: "1:N", "1/N" or "N" for an orthographic view (N above 0), else the factor
// itself. False when the text does not read.
bool readScale(HWND dialog, double* factor) {
    // The perspective has no paper scale, so its text is read as a plain number.
    if (!Print_PaperScaled()) return Edit_GetFloat(dialog, kItemScale, factor, 0, 0);
    char text[128] = "";
    Edit_GetText(dialog, kItemScale, text, sizeof text);
    const char* p = text;
    while (*p == ' ') ++p;
    // "1:100", "1/100" and "100" all leave p at the start of "100".
    if (const char* colon = std::strchr(p, ':')) p = colon + 1;
    else if (p[0] == '1' && p[1] == '/') p += 2;
    char* end = nullptr;
    const double n = std::strtod(p, &end);
    // strtod did not move, so the field is empty or does not start with a number; the caller then
    // keeps its earlier scale.
    if (end == p) return false;
    while (*end == ' ') ++end;
    // Refuses text left after the number. Written as !(n > 0), the test also refuses a NaN, and
    // isfinite refuses the "inf" that strtod accepts.
    if (*end || !(n > 0) || !std::isfinite(n)) return false;
    *factor = Print_FactorOfPaperScale(n);
    return true;
}

bool inSheet(double x, double y) {
    // The order is top, left, bottom, right, with right and bottom exclusive. Before the first
    // drawing all four are 0, so no point counts as inside.
    const int16_t* s = DocumentPrintData.sheet;
    return x >= s[1] && x < s[3] && y >= s[0] && y < s[2];
}

void setText(HWND dialog, int item, const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    Edit_SetText(dialog, item, text);
}

void showPan(HWND dialog) {
    char text[32];
    // The fraction is dropped for display only: a pan of 12.7 shows as 12 while the global keeps
    // 12.7.
    std::snprintf(text, sizeof text, "%d", int(flPanX));
    Static_SetText(dialog, kItemPanX, text);
    std::snprintf(text, sizeof text, "%d", int(flPanY));
    Static_SetText(dialog, kItemPanY, text);
}

void invalidatePane(HWND dialog) { plat::InvalidateControl(GETDITEM(dialog, kItemPane)); }

// The resolution of the selected entry of the menu into the document's print data.
void takeResolution(HWND dialog) {
    // Called just before the dialog ends with a printing result, so cancelling leaves the job's
    // resolution alone. An entry without two positive values changes nothing.
    ControlRef menu = GETDITEM(dialog, kItemResolution);
    double res[2] = {0, 0};
    if (ComboBox_GetItemBinaryData(menu, ComboBox_GetCurSel(menu), res, sizeof res) == sizeof res && res[0] > 0 &&
        res[1] > 0)
        DocumentPrintData.hRes = res[0], DocumentPrintData.vRes = res[1];
}

// The paper of every page resized so that the pages across (width) or down (height) cover mm millimetres; the
// page format becomes a custom paper without margins.
void resizePaper(bool width, double mm) {
    plat::PageFormat& f = DocumentPrintData.format;
    double paper[4];
    // Starting from the present paper keeps the dimension that is not being edited.
    plat::PageFormatPaperRect(f, paper);
    double w = paper[2] - paper[0], h = paper[3] - paper[1];
    // The millimetres cover the whole row of pages, so they are shared out: 420 mm over 2 pages at
    // 72 dpi gives 72 x 420 / 50.8 = 595.3 pixels for one page. The page counts must therefore be
    // at least 1.
    if (width)
        w = f.hRes * mm / (iNbPageX * 25.4);
    else
        h = f.vRes * mm / (iNbPageY * 25.4);
    plat::PageFormat custom;
    custom.paperId = "Preview";
    custom.landscape = false;
    custom.widthPt = w * 72.0 / f.hRes, custom.heightPt = h * 72.0 / f.vRes;
    custom.marginLeftPt = custom.marginTopPt = custom.marginRightPt = custom.marginBottomPt = 0;
    custom.hRes = f.hRes, custom.vRes = f.vRes;
    // f is replaced only now because the lines above still read its resolution.
    f = custom;
    DocumentPrintData.hasFormat = true;
}

// The inverse of resizePaper: 2.54 x 10 is the 25.4 mm of an inch, so 595 pixels at 72 dpi on 2
// pages show as 419.81. It divides by the screen's resolution, which is right only after
// onInitDialog has given the format that resolution.
void showPaperSize(HWND dialog) {
    double paper[4];
    plat::PageFormatPaperRect(DocumentPrintData.format, paper);
    setText(dialog, kItemWidth, "%.2f", iNbPageX * 2.54 * (paper[2] - paper[0]) * 10 / flScreenHRes);
    setText(dialog, kItemHeight, "%.2f", iNbPageY * 2.54 * (paper[3] - paper[1]) * 10 / flScreenVRes);
}

// In the robot's form the paper is the layout view's frame: a new chosen scale gives it the model's picture at that
// scale with the robot's margin of 10 pixels around it, while the picture is centred and not moved.
void paperToPicture(HWND dialog) {
    if (iDialogID != 301 || bScaleAuto == 1 || !(flScale > 0) || bCenter != 1 || flPanX != 0 || flPanY != 0) return;
    double g[4];
    // The answer can be ignored: without a drawn point the box is that of the plane grid, so it is
    // filled either way.
    Print_GroupScreenBox(g);
    plat::PageFormat& f = DocumentPrintData.format;
    f.landscape = false;
    // The 20 is the margin on both sides, scaled with the picture: a box 400 wide at scale 0.5 and
    // corrector 1 gives (400 + 20) x 0.5 = 210 points. The lower bound of 1 keeps the paper from
    // having no width.
    f.widthPt = std::max(1.0, (g[2] - g[0] + 20) * flScale / flHCorrector);
    f.heightPt = std::max(1.0, (g[3] - g[1] + 20) * flScale / flVCorrector);
    f.marginLeftPt = f.marginTopPt = f.marginRightPt = f.marginBottomPt = 0;
    DocumentPrintData.hasFormat = true;
    showPaperSize(dialog);
    Print_Preview_SetWTitle(dialog);
}

// PDF and robot output need a document that has a file: an untitled one is saved first, or the dialog stays.
bool savedForOutput(HWND dialog) {
    // LS(3) is the name that an untitled document carries in szCurFileName.
    if (std::strcmp(szCurFileName, LS(3)) != 0) return true;
    if (MessageBox(dialog, LS(708), LS(707), MB_TWOBUTTONS) != 1) return false;
    File_SaveAs(0, 1);
    // The name is compared again because asking to save does not prove that a file was made; the
    // output goes on only if the name has changed.
    return std::strcmp(szCurFileName, LS(3)) != 0;
}

void paintPane(plat::Control* c, plat::Context* ctx, void*) {
    const plat::Rect r = plat::GetControlBounds(c);
    Print_Preview_DrawSheet(ctx, r.width(), r.height());
}

// A press inside the sheet drags the drawing: the pan follows the mouse until the button is released.
void paneMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF at, uint32_t, uint32_t, void* user) {
    // user is the dialog that onInitDialog registered with the pane's procedures.
    HWND dialog = static_cast<HWND>(user);
    const bool inside = inSheet(at.x, at.y);
    if (kind == plat::PaneMouse::Moved) {
        if (inside)
            SetCursor(hCurREADYTOHANDLE);
        else
            SetCursorArrow();
        return;
    }
    if (kind == plat::PaneMouse::Exited) SetCursorArrow();
    if (kind != plat::PaneMouse::Down || !inside) return;
    // The press comes in pane coordinates but the tracked events in window coordinates, so the
    // pane's origin is added once here to make them comparable.
    const plat::Rect bounds = plat::GetControlBounds(c);
    const double downX = bounds.left + at.x, downY = bounds.top + at.y;
    // Each move is measured from the press and added to the pan of that moment, so no error builds
    // up over a long drag.
    const float startX = flPanX, startY = flPanY;
    // A nested event loop: it returns only when the button is released or the tracking is
    // cancelled, and the pan reached by then stays.
    for (;;) {
        const plat::TrackedMouse m = plat::WaitNextMouseEvent();
        if (m.cancelled || m.kind == plat::kEventMouseUp) break;
        if (m.window != dialog || (m.kind != plat::kEventMouseDragged && m.kind != plat::kEventMouseMoved)) continue;
        flPanX = float(startX + (m.local.x - downX));
        flPanY = float(startY + (m.local.y - downY));
        // The job's pan follows the preview's at once, so both agree whenever the drag ends.
        flPanPrintX = flPanX, flPanPrintY = flPanY;
        showPan(dialog);
        plat::InvalidateControl(c);
    }
}

ControlRef controlOfEvent(plat::Event& e) {
    // The control travels in the event as a 64-bit integer and becomes a pointer again through
    // uintptr_t.
    return reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
}

plat::OSStatus previewHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    HWND dialog = static_cast<HWND>(user);
    if (e.eventClass() == plat::kEventClassMouse) {
        if (e.eventKind() != plat::kEventMouseWheelMoved) return plat::eventNotHandledErr;
        const plat::PointF at = e.value<plat::PointF>(plat::kParamWindowMouseLocation);
        // The wheel acts on the item under the pointer, whichever control has the focus. Elsewhere
        // the event is reported as not handled, so that others may take it.
        for (int item : {kItemPane, kItemScale, kItemWidth, kItemHeight}) {
            const plat::Rect b = plat::GetControlBounds(GETDITEM(dialog, item));
            if (at.x >= b.left && at.x < b.right && at.y >= b.top && at.y < b.bottom) {
                Print_OnWheelMove(dialog, item, int(e.value<uint32_t>(plat::kParamWheelAxis)),
                                  e.value<int32_t>(plat::kParamWheelDelta));
                return plat::noErr;
            }
        }
        return plat::eventNotHandledErr;
    }
    if (g_initialising) return plat::noErr;
    const int item = GETDITEMFROMCONTROL(dialog, controlOfEvent(e));
    // Part 0 means that no arrow step is asked for: the page counts are read from the arrows as
    // they stand.
    Print_Preview_OnCommand(dialog, item, 0);
    return plat::noErr;
}

void onInitDialog(HWND dialog) {
    g_initialising = true;
    DOCUMENTPRINTDATA& d = DocumentPrintData;
    plat::SetUserPaneProcs(GETDITEM(dialog, kItemPane), paintPane, paneMouse, dialog);
    for (int item : {kItemPagesX, kItemPagesY}) plat::SetControlMinMax(GETDITEM(dialog, item), 1, 10);
    UTIL_SetValueCtrl(GETDITEM(dialog, kItemPagesX), iNbPageX);
    UTIL_SetValueCtrl(GETDITEM(dialog, kItemPagesY), iNbPageY);
    // Read back after the range is set, so that the globals hold what the arrows really show.
    iNbPageX = UTIL_GetValueCtrl(GETDITEM(dialog, kItemPagesX));
    iNbPageY = UTIL_GetValueCtrl(GETDITEM(dialog, kItemPagesY));
    char text[32];
    std::snprintf(text, sizeof text, "%d", int(iNbPageX));
    Static_SetText(dialog, kItemPagesXText, text);
    std::snprintf(text, sizeof text, "%d", int(iNbPageY));
    Static_SetText(dialog, kItemPagesYText, text);
    CheckRadioButton(dialog, kItemAutoScale, 2, bScaleAuto == 1 ? kItemAutoScale : kItemChosenScale);
    CheckRadioButton(dialog, kItemCentred, 2, bCenter == 1 ? kItemCentred : kItemNotCentred);
    CheckRadioButton(dialog, kItemGroup, 2, bPrintGroup == 1 ? kItemGroup : kItemApart);
    Static_SetText(dialog, kItemScaleLabel, LS(Print_PaperScaled() ? 2444 : 2445));
    showScale(dialog, flScale);
    // A robot's print is laid out by its own scale: the robot button waits for the automatic scale to be off.
    Button_SetState(dialog, kItemRobot, bScaleAuto != 1);
    showPan(dialog);
    // Brings the job's pan in line before the first drawing, in case the two differed when the
    // dialog opened.
    flPanPrintX = flPanX, flPanPrintY = flPanY;
    plat::SetKeyboardFocus(dialog, GETDITEM(dialog, kItemScale));
    ControlRef menu = GETDITEM(dialog, kItemResolution);
    ComboBox_PurgeMenu(menu, -1, 0);
    // Stays at the first entry, 72 dpi, when the document's resolution is not in the list. The
    // exact comparison below works because whole numbers of this size are exact in a double.
    int selected = 0;
    for (int i = 0; i < int(std::size(kPrintResolutions)); ++i) {
        std::snprintf(text, sizeof text, "%i dpi", kPrintResolutions[i]);
        ComboBox_AddString(menu, text);
        const double res[2] = {double(kPrintResolutions[i]), double(kPrintResolutions[i])};
        // The numbers are stored with the entry, so takeResolution need not parse the "dpi" text.
        ComboBox_SetItemBinaryData(menu, i, res, sizeof res);
        if (res[0] == d.hRes) selected = i;
    }
    ComboBox_SetCurSel(menu, selected);
    // Every page and paper rectangle read while the preview is open is in screen pixels.
    d.format.hRes = flScreenHRes, d.format.vRes = flScreenVRes;
    // Has to follow the change of resolution above, since the size is worked out with the
    // screen's.
    showPaperSize(dialog);
    // The robot's form makes a view of the layout from this paper: only its button does, the print buttons are off.
    if (iDialogID == 301) {
        for (int item : {kItemPrint, kItemPdf, kItemSystem}) Button_SetState(dialog, item, false);
        Static_SetText(dialog, kItemNote, LS(2490));
    }
    Print_Preview_SetWTitle(dialog);
    g_initialising = false;
}

}  // namespace

// The print draws the screen's points times the factor (over the screen's own correction), and the screen draws a
// model unit at the view's zoom times its pixels per unit: on paper a unit is factor x zoom units long.
bool Print_PaperScaled() { return pCurPov && Model_IsOrthoView(iLastShow) && pCurPov->flOrthoScale > 0; }

// At a zoom of 0.02 a factor of 0.5 draws a unit 0.01 units long, so N is 1 / 0.01 = 100.
double Print_PaperScaleOf(double factor) {
    return Print_PaperScaled() && factor > 0 ? 1.0 / (factor * double(pCurPov->flOrthoScale)) : 0;
}

// Undoes Print_PaperScaleOf: with the same zoom of 0.02, N = 100 gives back 1 / (100 x 0.02) =
// 0.5.
double Print_FactorOfPaperScale(double n) {
    return Print_PaperScaled() && n > 0 ? 1.0 / (n * double(pCurPov->flOrthoScale)) : n;
}

void Print_PaperScaleText(double n, char* out, int size) {
    // Hides the float noise of the round trip through flScale: 99.996 is written "100", while
    // 33.333 is written "33.33".
    if (std::fabs(n - std::round(n)) < 0.01) std::snprintf(out, size_t(size), "%.0f", std::round(n));
    else std::snprintf(out, size_t(size), "%.2f", n);
}

void UTIL_SavPrintPreviewParams(int mode)
{
    if (mode == 0) {
        // By position, in the order of PrintSlot's fields. A second save overwrites the first, so
        // saves do not nest.
        g_slot = PrintSlot{flScale, flScale_X, flScale_Y, flCenterX, flCenterY, flPanPrintX, flPanPrintY, flPanX,
                           flPanY,  flRatio,   iNbPageX,  iNbPageY,  bCenter,   bScaleAuto,  bPrintGroup};
    } else if (mode == 1) {
        flScale = g_slot.scale, flScale_X = g_slot.scaleX, flScale_Y = g_slot.scaleY;
        flCenterX = g_slot.centerX, flCenterY = g_slot.centerY;
        flPanPrintX = g_slot.panPrintX, flPanPrintY = g_slot.panPrintY;
        flPanX = g_slot.panX, flPanY = g_slot.panY, flRatio = g_slot.ratio;
        iNbPageX = g_slot.pagesX, iNbPageY = g_slot.pagesY;
        bCenter = g_slot.center, bScaleAuto = g_slot.scaleAuto, bPrintGroup = g_slot.group;
    }
}

int Print_Preview(int dialogId) {
    DOCUMENTPRINTDATA& d = DocumentPrintData;
    // The page set-up runs only when there is no format yet; if it is not accepted, no dialog is
    // made.
    if (!d.hasFormat && !Print_Setup(1, 0, nullptr, &d)) return 0;
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_PrintPreview", "Dialog300", &dialog)) return 0;
    // Set before onInitDialog, which tests it for the robot's form 301.
    iDialogID = dialogId;
    if (hwndDraw) CenterDialog(dialog, hwndDraw);
    plat::DeliverInputOfInterfaceWindow(dialog);
    // Installed before the controls are filled, which is why g_initialising is needed.
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassTextInput, plat::kEventTextInputUnicode},
                               {plat::kEventClassMouse, plat::kEventMouseWheelMoved}},
                              previewHandler, dialog);
    onInitDialog(dialog);
    // Blocks until Print_Preview_OnCommand ends the dialog; the value passed there comes back
    // here.
    const int result = UTIL_ShowModalDialog(dialog, true);
    // The pane's procedures hold the dialog's handle, so they are taken off before the dialog is
    // closed.
    plat::SetUserPaneProcs(GETDITEM(dialog, kItemPane), nullptr, nullptr, nullptr);
    UTIL_CloseModalDialog(dialog, true);
    iDialogID = 0;
    return result;
}

void Print_Preview_OnCommand(HWND dialog, int item, int part) {
    double value = 0;
    switch (item) {
        case kItemPrint:
            // The button state is tested here because this function can also be called directly,
            // without a click on the control; in the robot's form Print is switched off.
            if (!plat::IsControlEnabled(GETDITEM(dialog, kItemPrint))) break;
            takeResolution(dialog);
            UTIL_EndModalDialog(dialog, kPreviewPrint);
            Command_Post(665);
            break;
        case kItemCancel: UTIL_EndModalDialog(dialog, kPreviewCancel); break;
        case kItemPageSetup:
            UTIL_EndModalDialog(dialog, kPreviewPageSetup);
            // Only form 300 posts the page set-up; another form gets just the result and leaves
            // the next step to its caller.
            if (iDialogID == 300) Command_Post(502);
            break;
        case kItemCentred:
        case kItemNotCentred:
            CheckRadioButton(dialog, kItemCentred, 2, item);
            bCenter = Button_GetCheck(dialog, kItemCentred) == 1;
            Button_SetState(dialog, kItemRobot, bScaleAuto != 1 && bCenter != 1);
            invalidatePane(dialog);
            break;
        case kItemGroup:
        case kItemApart:
            CheckRadioButton(dialog, kItemGroup, 2, item);
            bPrintGroup = Button_GetCheck(dialog, kItemGroup) == 1;
            break;
        case kItemAutoScale:
        case kItemChosenScale:
            CheckRadioButton(dialog, kItemAutoScale, 2, item);
            bScaleAuto = Button_GetCheck(dialog, kItemAutoScale) == 1;
            Button_SetState(dialog, kItemRobot, bScaleAuto != 1 && bCenter != 1);
            invalidatePane(dialog);
            break;
        case kItemScale:
            // Text that does not read, such as an empty field or "1:", leaves flScale as it was.
            if (readScale(dialog, &value)) {
                flScale = float(value);
                // Comes before the redraw because it may change the paper that the sheet is drawn
                // from.
                paperToPicture(dialog);
                // Under the automatic scale the sheet does not depend on flScale, so there is
                // nothing to redraw.
                if (bScaleAuto != 1 && flScale > 0) invalidatePane(dialog);
            }
            break;
        case kItemResetPan:
            flPanX = flPanY = flPanPrintX = flPanPrintY = 0;
            showPan(dialog);
            invalidatePane(dialog);
            break;
        case kItemPagesX:
        case kItemPagesY: {
            ControlRef arrows = GETDITEM(dialog, item);
            // Parts 20 and 21 step the arrows first; any other part just takes their present
            // value.
            if (part == 20 || part == 21) UTIL_LittleArrowsControlAction(arrows, int16_t(part));
            // Never below 1, since the counts divide the sheet and the paper widths.
            const int pages = std::clamp(int(UTIL_GetValueCtrl(arrows)), 1, 10);
            (item == kItemPagesX ? iNbPageX : iNbPageY) = pages;
            char text[16];
            std::snprintf(text, sizeof text, "%d", pages);
            Static_SetText(dialog, item + 1, text);
            showPaperSize(dialog);
            invalidatePane(dialog);
            Print_Preview_SetWTitle(dialog);
            break;
        }
        case kItemPdf:
        case kItemRobot:
            if (!plat::IsControlEnabled(GETDITEM(dialog, item))) break;
            // Comes before the resolution is taken and the dialog ended, so a refusal leaves the
            // preview open and unchanged.
            if (!savedForOutput(dialog)) break;
            takeResolution(dialog);
            UTIL_EndModalDialog(dialog, item == kItemPdf ? kPreviewPdf : kPreviewRobot);
            break;
        case kItemSystem:
            if (!plat::IsControlEnabled(GETDITEM(dialog, kItemSystem))) break;
            takeResolution(dialog);
            UTIL_EndModalDialog(dialog, kPreviewSystem);
            break;
        case kItemWidth:
        case kItemHeight:
            if (Edit_GetFloat(dialog, item, &value, 0, 0)) {
                // Under 5 mm only the sound is heard and the paper keeps its size. The wheel stops
                // at the same limit.
                if (value < 5) {
                    Sound(1);
                    break;
                }
                // The field itself is not rewritten, so the user's text stays as typed.
                resizePaper(item == kItemWidth, value);
                invalidatePane(dialog);
                Print_Preview_SetWTitle(dialog);
            }
            break;
        default: break;
    }
}

void Print_OnWheelMove(HWND dialog, int item, int axis, int delta) {
    double value = 0;
    switch (item) {
        case kItemPane:
            (axis == 1 ? flPanY : flPanX) -= float(delta);
            // Dragging and resetting keep the same pair equal.
            flPanPrintX = flPanX, flPanPrintY = flPanY;
            showPan(dialog);
            invalidatePane(dialog);
            break;
        case kItemScale:
            // With unreadable text the step starts from the last accepted scale.
            if (!readScale(dialog, &value)) value = flScale;
            if (Print_PaperScaled()) {
                // One step of the paper scale per notch, never below 1:1.
                const double n = std::max(1.0, std::round(Print_PaperScaleOf(value)) + delta);
                // A positive delta raises N and so makes the drawing smaller: one notch takes
                // 1:100 to 1:101. N is rounded before the step, so 1:99.6 also goes to 1:101.
                value = Print_FactorOfPaperScale(n);
                showScale(dialog, value);
            } else {
                // Same direction for a plain factor: one positive notch takes 1.00 to 0.99. The
                // floor of 0.01 keeps the scale above 0, where the chosen scale would no longer be
                // used.
                value -= 0.01 * delta;
                if (value <= 0) value = 0.01;
                setText(dialog, kItemScale, "%.2f", value);
            }
            flScale = float(value);
            paperToPicture(dialog);
            invalidatePane(dialog);
            break;
        case kItemWidth:
        case kItemHeight:
            if (!Edit_GetFloat(dialog, item, &value, 0, 0)) break;
            // A tenth of a millimetre per notch: 210 with a delta of 3 becomes 209.7.
            value = std::max(5.0, value - 0.1 * delta);
            setText(dialog, item, "%.1f", value);
            resizePaper(item == kItemWidth, value);
            invalidatePane(dialog);
            Print_Preview_SetWTitle(dialog);
            break;
        default: break;
    }
}

void Print_Preview_DrawSheet(plat::Context* ctx, int PW, int PH) {
    DOCUMENTPRINTDATA& d = DocumentPrintData;
    // Below 2 pixels the limits PW - 1 and PH - 1 would leave no sheet.
    if (!ctx || PW < 2 || PH < 2) return;
    plat::SetAntialias(ctx, false);
    plat::SetFillColour(ctx, ColourOfRGB(RGBColor{0xD8D8, 0xD8D8, 0xD8D8}));
    plat::FillRect(ctx, {0, 0, double(PW), double(PH)});
    if (!d.hasFormat) Print_SetupPageFormat(&d);
    double page[4];
    plat::PageFormatPageRect(d.format, page);
    const double hres = d.format.hRes, vres = d.format.vRes;
    // One page is cut to whole pixels before it is multiplied, so all pages are equal. The minimum
    // of 1 keeps the later divisions by TW and TH valid.
    const int TW = std::max(1, int(page[2] - page[0]) * iNbPageX), TH = std::max(1, int(page[3] - page[1]) * iNbPageY);
    // The larger ratio makes both directions fit. Two pages of 595 x 842 in a 400 x 400 pane: 842
    // / 400 = 2.105 and 1190 / 400 = 2.975, so 2.975 is taken and the sheet is 399 x 283.
    flRatio = std::max(float(TH) / float(PH), float(TW) / float(PW));
    const int sheetW = std::min(PW - 1, int(roundf(TW / flRatio))), sheetH = std::min(PH - 1, int(roundf(TH / flRatio)));
    d.sheet[0] = 0, d.sheet[1] = 0, d.sheet[2] = int16_t(sheetH), d.sheet[3] = int16_t(sheetW);
    // Whole pixels per page again: 399 / 2 = 199, so the drawing area U is 398 and the odd pixel
    // is left over. The frames below then meet exactly.
    const int pageW = sheetW / iNbPageX, pageH = sheetH / iNbPageY;
    const int U = pageW * iNbPageX, V = pageH * iNbPageY;
    if (U < 1 || V < 1) return;

    // The drawing placed on the sheet as the job places it on the pages, at the preview's size.
    double g[4];
    Print_GroupScreenBox(g);
    if (bScaleAuto != 1 && flScale > 0) {
        // U / TW shrinks job pixels to preview pixels. In the example above, with the format at
        // screen resolution and a scale and corrector of 1, it is 398 / 1190 = 0.334.
        flScale_X = float(U * (hres / flScreenHRes) / TW * (flScale / flHCorrector));
        flScale_Y = float(V * (vres / flScreenVRes) / TH * (flScale / flVCorrector));
    } else {
        // A flat or empty drawing counts as 1 pixel, which avoids a division by zero.
        const double gh = std::max(1.0, g[3] - g[1]), gw = std::max(1.0, g[2] - g[0]);
        // The smaller fit serves both axes, so proportions hold and at least 5 % stays free. A box
        // of 800 x 600 on 398 x 283 gives 0.473 across and 0.448 down, so 0.448 is used.
        const double s = std::min(V * 0.95 / gh, U * 0.95 / gw);
        flScale_X = flScale_Y = float(s);
        // Takes the preview's reduction out again for Print_GetScale: 0.448 x 1190 / 398 is about
        // 1.34 at screen resolution.
        flScaleAuto = float(s * TW / ((hres / flScreenHRes) * U));
    }
    if (bCenter == 1) {
        // Puts the middle of the scaled box on the middle of the sheet: for 100 to 900 at 0.4 on
        // 398, 199 - 200 = -1, and the box then runs from 39 to 359 around 199.
        flCenterX = float(U * 0.5 - flScale_X * 0.5 * (g[0] + g[2]));
        flCenterY = float(V * 0.5 - flScale_Y * 0.5 * (g[1] + g[3]));
    } else {
        flCenterX = flCenterY = 0;
    }
    // The model's own screen points are about to be overwritten, so they are kept first. Every
    // path from here must reach Print_RestoreScreen, including the one where no offscreen world is
    // made; an early return would leave the window's drawing shrunk.
    const std::vector<float> screen = Print_KeepScreen();
    Print_TransformPrintableScreen(flScale_X, flPanX + flCenterX, flScale_Y, flPanY + flCenterY);
    if (GWorldPtr world = NewGWorld(Rect{0, 0, int16_t(V), int16_t(U)})) {
        plat::PixelMap* map = GetGWorldPixMap(world);
        plat::ErasePixelMap(map, plat::Colour{1, 1, 1, 1});
        const MODELRECT area{0, 0, int16_t(V), int16_t(U)};
        // The medium's resolution falls with the sheet for this one drawing, 72 / 2.975 = 24.2 dpi
        // in the example, and goes back to the screen's right after it.
        flCurMediaHRes = float(hres / flRatio), flCurMediaVRes = float(vres / flRatio);
        DRAW_Draw(nullptr, world, &area, DRAWF_PRINT | DRAWF_PREVIEW, &rectDrawWin);
        flCurMediaHRes = flScreenHRes, flCurMediaVRes = flScreenVRes;
        plat::DrawPixelMap(ctx, map, {0, 0, double(U), double(V)});
        DisposeGWorld(world);
    }
    flScale_X = 1 / flScale_X, flScale_Y = 1 / flScale_Y;
    Print_RestoreScreen(screen);

    // The page frames, numbered when there is more than one page.
    plat::SetStrokeColour(ctx, ColourOfRGB(COLOR_GRAY));
    plat::SetFillColour(ctx, ColourOfRGB(COLOR_GRAY));
    plat::SetLineWidth(ctx, 1);
    plat::SetFont(ctx, "Sans", 10);
    for (int r = 0; r < iNbPageY; ++r) {
        for (int c = 0; c < iNbPageX; ++c) {
            const double left = c * pageW, top = r * pageH;
            // The half pixel centres the 1-pixel line on whole pixels, and keeps the frames of
            // neighbouring pages from overlapping.
            plat::StrokeRect(ctx, {left + 0.5, top + 0.5, left + pageW - 0.5, top + pageH - 0.5});
            // Counted along each row, then down: with 2 pages across, the first page of the second
            // row is 0 + 2 x 1 + 1 = 3.
            if (iNbPageX * iNbPageY > 1)
                plat::DrawText(ctx, left + 1, top + 10, std::to_string(c + iNbPageX * r + 1));
        }
    }
}

void Print_Preview_SetWTitle(HWND dialog) {
    if (!dialog) return;
    std::string title = plat::GetWindowTitle(dialog);
    // Cuts at the first " (", so repeated calls leave the title as it is after the first.
    const size_t cut = title.find(" (");
    if (cut != std::string::npos) {
        title.resize(cut);
        plat::SetWindowTitle(dialog, title);
    }
    double paper[4];
    const plat::PageFormat& f = DocumentPrintData.format;
    plat::PageFormatPaperRect(f, paper);
    // Rounded for one page and multiplied afterwards: 595 pixels at 72 dpi are 209.9 mm, rounded
    // to 210, so two pages read 420 here while the width field shows 419.81.
    const int w = int(std::lround((paper[2] - paper[0]) * 25.4 / f.hRes));
    const int h = int(std::lround((paper[3] - paper[1]) * 25.4 / f.vRes));
    // The whole paper of the pages in their heading (UTF-8: the sign of times is not in the old Western text).
    if (ControlRef heading = GETDITEM(dialog, kItemPagesHeading))
        plat::SetControlText(heading, "Pages: " + std::to_string(iNbPageX * w) + " × " +
                                          std::to_string(iNbPageY * h) + " mm");
}
