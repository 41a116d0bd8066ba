#include "shell/cmddims.h"

#include "dimensions/cotdraw.h"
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
#include "view/undo.h"

namespace {

using Outcome = CommandOutcome;

int32_t redraw(COMMANDCALL& call) { return Command_Finish(call, Outcome::ActedRedraw); }

int32_t selectedGate(int count) { return Cotation_AnySelected(count) ? 0 : kCmdDisabled; }

// Every layer with selected dimensions is recorded (dimensions and selection) before the command changes them.
void recordSelectedLayers(int32_t command)
{
    int step = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (LAYER* layer = pLayer[l]; layer && layer->selCotation.iNb > 0)
            Undo_AddToUndo(layer->iNum, ++step, command, 1, 48);
}

int32_t modify(COMMANDCALL& call)
{
    if (Command_Gate(call, selectedGate(1))) return call.state;
    recordSelectedLayers(470);
    Cotation_Modify();
    return redraw(call);
}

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
    return Command_Finish(call, changed ? Outcome::ActedRedraw : Outcome::Acted);
}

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
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (const LAYER* layer = pLayer[l];
            layer && layer->selCotation.iNb > 0 && layer->selCotation.iNb < layer->iNbCotation)
            return true;
    return false;
}

int32_t drawingOrder(COMMANDCALL& call)
{
    if (Command_Gate(call, partlySelected() ? 0 : kCmdDisabled)) return call.state;
    int step = 0;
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
    FSRef folder;
    if (Command_Gate(call, FILE_GetCurrentDocumentParentFolderRef(&folder) ? 0 : kCmdDisabled)) return call.state;
    Cotation_CollectModelImages();
    return Command_Finish(call, Outcome::Acted);
}

// The quantities report to a file: of every reportable dimension (476) or of the selected ones (1090).
int32_t quantities(COMMANDCALL& call)
{
    bool any = false;
    for (int l = iFirstLayer; !any && pLayer && l <= iLastLayer; ++l)
        any = pLayer[l] && pLayer[l]->iNbCotation > 0;
    if (call.id == 1090)
        any = Cotation_AnySelected(1);
    const int32_t bits = (any && !bInteractive ? 0 : kCmdDisabled) | (call.id == 1090 ? Command_PaperGate() : 0);
    if (Command_Gate(call, bits)) return call.state;
    Quantitatif_Export(call.id == 1090 ? 1 : 0, call.id == 1090 ? 1 : 0, 0);
    return Command_Finish(call, Outcome::Acted);
}

}  // namespace

void Command_InstallDimensionHandlers()
{
    Command_SetHandler(1073, strokeFont);
    Command_SetHandler(1070, collectImages);
    Command_SetHandler(470, modify);
    Command_SetHandler(471, resetTextPosition);
    Command_SetHandler(1091, resetTextPosition);
    Command_SetHandler(472, align);
    Command_SetHandler(792, textsParallel);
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
    Command_InstallDifferentialHandlers();
}
