/*
 * Makes the sheet's views from pictures of the model and changes them afterwards, by dialog,
 * mouse, wheel or clipboard. To make a view, control leaves the sheet for the model, takes the
 * paper from a preview or a capture of the window, saves a robot, writes the picture into a PDF
 * file beside it, then returns to the sheet and attaches the file to the view. Edits write
 * straight into the VIEW record and ask for a redraw, so the sheet shows them while a dialog is
 * still open. The editor therefore keeps a copy of the settings for Cancel. The state shared
 * throughout is the global PaperSpace, with its open layout and current view, and during a preview
 * the print globals and DocumentPrintData.
 */
#include "viewpoints/layoutviews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/capture.h"
#include "display/scene.h"
#include "documents/byteorder.h"
#include "documents/filecmds.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "managers/objectmanager.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "panels/palette.h"
#include "platform/filedialogs.h"
#include "platform/interface.h"
#include "platform/pdfdocs.h"
#include "platform/printing.h"
#include "platform/userpanes.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/layoutdraw.h"
#include "viewpoints/layoutedit.h"
#include "viewpoints/pov.h"
#include "viewpoints/povrobot.h"
#include "viewpoints/print.h"
#include "viewpoints/printpreview.h"
#include "windowing/clipboard.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/timers.h"
#include "shell/command.h"
#include "platform/events.h"
#include "platform/files.h"
#include "windowing/files.h"

namespace {

// The clipboard tag under which VIEW_Copy stores a view and VIEW_Paste looks for it; the two must
// agree.
constexpr uint32_t kFlavourView = 0x4D455056;  // 'MEPV'
// Radians per degree: a rotation typed as 90 is stored as about 1.5708.
constexpr double kDegree = 0.017453292519943295;

// Does nothing while there is no drawing window, so callers need not test for one. The flags go to
// RedrawWindow as they are.
void redraw(int flags) {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, flags);
}

// Guards nearly every entry point below. An index of -1, which stands for "no current view", is
// refused here, so callers may pass the current view's index without testing it.
bool validIndex(const LAYOUT* l, int index) { return l && l->pView && index >= 0 && index < l->iNbView; }

// The counterpart of PaperSpace_ExitPaperSpace. Once robotize has left the sheet, each of its ways
// out has to pass through here, directly or by newFramedView, or the user would be left in the
// model.
void reenter() { PaperSpace_EnterPaperSpace(&PaperSpace, 1); }

// The "PDF View" paper of W x H points without margins, portrait, in the document's print data.
void makePdfPaper(double w, double h) {
    plat::PageFormat f;
    f.paperId = "PDF View";
    // At least one point each way, so that an empty picture still gives a paper with a size.
    f.widthPt = std::max(1.0, w), f.heightPt = std::max(1.0, h);
    f.landscape = false;
    f.marginLeftPt = f.marginTopPt = f.marginRightPt = f.marginBottomPt = 0;
    // The resolution is read from the old format and must be taken before the assignment below
    // replaces it; the rest of the old format is dropped.
    f.hRes = DocumentPrintData.format.hRes, f.vRes = DocumentPrintData.format.vRes;
    DocumentPrintData.format = f;
    DocumentPrintData.hasFormat = true;
}

// Shows the PDF file in the view: its kind, name, file, open document with its pages, and alias.
void attachPdf(LAYOUT* l, int index, const FSRef& pdf) {
    VIEW& v = l->pView[index];
    // The former document and picture are let go first and their pointers cleared, so that nothing
    // can draw from or release them again while the new file is being opened.
    plat::ReleasePdfDocument(v.pdf);
    plat::DisposePixelMap(v.image);
    v.pdf = nullptr, v.image = nullptr;
    v.kind = kViewPdf;
    std::memset(v.name, 0, sizeof v.name);
    UTIL_FileNameFromFSRef(&pdf, v.name, sizeof v.name);  // the file's own bytes
    v.file = pdf;
    int32_t pages = 0;
    char full[kFSRefPathSize];
    UTIL_PathNameFromFSRef(&pdf, full, sizeof full);
    v.pdf = Layout_MyGetPDFDocumentRef(full, &v, &pages);
    // One page at least, even when the document gave no count, so that the range 1 to pageCount is
    // not empty.
    v.pageCount = std::max(1, int(pages));
    // The page shown is kept while the new file has it: page 3 stays page 3 in a file of four
    // pages but becomes 1 in a file of two.
    if (v.page < 1 || v.page > v.pageCount) v.page = 1;
    View_SetAlias(&v, View_MakeAlias(pdf.path));
    l->flags |= kLayoutModified;
}

// Millimetres of paper of a PDF page's points: the frame of a new view is the page's own size, so that the page
// drawn at zoom 1 fills it whatever the screen's resolution.
double mmOfPoints(double points) { return points * 25.4 / 72.0; }

// A new view whose frame is a rectangle of W x H points in the sheet's free room; its index. A captured picture
// (`shrink`) is made smaller to fit the room, its document zoomed with it; a printed one keeps its scale.
int newFramedView(LAYOUT* l, double W, double H, uint8_t* robot, bool shrink) {
    // Raised while nodes, view and object are being made, and lowered on both ways out; the object
    // manager is then told once, at the end, of the whole change.
    bIgnoreResetNeeded = 1;
    // The frame is drawn on the sheet's draft layer, so the sheet has to be entered before that
    // layer is used. This also spares robotize its own return to the sheet when it makes a new
    // view.
    reenter();
    LAYER* L = l->draft;
    if (!L) {
        bIgnoreResetNeeded = 0;
        return -1;
    }
    // The undo step is opened before the first node is added, so that it covers the whole frame.
    Undo_AddToUndo(L->iNum, 1, 394, 1, 41);
    // The frame's object is made from the selection further down; nodes still selected from
    // earlier work would become part of it.
    Selection_Free(L);
    double w = mmOfPoints(W), h = mmOfPoints(H);
    double cx = 0, cy = 0, k = 1;
    Layout_PlaceNewView(l, w, h, shrink, &cx, &cy, &k);
    // The factor k from the placing shrinks the frame, and the same k becomes the view's zoom, so
    // the document still fills its frame. A frame of 200 mm placed with k = 0.5 becomes 100 mm
    // wide with its document at zoom 0.5.
    w *= k, h *= k;
    // Placing gives the centre, the nodes need corners: a 60 x 40 frame centred on (100, 80) runs
    // from (70, 60) to (130, 100).
    const double x0 = cx - w / 2, y0 = cy - h / 2;
    const double corners[4][2] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
    for (const auto& c : corners) Node_Add2(L, float(c[0]), float(c[1]), 0, nullptr);
    Model_CalculLayerExtrema(L);
    const int v = VIEW_Create(l);
    if (v >= 0) {
        // From here the view owns the robot. When no view could be made the result is negative and
        // the robot still belongs to the caller, who has to free it.
        l->pView[v].robot = robot;
        l->pView[v].zoom = k;
        char name[40];
        // The object is named after the view's number. That name is the link between a view and
        // its frame: VIEW_CopyFlavour finds the frame by it.
        View_FrameName(l->pView[v].number, name);
        Object_CreateFromSelection(L, name, 1, 0);
    }
    bIgnoreResetNeeded = 0;
    ObjectManager_ResetNeeded(0xFFFF);
    return v;
}

// The largest scale of the usual series at most the factor f: for a plan a paper scale 1:N with N 1, 2, 2.5 or 5
// times a power of ten; for a perspective the factor to two decimals.
double usualScaleAtMost(double f) {
    // Rounded down, so the picture cannot outgrow the room: 0.437 gives 0.43. The small addition
    // keeps a factor such as 0.29, whose product with 100 falls just under 29, from dropping to
    // 0.28. The result is not below 0.01.
    if (!Print_PaperScaled()) return std::max(0.01, std::floor(f * 100 + 1e-6) / 100);
    const double n = Print_PaperScaleOf(f);
    // Without a usable N there is no series to search, and the loop below might not end; the
    // factor is handed back unchanged.
    if (!(n > 0) || !std::isfinite(n)) return f;
    // The search starts at the power of ten at or below N and takes the first step that reaches N,
    // since a larger N means a smaller drawing. N = 130 tries 100, then takes 200; N = 600 passes
    // 500 and takes 1000 in the next round.
    double p = std::pow(10.0, std::floor(std::log10(n)));
    for (;;) {
        for (double m : {1.0, 2.0, 2.5, 5.0})
            if (m * p >= n * (1 - 1e-9)) return Print_FactorOfPaperScale(m * p);
        p *= 10;
    }
}

// The scale as the preview's field shows it: "1:N" for a plan, the factor for a perspective.
std::string scaleWords(double f) {
    // The words are used both in the alert's text and on its button, so the two name the same
    // scale.
    char text[64];
    if (Print_PaperScaled()) {
        Print_PaperScaleText(Print_PaperScaleOf(f), text, sizeof text);
        return std::string("1:") + text;
    }
    std::snprintf(text, sizeof text, "%.2f", f);
    return text;
}

// The paper of a new view made from the model (W x H points, the model's picture gw x gh screen pixels with its
// margin) made to fit the sheet's free room. A picture at a chosen scale, centred, needs no more paper than itself:
// the paper is cut to it. When the paper still does not fit, the user is told and offered the scale at which it
// fits. False when the user goes back to the preview.
bool fitNewViewPaper(const LAYOUT* l, double gw, double gh, double* W, double* H) {
    // True when the picture has a definite scale of its own; with the automatic scale only the
    // paper's size counts.
    const bool chosen = bScaleAuto != 1 && flScale > 0;
    if (chosen && bCenter == 1 && flPanX == 0 && flPanY == 0) {
        // The picture's size on paper in points: screen pixels times the scale, divided by the
        // screen corrector of each direction.
        const double pw = gw * flScale / flHCorrector, ph = gh * flScale / flVCorrector;
        // Half a point of slack keeps rounding alone from rewriting the paper. Each side is cut by
        // itself, so a paper that is only too wide keeps its height.
        if (pw < *W - 0.5 || ph < *H - 0.5) {
            *W = std::min(*W, pw), *H = std::min(*H, ph);
            // The print data must follow the cut size, because the PDF is printed from it and not
            // from W and H.
            makePdfPaper(*W, *H);
        }
    }
    const double w = mmOfPoints(*W), h = mmOfPoints(*H);
    double roomW = 0, roomH = 0;
    const double k = Layout_FitFactor(l, w, h, &roomW, &roomH);
    // The paper fits as it is; the tolerance absorbs rounding in a paper that fills the room
    // exactly.
    if (k >= 1 - 1e-6) return true;
    char size[64], room[64];
    std::snprintf(size, sizeof size, "%.0f × %.0f mm", w, h);
    std::snprintf(room, sizeof room, "%.0f × %.0f mm", roomW, roomH);
    plat::AlertSpec alert;
    alert.kind = plat::AlertKind::Caution;
    // The factor put on the paper when the user accepts. The cases below change it where the
    // room's plain factor is not what is wanted.
    double r = k;
    if (k <= 0) {
        alert.message = "The sheet has no free room left for another view.";
        alert.explanation = std::string("The new view (") + size +
                            ") would lie over the other views. Make room on the sheet, or go back to the preview "
                            "and make the paper smaller.";
        alert.buttons = {"Place It over the Others", "Back to the Preview"};
        // Nothing is left to shrink to, so accepting keeps the paper's full size.
        r = 1;
    } else if (chosen) {
        // The scale that just fits is rounded down to a usual one, and the paper shrinks by the
        // ratio of the two scales. For a perspective at 0.75 with k = 0.5 the product 0.375
        // becomes 0.37, so r is about 0.493 rather than 0.5.
        const double f = usualScaleAtMost(flScale * k);
        r = f / flScale;
        char fits[64];
        std::snprintf(fits, sizeof fits, "%.0f × %.0f mm", w * r, h * r);
        alert.message = "At " + scaleWords(flScale) + " the view does not fit the sheet's free room.";
        alert.explanation = std::string("The view needs ") + size + " of paper; the largest free room of the sheet is " +
                            room + ". At " + scaleWords(f) + " it fits (" + fits + ").";
        alert.buttons = {"Use " + scaleWords(f), "Back to the Preview"};
    } else {
        char fits[64];
        std::snprintf(fits, sizeof fits, "%.0f × %.0f mm", w * r, h * r);
        alert.message = "The view's paper does not fit the sheet's free room.";
        alert.explanation = std::string("The paper is ") + size + "; the largest free room of the sheet is " + room +
                            ". The view fits at " + fits + ".";
        alert.buttons = {std::string("Use ") + fits, "Back to the Preview"};
    }
    alert.defaultButton = 1, alert.cancelButton = 2;
    alert.owner = hwndMain;
    // Only the first button goes on; the other one leads back to the preview with paper and scale
    // as they stand, except for a paper already cut to the picture.
    if (plat::RunAlert(alert) != 1) return false;
    if (r < 1) {
        // A chosen scale shrinks with the paper, or the picture would be cropped by the smaller
        // sheet. An automatic scale is left alone.
        if (chosen) flScale = float(flScale * r);
        *W *= r, *H *= r;
        makePdfPaper(*W, *H);
    }
    return true;
}

// Robotizing into view `index`, or into a new view when it is negative.
int robotize(LAYOUT* l, int index) {
    // Room for another view is asked for before the sheet is left, so a refusal changes nothing.
    if (index < 0 && !Layout_CanTakeAView(l)) return 0;
    // The picture is taken of the model, not of the sheet.
    PaperSpace_ExitPaperSpace(&PaperSpace, 1);
    // A document still bearing the default name must be saved first. The work goes on only when
    // the user agrees, the saving succeeds and the name has really changed; otherwise the sheet
    // comes back and nothing is made.
    if (std::strcmp(szCurFileName, LS(3)) == 0) {
        if (MessageBox(hwndDraw, LS(708), LS(707), 0x22) != 1 || !File_SaveAs(0, 1) ||
            std::strcmp(szCurFileName, LS(3)) == 0) {
            reenter();
            return 0;
        }
    }
    // With this render type the picture is captured from the drawing window instead of printed, so
    // paper, preview and print data play no part and the print data is left untouched.
    const bool engine = pCurPov && pCurPov->iRenderType == 11;
    // A copy of the user's print setup, because the preview works on the global one. It is put
    // back when the preview is cancelled and when the view is complete.
    const DOCUMENTPRINTDATA saved = DocumentPrintData;
    double W = 0, H = 0;
    if (!engine) {
        double box[4];
        Print_GroupScreenBox(box);
        // The model's box on the screen with 20 pixels added to its width and to its height.
        const double gw = box[2] - box[0] + 20, gh = box[3] - box[1] + 20;
        // A new view's paper starts as the model's picture at the usual scale that fits the sheet's free room.
        double f = 1;
        if (index < 0) {
            const double k = Layout_FitFactor(l, mmOfPoints(gw / flHCorrector), mmOfPoints(gh / flVCorrector), nullptr, nullptr);
            // Only a picture too big for the room is reduced; one that fits starts at scale 1.
            // With k = 0 there is no room to fit, and the question is left to fitNewViewPaper.
            if (k > 0 && k < 1) f = usualScaleAtMost(k);
        }
        W = float(gw * f / flHCorrector), H = float(gh * f / flVCorrector);
        makePdfPaper(W, H);
        // The preview's starting state: centred, unshifted, on a single page, at the scale the
        // paper was just computed for. fitNewViewPaper reads the same globals after the preview,
        // by then as the user left them.
        bCenter = 1, bScaleAuto = 0, flPanX = flPanY = 0, flScale = float(f), iNbPageX = iNbPageY = 1;
        // The preview is shown again after a page setup and after the user turns down the proposed
        // fit; cancelling and a paper that is accepted end the loop.
        for (;;) {
            const int result = Print_Preview(301);
            if (result == kPreviewPageSetup) {
                if (Print_Setup(1, 0, nullptr, &DocumentPrintData)) {
                    double paper[4];
                    plat::PageFormatPaperRect(DocumentPrintData.format, paper);
                    // The paper's rectangle comes in units of the printer's resolution and is
                    // brought to points: 2480 units at 300 per inch are 595.2 points. A resolution
                    // below 1 counts as 1, which avoids a division by zero.
                    const double k = 72.0 / std::max(1.0, DocumentPrintData.format.hRes);
                    makePdfPaper((paper[2] - paper[0]) * k, (paper[3] - paper[1]) * 72.0 / std::max(1.0, DocumentPrintData.format.vRes));
                }
                continue;
            }
            if (result == kPreviewCancel || result == 0) {
                DocumentPrintData = saved;
                reenter();
                return 0;
            }
            // Read back from the print data, since a page setup may have changed the paper since W
            // and H were computed.
            W = DocumentPrintData.format.widthPt, H = DocumentPrintData.format.heightPt;
            if (index < 0 && !fitNewViewPaper(l, gw, gh, &W, &H)) continue;
            break;
        }
    }
    char name[40] = {0};
    uint8_t* robot = nullptr;
    if (!POVROBOT_GetName(name, 0) || !(robot = POVROBOT_CreateWithCurPovAndDraftingData(name))) {
        reenter();  // exit A
        return 0;
    }
    // An existing view gives up its old references only now, once a name has been given and a new
    // robot exists; cancelling earlier leaves the view as it was.
    if (index >= 0) VIEW_ReleaseRefs(&l->pView[index], 1, 1);
    FSRef pdf{};
    // The call gets the address of the pointer, so the view is handed the robot only afterwards,
    // with whatever pointer has come back.
    bool ok = POVROBOT_SaveAs(&robot, name, 1, &pdf, 0) == 1;
    if (ok && index >= 0) l->pView[index].robot = robot;
    // Kept apart from ok, which the picture's result overwrites: the alert below is for a robot
    // that was saved without its picture, not for a saving that failed.
    const bool robotSaved = ok;
    // The capture also reports its size in W and H, which a new view needs for its frame; the
    // printed way has them from the paper.
    if (ok) ok = engine ? Layout_WriteCapturePdf(pdf.path, &W, &H) : Print_Print(0, 2, pdf.path);
    if (robotSaved && !ok) {
        // The robot's file is there, its picture is not: no view comes, and the user is told why.
        const std::string p(pdf.path);
        plat::AlertSpec alert;
        alert.kind = plat::AlertKind::Stop;
        alert.message = "No view was made: the model's picture could not be written to “" +
                        p.substr(p.find_last_of('/') + 1) + "”.";
        alert.explanation = engine ? "The 3D view could not be captured. Show the model in the drawing window and try "
                                     "again, or use a wireframe or hidden-line view."
                                   : "Nothing of the model was printed into the PDF file. Check that a layer in view "
                                     "holds something to print, and that the disk has room.";
        alert.buttons = {"OK"};
        alert.owner = hwndMain;
        plat::RunAlert(alert);
    }
    if (!ok) {  // exit B: the files made stay on disk
        reenter();
        // The view must let go of the robot before the block is freed below, or it would keep a
        // pointer to freed memory.
        if (index >= 0 && l->pView[index].robot == robot) l->pView[index].robot = nullptr;
        AllocPtr2_(&robot, 0, 0);
        return 0;
    }
    if (index >= 0) {
        // An existing view keeps its frame and only needs the sheet back. The other branch enters
        // the sheet inside newFramedView.
        reenter();
    } else if ((index = newFramedView(l, W, H, robot, engine)) < 0) {
        // No view took the robot, so it is freed here.
        AllocPtr2_(&robot, 0, 0);
        return 0;
    }
    // After the frame, because only now is there an index in both cases.
    attachPdf(l, index, pdf);
    if (!engine) DocumentPrintData = saved;
    // Choosing the view that is already current deselects it. With -1 set first, the call below
    // selects the view even when it was the current one.
    PaperSpace.currentView = -1;
    Layout_SetCurrentView(&PaperSpace, index);
    Model_Calcul(0, &rectDrawWin);
    redraw(14);
    return 1;
}

// ---- The view editor.

struct EDITORDATA {
    HWND d = nullptr;
    LAYOUT* l = nullptr;
    // The view being edited; it changes while the window is open when the user steps to the next
    // or previous view.
    int index = -1;
    VIEW saved;  // the settings as they were when the view was taken
    // Set while fillControls writes the fields. editorHandler then ignores events, so that filling
    // the window is not taken for the user's typing.
    bool filling = false;
};

// Finds a control by its four-letter signature. The array type of the parameter admits only
// literals of exactly four letters, so one of another length does not compile.
ControlRef ctl(HWND d, const char (&sig)[5], int id = 0) { return GrabCRef(d, plat::FourCC(sig), id); }

// Writes with a fixed number of decimals: 12.34 with one decimal shows as 12.3.
void setFloat(HWND d, const char (&sig)[5], double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    Edit_SetTextCtl(ctl(d, sig), text);
}

// False when the field holds no number, in which case the callers that test it leave the view
// alone.
bool getFloat(HWND d, const char (&sig)[5], double* out) { return Edit_GetFloat(ctl(d, sig), -1, out, 0, 0); }

// The sliders show transparency while the view stores opacity: an opacity of 0.25 shows as 75. The
// fraction is cut off, not rounded.
int transparencyOf(float opacity) { return int((1.0f - opacity) * 100.0f); }

void fillControls(EDITORDATA* st) {
    st->filling = true;
    HWND d = st->d;
    const VIEW& v = st->l->pView[st->index];
    // The document's name and folder as written, whatever their letters.
    plat::SetControlText(ctl(d, "Text", 1), plat::StoredNameToUtf8(v.name));
    char folder[256] = {0};
    FSRef parent{};
    // A file without a parent folder leaves the text empty.
    if (GetParentFolderOfRef(&v.file, &parent)) UTIL_PathNameFromFSRef(&parent, folder, sizeof folder);
    plat::SetControlText(ctl(d, "Path"), plat::PathDisplayText(folder));
    UTIL_SetValueCtrl(ctl(d, "InvP"), v.notPrinted);
    UTIL_SetValueCtrl(ctl(d, "DspN"), v.nameShown);
    UTIL_SetValueCtrl(ctl(d, "Filt"), v.borderDrawn);
    // The border's colour can be picked only while the border is drawn; editorCommand keeps this
    // in step when the box is ticked.
    plat::EnableControl(ctl(d, "ColF"), v.borderDrawn != 0);
    UTIL_SetValueCtrl(ctl(d, "TrpD"), transparencyOf(v.documentOpacity));
    UTIL_SetValueCtrl(ctl(d, "TrpB"), transparencyOf(v.backgroundOpacity));
    setFloat(d, "SftH", float(v.panX), 1);
    setFloat(d, "SftV", float(v.panY), 1);
    setFloat(d, "Rota", float(v.rotation * 57.29577791868205), 1);
    setFloat(d, "Scal", float(v.zoom), 3);
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(v.borderWidth));
    Edit_SetTextCtl(ctl(d, "FSiz"), text);
    // The page field and its companion are shown only for a PDF with at least two pages, where
    // there is something to choose.
    const bool pages = v.kind == kViewPdf && v.pageCount >= 2;
    std::snprintf(text, sizeof text, "%d", int(v.page));
    Edit_SetTextCtl(ctl(d, "VPdf"), text);
    UTIL_SetItemVisibilityCtrl(ctl(d, "VPdf"), pages);
    UTIL_SetItemVisibilityCtrl(ctl(d, "VPdp"), pages);
    st->filling = false;
}

void takeView(EDITORDATA* st, int index) {
    st->index = index;
    // The copy replaces that of the view shown before. After a step to another view, Cancel can
    // therefore undo only the changes made since that step, and those to the earlier view stand.
    st->saved = st->l->pView[index];
    fillControls(st);
}

uint16_t* g_hoverColour = nullptr;  // the view's colour the palette previews into

void paletteHover(PALETEVENTDATA* r) {
    // Writes straight into the view so that the sheet itself shows the colour under the mouse.
    // Without a target set by pickColour it does nothing.
    if (!g_hoverColour || !r) return;
    g_hoverColour[0] = r->colour.red, g_hoverColour[1] = r->colour.green, g_hoverColour[2] = r->colour.blue;
    redraw(14);
}

// A swatch's colour: its left half opens the colour picker, its right half the palette (its large form with
// `large`), which previews the colour under the mouse in the view; leaving it without a choice puts the colour
// back.
void pickColour(EDITORDATA* st, ControlRef swatch, uint16_t (&field)[3], bool large) {
    RGBColor c{field[0], field[1], field[2]};
    const plat::Rect b = plat::GetControlBounds(swatch);
    const plat::Rect content = plat::GetWindowContentBounds(st->d);
    // The swatch's bounds are relative to the window's content and the mouse is global, hence
    // content.left. With the content at 200 and a swatch from 20 to 60, the halves meet at 240.
    const bool left = plat::GetGlobalMouse().x < content.left + (b.left + b.right) / 2.0;
    if (left) {
        // A result other than 0 means no colour was chosen, and the view is left unmarked.
        if (UTIL_PickSomeColor(&c, nullptr, nullptr) != 0) return;
    } else {
        const int current = Palette_GetNearestPaletteIndex(hPalette, &c);
        g_hoverColour = field;
        // Raised only while the palette is open and lowered right after it; the two lines must
        // stay paired.
        ++iInhibitCompositing;
        const int picked = Palette_Display(st->d, large ? 1 : 0, hPalette,
                                           current, 0, paletteHover);
        --iInhibitCompositing;
        // The target belongs to this one call; cleared, a late hover event cannot write into a
        // view that may be gone.
        g_hoverColour = nullptr;
        // Without a choice c still holds the colour from the start, and writing it back below
        // wipes out the last preview.
        if (picked >= 0) c = PALETTEINDEX(picked);
    }
    field[0] = c.red, field[1] = c.green, field[2] = c.blue;
    st->l->flags |= kLayoutModified;
    redraw(14);
}

// Carries out one control's command on the view at once. The controls are told apart by comparing
// references, and a control not named here is ignored.
void editorCommand(EDITORDATA* st, ControlRef c) {
    HWND d = st->d;
    LAYOUT* l = st->l;
    VIEW& v = l->pView[st->index];
    double value = 0;
    auto is = [&](const char (&sig)[5]) { return c == ctl(d, sig); };
    if (is("OK__")) {
        // Result 1 keeps the changes; VIEW_ViewEditor treats every other result as Cancel.
        UTIL_EndModalDialog(d, 1);
    } else if (is("Canc")) {
        UTIL_EndModalDialog(d, 2);
    } else if (is("InvP")) {
        v.notPrinted = uint8_t(UTIL_GetValueCtrl(c) ? 1 : 0);
        redraw(14);
    } else if (is("DspN")) {
        v.nameShown = uint8_t(UTIL_GetValueCtrl(c) ? 1 : 0);
        redraw(6);
    } else if (is("Filt")) {
        v.borderDrawn = uint8_t(UTIL_GetValueCtrl(c) ? 1 : 0);
        // Keeps the colour swatch usable exactly when there is a border to colour.
        plat::EnableControl(ctl(d, "ColF"), v.borderDrawn != 0);
        redraw(14);
    } else if (is("ColB") || is("ColF")) {
        // A click with the Control key asks for the large palette, as a secondary click does.
        pickColour(st, c, is("ColB") ? v.background : v.border, (plat::CurrentModifiers() & plat::kModControl) != 0);
    } else if (is("FSiz")) {
        if (!Edit_GetFloat(c, -1, &value, 0, 0)) {
            Sound(1);
            return;
        }
        // The width is a whole number of at least 1: 2.7 is stored as 2, while 0.5, 0 and negative
        // numbers become 1 and the field is corrected.
        if (int(value) <= 0) {
            value = 1;
            Edit_SetTextCtl(c, "1");
        }
        v.borderWidth = float(int(value));
        redraw(14);
    } else if (is("VPdf")) {
        if (!Edit_GetFloat(c, -1, &value, 0, 0)) {
            Sound(1);
            return;
        }
        int page = int(value);
        if (page <= 0 || page > v.pageCount) {
            // A page outside the document goes to the nearest one and the field shows it: in five
            // pages, 9 becomes 5 and 0 becomes 1. The inner maximum keeps the upper bound from
            // falling below the lower one.
            page = std::clamp(page, 1, std::max(1, int(v.pageCount)));
            char text[16];
            std::snprintf(text, sizeof text, "%d", page);
            Edit_SetTextCtl(c, text);
        }
        v.page = page;
        plat::DisposePixelMap(v.image);
        if (v.kind == kViewPdf) v.image = nullptr;
        redraw(14);
    } else if (is("Rota")) {
        getFloat(d, "Rota", &value);
        VIEW_Rotate(l, st->index, float(float(value) * kDegree), 0);
    } else if (is("Scal")) {
        // A scale of 0 would make the document vanish and is passed over.
        if (getFloat(d, "Scal", &value) && value != 0) VIEW_Zoom(l, st->index, float(value));
    } else if (is("SftH") || is("SftV")) {
        if (!getFloat(d, is("SftH") ? "SftH" : "SftV", &value)) return;
        (is("SftH") ? v.panX : v.panY) = double(float(value));
        // The shifts write the view directly, so they mark the layout themselves; zoom and
        // rotation get this from the functions they call.
        l->flags |= kLayoutModified;
        redraw(6);
    } else if (is("TrpD")) {
        // The slider gives transparency and the function wants opacity in percent: 30 on the
        // slider sets an opacity of 0.7.
        VIEW_SetTranparency(l, st->index, 100 - int(UTIL_GetValueCtrl(c)), 1);
    } else if (is("TrpB")) {
        v.backgroundOpacity = float(1.0 - UTIL_GetValueCtrl(c) * 0.01);
        redraw(14);
    } else if (is("VNxt") || is("VPrv")) {
        const int n = l->iNbView;
        // Steps round in a circle: after the last view comes the first, and before the first the
        // last.
        const int next = is("VNxt") ? (st->index + 1 >= n ? 0 : st->index + 1) : (st->index <= 0 ? n - 1 : st->index - 1);
        // Cleared first so that, in a layout with a single view, the step selects that view again
        // instead of deselecting it.
        PaperSpace.currentView = -1;
        Layout_SetCurrentView(&PaperSpace, next);
        PaperSpace.menuView = next;
        takeView(st, next);
    }
}

// One wheel step of delta d over a field of the editor: the border width by ones (1 to 1000), the rotation and the
// shifts by tenths, the scale by thousandths (up the wheel lowers them), the PDF page by pages.
void editorWheel(EDITORDATA* st, ControlRef c, int delta) {
    HWND d = st->d;
    LAYOUT* l = st->l;
    VIEW& v = l->pView[st->index];
    auto is = [&](const char (&sig)[5]) { return c && c == ctl(d, sig); };
    double value = 0;
    if (is("FSiz")) {
        int width = 0;
        // A text that is not a whole number from 1 to 1000 leaves the width unchanged.
        if (Edit_GetIntCtrl(d, c, &width, 1, 1000, 1)) {
            width -= delta;
            if (width <= 0) width = 1;
            Edit_SetIntCtrl(c, width);
            v.borderWidth = float(width);
            l->flags |= kLayoutModified;
            redraw(14);
        }
    } else if (is("Rota") || is("Scal") || is("SftH") || is("SftV")) {
        if (!Edit_GetFloat(c, -1, &value, 0, 1)) return Layout_ResetRedrawTimer();
        const bool scale = is("Scal");
        // Subtracted, as for the width: a delta of 1 takes a scale of 1.000 to 0.999 and a
        // rotation of 10.0 to 9.9.
        value += delta * (scale ? -0.001 : -0.1);
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", scale ? 3 : 1, value);
        Edit_SetTextCtl(c, text);
        if (is("Rota")) VIEW_Rotate(l, st->index, float(float(value) * kDegree), 0);
        else if (scale) {
            // Zero is shown in the field but not given to the view, so the wheel can pass through
            // it without the document losing its size.
            if (value != 0) VIEW_Zoom(l, st->index, float(value));
        } else {
            (is("SftH") ? v.panX : v.panY) = double(float(value));
            l->flags |= kLayoutModified;
            redraw(6);
        }
    } else if (is("VPdf")) {
        VIEW_ScrollPDFPage(l, st->index, delta);
        char text[16];
        // The field is written from the view afterwards, because the scrolling keeps the page
        // within the document and may have stopped short.
        std::snprintf(text, sizeof text, "%d", int(v.page));
        Edit_SetTextCtl(c, text);
    }
    Layout_ResetRedrawTimer();
}

plat::OSStatus editorHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<EDITORDATA*>(user);
    // The fields are being filled by fillControls, and the view already holds their values.
    if (st->filling) return plat::noErr;
    if (e.eventClass() == plat::kEventClassMouse && e.eventKind() == plat::kEventMouseDown) {
        // A secondary or middle click (or one with the Control key) on an active swatch: the large palette on its
        // palette half, the colour picker on the other.
        const uint32_t button = e.value<uint32_t>(plat::kParamMouseButton, 1);
        const bool control = (e.value<uint32_t>(plat::kParamKeyModifiers, 0) & plat::kModControl) != 0;
        ControlRef c = UTIL_ControlUnderMouse(st->d, e);
        // An ordinary click is left alone and comes back as a control hit, which editorCommand
        // handles. Taking it here as well would open a picker twice.
        if ((button == 1 && !control) || !c || !plat::IsControlEnabled(c)) return plat::eventNotHandledErr;
        VIEW& v = st->l->pView[st->index];
        if (c == ctl(st->d, "ColB")) pickColour(st, c, v.background, true);
        else if (c == ctl(st->d, "ColF")) pickColour(st, c, v.border, true);
        else return plat::eventNotHandledErr;
        // The colour was changed outside the control's own click handling, so the swatch has to be
        // told to repaint.
        plat::InvalidateControl(c);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassMouse) {
        if (e.eventKind() != plat::kEventMouseWheelMoved) return plat::eventNotHandledErr;
        editorWheel(st, UTIL_ControlUnderMouse(st->d, e), e.value<int32_t>(plat::kParamWheelDelta));
        return plat::noErr;
    }
    // The control travels through the event as a 64-bit number and is turned back into a pointer
    // here.
    ControlRef c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    if (!c) return plat::eventNotHandledErr;
    editorCommand(st, c);
    return plat::noErr;
}

// ---- The page dialog.

struct PDFPAGEINFO {
    HWND d = nullptr;
    const plat::PdfDocument* doc = nullptr;
    int32_t count = 1;
    // Starts at 1 and changes only on OK, so closing the dialog in another way gives page 1.
    int32_t chosen = 1;
    char name[256] = {0};
};

// The number in "PNum": 1 to 1000 and at most the page count; false when the text is no number.
bool pageNumber(PDFPAGEINFO* st, int* out, uint8_t feedback) {
    // The upper bound is kept at 1 or more, so the range is valid even for a count of 0; a
    // document of 2500 pages can be chosen from up to page 1000.
    return Edit_GetIntCtrl(st->d, ctl(st->d, "PNum"), out, 1, std::max(1, std::min(1000, int(st->count))), feedback);
}

void paintPage(plat::Control* c, plat::Context* cx, void* user) {
    auto* st = static_cast<PDFPAGEINFO*>(user);
    if (!st || !cx) return;
    char text[64] = {0};
    Edit_GetTextCtl(ctl(st->d, "PNum"), text, sizeof text);
    double typed = 0;
    // While the field holds no page of the document, the pane stays empty, without even its red
    // frame.
    if (!Edit_GetFloat(ctl(st->d, "PNum"), -1, &typed, 0, 0) || typed > st->count || typed < 1) return;
    const int page = int(typed);
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    plat::SetStrokeColour(cx, {1, 0, 0, 1});
    plat::SetLineWidth(cx, 2);
    plat::StrokeRect(cx, {0, 0, w, h});
    double bw = 0, bh = 0;
    // A page without a usable size leaves the red frame alone; this also protects the divisions
    // below.
    if (!plat::PdfPageMediaBox(st->doc, page, &bw, &bh) || bw <= 0 || bh <= 0) return;
    // The smaller ratio shows the whole page. In a pane of 200 x 300 a page of 600 x 800 gets k =
    // 1/3 and is drawn 200 wide and about 267 high, its top about 33 below the pane's.
    const double k = std::min(w / bw, h / bh);
    const plat::RectF r{0, h - bh * k, bw * k, h};  // at the pane's lower left corner
    // Many PDF pages paint no background, so white is laid under the page first.
    plat::SetFillColour(cx, {1, 1, 1, 1});
    plat::FillRect(cx, r);
    plat::DrawPdfPage(cx, st->doc, page, r);
    plat::SetStrokeColour(cx, {0, 1, 0, 1});
    plat::SetLineWidth(cx, 2 * k);
    plat::StrokeRect(cx, r);
}

void wheelPage(PDFPAGEINFO* st, int delta) {
    int n = 1;
    if (!pageNumber(st, &n, 1)) return;
    // Only the direction counts: a positive delta goes back one page and the rest forward one,
    // however large the delta is.
    const int next = n + (delta > 0 ? -1 : 1);
    if (next < 1 || next > 1000 || next > st->count) {
        Sound(2);
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", next);
    Edit_SetTextCtl(ctl(st->d, "PNum"), text);
    // The pane reads the page from the field when it paints, so a new number shows only after the
    // pane is invalidated.
    plat::InvalidateControl(ctl(st->d, "PUsr"));
}

plat::OSStatus pageHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<PDFPAGEINFO*>(user);
    if (e.eventClass() == plat::kEventClassMouse) {
        if (e.eventKind() != plat::kEventMouseWheelMoved) return plat::eventNotHandledErr;
        const plat::PointF at = e.value<plat::PointF>(plat::kParamWindowMouseLocation);
        // The wheel turns pages over the preview and over the number field; elsewhere in the
        // window it is left to others.
        for (ControlRef c : {ctl(st->d, "PUsr"), ctl(st->d, "PNum")}) {
            const plat::Rect b = plat::GetControlBounds(c);
            if (at.x >= b.left && at.x < b.right && at.y >= b.top && at.y < b.bottom) {
                wheelPage(st, e.value<int32_t>(plat::kParamWheelDelta));
                return plat::noErr;
            }
        }
        return plat::eventNotHandledErr;
    }
    ControlRef c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    if (c == ctl(st->d, "PNum")) {
        // Redrawn at each change of the number, so the preview follows the typing.
        plat::InvalidateControl(ctl(st->d, "PUsr"));
    } else if (c == ctl(st->d, "OK__")) {
        int n = 1;
        // A number out of range sounds twice and does not close the dialog, so a page outside the
        // bounds cannot be returned.
        if (!pageNumber(st, &n, 1)) {
            Sound(1);
            Sound(1);
            return plat::noErr;  // the dialog stays
        }
        st->chosen = n;
        UTIL_EndModalDialog(st->d, 1);
    }
    return plat::noErr;
}

}  // namespace

bool Layout_WriteCapturePdf(const char* path, double* width, double* height) {
    if (!path || !*path || !hwndDraw) return false;
    float hr = 72, vr = 72;
    // The source of the picture depends on how the drawing window is composed: one path for
    // swapped buffers, another for a composited window.
    CGImageRef image = bTavrelSwapBuffers ? Tavrel_CreateCGImage(hwndDraw, &hr, &vr)
                                          : Tavrel_CaptureCompositedInCGImage(hwndDraw, &hr, &vr);
    if (!image) return false;
    // The size in points, cut to whole numbers, after dividing out the screen correctors. It
    // becomes the PDF's page and, through width and height, a new view's frame.
    const int W = int(float(plat::PixelMapWidth(image)) / flHCorrector);
    const int H = int(float(plat::PixelMapHeight(image)) / flVCorrector);
    plat::PageFormat f;
    f.paperId = "PDF View";
    f.widthPt = std::max(1, W), f.heightPt = std::max(1, H);
    f.marginLeftPt = f.marginTopPt = f.marginRightPt = f.marginBottomPt = 0;
    // With 72 units to the inch one unit is one point, so the page size can serve as the drawing
    // size below.
    f.hRes = f.vRes = 72;
    plat::PrintSettings s;
    s.destination = plat::PrintDestination::File;
    s.outputFile = path;
    int err = 0;
    plat::PrintJob* job = plat::BeginPrintJob(f, s, &err);
    bool ok = job != nullptr;
    if (job) {
        ok = Print_DrawVectorPage(job, std::max(1, W), std::max(1, H), [&](GrafPtr port) {
            if (plat::Context* c = BeginPortContext(port)) {
                plat::DrawPixelMap(c, image, {0, 0, double(std::max(1, W)), double(std::max(1, H))}, nullptr, true, 1.0);
                plat::EndContext(c);
            }
        });
        // The job is ended even when the drawing failed. EndPrintJob therefore stands first:
        // behind a false ok it would be skipped.
        ok = plat::EndPrintJob(job) && ok;
    }
    // Only after the job has ended, as the page is drawn from this picture.
    plat::DisposePixelMap(image);
    // The size is reported even when writing failed; the return value tells whether there is a
    // file.
    if (width) *width = W;
    if (height) *height = H;
    return ok;
}

int VIEW_GetCurrentPOVandRobotize(LAYOUT* l, int index) {
    // A negative index must be stopped here, because robotize reads it as a request for a new
    // view.
    if (!validIndex(l, index)) return 0;
    return robotize(l, index);
}

int VIEW_GetCurrentPOVandRobotizeInNewView(LAYOUT* l) { return l ? robotize(l, -1) : 0; }

int VIEW_GetRobotFromFileForView(LAYOUT* l, int index) {
    // The result is 1 throughout, also when the user cancels or the file holds no robot; it does
    // not tell whether the view changed.
    if (!validIndex(l, index)) return 1;
    plat::FileDialogSpec spec;
    spec.save = false;
    spec.prompt = LS(129);
    spec.kinds = {{"Robots", {kRobotFileExtension}}};
    FSRef robots{};
    // The dialog opens in the document's companion folder when there is one, otherwise in the
    // user's documents folder.
    spec.directory = FILE_GetCompanionSubFolderRef(12, &robots) ? std::string(robots.path) : plat::DocumentsFolder();
    const plat::FileDialogResult chosen = plat::RunFileDialog(spec);
    if (!chosen.accepted || chosen.path.empty()) return 1;
    FSRef file{};
    UTIL_SetFSRef(&file, chosen.path);
    uint8_t* robot = POVROBOT_GetRobotFromFile(&file);
    if (!robot) {
        Sound(1);
        return 1;
    }
    VIEW& v = l->pView[index];
    // The old robot is freed only now that the new one has been read, so a bad file costs the view
    // nothing.
    if (v.robot) AllocPtr2_(&v.robot, 0, 0);
    v.robot = robot;
    // VIEW_HasRobot counts a robot only in a PDF view, so without this kind the new one would be
    // overlooked.
    v.kind = kViewPdf;
    // Making the picture needs the model, so the sheet is left for the update and entered again
    // after it.
    PaperSpace_ExitPaperSpace(&PaperSpace, 1);
    Layout_UpdateAView(l, index, 1, 0);
    reenter();
    l->flags |= kLayoutModified;
    redraw(14);
    return 1;
}

bool VIEW_HasRobot(const LAYOUT* l, int index) {
    // A robot alone is not enough: a view of another kind that still holds one does not count.
    return validIndex(l, index) && l->pView[index].kind == kViewPdf && l->pView[index].robot;
}

bool Layout_HasViewsWithRobot(const LAYOUT* l) {
    for (int i = 0; l && i < l->iNbView; ++i)
        if (VIEW_HasRobot(l, i)) return true;
    return false;
}

void Layout_UpdateAllViews(LAYOUT* l, uint8_t leave) {
    if (!l || !l->iNbView) return;
    // The sheet is left once before the loop and entered once after it, not for each view. A
    // caller that passes 0 stays where it is.
    if (leave) PaperSpace_ExitPaperSpace(&PaperSpace, 1);
    for (int i = 0; i < l->iNbView; ++i) Layout_UpdateAView(l, i, leave, 0);
    if (leave) reenter();
    redraw(14);
}

void VIEW_Zoom(LAYOUT* l, int index, float factor) {
    if (!validIndex(l, index) || l->pView[index].kind == kViewNothing) return;
    // The factor replaces the zoom and is not multiplied into it; VIEW_ZoomOnPoint is the one that
    // multiplies.
    l->pView[index].zoom = factor;
    l->flags |= kLayoutModified;
    redraw(6);
}

void VIEW_Rotate(LAYOUT* l, int index, float radians, uint8_t add) {
    if (!validIndex(l, index)) return;
    VIEW& v = l->pView[index];
    // With `add` the angle is a turn from the present position, otherwise the new rotation itself.
    // It is not brought back into one full turn.
    v.rotation = add ? v.rotation + radians : radians;
    l->flags |= kLayoutModified;
    redraw(6);
}

namespace {
// A rotation shown while it is being tried out, kept apart from the view so that the layout is
// neither changed nor marked. There is one for the whole program, recognised by layout and index
// together.
struct PreviewTurn {
    const LAYOUT* layout = nullptr;
    int index = -1;
    double radians = 0;
} g_turn;
}  // namespace

void VIEW_PreviewRotation(const LAYOUT* l, int index, double radians) {
    // An index without a view ends the preview, which is how a caller clears it.
    if (!validIndex(l, index)) l = nullptr, index = -1, radians = 0;
    // Repeated calls with the same angle, as while the mouse rests, cost no redraw.
    if (g_turn.layout == l && g_turn.index == index && g_turn.radians == radians) return;
    g_turn = PreviewTurn{l, index, radians};
    redraw(6);
}

double VIEW_PreviewRotationOf(const LAYOUT* l, int index) {
    // Every view but the one being turned gets 0, so the result can be added to a view's rotation
    // without a test.
    return l && l == g_turn.layout && index == g_turn.index ? g_turn.radians : 0;
}

int VIEW_SetTranparency(LAYOUT* l, int index, int percent, uint8_t absolute) {
    if (!validIndex(l, index)) return 1;
    VIEW& v = l->pView[index];
    const double d = percent * 0.01;
    // With `absolute` the percent is the new opacity, otherwise a change to it: from 0.70, a
    // percent of 5 gives 0.75.
    float o = absolute ? float(d) : float(v.documentOpacity + d);
    if (o > 1.0f) o = 1.0f;
    // Written as a negation so that a value that is no number also ends at 0.
    if (!(o >= 0.0f)) o = 0.0f;
    v.documentOpacity = o;
    l->flags |= kLayoutModified;
    redraw(6);
    return 1;
}

// ---- Copy and paste.

std::vector<uint8_t> VIEW_CopyFlavour(const LAYOUT* l, int index) {
    // The block holds the node count, the nodes at 24 bytes each, the stored view, then the robot
    // and the alias, each after its own length. VIEW_PasteFlavour reads the same order, so a
    // change here needs the same change there. An empty block means there is nothing to copy.
    std::vector<uint8_t> out;
    if (!validIndex(l, index) || !l->draft) return out;
    char name[40];
    View_FrameName(l->pView[index].number, name);
    const LAYER* L = l->draft;
    const OBJECT* frame = nullptr;
    // The frame is found by the name made from the view's number, without regard to case. If that
    // object was renamed or removed, the view cannot be copied.
    for (int i = 0; i < L->iNbObject && !frame; ++i)
        if (_stricmp(L->pObject[i].szName, name) == 0) frame = &L->pObject[i];
    if (!frame) return out;
    const VIEW& v = l->pView[index];
    std::vector<NODE> nodes;
    for (int k = 0; k < frame->iNbNode; ++k) {
        // The two top bits of an entry are not part of the node's index and are masked off; an
        // index outside the layer is passed over.
        const int n = frame->pNodeList[k] & 0x3fffffff;
        if (n >= 0 && n < L->iNbNode) nodes.push_back(L->pNode[n]);
    }
    // Counted after the filtering, so the number written matches the nodes that really follow.
    const int32_t count = int32_t(nodes.size());
    // A length of 0 stands for a view without a robot, and no bytes follow it; the alias works the
    // same way.
    const int32_t robot = v.robot ? _msize(v.robot) : 0;
    const int32_t alias = v.alias ? _msize(v.alias) : 0;
    out.resize(4 + 24 * size_t(count) + kViewStoredSize + 4 + size_t(robot) + 4 + size_t(alias));
    uint8_t* p = out.data();
    std::memcpy(p, &count, 4), p += 4;
    if (count) std::memcpy(p, nodes.data(), 24 * size_t(count)), p += 24 * size_t(count);
    View_ToStored(v, p), p += kViewStoredSize;
    std::memcpy(p, &robot, 4), p += 4;
    if (robot) std::memcpy(p, v.robot, size_t(robot)), p += robot;
    std::memcpy(p, &alias, 4), p += 4;
    if (alias) std::memcpy(p, v.alias, size_t(alias));
    return out;
}

void VIEW_Copy(LAYOUT* l, int index) {
    const std::vector<uint8_t> block = VIEW_CopyFlavour(l, index);
    // A failed copy leaves the clipboard as it was.
    if (!block.empty()) Clipboard_PutFlavor(kFlavourView, block.data(), block.size());
}

void VIEW_Clonate(VIEW* target, const VIEW& s) {
    // Copies the settings but not the number: the target keeps its own, on which the name of its
    // frame rests. The target should be a fresh view, because its former alias, robot, document
    // and picture are overwritten and not released.
    if (!target) return;
    target->kind = s.kind;
    target->reserved = s.reserved, target->notPrinted = s.notPrinted, target->nameShown = s.nameShown;
    target->borderDrawn = s.borderDrawn;
    std::memcpy(target->background, s.background, sizeof s.background);
    target->documentOpacity = s.documentOpacity, target->backgroundOpacity = s.backgroundOpacity;
    target->borderWidth = s.borderWidth;
    std::memcpy(target->border, s.border, sizeof s.border);
    // The alias is duplicated, so source and target each have one to free.
    target->alias = s.alias ? static_cast<uint8_t*>(CloneMemoryBlock(s.alias, _msize(s.alias))) : nullptr;
    target->file = s.file;
    std::memcpy(target->name, s.name, sizeof target->name);
    target->name[255] = 0;
    // The open document and the picture are not shared, or both views would release the same ones.
    target->pdf = nullptr, target->image = nullptr;
    target->pageCount = s.pageCount, target->page = s.page;
    target->zoom = s.zoom, target->panX = s.panX, target->panY = s.panY, target->rotation = s.rotation;
    // The robot's pointer is handed over, not duplicated. After the call it belongs to the target,
    // and the caller must not free it.
    target->robot = s.robot;
    target->hRes = s.hRes, target->vRes = s.vRes;
    std::memcpy(target->reservedTail, s.reservedTail, sizeof s.reservedTail);
}

int VIEW_PasteFlavour(PAPERSPACE* ps, const uint8_t* block, size_t size) {
    if (!ps || !block || size < 4 || !ps->edit.draft) return 0;
    int32_t n = 0;
    std::memcpy(&n, block, 4);
    // The block comes from the clipboard, so each length is checked before it is used. Dividing
    // the size instead of multiplying n avoids an overflow for a huge count.
    if (n < 0 || size_t(n) > (size - 4) / 24) return 0;
    size_t at = 4 + 24 * size_t(n);
    // There must be room for the stored view and for the robot's length, which are both read next.
    if (size - at < kViewStoredSize + 4) return 0;
    const uint8_t* record = block + at;
    at += kViewStoredSize;
    int32_t robotSize = 0, aliasSize = 0;
    std::memcpy(&robotSize, block + at, 4), at += 4;
    if (robotSize < 0 || size_t(robotSize) > size - at) return 0;
    const uint8_t* robot = block + at;
    at += size_t(robotSize);
    // The alias may be missing: a block that ends after the robot, or whose alias length does not
    // fit, is still pasted, only without an alias.
    if (size - at >= 4) {
        std::memcpy(&aliasSize, block + at, 4), at += 4;
        if (aliasSize < 0 || size_t(aliasSize) > size - at) aliasSize = 0;
    }
    const uint8_t* alias = block + at;
    if (n <= 2) return 0;  // no frame can be made of so few nodes: the views stay as they are
    LAYER* L = ps->edit.draft;
    // The pasted frame's nodes, its object and its view are one step that Undo takes back.
    Undo_AddToUndo(L->iNum, 1, 1172, 1, 1 | 8 | 32);
    const int first = L->iNbNode;
    // Room for the n nodes is made first, as the loop below writes past the present count.
    if (!Node_AddNb(L, n)) return 0;
    // The view's frame is made from the selection, which therefore has to hold the pasted nodes
    // and nothing else.
    Node_SelectionFree(L);
    Selection_AddNodeNb(L, n);
    for (int k = 0; k < n; ++k) {
        std::memcpy(&L->pNode[L->iNbNode], block + 4 + 24 * size_t(k), 24);
        // The count goes up before the node is selected, so that the new node is already part of
        // the layer.
        ++L->iNbNode;
        Selection_AddNode(L, -1, 1, 0, 0);
    }
    (void)first;
    VIEW copy;
    View_FromStored(record, &copy);
    // The robot is taken only from the bytes after the record, and only when POVROBOT_IsSound
    // accepts them; otherwise the view is pasted without one.
    copy.robot = nullptr;
    if (robotSize > 0 && POVROBOT_IsSound(robot, size_t(robotSize)))
        copy.robot = static_cast<uint8_t*>(CloneMemoryBlock(robot, robotSize));
    copy.alias = aliasSize > 0 ? static_cast<uint8_t*>(CloneMemoryBlock(alias, aliasSize)) : nullptr;
    // Layout_CreateAView's success is read from the number of views: unchanged, or without a
    // current view, means that none was made, and the copies are freed.
    const int before = ps->edit.iNbView;
    Layout_CreateAView(ps, 0, false);
    if (ps->edit.iNbView == before || ps->currentView < 0) {
        if (copy.robot) AllocPtr2_(&copy.robot, 0, 0);
        if (copy.alias) AllocPtr2_(&copy.alias, 0, 0);
        return 0;
    }
    // The new view already has its number and frame; it now receives the copied settings and takes
    // over the robot.
    VIEW_Clonate(&ps->edit.pView[ps->currentView], copy);
    if (copy.alias) AllocPtr2_(&copy.alias, 0, 0);  // the clone holds its own
    Layout_CheckDocuments(&ps->edit, 0);
    Model_Calcul(5, &rectDrawWin);
    redraw(14);
    return 1;
}

void VIEW_Paste(PAPERSPACE* ps) {
    const std::optional<std::vector<uint8_t>> block = Clipboard_GetFlavor(kFlavourView);
    // A clipboard without a view is ignored in silence.
    if (!block || block->empty()) return;
    VIEW_PasteFlavour(ps, block->data(), block->size());
}

// ---- The view editor.

int VIEW_ViewEditor(LAYOUT* l, int index) {
    // The user works on the view itself and sees each change on the sheet. OK keeps it; Cancel
    // puts the settings back from the copy in st. The result is 1, 2 on Cancel, or 0 when no
    // window could be opened.
    if (!validIndex(l, index)) return 0;
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("LayOut", "EditView", &d)) return 0;
    // The floating slider changes the current view's opacity too and would get out of step with
    // the editor's own slider.
    if (PaperSpace.transparency) plat::HideWindow(PaperSpace.transparency);
    EDITORDATA st;
    st.d = d;
    st.l = l;
    // The range must be set before takeView fills the sliders, as they hold percentages.
    for (const char* sig : {"TrpD", "TrpB"}) plat::SetControlMinMax(GrabCRef(d, plat::FourCCFromText(sig), 0), 0, 100);
    takeView(&st, index);
    if (hwndDraw) {
        const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
        plat::MoveWindowTo(d, c.left + 3, c.top + 3);
    }
    // The handler keeps a pointer to st, a local variable, so it has to be removed before this
    // function returns.
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                   {{plat::kEventClassControl, plat::kEventControlHit},
                                                    {plat::kEventClassTextInput, plat::kEventTextInputUnicode},
                                                    {plat::kEventClassMouse, plat::kEventMouseWheelMoved},
                                                    {plat::kEventClassMouse, plat::kEventMouseDown}},
                                                   editorHandler, &st);
    plat::DeliverInputOfInterfaceWindow(d);
    // Lets secondary clicks on the two swatches reach editorHandler, which opens the large palette
    // for them.
    plat::SetControlReportsContextClicks(ctl(d, "ColB"));
    plat::SetControlReportsContextClicks(ctl(d, "ColF"));
    const int result = UTIL_ShowModalDialog(d, true);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(d, true);
    if (result != 1) {
        // Cancel: the view shown last is put back as it was when it was taken.
        VIEW& v = l->pView[st.index];
        const VIEW& s = st.saved;
        // Put back field by field rather than as a whole record: the live view owns pointers, such
        // as its picture, that may have been replaced since the copy was made.
        v.notPrinted = s.notPrinted, v.nameShown = s.nameShown, v.borderDrawn = s.borderDrawn;
        std::memcpy(v.background, s.background, sizeof v.background);
        std::memcpy(v.border, s.border, sizeof v.border);
        v.documentOpacity = s.documentOpacity, v.backgroundOpacity = s.backgroundOpacity;
        v.borderWidth = s.borderWidth;
        v.panX = s.panX, v.panY = s.panY, v.rotation = s.rotation, v.zoom = s.zoom;
        // A picture of another page is of no use, so it is dropped and can be made again for the
        // page put back.
        if (v.page != s.page) {
            v.page = s.page;
            if (v.kind == kViewPdf) {
                plat::DisposePixelMap(v.image);
                v.image = nullptr;
            }
        }
        redraw(14);
        return 2;
    }
    // The check boxes, the border width and the page do not mark the layout when they change, so
    // OK does it for them.
    l->flags |= kLayoutModified;
    return 1;
}

// ---- PDF pages.

int Layout_GetPDFDocumentPageNumber(const plat::PdfDocument* doc, int32_t count, const VIEW* view) {
    HWND d = nullptr;
    // Without a document or without the dialog, the first page is the answer.
    if (!doc || !UTIL_GetDialogFromNIB("LayOut", "PDFPageID", &d)) return 1;
    PDFPAGEINFO st;
    st.d = d;
    st.doc = doc;
    st.count = count;
    if (view) std::memcpy(st.name, view->name, sizeof st.name);
    plat::SetControlText(ctl(d, "DNam"), plat::StoredNameToUtf8(st.name));
    Edit_SetTextCtl(ctl(d, "PNum"), "1");
    // The pane paints from st, a local variable, so the connection is cut again before the
    // function returns.
    plat::SetUserPaneProcs(ctl(d, "PUsr"), paintPage, nullptr, &st);
    if (hwndDraw) CenterDialog(d, hwndDraw);
    plat::DeliverInputOfInterfaceWindow(d);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                   {{plat::kEventClassControl, plat::kEventControlHit},
                                                    {plat::kEventClassTextInput, plat::kEventTextInputUnicode},
                                                    {plat::kEventClassMouse, plat::kEventMouseWheelMoved}},
                                                   pageHandler, &st);
    plat::SetKeyboardFocus(d, ctl(d, "PNum"));
    // The result is not needed: st.chosen holds 1 unless OK stored another page.
    UTIL_ShowModalDialog(d, true);
    plat::RemoveEventHandler(h);
    plat::SetUserPaneProcs(ctl(d, "PUsr"), nullptr, nullptr, nullptr);
    UTIL_CloseModalDialog(d, true);
    return st.chosen;
}

int VIEW_CountPagesInPDFDOcument(const LAYOUT* l, int index) {
    if (!validIndex(l, index) || l->pView[index].kind != kViewPdf) return 0;
    // Asks the open document itself and not the stored pageCount.
    return plat::PdfPageCount(l->pView[index].pdf);
}

void VIEW_ChangeDisplayedPDFPage(LAYOUT* l, int index) {
    if (!validIndex(l, index) || l->pView[index].kind != kViewPdf) return;
    VIEW& v = l->pView[index];
    // Cancelling the dialog gives 1, so the view then shows its first page.
    v.page = Layout_GetPDFDocumentPageNumber(v.pdf, plat::PdfPageCount(v.pdf), &v);
    // The picture belongs to the page shown before; dropping it makes the next drawing use the new
    // one.
    plat::DisposePixelMap(v.image);
    v.image = nullptr;
    l->flags |= kLayoutModified;
    redraw(6);
}

int VIEW_ScrollPDFPage(LAYOUT* l, int index, int step) {
    if (!validIndex(l, index) || l->pView[index].kind != kViewPdf) return 0;
    VIEW& v = l->pView[index];
    // A single page has nowhere to go, but the wheel still counts as used, hence 1; 0 means the
    // view is no PDF.
    if (v.pageCount == 1) return 1;
    // A positive step goes back through the document. On page 5 of 6 a step of -3 gives 8, which
    // is brought back to 6 with a sound; a step of 5 gives 0, brought up to 1.
    v.page -= step;
    if (v.page > v.pageCount) {
        v.page = v.pageCount;
        Sound(2);
    } else if (v.page <= 0) {
        v.page = 1;
        Sound(2);
    }
    char text[256];
    std::snprintf(text, sizeof text, "PDF page %i", int(v.page));
    SBAR_Action(0x801000, 2, text, 0, &COLOR_TIPYELLOW, 0, nullptr);
    plat::DisposePixelMap(v.image);
    v.image = nullptr;
    l->flags |= kLayoutModified;
    redraw(6);
    return 1;
}

// ---- The mouse on the sheet.

bool VIEW_DoubleClick(int x, int y, uint32_t modifiers) {
    PAPERSPACE& ps = PaperSpace;
    const int hit = VIEW_MatchBySurface(&ps.edit, x, y, ps.currentView);
    // A double click beside the views changes nothing, yet it is reported as handled like the
    // rest.
    if (hit < 0) return true;
    if ((modifiers & plat::kModShift) && hit == ps.currentView) {
        Layout_SetCurrentView(&ps, hit);  // deselects it
        return true;
    }
    // Layout_SetCurrentView deselects the view that is already current. Deselecting it first means
    // the call below ends with the hit view selected, even when it was the current one.
    if (ps.currentView >= 0) Layout_SetCurrentView(&ps, ps.currentView);
    Layout_SetCurrentView(&ps, hit);
    ps.menuView = hit;
    if (modifiers & plat::kModCmd) Command_Post(1131);
    return true;
}

namespace {

// The centre and size of the view's frame in window pixels; false without a frame.
bool frameBox(const LAYOUT* l, int index, double* cx, double* cy, double* w, double* h) {
    // The box around the contour's points. For a turned frame it is the upright box around it,
    // larger than the frame itself.
    std::vector<plat::PointF> pts;
    if (!VIEW_GetContour(l, index, &pts) || pts.empty()) return false;
    double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (const plat::PointF& p : pts)
        x0 = std::min(x0, double(p.x)), x1 = std::max(x1, double(p.x)), y0 = std::min(y0, double(p.y)),
        y1 = std::max(y1, double(p.y));
    *cx = (x0 + x1) / 2, *cy = (y0 + y1) / 2, *w = x1 - x0, *h = y1 - y0;
    return true;
}

}  // namespace

void VIEW_ZoomOnPoint(LAYOUT* l, int index, float factor, int mx, int my) {
    if (!validIndex(l, index)) return;
    VIEW& v = l->pView[index];
    if (v.kind != kViewNothing) {
        double cx = 0, cy = 0, w = 0, h = 0;
        frameBox(l, index, &cx, &cy, &w, &h);
        // Millimetres of paper per pixel; the document's centre lies at the frame's centre moved by the pan (down
        // the screen for a larger pan y), and the point under the mouse stays where it is.
        const double mm = 10.0 / Layout_PixelsPerCm();
        const double docX = cx + v.panX / mm, docY = cy + v.panY / mm;
        // The document's centre moves away from the mouse by the factor: with the centre at 100,
        // the mouse at 150 and a factor of 2, it goes to 150 - 2 * 50 = 50. The pan is then this
        // new centre measured from the frame's.
        const double nx = mx - factor * (mx - docX), ny = my - factor * (my - docY);
        v.zoom *= factor;
        v.panX = float((nx - cx) * mm);
        v.panY = float((ny - cy) * mm);
        l->flags |= kLayoutModified;
        redraw(6);
    }
    Layout_ResetRedrawTimer();
}

void VIEW_Pan(LAYOUT* l, int index, int dx, int dy) {
    if (!validIndex(l, index) || l->pView[index].kind == kViewNothing) return;
    VIEW& v = l->pView[index];
    const double mm = 10.0 / Layout_PixelsPerCm();
    // The mouse moves in pixels and the pan is kept in millimetres of paper: 20 pixels at 40 to
    // the centimetre add 5 mm, whatever the zoom.
    v.panX += float(mm * dx);
    v.panY += float(mm * dy);  // the pan's y goes down the sheet, as the window's
    l->flags |= kLayoutModified;
    redraw(6);
}

void VIEW_ZoomFenetre(LAYOUT* l, int index, const MODELRECT* r) {
    if (!validIndex(l, index) || !r || l->pView[index].kind == kViewNothing) return;
    VIEW& v = l->pView[index];
    double cx = 0, cy = 0, w = 0, h = 0;
    frameBox(l, index, &cx, &cy, &w, &h);
    const double byHeight = h / double(r->bottom - r->top), byWidth = w / double(r->right - r->left);
    // The smaller ratio brings the whole rectangle into the frame: a frame of 400 x 300 and a
    // rectangle of 100 x 100 give 4 and 3, so 3 is taken. A ratio that is no number falls to
    // byWidth, which the next test checks.
    const double f = std::isnan(byHeight) || std::isnan(byWidth) || byWidth <= byHeight ? byWidth : byHeight;
    if (!std::isfinite(f) || f <= 0) return;  // a rectangle without width or height zooms nothing
    const double mm = 10.0 / Layout_PixelsPerCm();
    const int sx = (r->left + r->right) / 2, sy = (r->top + r->bottom) / 2;
    v.zoom *= f;
    // Brings the rectangle's middle to the frame's middle. With cx = 200, sx = 150, no pan and f =
    // 3, the document's centre goes 150 pixels to the right. The old pan is scaled too, as it is a
    // distance on the document being enlarged.
    v.panX = float(mm * f * (cx - sx + v.panX / mm));
    v.panY = float(mm * f * (cy - sy + v.panY / mm));
    l->flags |= kLayoutModified;
    redraw(6);
    Layout_ResetRedrawTimer();
}

bool VIEW_PointInCurrentView(int x, int y) { return VIEW_MatchByCurrentView(&PaperSpace.edit, x, y); }
// Without a current view the index is -1 and VIEW_Pan does nothing; the zoom to a rectangle below
// behaves the same way.
void VIEW_PanCurrentView(int dx, int dy) { VIEW_Pan(&PaperSpace.edit, PaperSpace.currentView, dx, dy); }
void VIEW_ZoomCurrentViewToRect(const MODELRECT* r) { VIEW_ZoomFenetre(&PaperSpace.edit, PaperSpace.currentView, r); }

bool VIEW_WheelOverCurrentView(float factor, int step, int x, int y, uint32_t modifiers) {
    PAPERSPACE& ps = PaperSpace;
    // False tells the caller that the wheel was not over the current view and is still free for
    // other use.
    if (!VIEW_MatchByCurrentView(&ps.edit, x, y)) return false;
    // Command turns PDF pages, Option changes the opacity by `step` percent, and no key zooms
    // about the mouse. With both keys held, Command wins.
    if (modifiers & plat::kModCmd) {
        if (VIEW_ScrollPDFPage(&ps.edit, ps.currentView, step)) Layout_ResetRedrawTimer();
    } else if (modifiers & plat::kModOption) {
        VIEW_SetTranparency(&ps.edit, ps.currentView, step, 0);
        Layout_ResetRedrawTimer();
    } else {
        VIEW_ZoomOnPoint(&ps.edit, ps.currentView, factor, x, y);
    }
    return true;
}

void Layout_ResetRedrawTimer() {
    // Wheel and slider steps call this one after another. They share the one timer number, so a
    // quick run of steps sets the same timer again instead of piling up several.
    if (hwndDraw) SetTimer(hwndDraw, 9, 300);
}

// ---- The transparency slider.

namespace {

plat::OSStatus transparencyHandler(plat::HandlerCall*, plat::Event& e, void*) {
    HWND w = PaperSpace.transparency;
    ControlRef c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    if (!w || !c || c != GrabCRef(w, plat::FourCC("TPot"), 0)) return plat::eventNotHandledErr;
    // Acts on the view that is current when the slider moves, which need not be the one the window
    // was opened for. The slider shows transparency, so its value is turned into opacity.
    VIEW_SetTranparency(&PaperSpace.edit, PaperSpace.currentView, 100 - int(UTIL_GetValueCtrl(c)), 1);
    Layout_ResetRedrawTimer();
    return plat::noErr;
}

}  // namespace

void VIEW_GetTransparency(PAPERSPACE* ps, LAYOUT* l, int index) {
    if (!ps || !validIndex(l, index)) return;
    // The window is made at the first use and kept. Its handler is installed only here, so opening
    // the slider again does not make it answer twice.
    if (!ps->transparency) {
        ps->transparency = plat::CreateWindowFromInterface("LayOut", "Transparency");
        if (!ps->transparency) return;
        plat::SetControlMinMax(GrabCRef(ps->transparency, plat::FourCC("TPot"), 0), 0, 100);
        plat::InstallEventHandler(plat::GetWindowEventTarget(ps->transparency),
                                  {{plat::kEventClassControl, plat::kEventControlHit}}, transparencyHandler, nullptr);
    }
    HWND w = ps->transparency;
    ControlRef slider = GrabCRef(w, plat::FourCC("TPot"), 0);
    const plat::Rect b = plat::GetControlBounds(slider);
    const plat::Rect frame = plat::GetWindowFrameBounds(w), content = plat::GetWindowContentBounds(w);
    const plat::PointF mouseAt = plat::GetGlobalMouse();
    // The slider's middle under the mouse, never left of the screen nor above the menu bar.
    const int menuBar = hwndMain ? std::max(0, plat::GetWindowContentBounds(hwndMain).top) : 0;
    // The slider's bounds are relative to the content but the window is placed by its frame, so
    // the borders and the title bar are taken off as well.
    int left = int(mouseAt.x) - (b.left + b.right) / 2 - (content.left - frame.left);
    int top = int(mouseAt.y) - (b.top + b.bottom) / 2 - (content.top - frame.top);
    if (left < 0) left = 10;
    if (top < menuBar) top = menuBar + 10;
    plat::MoveWindowTo(w, left, top);
    // Set before the window appears, so the slider opens at the view's present transparency: an
    // opacity of 0.25 shows as 75.
    UTIL_SetValueCtrl(slider, int((1.0f - l->pView[index].documentOpacity) * 100.0f));
    plat::ShowWindow(w);
}

void VIEW_DeleteAttachements(LAYOUT* l, int index, uint8_t robotFile, uint8_t document) {
    if (!l || index < 0 || index >= l->iNbView) return;
    const VIEW& v = l->pView[index];
    FSRef pdf{};
    uint8_t notResolved = 0;
    // Nothing is moved unless the view's robot is valid and its document has been found; without
    // that path the robot file could not be located either.
    if (!POVROBOT_IsRobotValidInView(&v, &pdf, &notResolved) || notResolved || !pdf.path[0]) return;
    const std::string path = pdf.path;
    if (robotFile) {
        const size_t slash = path.rfind('/');
        FSRef folder{};
        // The robot's file is looked for in the folder of the PDF document; a path without a slash
        // stands for the current folder.
        std::snprintf(folder.path, sizeof folder.path, "%s", slash == std::string::npos ? "." : path.substr(0, slash).c_str());
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::string own = v.file.path;
        // A path that ends in a slash gives no name, and the name of the view's own file is used
        // instead.
        if (name.empty() && !own.empty()) name = own.substr(own.rfind('/') + 1);
        if (!name.empty()) {
            // A writable copy with its closing zero, which is what data() of a vector of
            // characters can offer the call below.
            std::vector<char> buffer(name.begin(), name.end());
            buffer.push_back(0);
            FSRef found{};
            // The file moved is the one the search reports, and it goes to the trash, from which
            // the user can take it back.
            if (POVROBOT_CheckRobotWithName(buffer.data(), &folder, &found)) plat::MoveToTrash(found.path);
        }
    }
    if (document) plat::MoveToTrash(pdf.path);
}

void Layout_DeleteAllViewsAttachements(PAPERSPACE* ps, int index, uint8_t robotFiles, uint8_t documents) {
    // The index counts the stored layouts, not their views; a layout still open in the editor and
    // not yet stored has none.
    if (!ps || index < 0 || index >= int(ps->layouts.size())) return;
    LAYOUT& l = ps->layouts[size_t(index)];
    if (Layout_HasViewsWithRobot(&l))
        for (int j = 0; j < l.iNbView; ++j) VIEW_DeleteAttachements(&l, j, robotFiles, documents);
    // The thumbnail files are named after the layout in its file-safe form, so this has to run
    // while the layout still bears the name they were written under.
    const std::string safe = Layout_FileSafeName(l.name);
    for (const char* suffix : {".thumbnail", ".jpg"}) {
        FSRef found{};
        if (FILE_IsFileInCompanionFolderOfCurrentDocument((safe + suffix).c_str(), &found))
            plat::MoveToTrash(found.path);
    }
}

