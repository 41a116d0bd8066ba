/*
 * Runs a layout's life in the editor: making it, entering and leaving its sheet, arranging its
 * views, linking their documents, and deleting, renaming or duplicating it. Editing happens on
 * ps->edit, a working copy taken from ps->layouts and written back by
 * PaperSpace_AddOrUpdateLayout; ps->current is its index there, -1 while it is new and -2 once it
 * is deleted. Entering paper space parks the model's drawing state, undo journal, unit and
 * autosave switch, and leaving restores them, so the two calls must come in pairs. A view and its
 * frame object in the draft layer are tied by name alone, so code that deletes or renames one must
 * take care of the other.
 */
#include "viewpoints/layoutedit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dimensions/cotation.h"
#include "display/lights/sources2.h"
#include "display/sunstudy/sunbar.h"
#include "display/capture.h"
#include "documents/filecmds.h"
#include "documents/filestate.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/grids.h"
#include "drawing/stamp.h"
#include "managers/imagepool.h"
#include "managers/objectmanager.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/objectdata.h"
#include "model/object.h"
#include "model/vector.h"
#include "panels/grid.h"
#include "platform/alerts.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/pdfdocs.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/metrics.h"
#include "view/depthfilter.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "viewpoints/layoutdraw.h"
#include "viewpoints/layoutviews.h"
#include "viewpoints/povrobot.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/files.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

uint8_t bReshowLayout = 0;

namespace {

using ExitProc = void (*)(PAPERSPACE*);
// The way PaperSpace_QuitLayoutEditor leaves the sheet. PaperSpace_SetExitLayoutEditorProc chooses
// it; the transient exit sets it back to the ordinary one, so that a throwaway sheet does not
// decide how the next one is closed.
ExitProc LayoutEditorExitProcPtr = PaperSpace_ExitLayoutEditor;
// A transient exit stores *pCurPov here just before the model's state returns, and a transient
// entry copies it back, so the sheet reappears with the view it was left with.
POV TransiantPOVSave{};
UNDOSYSTEM* g_modelUndo = nullptr;  // the model's journal while paper space keeps its own
uint8_t g_autoSaveSaved = 0;
int32_t g_unitSaved = 0;
int g_modelDepth = -1;  // where the model's drawing state lies on the state stack while paper space is in force
// The model's palettes hidden while a sheet is edited, shown again on leaving it.
bool g_sourcesWereShown = false;
bool g_sunWasShown = false;

// The control travels in the event as a 64-bit integer, hence the two casts. The handlers take a
// null result as an event that is not theirs.
ControlRef hitControl(plat::Event& e) {
    return reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
}

void redraw(int flags) {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, flags);
}

// The draft slot of the edit layout's draft layer, or -1.
int slotOfDraft(const LAYER* layer) {
    // The table pointer is tested in the loop condition, so without a table the loop ends at once
    // and the answer is -1.
    for (int s = iFirstDraftLayer; pDraftLayer && s <= iLastDraftLayer; ++s)
        if (pDraftLayer[s] == layer) return s;
    return -1;
}

void setTitle(const PAPERSPACE* ps) {
    if (!hwndDraw) return;
    const std::string sheet = Layout_TitleWithSize(plat::StoredFieldToUtf8(ps->edit.name), ps->edit);
    plat::SetWindowTitle(hwndDraw, sheet);
    // Docked, the drawing window is a pane of the main window, whose title the desktop shows: it names the sheet
    // shown, not the model's view left behind.
    HWND frame = DRAW_FrameWindow();
    if (frame && frame != hwndDraw) {
        const char* slash = std::strrchr(szCurFileName, '/');
        plat::SetWindowTitle(frame, plat::MacRomanToUtf8(szTitre) + " (" + plat::PathDisplayText(slash ? slash + 1 : szCurFileName) +
                                        ") " + sheet);
    }
}

// ---- The new-layout dialog.

constexpr int kDensities[14] = {72, 225, 300, 360, 508, 600, 720, 1200, 1440, 1600, 2400, 2880, 4800, 9600};

// Shared by the dialog's event handler and its preview pane, which both receive its address as
// user data. It lives on the stack of runLayoutDialog, so neither may still be installed when that
// function returns.
struct NEWLAYOUTDIALOG {
    HWND d = nullptr;
    PAPERSPACE* ps = nullptr;
    uint8_t acceptSameName = 0;
};

// The parameter is a reference to an array of five characters, the terminator included, so the
// compiler accepts four-character signatures and refuses other lengths.
ControlRef ctl(HWND d, const char (&sig)[5]) { return GrabCRef(d, plat::FourCC(sig), 0); }

void showPages(HWND d, const LAYOUT& l) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(l.sheet.pagesX));
    Static_SetTextCtrl(ctl(d, "XgPn"), text);
    std::snprintf(text, sizeof text, "%d", int(l.sheet.pagesY));
    Static_SetTextCtrl(ctl(d, "YgPn"), text);
}

// The preview pane: the sheet scaled into the pane, its page grid, the page numbers and the printable size.
void paintPreview(plat::Control* c, plat::Context* cx, void* user) {
    const auto* st = static_cast<const NEWLAYOUTDIALOG*>(user);
    if (!st || !cx) return;
    const LAYOUT& l = st->ps->edit;
    const plat::Rect b = plat::GetControlBounds(c);
    const double bw = b.right - b.left, bh = b.bottom - b.top;
    plat::SetFillColour(cx, {1, 1, 1, 1});
    plat::FillRect(cx, {0, 0, bw, bh});
    double page[4];
    plat::PageFormatPageRect(l.sheet.print.format, page);
    const int nx = std::max(1, int(l.sheet.pagesX)), ny = std::max(1, int(l.sheet.pagesY));
    const int W = nx * int(page[2] - page[0]), H = ny * int(page[3] - page[1]);
    if (W <= 0 || H <= 0) return;
    // The tighter direction decides, so the whole sheet fits. Two pages of 595 x 842 side by side
    // in a 300 x 200 pane: W = 1190 and H = 842 give ratios 3.97 and 4.21, so s = 1 / 4.21, sw =
    // 283 and sh = 199.
    const float s = 1.0f / std::max(float(H) / float(bh), float(W) / float(bw));
    const int sw = std::min(int(std::lround(W * s)), int(bw) - 1), sh = std::min(int(std::lround(H * s)), int(bh) - 1);
    // Cells are whole pixels, so that the printer pages come out equally wide; the remainder is
    // given up. In the example above cw = 283 / 2 = 141, the sheet is drawn 282 wide, and x = 9
    // centres it.
    const int cw = sw / nx, ch = sh / ny;
    const double x = (bw - nx * cw) / 2, y = (bh - ny * ch) / 2, w = nx * cw, h = ny * ch - 0.5;
    // Painting also records where the sheet was drawn, as top, left, bottom, right and offset by
    // the pane's own bounds. The drawing itself uses coordinates that start at the pane's corner,
    // so the two must not be mixed.
    DocumentPrintData.sheet[0] = int16_t(b.top + y), DocumentPrintData.sheet[1] = int16_t(b.left + x);
    DocumentPrintData.sheet[2] = int16_t(b.top + y + ny * ch), DocumentPrintData.sheet[3] = int16_t(b.left + x + w);
    plat::SetAntialias(cx, true);
    plat::SetFillColour(cx, {0.75, 0.75, 0.75, 1});
    plat::FillRect(cx, {x, y, x + w, y + h});
    plat::SetStrokeColour(cx, {0.5, 0.5, 0.5, 1});
    plat::SetFillColour(cx, {0.5, 0.5, 0.5, 1});
    plat::SetLineWidth(cx, 0.5);
    for (int i = 0; i <= ny; ++i) plat::StrokeLine(cx, x, y + i * h / ny, x + w, y + i * h / ny);
    for (int j = 0; j <= nx; ++j) plat::StrokeLine(cx, x + j * w / nx, y, x + j * w / nx, y + h);
    plat::SetFont(cx, "Arial", 10);
    if (nx > 1 || ny > 1) {
        int n = 1;
        for (int i = 0; i < ny; ++i)
            for (int j = 0; j < nx; ++j) {
                char num[16];
                std::snprintf(num, sizeof num, "%d", n++);
                plat::DrawText(cx, x + 3 + j * cw, y + 10 + i * ch, num);
            }
    }
    char label[64];
    const double hr = int(l.sheet.print.format.hRes), vr = int(l.sheet.print.format.vRes);
    // Format units divided by units per inch give inches, times 2.54 gives centimetres: 595 units
    // at 72 per inch print as 21.0. The size is that of the printable pages together, without the
    // paper's margins.
    std::snprintf(label, sizeof label, "%.1f x %.1f cm", W * 2.54 / hr, H * 2.54 / vr);
    plat::SetFont(cx, "Arial", 14);
    const plat::TextExtent e = plat::MeasureText(cx, label);
    plat::SetFillColour(cx, {0.25, 0.25, 0.25, 1});
    plat::DrawText(cx, x + (w - e.width) / 2, y + (h + e.ascent - e.descent) / 2, label);
}

// The window's present title is fed back in. This works because Layout_TitleWithSize cuts the old
// size off before it appends the new one.
void refreshDialog(NEWLAYOUTDIALOG* st) {
    plat::InvalidateControl(ctl(st->d, "Page"));
    plat::SetWindowTitle(st->d, Layout_TitleWithSize(plat::GetWindowTitle(st->d), st->ps->edit));
}

// The name on OK: stripped, refused when another layout has it (ignoring case).
bool acceptName(NEWLAYOUTDIALOG* st) {
    // The stripped name is what gets tested and stored, so a field that strips down to nothing is
    // refused as empty. A refusal returns false and the handler then keeps the dialog open.
    const std::string name = Layout_StripName(plat::GetControlText(ctl(st->d, "PNam")));
    PAPERSPACE* ps = st->ps;
    const char* own = ps->current >= 0 && ps->current < int(ps->layouts.size()) ? ps->layouts[size_t(ps->current)].name
                                                                               : ps->edit.name;
    // During a page set-up the layout is already in the list, and the search for duplicates would
    // find the layout itself. With acceptSameName its own name, compared without regard to case,
    // passes; another layout's name is still refused.
    const bool same =
        st->acceptSameName && plat::SameTextIgnoringCase(name, plat::StoredFieldToUtf8(own, sizeof ps->edit.name));
    if (name.empty() || (!same && Layout_NameExists(ps, name) >= 0)) {
        Sound(1);
        Sound(1);
        MessageBoxText(st->d, UTIL_ShownParamText(LS(715), name), UTIL_MacRomanToUtf8(LS(7)), 0x8081);
        return false;
    }
    plat::StoreUtf8Name(ps->edit.name, name);
    // A stored layout gets the new name in the list at once and not only in the working copy, so
    // both agree before the sheet is next stored. The fields have the same size, so the whole
    // field is copied, terminator included.
    if (ps->current >= 0 && ps->current < int(ps->layouts.size()))
        std::memcpy(ps->layouts[size_t(ps->current)].name, ps->edit.name, sizeof ps->edit.name);
    else if (ps->current == -1)
        PaperSpace_ComboListNewLayout(ps);  // listed in the combos from now on, not only once stored
    return true;
}

// Handles the hits of the new-layout dialog and ends it with the code that runLayoutDialog
// returns: 1 for OK, 2 for Cancel, 3 for page set-up. A page count is written straight into the
// edit layout, because the preview and the title read their numbers from there.
plat::OSStatus newLayoutHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<NEWLAYOUTDIALOG*>(user);
    HWND d = st->d;
    ControlRef c = hitControl(e);
    if (!c) return plat::eventNotHandledErr;
    LAYOUT& l = st->ps->edit;
    if (c == ctl(d, "PgeX") || c == ctl(d, "PgeY")) {
        // The count is held to 1 to 20 whatever the control reports: 0 becomes 1 and 35 becomes
        // 20. It is then stored in the sheet and shown again as text.
        const int v = std::clamp(int(UTIL_GetValueCtrl(c)), 1, 20);
        (c == ctl(d, "PgeX") ? l.sheet.pagesX : l.sheet.pagesY) = v;
        showPages(d, l);
        refreshDialog(st);
    } else if (c == ctl(d, "Canc")) {
        UTIL_EndModalDialog(d, 2);
    } else if (c == ctl(d, "Prnt")) {
        // Code 3 means that the dialog is not finished: Layout_ChangePageSetUp goes round its loop
        // again on it, and Layout_CreateAndEditNew returns it with the edit layout kept.
        UTIL_EndModalDialog(d, 3);
        Command_Post(502);
    } else if (c == ctl(d, "OK__")) {
        if (acceptName(st)) UTIL_EndModalDialog(d, 1);
    } else {
        return plat::eventNotHandledErr;
    }
    return plat::noErr;
}

// Runs the dialog on the edit layout: 1 OK, 2 Cancel, 3 page set-up.
int runLayoutDialog(PAPERSPACE* ps, bool askName, bool fromLayout, uint8_t acceptSameName) {
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("LayOut", "NewLayout", &d)) return 2;
    NEWLAYOUTDIALOG st{d, ps, acceptSameName};
    LAYOUT& l = ps->edit;
    // The page format at the screen's resolution, as the preview measures it.
    plat::SetUserPaneProcs(ctl(d, "Page"), paintPreview, nullptr, &st);
    for (const char* sig : {"PgeX", "PgeY"}) plat::SetControlMinMax(GrabCRef(d, plat::FourCCFromText(sig), 0), 1, 20);
    UTIL_SetValueCtrl(ctl(d, "PgeX"), l.sheet.pagesX);
    UTIL_SetValueCtrl(ctl(d, "PgeY"), l.sheet.pagesY);
    showPages(d, l);
    // The index counts from 0 and the control from 1, hence the + 1 below. Entry 2, which is 300,
    // stands unless the sheet's resolution equals a listed density: 600 is entry 5 and sets the
    // control to 6.
    int density = 2;
    if (fromLayout)
        for (int k = 0; k < 14; ++k)
            if (double(kDensities[k]) == l.sheet.hRes) density = k;
    UTIL_SetValueCtrl(ctl(d, "Dens"), density + 1);
    plat::SetControlText(ctl(d, "PNam"), plat::StoredFieldToUtf8(l.name));
    if (!askName) {
        UTIL_SetItemVisibilityCtrl(ctl(d, "PNam"), false);
        UTIL_SetItemVisibilityCtrl(ctl(d, "2Hid"), false);
    } else {
        plat::SetKeyboardFocus(d, ctl(d, "PNam"));
    }
    plat::SetWindowTitle(d, Layout_TitleWithSize(plat::GetWindowTitle(d), l));
    if (hwndDraw) CenterDialog(d, hwndDraw);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}},
                                                   newLayoutHandler, &st);
    const int result = UTIL_ShowModalDialog(d, true);
    // Handler and pane drawing both hold the address of the local st, so both are taken off before
    // the function returns. A repaint during the closing would otherwise read a dead stack frame.
    plat::RemoveEventHandler(h);
    plat::SetUserPaneProcs(ctl(d, "Page"), nullptr, nullptr, nullptr);
    UTIL_CloseModalDialog(d, true);
    return result;
}

// Resets the layout but keeps the upper seven bits of its flags. The low nine become 0x1FD, that
// is bit 1 off and the rest on. PaperSpace_EnterPaperSpace reads bits 1 to 8 as display switches,
// so a new sheet starts with the first of these eight off and the other seven on.
void newLayoutDefaults(LAYOUT* l) {
    const uint16_t upper = l->flags & 0xFE00;
    *l = LAYOUT{};
    std::strcpy(l->name, "Layout");
    l->flags = uint16_t(upper | 0x01FD);
}

// ---- Views.

int currentViewOk(const PAPERSPACE* ps) {
    return ps->currentView >= 0 && ps->currentView < ps->edit.iNbView ? 1 : 0;
}

// The frame object of a view in the draft layer: the first whose name equals the frame name, ignoring case.
// The nodes of a frame that nothing else of the layer holds: no other object, no facet, no dimension, and no
// vector that leads out of the frame. Taken before the frame object goes; sorted from the highest index.
std::vector<int> nodesOnlyOfFrame(const LAYER* l, int frame) {
    std::vector<int> only;
    if (!l || frame < 0 || frame >= l->iNbObject) return only;
    const OBJECT& f = l->pObject[frame];
    // One mark per node of the layer for belonging to the frame, one for being held by something
    // else. The answer is the nodes with the first mark and not the second.
    std::vector<char> inFrame(size_t(std::max(0, l->iNbNode)), 0), held(inFrame.size(), 0);
    for (int k = 0; k < f.iNbNode && f.pNodeList; ++k)
        if (f.pNodeList[k] >= 0 && f.pNodeList[k] < l->iNbNode) inFrame[size_t(f.pNodeList[k])] = 1;
    // The index arrives unsigned, so one test refuses both ends: -1 becomes 4294967295 and falls
    // outside the list just as an index past its end does.
    auto hold = [&](uint32_t n) {
        if (n < held.size()) held[n] = 1;
    };
    for (int o = 0; o < l->iNbObject; ++o)
        if (o != frame)
            for (int k = 0; k < l->pObject[o].iNbNode && l->pObject[o].pNodeList; ++k)
                hold(uint32_t(l->pObject[o].pNodeList[k]));
    for (int i = 0; i < l->iNbFacet && l->pFacet; ++i) {
        const uint32_t* w = FACET_NodeWords(&l->pFacet[i]);
        for (int k = 0; w && k < FACET_NodeCount(&l->pFacet[i]); ++k) hold(w[k] & NODEWORD_INDEX);
    }
    for (int i = 0; i < l->iNbCotation && l->pCotation; ++i)
        for (int k = 0; k < l->pCotation[i].iNbNode && l->pCotation[i].piNode; ++k)
            hold(uint32_t(l->pCotation[i].piNode[k]) & 0x3fffffffu);
    // A line with both ends in the frame holds nothing, since it is part of the frame. A line with
    // one end outside holds its ends: with frame nodes 0 to 3 and a line from 3 to 7, node 3 stays
    // and the result is 2, 1, 0.
    for (int i = 0; i < l->iNbVector && l->pVector; ++i) {
        const uint32_t a = uint32_t(l->pVector[i].iNode1), b = uint32_t(l->pVector[i].iNode2);
        if (a < inFrame.size() && b < inFrame.size() && inFrame[a] != inFrame[b]) hold(a), hold(b);
    }
    // Highest index first, so that when Layout_DeleteAView removes the nodes one by one, the
    // closing of a gap cannot renumber an index still to come.
    for (size_t n = inFrame.size(); n-- > 0;)
        if (inFrame[n] && !held[n]) only.push_back(int(n));
    return only;
}

// Finds the object that frames a view by rebuilding the frame name from the view's number and
// comparing it with the names in the draft layer; the first match wins. It gives -1 without a
// draft layer, for an index out of range, or when the frame has been deleted, so callers must
// expect a view without a frame.
int frameObject(const LAYOUT* l, int index) {
    if (!l || !l->draft || index < 0 || index >= l->iNbView) return -1;
    char name[40];
    View_FrameName(l->pView[index].number, name);
    for (int i = 0; i < l->draft->iNbObject; ++i)
        if (_stricmp(l->draft->pObject[i].szName, name) == 0) return i;
    return -1;
}

}  // namespace

// ---- Sheet geometry and title.

void Layout_SheetFromPageFormat(LAYOUT_PAPERSHEET* s) {
    // The printable rectangle lies inside the paper's, in the same units, so each margin is the
    // distance between two matching sides.
    const plat::PageFormat& f = s->print.format;
    double P[4], Q[4];
    plat::PageFormatPaperRect(f, P);
    plat::PageFormatPageRect(f, Q);
    // Millimetres per format unit. At 72 units per inch k is about 0.353, so paper 595 units wide
    // becomes 209.9 mm, and a left margin of 18 units becomes 6.35 mm.
    const double k = double(25.4f / float(f.hRes));
    // Rectangles are {left, top, right, bottom}.
    s->paperHeight = (P[3] - P[1]) * k, s->paperWidth = (P[2] - P[0]) * k;
    s->pageHeight = (Q[3] - Q[1]) * k, s->pageWidth = (Q[2] - Q[0]) * k;
    s->marginTop = (Q[1] - P[1]) * k, s->marginLeft = (Q[0] - P[0]) * k;
    s->marginBottom = (P[3] - Q[3]) * k, s->marginRight = (P[2] - Q[2]) * k;
}

// The printer pages lie edge to edge, and the margins are counted once, around the whole block.
// Two pages of 190 mm across with margins of 10 mm on both sides make 2 * 190 + 20 = 400 mm.
// Either result may be left out with a null pointer.
void Layout_SheetSize(const LAYOUT_PAPERSHEET& s, double* width, double* height) {
    if (width) *width = s.pagesX * s.pageWidth + s.marginLeft + s.marginRight;
    if (height) *height = s.pagesY * s.pageHeight + s.marginTop + s.marginBottom;
}

std::string Layout_TitleWithSize(const std::string& title, const LAYOUT& l) {
    // A size from an earlier call is cut off first, so the function can be applied to its own
    // result without piling up sizes.
    std::string t = title;
    const size_t cut = t.find(" (");
    if (cut != std::string::npos) t.resize(cut);
    const plat::PageFormat& f = l.sheet.print.format;
    double P[4];
    plat::PageFormatPaperRect(f, P);
    const int hres = int(f.hRes), vres = int(f.vRes);
    // Each sheet of paper is rounded to whole millimetres before it is multiplied by the page
    // count: 595 units at 72 per inch give 209.9, rounded to 210, and two pages across read 420mm.
    // Full paper sizes are counted here, whereas Layout_SheetSize adds printable pages and one set
    // of margins, so the two differ for several pages.
    auto r = [](float diff, int res) { return std::round(double(diff * 2.54f) * 10.0 / res); };
    const int w = int(l.sheet.pagesX * r(float(P[2] - P[0]), std::max(1, hres)));
    const int h = int(l.sheet.pagesY * r(float(P[3] - P[1]), std::max(1, vres)));
    char text[100];
    std::snprintf(text, sizeof text, "%s (%imm x %imm)", t.c_str(), w, h);
    return text;
}

// ---- Entering and leaving.

void PaperSpace_EnterPaperSpace(PAPERSPACE* ps, uint8_t transient) {
    if (!ps || ps->inPaperSpace) return;
    // The depth is read before the save adds its level, so that it names the place of the model's
    // state for PaperSpace_WithWholeDocument. The save must come before the assignments that
    // follow, which overwrite the drawing globals with the sheet's.
    g_modelDepth = UTIL_DrawStackDepth();
    UTIL_SavDrawParam(0);
    g_modelUndo = pUndoSystem;
    g_autoSaveSaved = bAutoSave;
    g_unitSaved = iWorldUnitCode;
    if (transient) *pCurPov = TransiantPOVSave;
    PaperSpace_PutDraftTableInForce();
    // A layout may arrive without a draft layer, as a new one does; it gets one here. Code that
    // draws on the sheet or adds views to it therefore has to run after this entry.
    if (!ps->edit.draft) ps->edit.draft = Layout_CreateNewDraftLayer(-1);
    const int slot = slotOfDraft(ps->edit.draft);
    // The first and last layer are both set to the draft's slot, so the layer range in force is
    // the sheet's drawing alone.
    if (slot >= 0) {
        iFirstLayer = iLastLayer = slot;
        pLayerCur = ps->edit.draft;
    }
    iLastShow = 1;
    flCotationViewScale = 1.0f;
    if (!transient && pCurPov) {
        pCurPov->flOrthoScale = 1.0f;
        pCurPov->flPanX = pCurPov->flPanY = 0;
        pCurPov->iRenderType = 0;
        pCurPov->iViewKind = 1;
        // The layout's display switches of the editor's view come back.
        static const int bits[8] = {3, 4, 13, 14, 15, 16, 23, 24};
        // Bit k + 1 of the layout's flags drives the view flag whose position is bits[k]: layout
        // bit 1 sets or clears view bit 3, and layout bit 8 does so for view bit 24. Cleared
        // switches are written too, so nothing of the model's view shows through in these
        // positions.
        for (int k = 0; k < 8; ++k) {
            const uint32_t m = 1u << bits[k];
            pCurPov->dwFlags = (ps->edit.flags & (1u << (k + 1))) ? (pCurPov->dwFlags | m) : (pCurPov->dwFlags & ~m);
        }
        pCurPov->dwFlags &= ~((1u << 6) | (1u << 21));
    }
    // The sheet has its own journal, so that Undo on it cannot reach into the model's steps, whose
    // journal waits in g_modelUndo. The sheet's journal is freed on leaving, and its steps go with
    // it.
    pUndoSystem = UNDO_New("UNDOPAPER.suite", "REDOPAPER.suite");
    UNDO_ShowStepCount(pUndoSystem);
    ObjectManager_ResetNeeded(0xFFFF);
    iWorldUnitCode = 0;  // millimetres of paper
    flCurrentModelUnitToCm = Metrics_CalculCurrentModelUnitToCm(iWorldUnitCode);
    iSelMode = 0;
    bAutoSave = 0;
    // The grid of the sheet: one printer page in 10 mm steps.
    const LAYOUT_PAPERSHEET& s = ps->edit.sheet;
    flGridSize[0] = float(s.pageWidth), flGridSize[1] = float(s.pageHeight), flGridSize[2] = 0;
    for (int k = 0; k < 3; ++k) flGridOrg[k] = 0, flGridStep[k] = 10.0f, flThirdCote[k] = 0;
    iGridSRatio[0] = iGridSRatio[1] = 2;
    flGridRadius = float(std::min(s.pageWidth, s.pageHeight) * 0.5);
    flGridAngleShift = 0, flGridAngleStart = 0, flGridAngleEnd = 360;
    DRAW_GridChangeCenter(0, 0, 0);
    bGridVisible = 0;
    ps->inPaperSpace = 1;
    bPaperSpaceActive = 1;
    if (pCurPov) Pov_Calcul(pCurPov, 47);
    Model_Calcul(0, &rectDrawWin);
    setTitle(ps);
    redraw(6);
    // A transient entry leaves the palettes alone, and a transient exit does not show them again
    // either. The two flags thus keep what the last ordinary entry noted.
    if (transient) return;
    // The overview stamp, the light sources and the sun study speak of the model, not of the sheet.
    Stamp_Off();
    g_sourcesWereShown = Sources2_IsVisible();
    if (g_sourcesWereShown) Sources2_Off();
    g_sunWasShown = Heliodon_IsVisible();
    if (g_sunWasShown) Heliodon_Off();
}

// Undoes PaperSpace_EnterPaperSpace in an order that matters: the sheet's view is saved and its
// pictures dropped while the sheet is still in force, then the journal, the drawing state and the
// units of the model return. It does not store the sheet's changes; the callers do that first
// where they want them kept.
void PaperSpace_ExitPaperSpace(PAPERSPACE* ps, uint8_t transient) {
    if (!ps || !ps->inPaperSpace) return;
    if (!transient) PaperSpace_ComboForgetNewLayout();
    if (ps->transparency) plat::HideWindow(ps->transparency);
    if (transient && pCurPov) TransiantPOVSave = *pCurPov;
    if (!transient && ps->current >= 0 && ps->current < int(ps->layouts.size())) {
        LAYOUT& stored = ps->layouts[size_t(ps->current)];
        // The picture held beside a PDF can be made again from the document, so it is let go while
        // the sheet is closed. A view of another kind keeps its picture, which is the loaded
        // document itself.
        for (int i = 0; i < stored.iNbView; ++i)
            if (stored.pView[i].kind == kViewPdf && stored.pView[i].image) {
                plat::DisposePixelMap(stored.pView[i].image);
                stored.pView[i].image = nullptr;
            }
    }
    if (pUndoSystem) UNDO_Free(pUndoSystem, 1);
    pUndoSystem = g_modelUndo;
    g_modelUndo = nullptr;
    UNDO_ShowStepCount(pUndoSystem);  // the model's steps again, not the sheet's
    UTIL_SavDrawParam(1);
    g_modelDepth = -1;
    bAutoSave = g_autoSaveSaved;
    iWorldUnitCode = g_unitSaved;
    flCurrentModelUnitToCm = Metrics_CalculCurrentModelUnitToCm(iWorldUnitCode);
    ps->inPaperSpace = 0;
    bPaperSpaceActive = 0;
    ObjectManager_ResetNeeded(0xFFFF);
    // The model's title again, for the drawing window and the main window around it.
    Model_SetWindowTitle();
    // A negative pending value means that the exit procedure will post command 779 straight after
    // this, so recalculating and redrawing the model in between is skipped.
    if (ps->pending < 0) return;
    if (!transient) {
        if (g_sourcesWereShown) Sources2_On();
        if (g_sunWasShown) Heliodon_On();
        g_sourcesWereShown = g_sunWasShown = false;
    }
    if (pCurPov) Pov_Calcul(pCurPov, 47);
    Model_Calcul(0, &rectDrawWin);
    // The title names the model's view that comes back, not one a view command chose on the sheet.
    Model_SetWindowTitle();
    redraw(14);
}

// Runs work with the drawing state that lies at g_modelDepth on the stack in force, and returns
// its result. Outside paper space the model is already in force and work is called directly, so
// callers need not ask which case they are in.
int PaperSpace_WithWholeDocument(const std::function<int()>& work) {
    // The sheet in force is only one part of the document: the model's layers, view, units and grid wait under it,
    // and they are what the document holds. The edit layout joins the layouts through their own chunk.
    if (!PaperSpace.inPaperSpace || g_modelDepth < 0) return work();
    return UTIL_WithDrawParamAt(g_modelDepth, work);
}

// Opens a stored layout for editing. While a sheet is open it does not switch to another one and
// merely restores the ordinary exit, so a caller who wants another layout has to leave the present
// one first, as PaperSpace_ForEachLayout does.
void PaperSpace_EnterLayoutEditor(PAPERSPACE* ps, int index) {
    if (!ps) return;
    if (ps->inPaperSpace) {
        PaperSpace_SetExitLayoutEditorProc(1);
        return;
    }
    if (index < 0 || index >= int(ps->layouts.size())) return;
    ps->edit = ps->layouts[size_t(index)];
    ps->edit.printSession = nullptr;
    // Cleared before the documents are checked: Layout_CheckDocuments may rebuild a PDF from its
    // robot, and that has to mark the layout as modified again.
    ps->edit.flags &= uint16_t(~kLayoutModified);
    ps->current = index;
    XControl_Notify(XCN_COMBOSETVALUE, 779, index, 0);
    Layout_CheckDocuments(&ps->edit, 1);
    ps->layouts[size_t(index)].pView = ps->edit.pView;  // relinked documents are the stored layout's too
    PaperSpace_EnterPaperSpace(ps, 0);
    PaperSpace_SetExitLayoutEditorProc(1);
}

void PaperSpace_SetExitLayoutEditorProc(int kind) {
    LayoutEditorExitProcPtr = kind == 2 ? PaperSpace_ExitLayoutEditorTransient : PaperSpace_ExitLayoutEditor;
}

// Leaves a throwaway sheet such as the one Print_GLViewPrint makes. The sheet is stored and the
// last layout of the list is then deleted, which relies on the storing having put it at the end.
// With current at -2 the sheet has already been deleted and both steps are skipped.
void PaperSpace_ExitLayoutEditorTransient(PAPERSPACE* ps) {
    if (!ps) return;
    if (ps->current != -2) {
        PaperSpace_AddOrUpdateLayout(ps, &ps->edit, 1);
        if (!ps->layouts.empty()) Layout_Delete(ps, int(ps->layouts.size()) - 1);
        ps->current = -1;
    }
    ps->currentView = -1;
    PaperSpace_ExitPaperSpace(ps, 0);
    LayoutEditorExitProcPtr = PaperSpace_ExitLayoutEditor;
    if (ps->pending < 0) {
        // Decodes the number carried by the pending command: -52 gives 52 - 50 = 2. pending is
        // cleared before the post, so the command cannot be sent a second time by a later exit.
        const int n = -ps->pending - 50;
        ps->pending = 0;
        Command_Post(779, 0, uint32_t(n));
    } else {
        XControl_Notify(XCN_COMBOSETVALUE, 779, 0, 0);
        redraw(14);
    }
}

// The way out for commands: it refuses with a sound while quitting is forbidden and otherwise
// takes the exit chosen for this sheet. A caller cannot assume that paper space has been left when
// it returns.
void PaperSpace_QuitLayoutEditor(PAPERSPACE* ps) {
    if (bQuitForbidden) {
        Sound(2);
        return;
    }
    LayoutEditorExitProcPtr(ps);
}

// The changes are stored before paper space is left, whether or not the layout is marked as
// modified, and the document is then marked as needing a save.
void PaperSpace_ExitLayoutEditor(PAPERSPACE* ps) {
    if (!ps) return;
    PaperSpace_AddOrUpdateLayout(ps, &ps->edit, 1);
    ps->currentView = -1;
    File_FileNeedSave(1);
    PaperSpace_ExitPaperSpace(ps, 0);
    if (ps->pending < 0) {
        const int n = -ps->pending - 50;
        ps->pending = 0;
        Command_Post(779, 0, uint32_t(n));
    }
}

// Opens the layouts one after the other and hands each to work as the edit layout, so work sees
// the same state as an editing command. Leaving a sheet stores what work did to it. Indices out of
// range are skipped, and the list is measured again at each step, so a layout that has gone
// meanwhile is passed over.
void PaperSpace_ForEachLayout(PAPERSPACE* ps, const std::vector<int>& indices, const std::function<void(LAYOUT*)>& work) {
    if (!ps) return;
    for (int i : indices) {
        if (i < 0 || i >= int(ps->layouts.size())) continue;
        if (ps->inPaperSpace) PaperSpace_ExitLayoutEditor(ps);
        PaperSpace_EnterLayoutEditor(ps, i);
        if (ps->inPaperSpace && work) work(&ps->edit);
    }
    if (ps->inPaperSpace) PaperSpace_QuitLayoutEditor(ps);
}

// ---- New layout and page set-up.

int Layout_CreateAndEditNew(PAPERSPACE* ps, uint8_t afterPageSetUp) {
    if (!ps) return 2;
    // After a page set-up the edit layout of the earlier call goes on, with its name and page
    // counts, and only the print data is replaced. Otherwise it starts from the defaults, and
    // giving up the set-up ends with 2, like Cancel.
    if (afterPageSetUp) {
        ps->edit.sheet.print = DocumentPrintData;
    } else {
        newLayoutDefaults(&ps->edit);
        ps->edit.sheet.print = DOCUMENTPRINTDATA{};
        if (!Print_Setup(1, 0, nullptr, &ps->edit.sheet.print)) return 2;
    }
    // A name that no layout has yet is proposed.
    const std::string base = plat::StoredFieldToUtf8(ps->edit.name);
    if (Layout_NameExists(ps, base) >= 0) {
        // With "Layout" and "Layout 2" taken, the proposal is "Layout 3". The base is cut so that
        // base and number together keep within kLayoutNameMax bytes, and CutUtf8 does the cutting,
        // as the name is UTF-8.
        for (int n = 2; n < 10000; ++n) {
            const std::string number = " " + std::to_string(n);
            const std::string name = plat::CutUtf8(base, size_t(kLayoutNameMax) - number.size()) + number;
            if (Layout_NameExists(ps, name) < 0) {
                plat::StoreUtf8Name(ps->edit.name, name);
                break;
            }
        }
    }
    // Set before the dialog opens, because acceptName looks at current to decide whose name it
    // changes. With an old index here, OK would rename a stored layout.
    ps->current = -1;
    const int result = runLayoutDialog(ps, true, false, 0);
    // Returned before the clearing below: a later call with afterPageSetUp takes up this same edit
    // layout.
    if (result == 3) return 3;
    if (result != 1) {
        Layout_Clear(&ps->edit);
        return result;
    }
    ps->edit.sheet.hRes = ps->edit.sheet.vRes = 300.0;
    // The sheet's sizes must be known before paper space is entered, which lays out its grid from
    // them.
    Layout_SheetFromPageFormat(&ps->edit.sheet);
    ps->edit.flags |= kLayoutModified;
    ps->current = -1;
    PaperSpace_SetExitLayoutEditorProc(1);
    PaperSpace_EnterPaperSpace(ps, 0);
    return 1;
}

// Captures the drawing window to a JPEG file and shows it on a new sheet, in one view that fills
// the printable area. The picture goes through a file because a view holds its document by file.
// It returns 0 in paper space, without a drawing window, or when the capture or the writing fails,
// and the edit layout is not touched in those cases.
int Print_GLViewPrint(PAPERSPACE* ps) {
    if (!ps || ps->inPaperSpace || !hwndDraw) return 0;
    float hr = 72, vr = 72;
    plat::PixelMap* picture = Tavrel_CaptureCompositedInCGImage(hwndDraw, &hr, &vr);
    if (!picture) return 0;
    FSRef images{};
    std::string folder = FILE_GetCompanionSubFolderRef(14, &images) ? std::string(images.path) : std::string();
    if (folder.empty()) {
        // Without a companion folder the file goes to the folder named by TMPDIR, or to /tmp when
        // that is unset or empty.
        const char* tmp = std::getenv("TMPDIR");
        folder = tmp && *tmp ? tmp : "/tmp";
    }
    const std::string path = folder + "/" + Tavrel_FreeCaptureName(folder + "/", ".jpg");
    int16_t err = 0;
    const bool written = plat::WritePixelMapFile(picture, path, "JPEG", 90, &err);
    plat::DisposePixelMap(picture);
    if (!written) return 0;
    newLayoutDefaults(&ps->edit);
    plat::StoreUtf8Name(ps->edit.name, UTIL_MacRomanToUtf8(LS(717)));
    Print_SetupPageFormat(&DocumentPrintData);
    ps->edit.sheet.print = DocumentPrintData;
    ps->edit.sheet.hRes = ps->edit.sheet.vRes = 300.0;
    Layout_SheetFromPageFormat(&ps->edit.sheet);
    ps->edit.flags |= kLayoutModified;
    ps->current = -1;
    // Entering creates the draft layer that Layout_CreateMaxiView needs for the frame; called
    // earlier it would return without making a view.
    PaperSpace_EnterPaperSpace(ps, 0);
    Layout_CreateMaxiView(ps);
    if (ps->edit.iNbView > 0) VIEW_SetDocument(&ps->edit, ps->edit.iNbView - 1, path.c_str());
    PaperSpace_SetExitLayoutEditorProc(2);
    redraw(14);
    return 1;
}

// Shows the printer's set-up and the layout dialog in turn until the latter ends with something
// other than 3. The sheet's sizes are derived anew on OK, and the grid, which was laid out from
// them on entry, is then set again.
int Layout_ChangePageSetUp(PAPERSPACE* ps) {
    if (!ps) return 0;
    int result = 3;
    while (result == 3) {
        if (!Print_Setup(1, 0, nullptr, &ps->edit.sheet.print)) return 0;
        result = runLayoutDialog(ps, true, true, 1);
        if (result == 1) Layout_SheetFromPageFormat(&ps->edit.sheet);
    }
    const LAYOUT_PAPERSHEET& s = ps->edit.sheet;
    flGridSize[0] = float(s.pageWidth), flGridSize[1] = float(s.pageHeight), flGridSize[2] = 0;
    for (int k = 0; k < 3; ++k) flGridOrg[k] = 0, flGridStep[k] = 10.0f, flThirdCote[k] = 0;
    flGridRadius = float(std::min(s.pageWidth, s.pageHeight) * 0.5);
    DRAW_GridChangeCenter(0, 0, 0);
    ps->edit.flags |= kLayoutModified;
    setTitle(ps);
    redraw(6);
    return result;
}

// ---- Views.

void Layout_CreateAView(PAPERSPACE* ps, uint8_t deleteSelectedVectors, bool recordUndo) {
    LAYER* L = ps ? ps->edit.draft : nullptr;
    // A frame is an outline and needs at least three nodes; fewer selected ones are refused with a
    // sound.
    if (!L || L->selNode.iNb <= 2) {
        Sound(1);
        return;
    }
    LAYOUT& l = ps->edit;
    if (!Layout_CanTakeAView(&l)) return;
    // When an object is already made of the selected nodes, it becomes the frame by taking the
    // frame name, and no second object is laid over it. If it frames a view already, the request
    // ends without a change.
    int existing = -1;
    const bool renames =
        Object_DoesObjectExist(L->selNode.pList, L->selNode.iNb, L->pObject, L->iNbObject, &existing) && existing >= 0;
    if (renames)
        for (int i = 0; i < l.iNbView; ++i) {
            char name[40];
            View_FrameName(l.pView[i].number, name);
            if (_stricmp(L->pObject[existing].szName, name) == 0) return;  // already the frame of a view
        }
    // The frame (an object renamed, or a new one) and its view are one step that Undo takes back.
    if (recordUndo) Undo_AddToUndo(L->iNum, 1, 373, 1, 8 | 32 | (deleteSelectedVectors ? 2 : 0));
    std::vector<int32_t> nodes(L->selNode.pList, L->selNode.pList + L->selNode.iNb);
    const int v = VIEW_Create(&l);
    if (v < 0) return;
    if (renames) {
        View_FrameName(l.pView[v].number, L->pObject[existing].szName);
    } else {
        char name[40];
        View_FrameName(l.pView[v].number, name);
        int32_t* list = static_cast<int32_t*>(CloneMemoryBlock(nodes.data(), int(nodes.size() * sizeof(int32_t))));
        if (list) Object_Add(L, name, list, int(nodes.size()), 0, 0, 1, 1);
    }
    ObjectManager_ResetNeeded(4);
    if (deleteSelectedVectors) Vector_DelSelection();
    // Layout_SetCurrentView switches a view off when it is already current. Forgetting the current
    // view first makes sure that the new one is switched on.
    ps->currentView = -1;
    Layout_SetCurrentView(ps, l.iNbView - 1);
}

// Gives the printable area in the draft layer's coordinates: origin in the middle of the sheet and
// y upwards, so top is greater than bottom. One page of 190 x 277 mm with margins of 10 mm gives
// hx = 105 and hy = 148.5, and so -95 to 95 across and -138.5 to 138.5 upwards.
void Layout_PrintableArea(const LAYOUT_PAPERSHEET& s, double* left, double* top, double* right, double* bottom) {
    const double W = s.pagesX * s.pageWidth, H = s.pagesY * s.pageHeight;
    const float hx = float((s.marginLeft + s.marginRight + W) * 0.5);
    const float hy = float((s.marginTop + s.marginBottom + H) * 0.5);
    *left = float(s.marginLeft) - hx, *right = hx - float(s.marginRight);
    *top = hy - float(s.marginTop), *bottom = float(s.marginBottom) - hy;
}

namespace {

struct Room {
    double x0, y0, x1, y1;
};

// The free rooms of the sheet's printable area beside the views' frames (each with a margin around it), in
// millimetres of paper. Every largest free rectangle has its sides on the area's edges or the frames' sides: each
// pair of such x values gives a strip, and the gaps the frames leave in it are the rooms.
std::vector<Room> freeRooms(const LAYOUT* l) {
    double L = 0, T = 0, R = 0, B = 0;
    Layout_PrintableArea(l->sheet, &L, &T, &R, &B);
    constexpr double kGap = 5;
    std::vector<Room> taken;
    for (int i = 0; l->draft && i < l->iNbView; ++i) {
        const int o = frameObject(l, i);
        if (o < 0) continue;
        const OBJECT& f = l->draft->pObject[o];
        // An inside-out box that the first node turns into a real one. If no node is valid it
        // stays inside out, and the test after the loop leaves that frame out.
        Room b{1e30, 1e30, -1e30, -1e30};
        for (int k = 0; k < f.iNbNode && f.pNodeList; ++k) {
            const int n = f.pNodeList[k] & 0x3fffffff;
            if (n >= l->draft->iNbNode) continue;
            const NODE& p = l->draft->pNode[n];
            b.x0 = std::min(b.x0, double(p.x)), b.x1 = std::max(b.x1, double(p.x));
            b.y0 = std::min(b.y0, double(p.y)), b.y1 = std::max(b.y1, double(p.y));
        }
        if (b.x0 <= b.x1) taken.push_back({b.x0 - kGap, b.y0 - kGap, b.x1 + kGap, b.y1 + kGap});
    }
    // With the area from -95 to 95 and a widened frame from -45 to 25, the values are -95, -45, 25
    // and 95, giving six strips. Sides outside the area are left out, so a frame that hangs over
    // the edge cannot produce a room off the sheet.
    std::vector<double> xs{L, R};
    for (const Room& b : taken)
        for (double x : {b.x0, b.x1})
            if (x > L && x < R) xs.push_back(x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Room> rooms;
    for (size_t a = 0; a < xs.size(); ++a)
        for (size_t c = a + 1; c < xs.size(); ++c) {
            const double x0 = xs[a], x1 = xs[c];
            // A frame that merely touches the strip's side does not count as lying in it. In the
            // strip from -95 to -45 the example's frame is absent, so the room there has the full
            // height.
            std::vector<std::pair<double, double>> across;  // the frames' spans of y within the strip
            for (const Room& b : taken)
                if (b.x0 < x1 && b.x1 > x0) across.push_back({std::max(B, b.y0), std::min(T, b.y1)});
            std::sort(across.begin(), across.end());
            // The spans are walked from the bottom up, with y at the highest point covered so far.
            // Taking the maximum matters when frames overlap: a short span inside a longer one
            // must not pull y down again and report covered paper as free. Rooms under 1 mm in
            // either direction are dropped.
            double y = B;
            auto gap = [&](double y0, double y1) {
                if (x1 - x0 >= 1 && y1 - y0 >= 1) rooms.push_back({x0, y0, x1, y1});
            };
            for (const auto& span : across) {
                if (span.first > y) gap(y, span.first);
                y = std::max(y, span.second);
            }
            if (T > y) gap(y, T);
        }
    return rooms;
}

}  // namespace

// Chooses centre and scale for a new view of w x h mm, by the area of it that each free room would
// show. With shrink the view is reduced to fit but not enlarged: 200 x 100 in a room of 100 x 200
// gives k = 0.5 and a score of 5000. Without shrink the visible part counts, here 100 x 100 =
// 10000.
void Layout_PlaceNewView(const LAYOUT* l, double w, double h, bool shrink, double* cx, double* cy, double* scale) {
    double L = 0, T = 0, R = 0, B = 0;
    Layout_PrintableArea(l->sheet, &L, &T, &R, &B);
    *cx = (L + R) / 2, *cy = (T + B) / 2, *scale = 1;
    w = std::max(w, 1.0), h = std::max(h, 1.0);
    double best = 0;
    for (const Room& r : freeRooms(l)) {
        const double fw = r.x1 - r.x0, fh = r.y1 - r.y0;
        const double k = shrink ? std::min({1.0, fw / w, fh / h}) : 1.0;
        const double score = shrink ? k * k * w * h : std::min(w, fw) * std::min(h, fh);
        // Against the room's upper left corner, so that what is left of it stays in one piece.
        if (score > best + 1e-6)
            best = score, *cx = r.x0 + std::min(fw, w * k) / 2, *cy = r.y1 - std::min(fh, h * k) / 2, *scale = k;
    }
    // Too little room anywhere (less than a tenth of the printable area's width or height, for a view that does
    // not fit whole): the middle.
    const double least = std::min(R - L, T - B) * 0.1;
    // The second bound protects small views. In an area of 190 x 277, least squared is 361; a 10 x
    // 10 view that fits whole scores 100 and would fail that bound alone, but it passes 99.9. In
    // the fallback a view that may shrink is held to half the area's width and height.
    if (best < std::min(least * least, w * h * 0.999)) {
        *cx = (L + R) / 2, *cy = (T + B) / 2;
        *scale = shrink ? std::min({1.0, (R - L) * 0.5 / w, (T - B) * 0.5 / h}) : 1.0;
    }
}

// Gives the largest factor at which w x h fits a free room, and that room's size. Unlike
// Layout_PlaceNewView it may enlarge: 100 x 50 in a room of 190 x 277 gives min(1.9, 5.54) = 1.9.
// Without a free room the factor and both sizes are 0.
double Layout_FitFactor(const LAYOUT* l, double w, double h, double* roomW, double* roomH) {
    w = std::max(w, 1e-3), h = std::max(h, 1e-3);
    double best = 0;
    if (roomW) *roomW = 0;
    if (roomH) *roomH = 0;
    for (const Room& r : freeRooms(l)) {
        const double k = std::min((r.x1 - r.x0) / w, (r.y1 - r.y0) / h);
        if (k > best) {
            best = k;
            if (roomW) *roomW = r.x1 - r.x0;
            if (roomH) *roomH = r.y1 - r.y0;
        }
    }
    return best;
}

// Makes a view that covers the printable area of the whole sheet, whatever frames lie there
// already.
void Layout_CreateMaxiView(PAPERSPACE* ps) {
    LAYER* L = ps ? ps->edit.draft : nullptr;
    if (!L) return;
    if (!Layout_CanTakeAView(&ps->edit)) return;
    Undo_AddToUndo(L->iNum, 1, 394, 1, 1 | 8 | 32);
    double left = 0, top = 0, right = 0, bottom = 0;
    Layout_PrintableArea(ps->edit.sheet, &left, &top, &right, &bottom);
    const float x1 = float(left), x2 = float(right), y1 = float(top), y2 = float(bottom);
    // The frame object is built from the selection further down, so the selection has to hold the
    // four corners and nothing else. They are added in order round the sheet, which gives the
    // outline its course.
    Selection_Free(L);
    const float corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (const auto& c : corners)
        if (!Node_Add2(L, c[0], c[1], 0, nullptr)) return;
    Model_CalculLayerExtrema(L);
    const int v = VIEW_Create(&ps->edit);
    if (v < 0) return;
    char name[40];
    View_FrameName(ps->edit.pView[v].number, name);
    Object_CreateFromSelection(L, name, 1, 0);
    Model_Calcul(0, &rectDrawWin);
    // The new view is the current one, as a view made from nodes is: the view commands act on it at once.
    ps->currentView = -1;
    Layout_SetCurrentView(ps, v);
    redraw(14);
}

// Works as a toggle: choosing the view that is already current leaves none current. Code that
// wants to be certain of the outcome sets currentView to -1 first.
void Layout_SetCurrentView(PAPERSPACE* ps, int index) {
    if (!ps) return;
    if (index == ps->currentView) {
        ps->currentView = -1;
    } else {
        ps->currentView = index;
        // The view's document is named as its file is, as written.
        if (currentViewOk(ps)) SBAR_SetPaneTextUtf8(2, plat::StoredNameToUtf8(ps->edit.pView[index].name));
    }
    redraw(6);
}

// Tries the current view first, so that a click inside it keeps it even where another view lies in
// front, then the other views' surfaces, then the outlines. It returns whether a view is current
// afterwards, so a click on bare paper gives true when one was chosen before, and that one stays.
bool VIEW_ClickToCurrent(int x, int y) {
    PAPERSPACE& ps = PaperSpace;
    LAYOUT& l = ps.edit;
    if (!ps.inPaperSpace || l.iNbView <= 0) return false;
    if (VIEW_MatchByCurrentView(&l, x, y)) return true;
    int hit = VIEW_MatchBySurface(&l, x, y, -1);
    // A click on a frame's line, a few pixels off its outline, takes that view too (the frontmost).
    constexpr double kNear = 4;
    for (int i = l.iNbView - 1; hit < 0 && i >= 0; --i) {
        std::vector<plat::PointF> pts;
        if (!VIEW_GetContour(&l, i, &pts) || pts.empty()) continue;
        for (size_t k = 0; k < pts.size() && hit < 0; ++k) {
            const plat::PointF a = pts[k], b = pts[(k + 1) % pts.size()];
            const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
            // Position of the nearest point on the edge, held between its ends. For an edge from
            // (0, 0) to (100, 0) and a click at (50, 3), t is 0.5 and the distance 3, which is
            // within kNear. An edge without length uses its first point, which avoids a division
            // by zero.
            const double t = len > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len, 0.0, 1.0) : 0.0;
            if (std::hypot(a.x + t * dx - x, a.y + t * dy - y) <= kNear) hit = i;
        }
    }
    if (hit < 0) return currentViewOk(&ps) != 0;
    ps.currentView = -1;
    Layout_SetCurrentView(&ps, hit);
    ps.menuView = hit;
    return true;
}

// Deletes the current view together with its frame. Nodes shared with the sheet's drawing stay.
// Afterwards no view is current, because the deletion may have moved another view to the old
// index.
void Layout_DeleteAView(PAPERSPACE* ps) {
    if (!ps || !currentViewOk(ps)) {
        Sound(1);
        return;
    }
    const int o = frameObject(&ps->edit, ps->currentView);
    if (o >= 0) {
        Undo_AddToUndo(ps->edit.draft->iNum, 1, 1115, 1, -1);
        // The frame's own nodes (and the lines between them) go with it; what the sheet's drawing shares stays.
        const std::vector<int> own = nodesOnlyOfFrame(ps->edit.draft, o);
        // The view is found through the frame's name, so it goes before the object does. The list
        // of nodes above was likewise taken while the object still existed.
        VIEW_DeleteByObject(&ps->edit, o, ps->edit.draft);
        Object_Delete(ps->edit.draft, o);
        for (int n : own) Node_Del(ps->edit.draft, n, 1);
    } else {
        // A view whose frame is gone still goes.
        char name[40];
        View_FrameName(ps->edit.pView[ps->currentView].number, name);
        VIEW& v = ps->edit.pView[ps->currentView];
        VIEW_ReleaseRefs(&v, 1, 1);
        const int last = ps->edit.iNbView - 1;
        if (ps->currentView != last) ps->edit.pView[ps->currentView] = ps->edit.pView[last];
        AllocPtr2_(&ps->edit.pView, ps->edit.iNbView * int(sizeof(VIEW)), last * int(sizeof(VIEW)));
        ps->edit.iNbView = last;
        ps->edit.flags |= kLayoutModified;
    }
    ps->currentView = -1;
    redraw(6);
}

// Removes the first view whose frame name is that of the object; the object itself is left to the
// caller. The last view moves into the gap, so a view index kept across this call may name another
// view. An object that frames no view changes nothing.
void VIEW_DeleteByObject(LAYOUT* l, int objectIndex, LAYER* layer) {
    if (!l || !l->iNbView || !layer || objectIndex < 0 || objectIndex >= layer->iNbObject) return;
    const char* name = layer->pObject[objectIndex].szName;
    for (int i = 0; i < l->iNbView; ++i) {
        char frame[40];
        View_FrameName(l->pView[i].number, frame);
        if (_stricmp(frame, name) != 0) continue;
        VIEW_ReleaseRefs(&l->pView[i], 1, 1);
        const int last = l->iNbView - 1;
        if (i != last) l->pView[i] = l->pView[last];
        if (last == 0) AllocPtr2_(&l->pView, 0, 0);
        else AllocPtr2_(&l->pView, l->iNbView * int(sizeof(VIEW)), last * int(sizeof(VIEW)));
        l->iNbView = last;
        l->flags |= kLayoutModified;
        return;
    }
}

// Position in the array is the drawing order, with the last view in front. Kind 1 moves the view
// to the front, 2 to the back, 3 one place forward and 4 one place back. Where the view is already
// at that end nothing moves and the layout is not marked as modified.
void VIEW_ChangeDrawOrder(LAYOUT* l, int index, int kind) {
    if (!l || index < 0 || index >= l->iNbView || !l->pView) return;
    const int last = l->iNbView - 1;
    int to = index;
    if (kind == 1 && index < last) to = last;
    else if (kind == 2 && index > 0) to = 0;
    else if (kind == 3 && index < last) to = index + 1;
    else if (kind == 4 && index > 0) to = index - 1;
    if (to != index) {
        VIEW moved = l->pView[index];
        if (kind == 3 || kind == 4) {
            l->pView[index] = l->pView[to];
        } else if (to > index) {
            // The views between close up by one place, so their order among themselves holds. From
            // A B C D, moving index 1 to the front gives A C D B.
            for (int i = index; i < to; ++i) l->pView[i] = l->pView[i + 1];
        } else {
            for (int i = index; i > to; --i) l->pView[i] = l->pView[i - 1];
        }
        l->pView[to] = moved;
        PaperSpace.currentView = to;
        l->flags |= kLayoutModified;
    }
    redraw(6);
}

namespace {

// Why a view shows no document, said over the main window.
void tellNotShown(const std::string& message, const std::string& why) {
    plat::AlertSpec alert;
    alert.kind = plat::AlertKind::Caution;
    alert.message = message;
    alert.explanation = why;
    alert.buttons = {"OK"};
    alert.owner = hwndMain;
    alert.centerOnOwner = hwndMain != nullptr;
    plat::RunAlert(alert);
}

}  // namespace

// Opens a PDF and counts its pages; the caller owns the result and releases it with
// ReleasePdfDocument. A missing path is told to the user, while a file that cannot be opened
// returns null without a message. The view serves the message alone, and on a missing path
// pageCount keeps its value.
plat::PdfDocument* Layout_MyGetPDFDocumentRef(const char* path, const VIEW* view, int32_t* pageCount) {
    if (!path || !*path) {
        const std::string name = view ? plat::StoredNameToUtf8(view->name) : std::string();
        tellNotShown((name.empty() ? std::string("The view") : "The view \u201c" + name + "\u201d") +
                         " has no document file to show.",
                     "Place a document in it again with Place a Document in the View\u2026");
        return nullptr;
    }
    plat::PdfDocument* doc = plat::OpenPdfDocument(path);
    if (!doc) {
        if (pageCount) *pageCount = 0;
        return nullptr;
    }
    const int n = plat::PdfPageCount(doc);
    if (n < 1) {
        std::printf("`%s' needs at least one page !", path);
        std::fflush(stdout);
        plat::ReleasePdfDocument(doc);
        if (pageCount) *pageCount = 0;
        return nullptr;
    }
    if (pageCount) *pageCount = n;
    return doc;
}

// The resolutions are set even when no picture comes back, and start at 72, so callers can store
// them without a further test.
plat::PixelMap* Layout_MyGetImageDocumentRef(const char* path, int16_t* hRes, int16_t* vRes) {
    int h = 72, v = 72;
    plat::PixelMap* image = path ? plat::ReadImageFile(path, &h, &v) : nullptr;
    if (hRes) *hRes = int16_t(h);
    if (vRes) *vRes = int16_t(v);
    return image;
}

// Judges a file by its first bytes and not by its extension, so a PNG named .jpg is taken as a
// PNG. The result 0 means that the file could not be opened or read. Unknown contents still give a
// picture kind, and it is the loading that decides.
uint32_t View_DocumentKindOfFile(const char* path) {
    uint8_t head[16] = {0};
    // A plain file only: a pipe or a device is refused before anything could wait on it.
    int16_t err = 0;
    const plat::FileHandle f = path ? plat::FileOpen(path, plat::OpenMode::Read, &err) : 0;
    if (!f) return 0;
    size_t n = 0;
    bool atEnd = false;
    const bool read = plat::FileRead(f, head, sizeof head, &n, &atEnd, &err);
    plat::FileClose(f);
    if (!read) return 0;
    // The length is passed because some signatures contain zero bytes, where a string length would
    // stop early. Comparing it with n keeps a file shorter than a signature from matching on the
    // zeros that head was filled with.
    auto starts = [&](const char* magic, size_t len) { return n >= len && std::memcmp(head, magic, len) == 0; };
    if (starts("%PDF-", 5)) return kViewPdf;
    if (starts("\xFF\xD8\xFF", 3)) return plat::FourCC(".jpg");
    if (starts("\0\0\0\x0CjP  \r\n\x87\n", 12) || starts("\xFF\x4F\xFF\x51", 4)) return plat::FourCC(".jp2");
    if (starts("II*\0", 4) || starts("MM\0*", 4)) return plat::FourCC(".tif");
    if (starts("\x89PNG\r\n\x1A\n", 8)) return plat::FourCC(".png");
    if (starts("BM", 2)) return plat::FourCC(".bmp");
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return plat::FourCC(".gif");
    return plat::FourCC(".img");  // any other picture the readers decode
}

int VIEW_SetDocument(LAYOUT* l, int index, const char* path) {
    if (!l || index < 0 || index >= l->iNbView || !path) return 0;
    std::string p(path);
    const uint32_t kind = View_DocumentKindOfFile(path);
    if (!kind) return 0;
    VIEW& v = l->pView[index];
    // A file that cannot be read has been refused above, with the old document still in place.
    // From here on the old one is gone, even if the new one then fails to load.
    VIEW_ReleaseRefs(&v, 1, 1);
    FSRef file{};
    UTIL_SetFSRef(&file, p);
    if (kind == kViewPdf) {
        int32_t pages = 0;
        char full[kFSRefPathSize];
        UTIL_PathNameFromFSRef(&file, full, sizeof full);
        plat::PdfDocument* doc = Layout_MyGetPDFDocumentRef(full, &v, &pages);
        if (!doc) return 0;
        v.kind = kViewPdf;
        v.pdf = doc;
        v.pageCount = pages;
        v.page = 1;
        v.hRes = v.vRes = 72;
    } else {
        int16_t h = 72, vr = 72;
        plat::PixelMap* image = Layout_MyGetImageDocumentRef(path, &h, &vr);
        if (!image) {  // neither a PDF nor a picture: the view is left without document
            v.kind = kViewNothing;
            return 0;
        }
        v.kind = kind;
        v.image = image;
        v.hRes = h, v.vRes = vr;
        v.pageCount = v.page = 1;
    }
    v.file = file;
    std::memset(v.name, 0, sizeof v.name);
    UTIL_FileNameFromFSRef(&file, v.name, sizeof v.name);  // the file's own bytes
    View_SetAlias(&v, View_MakeAlias(path));
    // Zoom, shift and rotation belonged to the old document, so the new one starts unscaled and
    // upright.
    v.zoom = 1.0, v.panX = v.panY = 0, v.rotation = 0;
    l->flags |= kLayoutModified;
    return 1;
}

// Asks for a file and puts it in the view. Cancelling changes nothing, while a file that cannot be
// shown is named in a message. For a PDF of two or more pages the page is asked as well; with one
// page, VIEW_SetDocument's page 1 stands.
int VIEW_GetDocumentRefForView(LAYOUT* l, int index) {
    if (!l || index < 0 || index >= l->iNbView) return 0;
    plat::FileDialogSpec spec;
    spec.save = false;
    spec.prompt = LS(712);
    spec.kinds = {{"PDF", {"pdf"}}, {"Images", {"png", "jpg", "jpeg", "tif", "tiff", "gif", "bmp"}}};
    spec.directory = plat::DocumentsFolder();
    plat::FileDialogResult chosen = plat::RunFileDialog(spec);
    if (!chosen.accepted || chosen.path.empty()) return 0;
    if (!VIEW_SetDocument(l, index, chosen.path.c_str())) {
        const size_t slash = chosen.path.rfind('/');
        tellNotShown("\u201c" + chosen.path.substr(slash == std::string::npos ? 0 : slash + 1) +
                         "\u201d cannot be shown in the view.",
                     "The file is not a PDF or a picture that can be read.");
        return 0;
    }
    VIEW& v = l->pView[index];
    if (v.kind == kViewPdf && v.pageCount >= 2) v.page = Layout_GetPDFDocumentPageNumber(v.pdf, v.pageCount, &v);
    redraw(6);
    return 1;
}

// The clipboard's picture is first written to a file in the companion folder, because a view
// refers to its document by file. Without that folder or without a picture it returns 0.
int VIEW_GetClipBoardForView(LAYOUT* l, int index) {
    if (!l || index < 0 || index >= l->iNbView) return 0;
    FSRef images{}, file{};
    if (!FILE_GetCompanionSubFolderRef(14, &images) || !Image_ImportClipboard(&images, &file)) return 0;
    if (!VIEW_SetDocument(l, index, file.path)) {
        Sound(1);
        return 0;
    }
    redraw(6);
    return 1;
}

namespace {

// A failed update shows on the sheet: the name marked once with the lost-file text, the alias dropped so that the
// next update goes through the robot again.
int markFailed(VIEW& v) {
    char mark[100];
    std::snprintf(mark, sizeof mark, " - %s", LS(442));
    // The old mark is cut off before the new one is added, so that repeated failures leave a
    // single mark. It is added only when name, mark and terminator fit the field.
    if (char* at = std::strstr(v.name, mark)) *at = 0;
    else if (char* robot = std::strstr(v.name, " - Robot failed")) *robot = 0;
    if (std::strlen(v.name) + std::strlen(mark) < sizeof v.name) std::strcat(v.name, mark);
    if (v.alias) AllocPtr2_(&v.alias, 0, 0);
    v.nameShown = 1;
    return 0;
}

}  // namespace

// Brings a view's document up to date by one of two ways: loading the file again, or having the
// view's robot make a new PDF and then loading that. The first is taken when the alias finds the
// file and force is off. It returns 1 when the document is loaded or the view has none, and 0 on
// failure.
int Layout_UpdateAView(LAYOUT* l, int index, uint8_t force, uint8_t ask) {
    if (!l || index < 0 || index >= l->iNbView) return 0;
    VIEW& v = l->pView[index];
    bool reload = false;
    if (v.alias && v.file.path[0]) {
        FSRef found{};
        if (View_ResolveAlias(v.alias, size_t(_msize(v.alias)), &found)) {
            v.file = found;
            reload = !force;
        }
    }
    // No file was found through the alias, or force is on, and the view has no robot in memory.
    // One is looked for on disk; if there is none, loading the file at its last known path is the
    // remaining way.
    if (!reload && !v.robot) {
        // A robot file named after the document, in the document's folder or below it.
        std::string path(v.file.path);
        const size_t slash = path.find_last_of('/');
        if (path.empty() || slash == std::string::npos || slash + 1 >= path.size()) return markFailed(v);
        char name[256] = {0};
        std::strncpy(name, path.substr(slash + 1).c_str(), sizeof name - 1);
        FSRef folder{}, robotFile{};
        UTIL_SetFSRef(&folder, path.substr(0, slash));
        uint8_t* robot = nullptr;
        if (POVROBOT_CheckRobotWithName(name, &folder, &robotFile) && (robot = POVROBOT_GetRobotFromFile(&robotFile)))
            v.robot = robot;
        else
            reload = true;
    }
    if (!reload) {
        FSRef pdf{};
        if (POVROBOT_UpdatePDFFromRobot(&v.robot, ask, &pdf) != 1) return markFailed(v);
        v.file = pdf;
        v.kind = kViewPdf;
        View_SetAlias(&v, View_MakeAlias(pdf.path));
        std::memset(v.name, 0, sizeof v.name);
        UTIL_FileNameFromFSRef(&pdf, v.name, sizeof v.name);  // the file's own bytes
        POVROBOT_SaveAs(&v.robot, POVROBOT_Name(v.robot).c_str(), 0, nullptr, 1);
        // The old document is released only after the robot has delivered, so a failed update
        // leaves through markFailed with it still loaded.
        plat::ReleasePdfDocument(v.pdf);
        v.pdf = nullptr;
        plat::DisposePixelMap(v.image);
        v.image = nullptr;
        l->flags |= kLayoutModified;
    }
    if (v.kind == kViewNothing) return 1;
    char path[kFSRefPathSize];
    UTIL_PathNameFromFSRef(&v.file, path, sizeof path);
    if (v.kind == kViewPdf) {
        plat::ReleasePdfDocument(v.pdf);
        plat::DisposePixelMap(v.image);
        v.image = nullptr;
        int32_t pages = v.pageCount;
        v.pdf = Layout_MyGetPDFDocumentRef(path, &v, &pages);
        v.pageCount = pages;
        // The new file may have fewer pages than the old: page 5 of a PDF that now has 3 falls
        // back to page 1. A failed load gives 0 pages and also ends at page 1.
        if (v.page > pages || v.page < 1) v.page = 1;
        if (v.pdf) return 1;
    } else {
        plat::DisposePixelMap(v.image);
        v.image = Layout_MyGetImageDocumentRef(path, &v.hRes, &v.vRes);
        if (v.image) return 1;
    }
    return 0;
}

void Layout_CheckDocuments(LAYOUT* l, uint8_t report) {
    if (!l || !l->iNbView) return;
    char mark[300];
    std::snprintf(mark, sizeof mark, " - %s", LS(442));
    // The marks are removed from the names first, because the second loop looks for the file in
    // the companion folder by name, and a marked name would not be found.
    for (int i = 0; i < l->iNbView; ++i) {
        VIEW& v = l->pView[i];
        if (char* at = std::strstr(v.name, mark)) *at = 0;
        else if (char* robot = std::strstr(v.name, " - Robot failed")) *robot = 0;
    }
    for (int i = 0; i < l->iNbView; ++i) {
        VIEW& v = l->pView[i];
        if (v.kind == kViewNothing) {
            v.image = nullptr, v.pdf = nullptr;
            continue;
        }
        FSRef found{};
        FSRef companion{};
        const bool inCompanion = FILE_IsFileInCompanionFolderOfCurrentDocument(v.name, &companion);
        const bool resolved = v.alias && View_ResolveAlias(v.alias, size_t(_msize(v.alias)), &found);
        // A file in the companion folder wins over the one the alias leads to. The alias is then
        // made anew from the chosen file, which Layout_UpdateAView resolves again straight away.
        if (resolved || inCompanion) {
            v.file = inCompanion ? companion : found;
            View_SetAlias(&v, View_MakeAlias(v.file.path));
            if (v.kind == kViewPdf && v.robot && v.alias)
                ObjectDataBase_WriteFieldData(reinterpret_cast<OBJECTDATABASE**>(&v.robot), "POVROBOT/hALias",
                                              DBTYPE_BINARY, v.alias, _msize(v.alias));
            if (Layout_UpdateAView(l, i, 0, 0)) continue;
        }
        // Reached when no file was found or its loading failed. With report off, a view that has
        // no alias keeps its name unmarked, but the name is shown on the sheet all the same.
        if (report || v.alias) {
            if (std::strlen(v.name) + std::strlen(mark) < 255) std::strcat(v.name, mark);
        }
        v.nameShown = 1;
    }
}

// ---- Deleting.

void PaperSpace_DeleteCurrentLayout(PAPERSPACE* ps) {
    if (!ps) return;
    // A layout that was never stored exists in the edit copy alone, so its views and draft layer
    // are freed here. For a stored one Layout_Delete takes care of the list's entry, and the edit
    // copy's pointers are just dropped below.
    if (ps->current == -1) {
        VIEW_DeleteAll(&ps->edit);
        Layout_DraftLayerDelete(ps->edit.draft);
        ps->edit.draft = nullptr;
    } else if (ps->current >= 0) {
        if (ps->edit.flags & kLayoutModified) PaperSpace_AddOrUpdateLayout(ps, &ps->edit, 1);
        Layout_Delete(ps, ps->current);
        XControl_Notify(XCN_COMBOSETVALUE, 779, 0, 0);
    }
    ps->edit.draft = nullptr;
    ps->edit.pView = nullptr;
    ps->edit.iNbView = 0;
    // Tells PaperSpace_ExitLayoutEditorTransient that the sheet is gone; without it that exit
    // would store the emptied copy and delete the last layout of the list.
    ps->current = -2;
    Command_Post(780);
}

// A new layout is not in the list yet, so Layout_DeleteAll would miss its views and draft layer;
// they are freed first.
void PaperSpace_DeleteAllLayouts(PAPERSPACE* ps) {
    if (!ps) return;
    if (ps->current == -1) {
        VIEW_DeleteAll(&ps->edit);
        Layout_DraftLayerDelete(ps->edit.draft);
    }
    Layout_DeleteAll(ps);
    XControl_Notify(XCN_COMBOCLEAR, 779, 0, 0);
    ps->edit.draft = nullptr;
    ps->edit.pView = nullptr;
    ps->edit.iNbView = 0;
    ps->current = -2;
    Command_Post(780);
}

// ---- Duplicating and renaming.

namespace {

// State of the rename dialog. plain is 1 for an ordinary renaming and 0 when a fresh duplicate
// gets its name. emptyViews follows the VidV control, which is offered just for a duplicate, and
// becomes the result of PaperSpace_RenameCurrentLayout.
struct RENAMEDIALOG {
    HWND d = nullptr;
    PAPERSPACE* ps = nullptr;
    std::string had;
    uint8_t plain = 1;
    int emptyViews = 0;
};

plat::OSStatus renameHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<RENAMEDIALOG*>(user);
    HWND d = st->d;
    ControlRef c = hitControl(e);
    if (!c) return plat::eventNotHandledErr;
    if (c == ctl(d, "Canc")) {
        UTIL_EndModalDialog(d, 2);
        return plat::noErr;
    }
    if (c == ctl(d, "VidV")) {
        // The choice is tracked by flipping a flag that starts at 0, as the control does. The hit
        // is reported as not handled, so that the handling after this one still takes place.
        st->emptyViews = !st->emptyViews;
        return plat::eventNotHandledErr;
    }
    if (c != ctl(d, "OK__")) return plat::eventNotHandledErr;
    const std::string typed = plat::GetControlText(ctl(d, "NewN"));
    const std::string name = Layout_StripName(typed);
    auto refuse = [&] {
        UTIL_BlinkField(d, ctl(d, "OK__"), 5);
        UTIL_ShakeWindow(d);
        return plat::eventNotHandledErr;
    };
    if (typed.empty() || name.empty()) return refuse();
    // A duplicate may keep the name it was given. In a plain renaming an unchanged name is refused
    // further down, since the search then finds the layout itself.
    if (!st->plain && name == st->had) {
        UTIL_EndModalDialog(d, 1);
        return plat::noErr;
    }
    PAPERSPACE* ps = st->ps;
    if (Layout_NameExists(ps, name) >= 0) return refuse();
    if (ps->current >= 0 && ps->current < int(ps->layouts.size())) {
        LAYOUT& stored = ps->layouts[size_t(ps->current)];
        int position = 0;
        const int folder = DRAFTFOLDERS_IsLayoutInAFolder(ps, &stored, &position);
        // Folders list their layouts by name, so the entry has to change along with the layout.
        // The folder is looked up before the stored name is overwritten, while both still agree.
        if (folder >= 0) {
            auto& entry = ps->folders[size_t(folder)].names[size_t(position)];
            plat::StoreUtf8Name(entry.data(), entry.size(), name);
        }
        plat::StoreUtf8Name(stored.name, name);
    }
    plat::StoreUtf8Name(ps->edit.name, name);
    File_FileNeedSave(1);
    UTIL_EndModalDialog(d, 1);
    return plat::noErr;
}

// Empties a view but keeps it: number, frame and place in the drawing order stay, so another
// document can be put in it later.
void removeDocument(LAYOUT* l, int index) {
    VIEW& v = l->pView[index];
    VIEW_ReleaseRefs(&v, 1, 1);
    v.image = nullptr;
    v.name[0] = 0;
    v.kind = kViewNothing;
    v.zoom = 1.0, v.panX = v.panY = v.rotation = 0;
    v.hRes = v.vRes = 72;
    v.notPrinted = 0;
    l->flags |= kLayoutModified;
}

}  // namespace

void VIEW_RemoveDocumentFromView(LAYOUT* l, int index) {
    if (!l || index < 0 || index >= l->iNbView) return;
    removeDocument(l, index);
    redraw(6);
}

int PaperSpace_RenameCurrentLayout(PAPERSPACE* ps, uint8_t plain) {
    if (!ps) return 0;
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("LayOut", "Rename", &d)) return 0;
    RENAMEDIALOG st{d, ps, plat::StoredFieldToUtf8(ps->edit.name), plain, 0};
    // Pending changes are stored first, which also gives a new layout its entry in the list before
    // the name is read and changed there.
    if (ps->edit.flags & kLayoutModified) PaperSpace_AddOrUpdateLayout(ps, &ps->edit, 1);
    if (plain) UTIL_SetItemVisibilityCtrl(ctl(d, "VidV"), false);
    const char* name = ps->current >= 0 && ps->current < int(ps->layouts.size()) ? ps->layouts[size_t(ps->current)].name
                                                                               : ps->edit.name;
    plat::SetControlText(ctl(d, "Name"), plat::StoredFieldToUtf8(name, sizeof ps->edit.name));
    plat::SetControlText(ctl(d, "NewN"), plat::StoredFieldToUtf8(name, sizeof ps->edit.name));
    UTIL_SetValueCtrl(ctl(d, "VidV"), 0);
    plat::SetKeyboardFocus(d, ctl(d, "NewN"));
    UTIL_EditFielSelectAll(d, ctl(d, "NewN"));
    if (hwndDraw) CenterDialog(d, hwndDraw);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, renameHandler, &st);
    UTIL_ShowModalDialog(d, true);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(d, true);
    XControl_Notify(XCN_COMBOSETVALUE, 779, ps->current, 0);
    setTitle(ps);
    return st.emptyViews;
}

// Duplicates the current layout, opens the copy and asks for its name. Changes are stored first,
// because the copy is made from the list and not from the edit copy.
int PaperSpace_ClonateCurrentLayout(PAPERSPACE* ps) {
    if (!ps) return 0;
    if (ps->edit.flags & kLayoutModified) PaperSpace_AddOrUpdateLayout(ps, &ps->edit, 1);
    if (ps->current < 0 || ps->current >= int(ps->layouts.size())) return 0;
    PaperSpace_ExitPaperSpace(ps, 0);
    // The layouts are written to a flat block and the one with this name is read back as a new
    // last entry. The copy thus gets views and a draft layer of its own, where a plain assignment
    // would share the pointers with the original. If the reading fails, the original is opened
    // again.
    const std::vector<uint8_t> block = PaperSpace_FlattenLayouts(ps);
    const std::string name = ps->layouts[size_t(ps->current)].name;
    if (!Layout_ExtractLayoutFromFlattenedBlock(name.c_str(), block.data(), block.size()) || ps->layouts.empty()) {
        PaperSpace_EnterLayoutEditor(ps, ps->current);
        return 0;
    }
    std::string copy = plat::StoredFieldToUtf8(name.c_str(), name.size());
    // Lengths are in bytes. A name of more than 249 is cut to 243; two ellipses of three bytes
    // each and the five of "_Copy" bring it to 254.
    if (copy.size() + 5 > 254) copy = plat::CutUtf8(copy, 243) + "\u2026\u2026_Copy";
    else copy += "_Copy";
    plat::StoreUtf8Name(ps->layouts.back().name, copy);
    PaperSpace_EnterLayoutEditor(ps, int(ps->layouts.size()) - 1);
    // The result is 1 when the copy was asked for with empty views: the frames stay and their
    // documents are taken out.
    if (PaperSpace_RenameCurrentLayout(ps, 0) == 1) {
        for (int i = 0; i < ps->edit.iNbView; ++i) removeDocument(&ps->edit, i);
        redraw(6);
    }
    return 0;
}

