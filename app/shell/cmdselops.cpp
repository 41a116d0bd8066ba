#include "shell/cmdselops.h"

#include "dimensions/cotops.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "hulls/packaging.h"
#include "model/layer.h"
#include "modelling/polygon.h"
#include "shell/cmdmodelling.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "view/zoom.h"

namespace {

using Outcome = CommandOutcome;

bool anyLayerWithSelectedNodes(int atLeast) {
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (pLayer[i] && pLayer[i]->selNode.iNb >= atLeast) return true;
    return false;
}

bool anySelectedDimension() {
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (pLayer[i] && pLayer[i]->selCotation.iNb > 0) return true;
    return false;
}

// Area and perimeter of the loop of the current layer's selected nodes, shown and copied to the clipboard.
int32_t loopArea(COMMANDCALL& call) {
    const bool none = !pLayerCur || pLayerCur->selNode.iNb <= 0;
    if (Command_Gate(call, none ? kCmdDisabled : 0)) return call.state;
    Polygon_Surface(pLayerCur, pLayerCur->selNode.iNb, pLayerCur->selNode.pList, 1);
    return Command_Finish(call, Outcome::Acted);
}

// The view fitted to the selection inside a margin of 5 pixels.
int32_t fitSelection(COMMANDCALL& call) {
    if (Command_Gate(call, Selection_IsEmpty() ? kCmdDisabled : 0)) return call.state;
    const MODELRECT inner{5, 5, int16_t(rectDrawWin.bottom - 5), int16_t(rectDrawWin.right - 5)};
    Model_FitInWindow(&inner, 1);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return Command_Finish(call, Outcome::Acted);
}

int32_t vectorDimensions(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Cotation_FastVectorCotation();
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return Command_Finish(call, Outcome::Acted);
}

int32_t facetsFromDimensions(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (anySelectedDimension() ? 0 : kCmdDisabled))) return call.state;
    Cotation_CreateFacetsWithSelection();
    return Command_Finish(call, Outcome::Acted);
}

// Boxes around the selection (892 both, 893 the hull, 894 the box) added to the current layer.
int32_t boxes(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (anyLayerWithSelectedNodes(3) ? 0 : kCmdDisabled))) return call.state;
    Packaging_Command(call.id);
    return Command_Finish(call, Outcome::Acted);
}

}  // namespace

void Command_InstallSelectionOperationHandlers() {
    Command_SetHandler(480, loopArea);
    Command_SetHandler(650, fitSelection);
    Command_SetHandler(817, vectorDimensions);
    Command_SetHandler(898, facetsFromDimensions);
    for (int32_t id : {892, 893, 894}) Command_SetHandler(id, boxes);
    Command_InstallModellingHandlers();
}
