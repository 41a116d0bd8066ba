/*
 * Connects numeric command ids to work on paper-space layouts, their views and the robots attached
 * to those views. Each handler first builds gate bits, where 0 means available and anything else
 * carries a reason, and returns call.state at once when Command_Gate stops it. Otherwise it acts
 * on the global PaperSpace, mostly on the open layout in PaperSpace.edit and the view index in
 * PaperSpace.currentView. Several ids can share one handler, which then branches on call.id.
 * Command_InstallLayoutHandlers has to run before these ids reach their handlers, and
 * Command_LayoutMenuItem turns a popup choice into a posted 779.
 */
#include "shell/cmdlayouts.h"

#include <string>

#include "platform/system.h"
#include "platform/text.h"

#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "view/depthfilter.h"
#include "shell/command.h"
#include "viewpoints/layout.h"
#include "viewpoints/layoutdraw.h"
#include "viewpoints/layoutedit.h"
#include "viewpoints/layoutimage.h"
#include "viewpoints/layoutlist.h"
#include "viewpoints/layoutviews.h"
#include "viewpoints/povrobot.h"
#include "windowing/clipboard.h"
#include "documents/filecmds.h"
#include "windowing/dialogbar.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

// Answers 0 while a layout is open and the disabled bits otherwise, so it is the gate of commands
// that need paper space. Command_PaperGate is used here for the commands that start from the
// model.
int32_t outsidePaper() {
    return bPaperSpaceActive ? 0 : Command_Off("no layout is open: open one from the Layouts menu");
}

// The index must lie in 0 to iNbView - 1: with three views 0, 1 and 2 pass, while -1 and 3 do not.
// Callers put this test before a && so that pView is not indexed with a bad value.
bool hasCurrentView() {
    return bPaperSpaceActive && PaperSpace.currentView >= 0 && PaperSpace.currentView < PaperSpace.edit.iNbView;
}

// The gate of a command on the current view of the open layout, which must also be `ok`: the first that fails says
// why (no layout, no view chosen, then `why`).
int32_t viewGate(bool ok, const char* why) {
    // The caller has already evaluated `ok` by the time this runs, so its expression must itself
    // cope with no layout and no view. That is why callers write `v && ...` or start with
    // hasCurrentView().
    if (const int32_t off = outsidePaper()) return off;
    if (!hasCurrentView()) return Command_Off("no view of the layout is chosen: click one first");
    return ok ? 0 : Command_Off(why);
}

// The gate of a command on the open layout's sheet, which must also be `ok`.
int32_t sheetGate(bool ok, const char* why) {
    if (const int32_t off = outsidePaper()) return off;
    return ok ? 0 : Command_Off(why);
}

// Null without a chosen view. The pointer goes into the pView array of the open layout, so take it
// afresh after a call that may add or remove views.
VIEW* currentView() { return hasCurrentView() ? &PaperSpace.edit.pView[PaperSpace.currentView] : nullptr; }

// Does nothing while there is no drawing window; the flags go to RedrawWindow unchanged, over the
// whole window.
void redraw(int flags) {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, flags);
}

// New layout (728): the page set-up, then the layout's name and pages.
int32_t newLayout(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    XDialog_HideAuxiliaryDialogs();
    // Only the result 3 asks for the layout to be shown again; any other result leaves
    // bReshowLayout as it was.
    if (Layout_CreateAndEditNew(&PaperSpace, call.p1 != 0) == 3) bReshowLayout = 1;
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// Opens layout p2 (779); from paper space the open layout is closed first.
int32_t openLayout(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    XDialog_HideAuxiliaryDialogs();
    if (!PaperSpace.inPaperSpace) {
        // Clears any request left in `pending` before the editor is entered, so that an earlier
        // switch is not mixed up with this opening.
        PaperSpace.pending = 0;
        PaperSpace_EnterLayoutEditor(&PaperSpace, int(call.p2));
    } else {
        // The wanted layout is kept as a negative code while the open one closes: index 0 gives
        // -50 and index 3 gives -53, which keeps layout 0 distinct from the 0 of nothing pending.
        // It must be stored before 780 is posted, since leaveLayout receives no index of its own.
        PaperSpace.pending = -50 - int(call.p2);
        Command_Post(780);
    }
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// Closes the open layout (780). It is also the second half of a switch between layouts, when
// openLayout has left a code in PaperSpace.pending, so nothing here may reset that field before
// the editor is quit.
int32_t leaveLayout(COMMANDCALL& call) {
    if (Command_Gate(call, outsidePaper())) return call.state;
    PaperSpace_QuitLayoutEditor(&PaperSpace);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// Changes the page set-up of the layout that is open (1095); the set-up of a new layout goes
// through newLayout instead.
int32_t layoutPageSetup(COMMANDCALL& call) {
    if (Command_Gate(call, outsidePaper())) return call.state;
    Layout_ChangePageSetUp(&PaperSpace);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// Printing the sheet (1097 to 1100, 1170): nothing to print without a view and without drawing.
int32_t printSheet(COMMANDCALL& call) {
    const LAYOUT& l = PaperSpace.edit;
    // The draft layer may be null, hence the test before its node count. A sheet with no view but
    // one drawn node counts as printable.
    const bool empty = l.iNbView == 0 && (!l.draft || l.draft->iNbNode == 0);
    if (Command_Gate(call, sheetGate(!empty, "the layout is empty: it has no view and no drawing"))) return call.state;
    // Held at 1 for the length of the printing and put back to 0 after it; a return added between
    // the two lines would leave quitting forbidden.
    bQuitForbidden = 1;
    // The last argument is 0 for the PDF export id alone and 1 for the other printing ids.
    Layout_PrintPaperSheet(&PaperSpace.edit, call.id, nullptr, call.id == kLayoutToExportsPdf ? 0 : 1);
    bQuitForbidden = 0;
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// The sheet as images (1101 JPEG, 1103 PNG, 1104 TIFF): nothing to export without a view and without drawing.
int32_t layoutImages(COMMANDCALL& call) {
    const LAYOUT& l = PaperSpace.edit;
    const bool empty = l.iNbView == 0 && (!l.draft || l.draft->iNbNode == 0);
    if (Command_Gate(call, sheetGate(!empty, "the layout is empty: it has no view and no drawing"))) return call.state;
    XDialog_HideAuxiliaryDialogs();
    bQuitForbidden = 1;
    Layout_MakeImage(&PaperSpace.edit, call.id);
    bQuitForbidden = 0;
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// The thumbnail of the current layout (1111): a sheet without views, vectors or dimensions has nothing to show.
int32_t layoutThumbnail(COMMANDCALL& call) {
    const LAYOUT& l = PaperSpace.edit;
    // Stricter than the test for printing: a draft with five nodes but no vector and no dimension
    // can be printed, yet gives no thumbnail.
    const bool empty = l.iNbView == 0 && (!l.draft || (l.draft->iNbVector == 0 && l.draft->iNbCotation == 0));
    if (Command_Gate(call, sheetGate(!empty, "the layout is empty: it has no view and no drawing"))) return call.state;
    Layout_MakeThumbNail(&PaperSpace.edit, kLayoutThumbnailSide);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// Makes the thumbnails of all the layouts (1112). The gate looks at the document's list and not at
// paper space, so the command works from the model as well as with a layout open.
int32_t allThumbnails(COMMANDCALL& call) {
    if (Command_Gate(call, PaperSpace.layouts.empty() ? Command_Off("the document has no layout") : 0)) return call.state;
    Layout_MakeAllThumbNail(&PaperSpace);
    return Command_Finish(call, CommandOutcome::ActedRedraw, true);
}

// The layout list (1161): from the model only, one at a time.
int32_t layoutList(COMMANDCALL& call) {
    const int32_t open = DRAFTFOLDERS_Window() ? Command_Off("the layout list is open already") : 0;
    // Both conditions are worked out before they are combined, and either one is enough to disable
    // the command.
    if (Command_Gate(call, Command_PaperGate() | open))
        return call.state;
    XDialog_HideAuxiliaryDialogs();
    DRAFTFOLDERS_DialogMain();
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// Duplicates the open layout (1139); with none open there is no current layout to copy, and the
// gate says so.
int32_t duplicateLayout(COMMANDCALL& call) {
    if (Command_Gate(call, outsidePaper())) return call.state;
    PaperSpace_ClonateCurrentLayout(&PaperSpace);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// Renames the open layout (1140); the new name is asked for and stored by
// PaperSpace_RenameCurrentLayout.
int32_t renameLayout(COMMANDCALL& call) {
    if (Command_Gate(call, outsidePaper())) return call.state;
    PaperSpace_RenameCurrentLayout(&PaperSpace, 1);
    return Command_Finish(call, CommandOutcome::Acted);
}

// Deletes the open layout (1109) once the user has confirmed. The stored name is converted to
// UTF-8 before it goes into the question, and any answer other than 1 keeps the layout.
int32_t deleteLayout(COMMANDCALL& call) {
    if (Command_Gate(call, outsidePaper())) return call.state;
    if (MessageBoxText(hwndDraw, UTIL_ShownParamText(LS(710), plat::StoredFieldToUtf8(PaperSpace.edit.name)),
                       UTIL_MacRomanToUtf8(LS(7)), 18) == 1)
        PaperSpace_DeleteCurrentLayout(&PaperSpace);
    return Command_Finish(call, CommandOutcome::Acted);
}

// Deletes every layout of the document (1110) after one question. Although it reaches beyond the
// open layout, it is offered only while one is open.
int32_t deleteAllLayouts(COMMANDCALL& call) {
    if (Command_Gate(call, outsidePaper())) return call.state;
    if (MessageBox(nullptr, LS(711), LS(7), 18) == 1) PaperSpace_DeleteAllLayouts(&PaperSpace);
    return Command_Finish(call, CommandOutcome::Acted);
}

// Views from the selected nodes of the draft layer (1113, and 1114 which also deletes the selected vectors).
int32_t viewFromSelection(COMMANDCALL& call) {
    const LAYER* draft = PaperSpace.edit.draft;
    // Three nodes are the least accepted; two selected nodes, or a sheet without a draft layer,
    // leave both commands disabled.
    const bool enough = draft && draft->selNode.iNb >= 3;
    if (Command_Gate(call, sheetGate(enough, "fewer than three nodes of the sheet are selected"))) return call.state;
    Layout_CreateAView(&PaperSpace, call.id == 1114 ? 1 : 0);
    return Command_Finish(call, CommandOutcome::Acted, call.id == 1113);
}

// Adds a view through Layout_CreateMaxiView (1132). It makes its own view, so an open layout is
// enough and none needs to be chosen.
int32_t fullPageView(COMMANDCALL& call) {
    if (Command_Gate(call, outsidePaper())) return call.state;
    Layout_CreateMaxiView(&PaperSpace);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// Deletes a view (1115). Unlike copyView, it is gated on the open layout alone and passes no view
// index: Layout_DeleteAView gets just the PaperSpace.
int32_t deleteView(COMMANDCALL& call) {
    if (Command_Gate(call, outsidePaper())) return call.state;
    Layout_DeleteAView(&PaperSpace);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

int32_t deselectView(COMMANDCALL& call) {
    if (Command_Gate(call, viewGate(true, ""))) return call.state;
    Layout_SetCurrentView(&PaperSpace, PaperSpace.currentView);
    return call.state;
}

// Asks for a document to show in the chosen view (1117). Only a view of kind kViewNothing takes
// one, so a filled view must first be emptied with 1116.
int32_t placeDocument(COMMANDCALL& call) {
    const VIEW* v = currentView();
    if (Command_Gate(call, viewGate(v && v->kind == kViewNothing, "the chosen view shows a document already")))
        return call.state;
    VIEW_GetDocumentRefForView(&PaperSpace.edit, PaperSpace.currentView);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// The clipboard's picture as the view's document (1186).
int32_t clipboardDocument(COMMANDCALL& call) {
    const VIEW* v = currentView();
    // The reasons are ranked: a missing layout, a missing view or a filled view is reported first,
    // and the clipboard is looked at only when the view itself is fit.
    const int32_t bits = viewGate(v && v->kind == kViewNothing, "the chosen view shows a document already");
    if (Command_Gate(call, bits ? bits : IsPasteboardFormatAvailable("public.png")
                                             ? 0 : Command_Off("the clipboard holds no picture: copy one first")))
        return call.state;
    // A picture that could not be taken is signalled by a sound only; the command still finishes
    // as Acted.
    if (!VIEW_GetClipBoardForView(&PaperSpace.edit, PaperSpace.currentView)) Sound(1);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// Empties the chosen view of its document (1116), which makes it eligible again for 1117, 1118,
// 1119 and 1186.
int32_t removeDocument(COMMANDCALL& call) {
    VIEW* v = currentView();
    if (Command_Gate(call, viewGate(v && v->kind != kViewNothing, "the chosen view is empty"))) return call.state;
    VIEW_RemoveDocumentFromView(&PaperSpace.edit, PaperSpace.currentView);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// Moves the chosen view in the drawing order. The ids map to kinds 1130 to 1, 1129 to 2, 1135 to 3
// and 1134 to 4; since 4 is the fallback, another id registered here would silently act as 1134.
int32_t drawOrder(COMMANDCALL& call) {
    if (Command_Gate(call, viewGate(true, ""))) return call.state;
    const int kind = call.id == 1130 ? 1 : call.id == 1129 ? 2 : call.id == 1135 ? 3 : 4;
    VIEW_ChangeDrawOrder(&PaperSpace.edit, PaperSpace.currentView, kind);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// Excludes the chosen view from printing (1122) or includes it again (1123). The gate refuses a
// null v, which is what allows the field to be written below it.
int32_t printVisibility(COMMANDCALL& call) {
    VIEW* v = currentView();
    if (Command_Gate(call, viewGate(v && v->kind != kViewNothing, "the chosen view is empty"))) return call.state;
    v->notPrinted = call.id == 1122 ? 1 : 0;
    // The view's field is written directly here, so the layout has to be marked as modified by
    // hand.
    PaperSpace.edit.flags |= kLayoutModified;
    redraw(6);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// Shows the name of the chosen view (1136) or hides it (1137); a view whose name is an empty
// string has nothing to show and is refused.
int32_t nameVisibility(COMMANDCALL& call) {
    VIEW* v = currentView();
    if (Command_Gate(call, viewGate(v && v->name[0], "the chosen view has no name"))) return call.state;
    v->nameShown = call.id == 1136 ? 1 : 0;
    PaperSpace.edit.flags |= kLayoutModified;
    redraw(6);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// Robots: the model's view made into the current view (1119) or a new view (1144), a robot file given to the
// current view (1118).
int32_t robotizeView(COMMANDCALL& call) {
    const VIEW* v = currentView();
    // Robotizing wants a model that has something to draw (the draw stack is looked at from paper space too).
    const bool drawable = call.id == 1118 || !Model_IsEmptyFromDrawStack();
    // 1144 makes its own view, so an open layout is enough; 1118 and 1119 fill the chosen view,
    // which must therefore be empty.
    int32_t bits = call.id == 1144 ? outsidePaper()
                                   : viewGate(v && v->kind == kViewNothing, "the chosen view shows a document already");
    // Reported only when nothing else stands in the way, so a missing layout or view is named
    // before the empty model. 1118 takes its robot from a file and skips this test.
    if (!bits && !drawable) bits = Command_Off("the model shows nothing to take a view of");
    if (Command_Gate(call, bits)) return call.state;
    XDialog_HideAuxiliaryDialogs();
    bQuitForbidden = 1;
    if (call.id == 1144) VIEW_GetCurrentPOVandRobotizeInNewView(&PaperSpace.edit);
    else if (call.id == 1119) VIEW_GetCurrentPOVandRobotize(&PaperSpace.edit, PaperSpace.currentView);
    else VIEW_GetRobotFromFileForView(&PaperSpace.edit, PaperSpace.currentView);
    bQuitForbidden = 0;
    return Command_Finish(call, CommandOutcome::ActedRedraw, true);
}

// The current view made again from its robot (1120; 1121 shows the print preview first).
int32_t updateView(COMMANDCALL& call) {
    const bool robot = hasCurrentView() && VIEW_HasRobot(&PaperSpace.edit, PaperSpace.currentView);
    if (Command_Gate(call, viewGate(robot, "the chosen view has no robot"))) return call.state;
    bQuitForbidden = 1;
    // The model space is needed while the view is made again, so paper space is left before the
    // update and entered again after it. The index in currentView is read in between and must
    // survive the exit.
    PaperSpace_ExitPaperSpace(&PaperSpace, 1);
    Layout_UpdateAView(&PaperSpace.edit, PaperSpace.currentView, 1, call.id == 1121 ? 1 : 0);
    PaperSpace_EnterPaperSpace(&PaperSpace, 1);
    bQuitForbidden = 0;
    redraw(14);
    return Command_Finish(call, CommandOutcome::ActedRedraw, true);
}

// Updates the views of the open layout that have a robot (1138). Paper space is tested inside the
// argument too, because the argument is evaluated before sheetGate makes its own test.
int32_t updateAllViews(COMMANDCALL& call) {
    if (Command_Gate(call, sheetGate(bPaperSpaceActive && Layout_HasViewsWithRobot(&PaperSpace.edit),
                                     "no view of the layout has a robot")))
        return call.state;
    bQuitForbidden = 1;
    Layout_UpdateAllViews(&PaperSpace.edit, 1);
    bQuitForbidden = 0;
    return Command_Finish(call, CommandOutcome::ActedRedraw, true);
}

// The robot's point of view: replaced by the model's current one (1145), shown in the model (1146).
int32_t robotView(COMMANDCALL& call) {
    // hasCurrentView() must come first, as the array is indexed directly here and not through
    // currentView().
    const bool robot = hasCurrentView() && PaperSpace.edit.pView[PaperSpace.currentView].robot;
    if (Command_Gate(call, viewGate(robot, "the chosen view has no robot"))) return call.state;
    if (call.id == 1145) POVROBOT_UpdateWithCurrentPOV(&PaperSpace.edit, PaperSpace.currentView);
    else POVROBOT_ShowInModelSpace(nullptr, &PaperSpace.edit, PaperSpace.currentView);
    return Command_Finish(call, CommandOutcome::ActedRedraw, true);
}

// Opens the view editor on the chosen view (1131); an empty view is accepted too, since the gate
// asks only that one is chosen.
int32_t editView(COMMANDCALL& call) {
    if (Command_Gate(call, viewGate(true, ""))) return call.state;
    VIEW_ViewEditor(&PaperSpace.edit, PaperSpace.currentView);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// Changes the page shown of the view's document (1133). Pages are counted only when a view is
// chosen, and there must be at least two: a count of 1 disables the command, 2 enables it.
int32_t choosePage(COMMANDCALL& call) {
    const bool pages = hasCurrentView() && VIEW_CountPagesInPDFDOcument(&PaperSpace.edit, PaperSpace.currentView) >= 2;
    if (Command_Gate(call, viewGate(pages, "the chosen view's document has a single page"))) return call.state;
    VIEW_ChangeDisplayedPDFPage(&PaperSpace.edit, PaperSpace.currentView);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// The document's rotation (1126), shift (1127) or scale (1128) back to none.
int32_t resetPlacement(COMMANDCALL& call) {
    VIEW* v = currentView();
    if (Command_Gate(call, viewGate(v && v->kind != kViewNothing, "the chosen view is empty"))) return call.state;
    // Only the placement named by the id is reset. No scaling is 1.0 and not 0, unlike the neutral
    // rotation and shift, and 1127 clears both axes together.
    if (call.id == 1126) v->rotation = 0;
    else if (call.id == 1127) v->panX = v->panY = 0;
    else v->zoom = 1.0;
    PaperSpace.edit.flags |= kLayoutModified;
    redraw(6);
    Layout_ResetRedrawTimer();
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// Lets the user set the transparency of the chosen view (1124), which must hold a document.
int32_t transparency(COMMANDCALL& call) {
    VIEW* v = currentView();
    if (Command_Gate(call, viewGate(v && v->kind != kViewNothing, "the chosen view is empty"))) return call.state;
    VIEW_GetTransparency(&PaperSpace, &PaperSpace.edit, PaperSpace.currentView);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// Copies the chosen view (1171), empty or not; the gate of pasteView looks for the clipboard
// format of a copied view.
int32_t copyView(COMMANDCALL& call) {
    if (Command_Gate(call, viewGate(true, ""))) return call.state;
    VIEW_Copy(&PaperSpace.edit, PaperSpace.currentView);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// Pastes a copied view into the open layout (1172). No view has to be chosen, so a view can be
// pasted on a sheet that has none.
int32_t pasteView(COMMANDCALL& call) {
    const bool there = IsClipboardFormatAvailable(0x4D455056);  // 'MEPV'
    if (Command_Gate(call, sheetGate(there, "no view was copied: copy one first"))) return call.state;
    VIEW_Paste(&PaperSpace);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

}  // namespace

// Handles a choice in the layouts popup and answers whether it was one; a different code, or a
// missing index or running number, gives false and posts nothing. The combo position is one above
// the layout index: index 2 notifies position 3, while openLayout receives 2 in p2.
bool Command_LayoutMenuItem(uint32_t code, bool hasIndex, int32_t index, bool hasRunning, int32_t running) {
    if (code != plat::FourCC("RLAY") || !hasIndex || !hasRunning) return false;
    XControl_Notify(XCN_COMBOSELECT, 779, index + 1, running);
    Command_Post(779, 0, uint32_t(index));
    return true;
}

// Installs the layout drawing, then binds the ids. A handler that serves several ids tells them
// apart itself, often with a final else, so an id added to a list here needs its own branch there.
void Command_InstallLayoutHandlers() {
    Layout_InstallDrawing();
    Command_SetHandler(728, newLayout);
    Command_SetHandler(779, openLayout);
    Command_SetHandler(780, leaveLayout);
    Command_SetHandler(1095, layoutPageSetup);
    for (int id : {1097, 1098, 1099, 1100, 1170}) Command_SetHandler(id, printSheet);
    for (int id : {1101, 1103, 1104}) Command_SetHandler(id, layoutImages);
    Command_SetHandler(1111, layoutThumbnail);
    Command_SetHandler(1161, layoutList);
    Command_SetHandler(1112, allThumbnails);
    Command_SetHandler(1109, deleteLayout);
    Command_SetHandler(1139, duplicateLayout);
    Command_SetHandler(1140, renameLayout);
    Command_SetHandler(1110, deleteAllLayouts);
    Command_SetHandler(1113, viewFromSelection);
    Command_SetHandler(1114, viewFromSelection);
    Command_SetHandler(1115, deleteView);
    Command_SetHandler(1132, fullPageView);
    Command_SetHandler(1096, deselectView);
    Command_SetHandler(1117, placeDocument);
    Command_SetHandler(1116, removeDocument);
    Command_SetHandler(1186, clipboardDocument);
    for (int id : {1129, 1130, 1134, 1135}) Command_SetHandler(id, drawOrder);
    Command_SetHandler(1122, printVisibility);
    Command_SetHandler(1123, printVisibility);
    Command_SetHandler(1136, nameVisibility);
    Command_SetHandler(1137, nameVisibility);
    for (int id : {1118, 1119, 1144}) Command_SetHandler(id, robotizeView);
    Command_SetHandler(1120, updateView);
    Command_SetHandler(1121, updateView);
    Command_SetHandler(1138, updateAllViews);
    Command_SetHandler(1145, robotView);
    Command_SetHandler(1146, robotView);
    Command_SetHandler(1131, editView);
    Command_SetHandler(1133, choosePage);
    Command_SetHandler(1124, transparency);
    for (int id : {1126, 1127, 1128}) Command_SetHandler(id, resetPlacement);
    Command_SetHandler(1171, copyView);
    Command_SetHandler(1172, pasteView);
}
