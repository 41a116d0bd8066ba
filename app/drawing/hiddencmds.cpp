// The commands of the hidden-surface views and of line types: hidden wires into a new layer (721), the visible
// facets copied into new layers (1064), the covered facets pruned from the list (628), the layer graphism dialog
// (513) and the line-type editor (711).
#include "drawing/hiddencmds.h"

#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/graphismdlg.h"
#include "drawing/hiddenwires.h"
#include "windowing/dialogbar.h"
#include "windowing/msgbox.h"
#include "drawing/linetypedlg.h"
#include "model/layer.h"
#include "drawing/priority.h"
#include "drawing/prune.h"
#include "shell/command.h"
#include "view/selection.h"
#include "viewpoints/pov.h"

namespace {

// 2D vector output needs a hidden-surface render type of the pixel passes and no running tool.
int32_t vectorOutputBits()
{
    const int render = pCurPov ? pCurPov->iRenderType : 0;
    if (bInteractive) return Command_Off("not while a tool runs: end it first");
    return render >= 1 && render <= 9 ? 0 : Command_Off("only while the facets are drawn hidden-surface (Render menu)");
}

// The ordered list of the facets in the layers the commands act on. A list that comes out empty is told (a stop
// asked for by the user is not).
bool ensureOrderedList()
{
    if (iNbPriority > 0) return true;
    if (!DRAW_InitPriority(hwndDraw, nullptr, 0, &rectDrawWin)) return false;
    if (iNbPriority > 0) return true;
    MessageBox(hwndMain,
               "Make a layer with facets the current one, or choose Layers > Work in the Visible Layers or Work in All "
               "Layers.",
               "No facet is in the layers the commands act on.", MB_ONEBUTTON);
    return false;
}

int32_t hiddenWires(COMMANDCALL& call)
{
    if (Command_Gate(call, vectorOutputBits())) return call.state;
    if (!ensureOrderedList()) return Command_Finish(call, CommandOutcome::Declined);
    HidenWires_FilsCaches(0);
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t visibleFacets(COMMANDCALL& call)
{
    if (Command_Gate(call, vectorOutputBits())) return call.state;
    Selection_Draw(1);
    Selection_Free(nullptr);
    if (!ensureOrderedList()) return Command_Finish(call, CommandOutcome::Declined);
    HidenWires_FilsCaches(1);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

int32_t pruneHiddenFacets(COMMANDCALL& call)
{
    if (Command_Gate(call, vectorOutputBits())) return call.state;
    if (!ensureOrderedList()) return Command_Finish(call, CommandOutcome::Declined);
    OptimizeView_Priority();
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, RDW_INVALIDATE);
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t layerGraphism(COMMANDCALL& call)
{
    if (Command_Gate(call, (bPaperSpaceActive || !pLayerCur) ? kCmdDisabled : 0)) return call.state;
    const int r = Graphism_DialogMain();
    if (r == 1 && hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, 6);  // the icons show the layers' new colours
    return Command_Finish(call, r == 1 ? CommandOutcome::ActedRedraw : CommandOutcome::Declined);
}

int32_t lineTypes(COMMANDCALL& call)
{
    if (Command_Gate(call, bPaperSpaceActive ? kCmdDisabled : 0)) return call.state;
    const int r = EditLine_DialogMain(hwndMain, pLayerCur ? pLayerCur->iLineType - 1 : -1);
    return Command_Finish(call, r == 6 ? CommandOutcome::ActedRedraw : CommandOutcome::Declined);
}

}  // namespace

void Command_InstallHiddenHandlers()
{
    Command_SetHandler(513, layerGraphism);
    Command_SetHandler(711, lineTypes);
    Command_SetHandler(721, hiddenWires);
    Command_SetHandler(1064, visibleFacets);
    Command_SetHandler(628, pruneHiddenFacets);
}
