// The commands of the hidden-surface views: hidden wires into a new layer (721) and the visible facets copied into
// new layers (1064).
#include "drawing/hiddencmds.h"

#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/hiddenwires.h"
#include "drawing/priority.h"
#include "shell/command.h"
#include "view/selection.h"
#include "viewpoints/pov.h"

namespace {

// 2D vector output needs a hidden-surface render type of the pixel passes and no running tool.
int32_t vectorOutputBits()
{
    const int render = pCurPov ? pCurPov->iRenderType : 0;
    return (render >= 1 && render <= 9 && !bInteractive) ? 0 : kCmdDisabled;
}

bool ensureOrderedList()
{
    if (iNbPriority > 0) return true;
    return DRAW_InitPriority(hwndDraw, nullptr, 0, &rectDrawWin) && iNbPriority > 0;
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

}  // namespace

void Command_InstallHiddenHandlers()
{
    Command_SetHandler(721, hiddenWires);
    Command_SetHandler(1064, visibleFacets);
}
