/*
 * Runs the dimension commands once the dispatcher hands them over by number. Each handler works
 * out its state bits, gives them to Command_Gate and returns call.state when the gate says to
 * stop; otherwise it acts and ends through Command_Finish. The bits come mostly from the dimension
 * selection that each layer keeps in selCotation, walked from iFirstLayer to iLastLayer. Handlers
 * that record for undo do so between the gate and the change. The install function at the end ties
 * identifiers to handlers, and a handler serving several identifiers tells them apart by call.id.
 */
#include "shell/cmddims.h"

#include "dimensions/cotdraw.h"
#include "dimensions/cotpalette.h"
#include "dimensions/cotstylefile.h"
#include "dimensions/motif.h"
#include "dimensions/cotimage.h"
#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "drawing/drawwin.h"
#include "drawing/cursor.h"
#include "exchange/quantity.h"
#include "model/layer.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "windowing/files.h"
#include "windowing/window.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "platform/events.h"
#include "windowing/dialog.h"

namespace {

using Outcome = CommandOutcome;

int32_t redraw(COMMANDCALL& call) { return Command_Finish(call, Outcome::ActedRedraw); }

// Tests pLayer in the loop condition, so a missing layer table counts as a model without
// dimensions, and empty slots are skipped.
bool anyDimension() {
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l)
        if (pLayer[l] && pLayer[l]->iNbCotation > 0) return true;
    return false;
}

// At least `count` dimensions selected, or why not.
int32_t selectedGate(int count) {
    // The selection is tested first; the other two tests only choose the reason. With count 2 and
    // a single dimension selected, the answer is "fewer than two dimensions are selected".
    if (Cotation_AnySelected(count)) return 0;
    if (!anyDimension()) return Command_Off("the model has no dimension");
    return Command_Off(count > 1 ? "fewer than two dimensions are selected" : "no dimension is selected");
}

// Every layer with selected dimensions is recorded (dimensions and selection) before the command changes them.
void recordSelectedLayers(int32_t command)
{
    // The step grows only for layers that are recorded: with selections in the second and fourth
    // layers alone, these get steps 1 and 2.
    int step = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (LAYER* layer = pLayer[l]; layer && layer->selCotation.iNb > 0)
            Undo_AddToUndo(layer->iNum, ++step, command, 1, 48);
}

// The palette applies to the selected dimensions; with none selected, to the dimensions that the node selection
// holds whole (Select All in the node mode, say), which become selected.
int32_t modify(COMMANDCALL& call)
{
    // True only when no dimension is selected, the case in which selectedGate would switch the
    // command off; the gate below therefore skips it and passes 0.
    const bool held = !Cotation_AnySelected(1) && Cotation_AnyInNodeSelection();
    if (Command_Gate(call, held ? 0 : selectedGate(1))) return call.state;
    // Must come before the recording, which takes only layers whose selCotation is not empty: the
    // other way round, the layers about to change would be passed over.
    if (held) Cotation_CreateSelectionWithNodeSelection(true);
    recordSelectedLayers(470);
    Cotation_Modify();
    return redraw(call);
}

// Serves 471 and 1091; the undo record carries whichever of the two was chosen.
int32_t resetTextPosition(COMMANDCALL& call)
{
    if (Command_Gate(call, selectedGate(1))) return call.state;
    recordSelectedLayers(call.id);
    Cotation_SelectionResetTextPosition();
    return redraw(call);
}

// Texts parallel to their dimension lines; the window is redrawn only when an angle changed.
int32_t textsParallel(COMMANDCALL& call)
{
    if (Command_Gate(call, selectedGate(1))) return call.state;
    recordSelectedLayers(1092);
    const bool changed = Cotation_SetTextPositionParallelToDimLine();
    Cotation_ResetDialog();
    return Command_Finish(call, changed ? Outcome::ActedRedraw : Outcome::Acted);
}

// Needs two selected dimensions, as alignOnMe does; a single one leaves the command off with its
// reason.
int32_t align(COMMANDCALL& call)
{
    if (Command_Gate(call, selectedGate(2))) return call.state;
    Cotation_Align();
    return redraw(call);
}

int32_t alignOnMe(COMMANDCALL& call)
{
    if (Command_Gate(call, selectedGate(2))) return call.state;
    Cotation_AlignOnMe();
    return redraw(call);
}

int32_t breakChains(COMMANDCALL& call)
{
    if (Command_Gate(call, selectedGate(1))) return call.state;
    Cotation_BreakMultiple();
    return redraw(call);
}

// A layer whose dimension selection is neither empty nor complete.
bool partlySelected()
{
    // One such layer is enough, whatever the others hold: 2 selected out of 5 qualifies, 0 or 5
    // out of 5 does not.
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (const LAYER* layer = pLayer[l];
            layer && layer->selCotation.iNb > 0 && layer->selCotation.iNb < layer->iNbCotation)
            return true;
    return false;
}

int32_t drawingOrder(COMMANDCALL& call)
{
    // The reasons go from the general to the particular: a model without dimensions is reported as
    // such before the user is asked to select only some of them.
    if (Command_Gate(call, partlySelected() ? 0 : !anyDimension() ? Command_Off("the model has no dimension")
                                                : Command_Off("select some of a layer's dimensions, not all of them")))
        return call.state;
    int step = 0;
    // Uses the same condition as partlySelected, not that of recordSelectedLayers, so a layer
    // selected whole gets no undo record here.
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (LAYER* layer = pLayer[l];
            layer && layer->selCotation.iNb > 0 && layer->selCotation.iNb < layer->iNbCotation)
            Undo_AddToUndo(layer->iNum, ++step, call.id, 1, 48);
    Cotation_SetSelectionPos(call.id);
    return redraw(call);
}

int32_t setValue(COMMANDCALL& call)
{
    if (Command_Gate(call, selectedGate(1))) return call.state;
    Cotation_SetValue();
    return redraw(call);
}

int32_t textSize(COMMANDCALL& call)
{
    if (Command_Gate(call, selectedGate(1))) return call.state;
    recordSelectedLayers(call.id);
    // True for 666 and false for 667, the two identifiers bound to this handler.
    Cotation_ChangeSelectionTextSize(call.id == 666);
    return redraw(call);
}

int32_t changeType(COMMANDCALL& call)
{
    if (Command_Gate(call, selectedGate(1))) return call.state;
    recordSelectedLayers(1087);
    Cotation_ChangeType();
    return redraw(call);
}

int32_t freeze(COMMANDCALL& call)
{
    if (Command_Gate(call, selectedGate(1))) return call.state;
    Cotation_FreezeSelectionText(true, true);
    return redraw(call);
}

int32_t heights(COMMANDCALL& call)
{
    if (Command_Gate(call, selectedGate(1))) return call.state;
    Cotation_SetZofTopographicPoints();
    return redraw(call);
}

int32_t tag(COMMANDCALL& call)
{
    // The target is the dimension named by the two pop-up indices, not the selection. The order of
    // the tests matters: each index is checked against its range before it is used, and the layer
    // pointer before its dimension count is read.
    const bool valid = pLayer && iNumLayerOfPopUp >= iFirstLayer && iNumLayerOfPopUp <= iLastLayer &&
                       pLayer[iNumLayerOfPopUp] && iNumDimOfPopUp >= 0 &&
                       iNumDimOfPopUp < pLayer[iNumLayerOfPopUp]->iNbCotation;
    if (Command_Gate(call, valid ? 0 : kCmdDisabled)) return call.state;
    Cotation_AddNewTag(call.id == 1202);
    return redraw(call);
}

// Texts with the stroke font on the screen, on and off.
int32_t strokeFont(COMMANDCALL& call)
{
    if (Command_Gate(call, bUseVFonts ? kCmdChecked : 0)) return call.state;
    bUseVFonts = !bUseVFonts;
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return Command_Finish(call, Outcome::Acted);
}

// The model's images gathered beside the document, which must have a file.
int32_t collectImages(COMMANDCALL& call)
{
    // Filled only to learn whether the document has a parent folder; the result of the call
    // decides the gate and the folder itself is not used afterwards.
    FSRef folder;
    if (Command_Gate(call, FILE_GetCurrentDocumentParentFolderRef(&folder) ? 0 : kCmdDisabled)) return call.state;
    Cotation_CollectModelImages();
    return Command_Finish(call, Outcome::Acted);
}

// The quantities report to a file: of every reportable dimension (476) or of the selected ones (1090).
int32_t quantities(COMMANDCALL& call)
{
    int32_t bits = call.id == 1090 ? selectedGate(1) : anyDimension() ? 0 : Command_Off("the model has no dimension");
    // Asked only when nothing has switched the command off yet, so the first reason found stands.
    if (!bits && bInteractive) bits = Command_Off("not while a tool runs: end it first");
    if (call.id == 1090) bits |= Command_PaperGate();
    if (Command_Gate(call, bits)) return call.state;
    // 1090 passes 1 for both leading arguments, 476 passes 0 for both.
    Quantitatif_Export(call.id == 1090 ? 1 : 0, call.id == 1090 ? 1 : 0, 0);
    return Command_Finish(call, Outcome::Acted);
}

// ---- The palette, the display filters, hatching to vectors and the named styles.

int32_t palette(COMMANDCALL& call)
{
    if (Command_Gate(call, Cotation_PaletteVisible() ? kCmdChecked : 0)) return call.state;
    Cotation_TogglePalette(call.p2);
    return redraw(call);
}

// The six kinds of dimension the current point of view shows (linear, areas, texts, images, angles, hatching),
// and the current layer's only.
constexpr uint32_t kKindBits = (1u << 13) | (1u << 14) | (1u << 15) | (1u << 16) | (1u << 23) | (1u << 24);

// The bit of 1162 lies outside kKindBits, so showing or hiding all kinds (658, 797) leaves that
// switch alone. An unknown identifier gives 0, which shows no mark and flips nothing.
uint32_t filterBit(int32_t id)
{
    switch (id) {
        case 659: return 1u << 13;
        case 798: return 1u << 14;
        case 661: return 1u << 15;
        case 731: return 1u << 16;
        case 799: return 1u << 23;
        case 660: return 1u << 24;
        case 1162: return 1u << 26;
        default: return 0;
    }
}

// In dimension mode the dimension selection follows the kinds shown.
void rebuildDimensionSelection(bool visibleOnly)
{
    // The old selections are freed first, then made again from the node selection. In the other
    // modes the dimension selection is left as it is and only the window is redrawn.
    if (iSelMode == 2) {
        for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l)
            if (pLayer[l]) Cotation_SelectionFree(pLayer[l]);
        Cotation_CreateSelectionWithNodeSelection(visibleOnly);
        Cotation_ResetDialog();
    }
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
}

int32_t filter(COMMANDCALL& call)
{
    const uint32_t flags = pCurPov ? pCurPov->dwFlags : 0;
    int32_t own = 0;
    // 658 is checked when all six bits are set, 797 when none is: with five kinds shown, neither
    // has a mark.
    if (call.id == 658) own = (flags & kKindBits) == kKindBits ? kCmdChecked : 0;
    else if (call.id == 797) own = (flags & kKindBits) == 0 ? kCmdChecked : 0;
    else own = (flags & filterBit(call.id)) ? kCmdChecked : 0;
    if (call.id == 1162 && CommonDialog_IsModal()) own |= kCmdDisabled;
    // The code after the gate uses pCurPov without testing it, so it relies on this bit to stop
    // the command. The flags were read as 0 in that case, which leaves 797 both checked and
    // disabled.
    if (!pCurPov) own |= kCmdDisabled;
    if (Command_Gate(call, own)) return call.state;
    if (call.id == 658) {
        pCurPov->dwFlags |= kKindBits;
        rebuildDimensionSelection(false);
    } else if (call.id == 797) {
        pCurPov->dwFlags &= ~kKindBits;
        // With every kind hidden the selections are freed in any selection mode and not rebuilt,
        // unlike in rebuildDimensionSelection.
        for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l)
            if (pLayer[l]) Cotation_SelectionFree(pLayer[l]);
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    } else {
        pCurPov->dwFlags ^= filterBit(call.id);
        rebuildDimensionSelection(true);
    }
    return redraw(call);
}

// Rotations turn the selected dimensions too; the selected areas are filled: on and off.
int32_t dimensionOption(COMMANDCALL& call)
{
    // A reference, so the mark, the test and the change below all concern the same switch:
    // bRotateDims for 1089, bFillSelectedSurfDims for 1157.
    uint8_t& flag = call.id == 1089 ? bRotateDims : bFillSelectedSurfDims;
    if (Command_Gate(call, (flag ? kCmdChecked : 0) | (CommonDialog_IsModal() ? kCmdDisabled : 0))) return call.state;
    flag = flag ? 0 : 1;
    // Posted after the flag has changed, so command 321 finds the new value; 1089 posts nothing.
    if (call.id == 1157) Command_Post(321);
    return Command_Finish(call, Outcome::Acted, true);
}

int32_t hatchToVectors(COMMANDCALL& call)
{
    if (Command_Gate(call, selectedGate(1))) return call.state;
    int step = 0;
    // The same walk as recordSelectedLayers, but with 43 as the last argument in place of 48, so
    // that helper cannot stand in for it.
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (LAYER* layer = pLayer[l]; layer && layer->selCotation.iNb > 0)
            Undo_AddToUndo(layer->iNum, ++step, 669, 1, 43);
    Motif_HatchToLayer();
    return redraw(call);
}

int32_t selectByStyle(COMMANDCALL& call)
{
    int32_t bits = iSelMode == 2 ? 0 : Command_Off("only in dimension selection mode");
    if (!bits && !Cotation_PaletteVisible()) bits = Command_Off("the dimension palette is not shown");
    if (Command_Gate(call, bits)) return call.state;
    // The modifier keys are read when the command runs, and bit 0x200 alone decides the argument.
    CotationStyle_SelectFromStyle((plat::CurrentModifiers() & 0x200) != 0);
    return redraw(call);
}

int32_t selectionCriteria(COMMANDCALL& call)
{
    if (Command_Gate(call, 0)) return call.state;
    CotationStyle_Edit_SelectFromStyle();
    return redraw(call);
}

int32_t namedStyles(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    if (call.id == 1060) {
        // Both style dialogs are given the palette's window, so the palette is created first when
        // it does not exist yet. The merge (1062) does not use it.
        if (!hwndCotationDialogbar) Cotation_CreateBar();
        CotationStyle_New_DialogMain(hwndCotationDialogbar);
    } else if (call.id == 1061) {
        if (!hwndCotationDialogbar) Cotation_CreateBar();
        CotationStyle_Edit_DialogMain(hwndCotationDialogbar);
    } else {
        CotationStyle_Merge();
    }
    return Command_Finish(call, Outcome::Acted, true);
}

}  // namespace

// Several handlers treat any identifier they do not compare with as their other case: quantities,
// for one, reports the whole model for anything but 1090. Before binding a new identifier to an
// existing handler, look at its tests of call.id.
void Command_InstallDimensionHandlers()
{
    Cotation_InstallPalette();
    Command_SetHandler(467, palette);
    // Apart from 658 and 797, which filter treats itself, each identifier here needs its case in
    // filterBit; without one the command would flip no bit.
    for (int32_t id : {658, 659, 660, 661, 731, 797, 798, 799, 1162}) Command_SetHandler(id, filter);
    Command_SetHandler(669, hatchToVectors);
    Command_SetHandler(707, selectByStyle);
    Command_SetHandler(708, selectionCriteria);
    for (int32_t id : {1060, 1061, 1062}) Command_SetHandler(id, namedStyles);
    Command_SetHandler(589, heights);
    Command_SetHandler(1092, textsParallel);
    Command_SetHandler(1089, dimensionOption);
    Command_SetHandler(1157, dimensionOption);
    Command_SetHandler(1073, strokeFont);
    Command_SetHandler(1070, collectImages);
    Command_SetHandler(470, modify);
    Command_SetHandler(471, resetTextPosition);
    Command_SetHandler(1091, resetTextPosition);
    Command_SetHandler(472, align);
    Command_SetHandler(1159, alignOnMe);
    Command_SetHandler(473, breakChains);
    Command_SetHandler(474, drawingOrder);
    Command_SetHandler(475, drawingOrder);
    Command_SetHandler(664, setValue);
    Command_SetHandler(666, textSize);
    Command_SetHandler(667, textSize);
    Command_SetHandler(1087, changeType);
    Command_SetHandler(891, freeze);
    // The heights of the topographic points: the Dimensions menu's 589 (289, below the dispatcher's first
    // identifier, never reaches a handler).
    Command_SetHandler(589, heights);
    Command_SetHandler(1201, tag);
    Command_SetHandler(1202, tag);
    Command_SetHandler(476, quantities);
    Command_SetHandler(1090, quantities);
    // Binds the differential commands as well, so a caller of this function has no need to install
    // them separately.
    Command_InstallDifferentialHandlers();
}
